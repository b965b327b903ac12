// Replays a fuzz target's seeds and deterministic damaged variants of them
// (truncations, flipped bytes, overwritten length fields) as an ordinary test.
//   fuzz-replay-<name>                    replay seeds and variants
//   fuzz-replay-<name> FILE...            replay the given inputs (crash reproduction)
//   fuzz-replay-<name> --write-corpus DIR write the seeds as files (scripts/fuzz.sh)
#include "FuzzTarget.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

void Run(const FuzzInput& input)
{
    // A copy of exactly the input's size, so that reading one byte past its end is caught.
    FuzzInput copy(input);
    LLVMFuzzerTestOneInput(copy.empty() ? nullptr : copy.data(), copy.size());
}

std::uint32_t NextRandom(std::uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

std::size_t ReplayVariants(const FuzzInput& seed, std::uint32_t salt)
{
    std::size_t runs = 0;
    Run(seed);
    ++runs;
    // Every prefix of small inputs, a bounded sample of prefixes of large ones.
    const std::size_t step = seed.size() <= 512 ? 1 : seed.size() / 256;
    for (std::size_t length = 0; length < seed.size(); length += step, ++runs)
        Run(FuzzInput(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(length)));
    if (seed.empty())
        return runs;
    std::uint32_t state = salt * 2654435761u + static_cast<std::uint32_t>(seed.size());
    static const std::uint8_t kValues[] = {0x00, 0xFF, 0x7F, 0x80, 0x01, 0xFE};
    for (int i = 0; i < 300; ++i, ++runs)
    {
        FuzzInput damaged(seed);
        const int edits = 1 + static_cast<int>(NextRandom(state) % 4);
        for (int e = 0; e < edits; ++e)
        {
            const std::size_t at = NextRandom(state) % damaged.size();
            const std::uint32_t how = NextRandom(state) % 3;
            if (how == 0)
                damaged[at] ^= static_cast<std::uint8_t>(1u << (NextRandom(state) % 8));
            else if (how == 1)
                damaged[at] = kValues[NextRandom(state) % std::size(kValues)];
            else
                for (std::size_t k = at; k < damaged.size() && k < at + 4; ++k)
                    damaged[k] = 0xFF; // a length or count field made huge
        }
        Run(damaged);
    }
    return runs;
}

bool ReadFile(const char* path, FuzzInput& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write-corpus") == 0)
    {
        const std::vector<FuzzInput> seeds = FuzzSeeds();
        for (std::size_t i = 0; i < seeds.size(); ++i)
        {
            const std::string path = std::string(argv[2]) + "/seed-" + std::to_string(i);
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(seeds[i].data()), static_cast<std::streamsize>(seeds[i].size()));
            if (!out)
            {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
        }
        return 0;
    }
    if (argc > 1)
    {
        for (int i = 1; i < argc; ++i)
        {
            FuzzInput input;
            if (!ReadFile(argv[i], input))
            {
                std::fprintf(stderr, "cannot read %s\n", argv[i]);
                return 1;
            }
            Run(input);
        }
        return 0;
    }
    std::size_t runs = 0;
    const std::vector<FuzzInput> seeds = FuzzSeeds();
    Run(FuzzInput());
    for (std::size_t i = 0; i < seeds.size(); ++i)
        runs += ReplayVariants(seeds[i], static_cast<std::uint32_t>(i));
    std::printf("replayed %zu seeds, %zu inputs\n", seeds.size(), runs);
    return 0;
}
