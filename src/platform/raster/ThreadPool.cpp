/// @file
/// Persistent worker threads for row-band rasterization.
#include "platform/raster/ThreadPool.h"

#include <algorithm>

namespace Platform::Raster
{

ThreadPool::ThreadPool(unsigned threads)
{
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 1; i < threads; ++i)
        workers.emplace_back([this, i] { Work(i); });
}

ThreadPool::~ThreadPool()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    for (std::thread& worker : workers)
        worker.join();
}

void ThreadPool::Run(const std::function<void(unsigned)>& job)
{
    if (workers.empty())
    {
        job(0);
        return;
    }
    {
        std::lock_guard lock(mutex);
        current = &job;
        running = unsigned(workers.size());
        ++generation;
    }
    wake.notify_all();
    job(0);
    std::unique_lock lock(mutex);
    finished.wait(lock, [this] { return running == 0; });
    current = nullptr;
}

void ThreadPool::Work(unsigned index)
{
    std::uint64_t seen = 0;
    for (;;)
    {
        const std::function<void(unsigned)>* job = nullptr;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [&] { return stopping || generation != seen; });
            if (stopping)
                return;
            seen = generation;
            job = current;
        }
        (*job)(index);
        {
            std::lock_guard lock(mutex);
            --running;
        }
        finished.notify_one();
    }
}

} // namespace Platform::Raster
