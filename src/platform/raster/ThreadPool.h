/// @file
/// A small pool of persistent worker threads that runs one job per worker and
/// waits for all of them: the rasterizer's row bands. The calling thread does
/// job 0 itself, so a pool of one thread starts no thread at all.
///
/// A frame hands the pool many short jobs back to back, and waking a sleeping
/// thread costs more than a small job. So a worker that finishes watches for
/// the next job for a short while before it sleeps, and the caller watches for
/// the last worker the same way; a pool with more threads than processors
/// never spins, since a spinning thread would take a processor from a working one.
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
    /// Calls job(0) ... job(Size() - 1), each on its own thread, and returns when all have returned.
    void Run(const std::function<void(unsigned)>& job);

private:
    void Work(unsigned index);
    /// Waits until `done()` holds: spinning first where allowed, then sleeping on `signal`.
    template <typename Done>
    void Await(std::condition_variable& signal, const Done& done);

    std::vector<std::thread> workers;
    bool spin = false;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    std::atomic<const std::function<void(unsigned)>*> current{nullptr};
    std::atomic<std::uint64_t> generation{0};
    std::atomic<unsigned> running{0};
    std::atomic<bool> stopping{false};
};

} // namespace Platform::Raster
