#pragma once
// Which colour of a target's table each pixel takes when a conversion copies
// it into a palettized or monochrome layout.
//
// The boundary the whole reduction to two colours keeps is the bitmap's
// DarkBoundary (299 R + 587 G + 114 B < 1000 L, L = 128 unless chosen). Every
// match into a colour table stays on the pixel's side of it:
//   - into a 4- or 8-bit table: among the table's colours on the pixel's own
//     side, the nearest by squared RGB distance, the lowest index on a tie; if
//     the table has no colour on that side, the nearest of all;
//   - into a 1-bit table: a dark-side pixel takes the darker of the two
//     entries (lower luma, entry 0 on a tie), every other pixel the lighter;
//   - into monochrome: from a 1-bit bitmap the darker entry becomes black and
//     the lighter white; from anything else a dark-side pixel becomes black.
// So black stays black, white stays white, and a colour a 4- or 8-bit table
// holds exactly stays itself.

#include "tcolor.h"
#include "zeroed_memory.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tessarine {

// The exact rule for 4- and 8-bit tables, colour by colour. `table` must not
// be empty. Slow (it looks at every entry); the conversions use TableMatcher.
std::uint8_t NearestOnSide(std::span<const RGBQuad> table, std::uint8_t red, std::uint8_t green,
                           std::uint8_t blue, DarkBoundary boundary = {});

// The darker and the lighter of a 1-bit table's two entries.
struct TwoColorOrder {
    std::uint8_t darker = 0;
    std::uint8_t lighter = 1;
};
TwoColorOrder OrderTwoColors(RGBQuad first, RGBQuad second);

// The 1-bit and monochrome rule: one of two indices by the side of the boundary.
struct SideMatcher {
    std::uint8_t dark = 0;
    std::uint8_t light = 1;
    DarkBoundary boundary;
    std::uint8_t operator()(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const {
        return boundary.IsDark(red, green, blue) ? dark : light;
    }
};

// NearestOnSide, made fast for whole pictures: the colour cube is cut into
// 32 x 32 x 32 cells. The first pixel that falls into a cell settles the whole
// cell: when one entry is the answer for every colour of the cell (the cell
// lies on one side of the boundary and that entry is nearest everywhere in it,
// ties included), the cell stores that entry; otherwise the cell gets a table
// of its own with the exact answer for each of its colours, found among the
// few entries that can be nearest somewhere in it. A match is thus two table
// reads, and its result equals NearestOnSide's for every colour.
class TableMatcher {
public:
    explicit TableMatcher(std::span<const RGBQuad> table, DarkBoundary boundary = {});  // 1 to 256 entries

    // A noisy picture visits one-entry and mixed cells at random, so both are
    // one read of fine_, with no branch to mispredict: a one-entry cell reads
    // its entry from the run of every index at fine_'s start (its offset,
    // shifted by 0, plus 0); a mixed cell reads its own table.
    std::uint8_t operator()(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
        const std::uint32_t key = (std::uint32_t{red} >> kShift << (2 * kBits)) |
                                  (std::uint32_t{green} >> kShift << kBits) | (std::uint32_t{blue} >> kShift);
        const std::uint32_t cell = cells_[key];
        if (cell >= kUnsettled) [[unlikely]] return settleAndMatch(key, red, green, blue);
        const std::uint32_t mixed = 0u - (cell & 1u);
        const std::size_t at = (std::size_t{cell >> 1} << (mixed & kFineShift)) +
                               (mixed & (kIndexRun + fineIndex(red, green, blue)));
        return fine_[at];
    }

    // operator() for `width` pixels whose blue, green and red bytes lie
    // `stride` (3 or 4) bytes apart from `in`: one index a pixel into `out`.
    // Eight pixels a step with AVX2 where the processor has it.
    void MatchRow(const std::uint8_t* in, int stride, std::int32_t width, std::uint8_t* out);

private:
    static constexpr int kBits = 5;                 // bits of a channel that pick a cell
    static constexpr int kShift = 8 - kBits;
    static constexpr std::uint32_t kFineShift = 3 * kShift;   // log2 of a mixed cell's table size
    static constexpr int kBlockBits = 2;            // a block of cells is 4 cells wide
    // A cell holds its entry times 2, the slot of its table in fine_ times 2
    // plus 1, kUnknown before its first pixel, or kUnsettled when the slots ran
    // out (only possible with pathological tables; its pixels are then matched
    // among the whole side, which is slow but exact).
    static constexpr std::uint32_t kIndexRun = 0x100;     // fine_ starts with 0, 1, ..., 255
    static constexpr std::uint32_t kUnsettled = 0xFFFD;   // odd, as is kUnknown: not an entry
    static constexpr std::uint32_t kUnknown = 0xFFFF;
    static constexpr std::uint32_t kMaxSlots = kUnsettled / 2;
    // The vector loop reads four bytes where it wants one or two: cells_ and
    // fine_ each end with that many bytes more than they hold.
    static constexpr std::size_t kGatherSlack = 3;

    // fine_'s memory: room for every slot there can be, taken at once. Its
    // pages cost nothing until answers are written to them, and the answers
    // never move as they grow (a photograph meets thousands of mixed cells with
    // a 256-entry table; copying them as a vector grows cost more than the
    // matching). A copy takes fresh room and the answers made so far.
    class Answers {
    public:
        Answers();
        Answers(const Answers& other);
        Answers& operator=(const Answers&) = delete;
        std::uint8_t& operator[](std::size_t at) const { return bytes_[at]; }
        std::uint8_t* data() const { return bytes_.get(); }
        std::size_t used = 0;   // bytes holding answers, the index run included

    private:
        detail::ZeroedBytes bytes_;
    };

    static std::uint32_t fineIndex(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
        constexpr std::uint32_t m = (1u << kShift) - 1;
        return ((red & m) << (2 * kShift)) | ((green & m) << kShift) | (blue & m);
    }
    std::int32_t matchRowAvx2(const std::uint8_t* in, int stride, std::int32_t width, std::uint8_t* out);
    std::uint8_t settleAndMatch(std::uint32_t key, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    void settle(std::uint32_t key);
    const std::vector<std::uint8_t>& blockCandidates(bool dark, std::uint32_t key);
    void fillMixed(std::uint8_t* out, const int lo[3], const std::vector<std::uint8_t>& dark,
                   const std::vector<std::uint8_t>& light) const;
    void candidatesIn(const std::vector<std::uint8_t>& side, const int lo[3], const int hi[3],
                      std::vector<std::uint8_t>& out) const;
    bool winsEverywhere(std::uint8_t winner, const std::vector<std::uint8_t>& others, const int lo[3],
                        const int hi[3]) const;
    std::uint8_t nearestAmong(const std::vector<std::uint8_t>& list, int red, int green, int blue) const;

    DarkBoundary boundary_;
    std::vector<int> channel_[3];          // red, green, blue of each entry
    std::vector<std::uint8_t> darkSide_;   // entries a dark pixel may take
    std::vector<std::uint8_t> lightSide_;  // entries a light pixel may take
    // The candidates of each side in blocks of 4 x 4 x 4 cells, made when a
    // cell of the block is first settled: a cell's candidates are among its
    // block's, so settling a cell looks at a few entries instead of the table.
    std::vector<std::vector<std::uint8_t>> blocks_[2];
    std::vector<bool> blockMade_[2];
    std::vector<std::uint16_t> cells_;     // 64 KB, and one more entry for the slack
    Answers fine_;   // every index once, then the answers of mixed cells
    bool skipOneEntry_ = false;   // MatchRow's last row was mostly one-entry cells
};

}  // namespace tessarine
