/// @file
/// A small pool of persistent worker threads that share out one job at a time:
/// the rasterizer's row bands and set-up. The calling thread does
/// job 0 itself, so a pool of one thread starts no thread at all.
///
/// A frame hands the pool many short jobs back to back, and waking a sleeping
/// thread costs more than a small job. So a worker that finishes watches for
/// the next job for a short while before it sleeps, and the caller watches for
/// the last worker the same way, yielding its processor at every look to any
/// thread that has work; a pool with more threads than processors never
/// watches, since its threads would take turns with the working ones.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Platform::Raster
{

class ThreadPool
{
public:
    /// `threads` 0 means one per processor the calling thread may run on.
    explicit ThreadPool(unsigned threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    unsigned Size() const { return unsigned(workers.size()) + 1; }
    /// Calls job(0) on the calling thread and job(1) ... job(Size() - 1) on the workers, for a job
    /// whose every call shares out all of the work (threads claim pieces until none are left).
    /// Returns when job(0) and every call that started have returned: workers that have not started
    /// by the time job(0) returns skip it, so a thread the system has put aside holds nobody up.
    void Run(const std::function<void(unsigned)>& job);

    /// Inside a job: waits until another call of it sets `flag` to non-zero and notifies it.
    void AwaitFlag(const std::atomic<int>& flag);

private:
    void Start(const std::function<void(unsigned)>& job);
    void Work(unsigned index);
    /// Watches for `done()` for a short while where allowed; whether it came.
    template <typename Done>
    bool Watch(const Done& done) const;
    /// Waits until `done()` holds: watching first where allowed, then sleeping on `signal`.
    template <typename Done>
    void Await(std::condition_variable& signal, const Done& done);

    std::vector<std::thread> workers;
    bool watch = false;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    std::atomic<const std::function<void(unsigned)>*> current{nullptr};
    /// The job's generation (high 32 bits) and how many workers may still start it (low 32 bits).
    std::atomic<std::uint64_t> admission{0};
    std::uint32_t generation = 0;
    /// Workers that started the job and have not returned, with those that may still start it.
    std::atomic<unsigned> running{0};
    std::atomic<bool> stopping{false};
};

} // namespace Platform::Raster
