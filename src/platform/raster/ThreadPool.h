/// @file
/// A small pool of persistent worker threads that runs one job per worker and
/// waits for all of them: the rasterizer's row bands. The calling thread does
/// job 0 itself, so a pool of one thread starts no thread at all.
#pragma once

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
    /// `threads` 0 means one per processor.
    explicit ThreadPool(unsigned threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    unsigned Size() const { return unsigned(workers.size()) + 1; }
    /// Calls job(0) ... job(Size() - 1), each on its own thread, and returns when all have returned.
    void Run(const std::function<void(unsigned)>& job);

private:
    void Work(unsigned index);

    std::vector<std::thread> workers;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    const std::function<void(unsigned)>* current = nullptr;
    std::uint64_t generation = 0;
    unsigned running = 0;
    bool stopping = false;
};

} // namespace Platform::Raster
