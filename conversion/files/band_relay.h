#pragma once
// A row target's bands handed over on a second thread, so that a reader fills
// the next band (reads the file's rows, decodes its codes) while the target
// reduces the one before. The reader keeps two bands and fills them in turn.

#include "conversion/picture/row_target.h"

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>

namespace tessarine {

class BandRelay {
public:
    // On a thread of its own when `threaded` (and a thread can be started),
    // else each band goes to the target within Put.
    BandRelay(RowTarget& target, bool threaded);
    // Waits for the band in the target's hands; what it threw is dropped.
    ~BandRelay();
    BandRelay(const BandRelay&) = delete;
    BandRelay& operator=(const BandRelay&) = delete;

    bool Threaded() const noexcept { return worker_.joinable(); }

    // Rows 0 to count - 1 of `band` to the target, as RowTarget::PutBand. On a
    // thread, returns once the band before is done with, without waiting for
    // this one: `band` stays the target's until the next Put or Finish
    // returns, and the band of the Put before is free again. Rethrows what the
    // target threw with an earlier band.
    void Put(const TBitmap& band, std::int32_t count, std::int32_t first, int step);
    // Waits for the last band; rethrows what the target threw with any.
    void Finish();

private:
    struct Job {
        const TBitmap* band = nullptr;
        std::int32_t count = 0;
        std::int32_t first = 0;
        int step = 1;
    };
    void run();
    void stop();

    RowTarget& target_;
    std::mutex mutex_;
    std::condition_variable changed_;
    Job job_;                    // the band in the target's hands while busy_
    bool busy_ = false;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::thread worker_;         // last: started once everything above is made
};

}  // namespace tessarine
