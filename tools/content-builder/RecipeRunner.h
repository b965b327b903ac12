/// @file
/// Runs the recipes of a manifest on several threads: each thread takes the
/// next recipe in manifest order, serves it from the cache or builds it, and
/// the results are merged into the store strictly in manifest order, so the
/// data is the same bytes with one thread or many. A recipe that needs the
/// files of earlier ones waits until they are merged. The first failing
/// recipe in manifest order is the one reported, as in a build on one thread.
#pragma once

#include "Builders.h"
#include "ContentStore.h"
#include "Manifest.h"
#include "RecipeCache.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Content
{

class RecipeRunner
{
public:
    RecipeRunner(const Manifest& manifest, const std::map<std::string, Builder>& builders,
                 ContentStore& store, const RecipeCache& cache, unsigned threads);

    /// Runs every recipe; false after printing the first failure to `errors`.
    bool Run(std::FILE* errors);
    /// Per area: its recipes, how many came from the cache, the processor seconds its recipes took (on all
    /// threads) and the bytes they made; then the whole build's recipes, wall time and bytes.
    void PrintFigures(std::FILE* out, double wallSeconds) const;

private:
    struct Outcome
    {
        bool done = false;
        bool failed = false;
        /// Stopped waiting for an earlier recipe that failed: not a failure of its own.
        bool stopped = false;
        bool cached = false;
        std::string error;
        /// Said about the recipe without failing it (a damaged cache entry).
        std::string note;
        std::vector<ContentFile> files;
        double seconds = 0.0;
        std::uint64_t size = 0;
    };

    void Work();
    Outcome Build(std::size_t position) const;
    bool FromCache(std::size_t position, const std::string& key, Outcome& outcome) const;
    std::string CurrentHash(std::size_t position, const RecipeInput& input) const;
    void Finish(std::size_t position, Outcome outcome);
    /// `<manifest>: recipe N <kind out="...">`, the recipe as the author finds it.
    std::string Describe(std::size_t position) const;

    const Manifest& manifest;
    const std::map<std::string, Builder>& builders;
    ContentStore& store;
    const RecipeCache& cache;
    unsigned threads;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failing{false};
    std::mutex mutex;
    std::vector<Outcome> outcomes;
    std::size_t merged = 0;
};

} // namespace Content
