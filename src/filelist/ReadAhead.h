// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace saffrel {

// How many threads read files ahead of a load: SAFFREL_READ_THREADS when it holds a whole number of
// at least 1, else the machine's cores, at most 8. 1 reads every file on the calling thread.
std::size_t ReadThreadCount();

// How far the readers may run ahead of the thread that takes their results: enough to keep every
// reader busy through a pending-event run, little enough that memory does not grow with the list.
inline constexpr std::size_t kReadAheadFiles = 256;

// Runs read(0), read(1), ... read(count - 1) on a few worker threads, at most `window` indexes ahead
// of the caller, who takes the results strictly in index order. The read must touch nothing but its
// own data: the list, the settings and the session stay with the caller. With one thread no worker
// starts and Take runs the read itself, as a plain loop would. Destroying the object (or Stop) lets
// each worker finish the file it is on and joins it, so a cancel waits for at most one file a thread
// and leaves nothing open behind it.
template <class Result>
class ReadAhead {
  public:
    using Read = std::function<Result(std::size_t index)>;

    ReadAhead(std::size_t count, std::size_t threads, Read read, std::size_t window = kReadAheadFiles)
        : count_(count), read_(std::move(read)), slots_(window == 0 ? 1 : window) {
        const std::size_t workers = threads <= 1 || count < 2 ? 0 : std::min(threads, count);
        workers_.reserve(workers);
        for (std::size_t i = 0; i < workers; ++i) workers_.emplace_back([this] { Work(); });
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    ~ReadAhead() { Stop(); }

    // The result of the read of index, which must be the index after the one taken last (0 first).
    Result Take(std::size_t index) {
        if (workers_.empty()) return read_(index);
        std::unique_lock lock(mutex_);
        std::optional<Result>& slot = slots_[index % slots_.size()];
        if (!slot) {
            waitingFor_ = index;
            ready_.wait(lock, [&] { return slot.has_value(); });
            waitingFor_ = kNobody;
        }
        Result out = std::move(*slot);
        slot.reset();
        taken_ = index + 1;
        // Idle readers are woken together once half of the window is free, not at every file: a
        // wake-up costs more than a read from the cache.
        const std::size_t room = taken_ + slots_.size() - next_;
        const bool wake = idle_ > 0 && next_ < count_ && room >= std::max(slots_.size() / 2, ClaimSize());
        lock.unlock();
        if (wake) room_.notify_all();
        return out;
    }

    // No read starts after this returns; the reads under way have ended.
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        room_.notify_all();
        for (std::thread& worker : workers_)
            if (worker.joinable()) worker.join();
    }

  private:
    // A reader claims this many indexes at once, so that the threads meet at the lock rarely.
    static constexpr std::size_t kClaim = 8;
    static constexpr std::size_t kNobody = static_cast<std::size_t>(-1);

    // Under the lock: how many indexes the next claim takes.
    std::size_t ClaimSize() const { return std::min({kClaim, slots_.size(), count_ - next_}); }

    void Work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            const auto claimable = [&] {
                return stopping_ || next_ >= count_ || next_ + ClaimSize() <= taken_ + slots_.size();
            };
            if (!claimable()) {
                ++idle_;
                room_.wait(lock, claimable);
                --idle_;
            }
            if (stopping_ || next_ >= count_) return;
            const std::size_t first = next_;
            const std::size_t last = first + ClaimSize();
            next_ = last;
            for (std::size_t index = first; index < last; ++index) {
                lock.unlock();
                Result result = read_(index);
                lock.lock();
                slots_[index % slots_.size()].emplace(std::move(result));
                if (waitingFor_ == index) ready_.notify_one();
                if (stopping_) {
                    // The rest of the claim is never read.
                    return;
                }
            }
        }
    }

    const std::size_t count_;
    const Read read_;
    std::mutex mutex_;
    std::condition_variable room_;   // a slot was freed, or the pool stops
    std::condition_variable ready_;  // a result arrived
    std::vector<std::optional<Result>> slots_;
    std::size_t next_ = 0;              // the next index a worker claims
    std::size_t taken_ = 0;             // the caller has taken every index below this
    std::size_t waitingFor_ = kNobody;  // the index the caller waits for
    std::size_t idle_ = 0;              // readers waiting for room
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace saffrel
