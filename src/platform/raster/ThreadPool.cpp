/// @file
/// Persistent worker threads for row-band rasterization.
#include "platform/raster/ThreadPool.h"

#include <algorithm>
#include <chrono>

#if defined(__linux__)
#include <sched.h>
#endif

namespace Platform::Raster
{

namespace
{

/// How long a thread watches for its next job before it sleeps: a batch's jobs follow each other
/// closer than this. While it watches, a thread yields its processor at every look, so on a machine
/// whose processors are all busy the watching takes no time from the threads still drawing (a pausing
/// watch did: 200 microseconds of it drew the 3-D frame about a fifth slower), and a sleeping thread's
/// wake-up, which costs more than a small job, is left for the gaps between frames.
constexpr auto WatchTime = std::chrono::microseconds(200);

/// Processors this thread may run on: fewer than the machine has when the process is pinned.
unsigned UsableProcessors()
{
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return unsigned(std::max(1, CPU_COUNT(&set)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

ThreadPool::ThreadPool(unsigned threads)
{
    const unsigned processors = UsableProcessors();
    if (threads == 0)
        threads = processors;
    watch = threads <= processors;
    for (unsigned i = 1; i < threads; ++i)
        workers.emplace_back([this, i] { Work(i); });
}

ThreadPool::~ThreadPool()
{
    stopping = true;
    {
        const std::lock_guard lock(mutex);
    }
    wake.notify_all();
    for (std::thread& worker : workers)
        worker.join();
}

template <typename Done>
bool ThreadPool::Watch(const Done& done) const
{
    if (!watch)
        return done();
    const auto until = std::chrono::steady_clock::now() + WatchTime;
    for (unsigned turn = 1;; ++turn)
    {
        if (done())
            return true;
        std::this_thread::yield();
        if (turn % 8 == 0 && std::chrono::steady_clock::now() >= until)
            return done();
    }
}

template <typename Done>
void ThreadPool::Await(std::condition_variable& signal, const Done& done)
{
    if (Watch(done))
        return;
    // The signaller changes the state before it takes the mutex, so a change made
    // after this check is followed by a notification this wait receives.
    std::unique_lock lock(mutex);
    signal.wait(lock, done);
}

void ThreadPool::AwaitFlag(const std::atomic<int>& flag)
{
    if (Watch([&] { return flag.load(std::memory_order_acquire) != 0; }))
        return;
    flag.wait(0, std::memory_order_acquire);
}

void ThreadPool::Start(const std::function<void(unsigned)>& job)
{
    const std::uint32_t seats = std::uint32_t(workers.size());
    current.store(&job, std::memory_order_relaxed);
    running.store(seats, std::memory_order_relaxed);
    ++generation;
    admission.store(std::uint64_t(generation) << 32 | seats, std::memory_order_release);
    {
        const std::lock_guard lock(mutex);
    }
    wake.notify_all();
}

void ThreadPool::Run(const std::function<void(unsigned)>& job)
{
    if (workers.empty())
    {
        job(0);
        return;
    }
    Start(job);
    job(0);
    // Close the door: the seats left are workers that will not run this job.
    std::uint64_t state = admission.load(std::memory_order_acquire);
    while (!admission.compare_exchange_weak(state, state & ~std::uint64_t(0xFFFFFFFF), std::memory_order_acq_rel))
    {
    }
    const unsigned left = unsigned(state & 0xFFFFFFFF);
    if (left > 0)
        running.fetch_sub(left, std::memory_order_acq_rel);
    Await(finished, [this] { return running.load(std::memory_order_acquire) == 0; });
}

void ThreadPool::Work(unsigned index)
{
    std::uint32_t seen = 0;
    for (;;)
    {
        Await(wake, [&] {
            return stopping.load() || std::uint32_t(admission.load(std::memory_order_acquire) >> 32) != seen;
        });
        if (stopping.load())
            return;
        // Take a seat of the newest job, if one is left.
        std::uint64_t state = admission.load(std::memory_order_acquire);
        bool admitted = false;
        for (;;)
        {
            seen = std::uint32_t(state >> 32);
            if ((state & 0xFFFFFFFF) == 0)
                break;
            if (admission.compare_exchange_weak(state, state - 1, std::memory_order_acq_rel))
            {
                admitted = true;
                break;
            }
        }
        if (!admitted)
            continue;
        (*current.load(std::memory_order_relaxed))(index);
        if (running.fetch_sub(1, std::memory_order_acq_rel) != 1)
            continue;
        {
            const std::lock_guard lock(mutex);
        }
        finished.notify_one();
    }
}

} // namespace Platform::Raster
