/*
 * Hands bands to a row target on a worker thread, one at a time: Put waits until the worker is
 * idle, posts the job and returns, and the worker calls PutBand outside the lock, then clears
 * busy_. The first exception the target throws is kept and rethrown by a later Put or Finish.
 */
#include "band_relay.h"

#include <system_error>

namespace tessarine {

BandRelay::BandRelay(RowTarget& target, bool threaded) : target_(target) {
    if (!threaded) return;
    try {
        worker_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No thread to be had: the bands go over one by one on this one.
    }
}

BandRelay::~BandRelay() {
    if (worker_.joinable()) stop();
}

void BandRelay::Put(const TBitmap& band, std::int32_t count, std::int32_t first, int step) {
    if (!worker_.joinable()) {
        target_.PutBand(band, count, first, step);
        return;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    // Checked after the wait, so the failure of the band before surfaces before another band is
    // posted.
    if (failure_) std::rethrow_exception(failure_);
    job_ = Job{&band, count, first, step};
    busy_ = true;
    changed_.notify_all();
}

void BandRelay::Finish() {
    if (!worker_.joinable()) return;
    stop();
    if (failure_) std::rethrow_exception(failure_);
}

void BandRelay::stop() {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !busy_; });
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void BandRelay::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return busy_ || stopping_; });
        // Woken with no job only by stop, which first waits for busy_ to clear, so no posted band
        // is dropped.
        if (!busy_) return;
        const Job job = job_;
        lock.unlock();
        std::exception_ptr failure;
        try {
            target_.PutBand(*job.band, job.count, job.first, job.step);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure && !failure_) failure_ = failure;
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace tessarine
