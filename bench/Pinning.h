// Pins the thread to its first allowed core for the life of the object, so a
// one-core figure is not spread over cores the scheduler picks.
#pragma once

#include <sched.h>

class Pinning
{
public:
    explicit Pinning(bool pin)
    {
        sched_getaffinity(0, sizeof(original), &original);
        if (!pin)
            return;
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &original))
            {
                CPU_SET(cpu, &one);
                break;
            }
        sched_setaffinity(0, sizeof(one), &one);
    }
    ~Pinning() { sched_setaffinity(0, sizeof(original), &original); }
    Pinning(const Pinning&) = delete;
    Pinning& operator=(const Pinning&) = delete;

private:
    cpu_set_t original;
};
