/// @file
/// The engine's random sequence.
#include "core/Random.h"

namespace Nerovane
{

namespace
{

// Produces pseudo-random numbers from one shared seed, which RandomStep advances and the other
// draws reach through it. RandomStreamScope puts a caller's seed in its place and restores the
// shared one when it ends, so nested scopes must end in reverse order. The seed has no lock, so
// threads that draw at the same time need their own synchronisation.
std::uint32_t seed = 1;

float Fraction(std::uint32_t value)
{
    return static_cast<float>(value) / 32767.0f;
}

} // namespace

void SetRandomSeed(std::uint32_t value)
{
    seed = value;
}

std::uint32_t GetRandomSeed()
{
    return seed;
}

std::uint32_t RandomStep()
{
    // Unsigned arithmetic wraps at 32 bits, which is the generator's modulus. From seed 1 the new
    // seed is 1015568748 and the value 15496.
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 16) & 0x7FFFu;
}

std::uint32_t Random(std::uint32_t n)
{
    // Stepping before the test for 0 makes Random(0) advance the sequence too.
    const std::uint32_t value = RandomStep();
    return n == 0 ? 0 : value % n;
}

float RandomFloat()
{
    return Fraction(RandomStep());
}

float RandomFloatRange(float a, float b)
{
    return a + (b - a) * RandomFloat();
}

std::uint32_t RandomInt(std::uint32_t low, std::uint32_t high)
{
    const std::uint32_t value = RandomStep();
    if (high < low)
        return low;
    // The whole 32-bit range wraps the count to 0; every value fits it.
    const std::uint32_t count = high - low + 1;
    return low + (count == 0 ? value : value % count);
}

float RandomSpread(float center, float spread)
{
    const float factor = 2.0f * RandomFloat() - 1.0f;
    return center + spread * factor;
}

std::uint32_t RandomSeedFor(std::string_view name)
{
    std::uint32_t hash = 2166136261u;
    // The cast gives bytes above 127 the same hash whether char is signed or not.
    for (const char c : name)
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return hash;
}

RandomStreamScope::RandomStreamScope(std::uint32_t* own) : stream(own), shared(seed)
{
    if (stream != nullptr)
        seed = *stream;
}

RandomStreamScope::~RandomStreamScope()
{
    if (stream == nullptr)
        return;
    *stream = seed;
    seed = shared;
}

} // namespace Nerovane
