// The band relay: the target gets every band in order with the rows the reader
// put in it, on a thread or not, while the reader refills its two bands in
// turn; what the target throws comes back to the reader.

#include "conversion/files/band_relay.h"
#include "conversion/errors.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tessarine {
namespace {

// Keeps what each band held when it was handed over: its first byte per row,
// with the band's place. Throws on the band numbered `failAt`.
class RecordingTarget final : public RowTarget {
public:
    explicit RecordingTarget(int failAt = -1) : failAt_(failAt) {}
    void TakeBitmap(std::unique_ptr<TBitmap>) override {}
    void BeginRows(std::int32_t, std::int32_t) override {}
    void PutRow(std::int32_t, const std::uint8_t*) noexcept override {}
    bool TakesBands() const noexcept override { return true; }
    void PutBand(const TBitmap& band, std::int32_t count, std::int32_t first, int step) override {
        if (static_cast<int>(seen.size()) == failAt_) throw Error("band refused");
        std::string rows = std::to_string(first) + (step > 0 ? "+" : "-") + ":";
        for (std::int32_t j = 0; j < count; ++j) rows += static_cast<char>('a' + band.ScanLine(j)[0]);
        seen.push_back(rows);
    }
    std::vector<std::string> seen;

private:
    const int failAt_;
};

struct RelayCase {
    const char* name;
    bool threaded;
    int bands;       // handed over, each of 3 rows, the last of 2
    int failAt;      // the band the target throws on, or -1
};

class BandRelayTest : public ::testing::TestWithParam<RelayCase> {};

TEST_P(BandRelayTest, HandsEveryBandOverInOrder) {
    const RelayCase& c = GetParam();
    // Two bands filled in turn, as the BMP reader does on a thread.
    std::unique_ptr<TBitmap> bands[2] = {TBitmap::CreateIndependent(4, 3, DibLayout{.bitCount = 8}),
                                         TBitmap::CreateIndependent(4, 3, DibLayout{.bitCount = 8})};
    RecordingTarget target(c.failAt);
    std::vector<std::string> expected;
    bool thrown = false;
    {
        BandRelay relay(target, c.threaded);
        EXPECT_EQ(relay.Threaded(), c.threaded);
        try {
            for (int k = 0; k < c.bands; ++k) {
                TBitmap& band = *bands[relay.Threaded() ? k % 2 : 0];
                const int count = k + 1 < c.bands ? 3 : 2;
                std::string rows = std::to_string(100 - 3 * k) + "-:";
                for (int j = 0; j < count; ++j) {
                    band.ScanLine(j)[0] = static_cast<std::uint8_t>((3 * k + j) % 26);
                    rows += static_cast<char>('a' + (3 * k + j) % 26);
                }
                if (k != c.failAt) expected.push_back(rows);
                relay.Put(band, count, 100 - 3 * k, -1);
            }
            relay.Finish();
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "band refused");
            thrown = true;
        }
    }   // the relay ends here whether or not Finish was reached
    EXPECT_EQ(thrown, c.failAt >= 0);
    if (c.failAt < 0) {
        EXPECT_EQ(target.seen, expected);
    } else {
        // The bands before the refused one arrived; none after it did.
        expected.resize(static_cast<std::size_t>(c.failAt));
        EXPECT_EQ(target.seen, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BandRelayTest,
    ::testing::Values(RelayCase{"on_the_caller", false, 9, -1}, RelayCase{"on_a_thread", true, 9, -1},
                      RelayCase{"one_band_on_a_thread", true, 1, -1}, RelayCase{"many_bands_on_a_thread", true, 40, -1},
                      RelayCase{"refused_on_the_caller", false, 9, 4}, RelayCase{"refused_on_a_thread", true, 9, 4},
                      RelayCase{"last_refused_on_a_thread", true, 9, 8},
                      RelayCase{"first_refused_on_a_thread", true, 9, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessarine
