/// @file
/// Running the recipes on every core.
#include "RecipeRunner.h"

#include "ContentHash.h"

#include "core/Error.h"

#include <algorithm>
#include <ctime>
#include <thread>

namespace Content
{

namespace
{

/// The processor time of the calling thread: what a recipe cost, without its waits for earlier recipes.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace

// The manifest, the builders, the store and the cache are held by reference, so they must outlive
// the runner. The outcomes are sized here once and never resized, so a recipe's position in the
// manifest is also its index there.
RecipeRunner::RecipeRunner(const Manifest& manifest, const std::map<std::string, Builder>& builders,
                           ContentStore& store, const RecipeCache& cache, unsigned threads)
    : manifest(manifest), builders(builders), store(store), cache(cache), threads(threads),
      outcomes(manifest.Recipes().size())
{
}

bool RecipeRunner::Run(std::FILE* errors)
{
    std::vector<std::thread> workers;
    // At least one worker runs and no more than there are recipes: 0 threads become 1, and 8
    // threads with 3 recipes become 3. The inner maximum keeps the upper bound at 1 for an empty
    // manifest, since clamp needs its bounds in order.
    const std::size_t count = std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(outcomes.size(), 1));
    for (std::size_t i = 1; i < count; ++i)
        workers.emplace_back([this] { Work(); });
    Work();
    // After the joins no worker is left, so the loops below read the outcomes without the lock.
    for (std::thread& worker : workers)
        worker.join();
    for (std::size_t position = 0; position < outcomes.size(); ++position)
        if (!outcomes[position].note.empty())
            std::fprintf(errors, "nerovane-content: %s: %s\n", Describe(position).c_str(),
                         outcomes[position].note.c_str());
    // A stopped recipe has no error text of its own and is passed over. Positions are handed out
    // in ascending order, so every recipe before a failed one has been run, and the lowest real
    // failure is found.
    for (std::size_t position = 0; position < outcomes.size(); ++position)
        if (outcomes[position].failed && !outcomes[position].stopped)
        {
            std::fprintf(errors, "nerovane-content: %s: %s\n", Describe(position).c_str(),
                         outcomes[position].error.c_str());
            return false;
        }
    return true;
}

void RecipeRunner::Work()
{
    while (!failing)
    {
        // The atomic increment gives each position to one thread. It may run past the end, by one
        // step per thread, which is why the bound is checked afterwards.
        const std::size_t position = next++;
        if (position >= outcomes.size())
            return;
        Finish(position, Build(position));
    }
}

// Runs without the lock and changes no member. The exceptions caught here become fields of the
// outcome, because one that left a worker's thread function would end the program.
RecipeRunner::Outcome RecipeRunner::Build(std::size_t position) const
{
    const double start = ThreadSeconds();
    const std::string& text = manifest.Recipes()[position].text;
    Outcome outcome;
    try
    {
        // Its own tree: a parsed tree fills parts of itself in as it is read, so threads share none.
        const std::unique_ptr<GameTools::XMLNode> node = ParseXmlBytes(text);
        const Recipe recipe(*node);
        const std::string key = cache.Enabled() ? cache.Key(text) : std::string();
        if (!cache.Enabled() || !FromCache(position, key, outcome))
        {
            const auto builder = builders.find(recipe.Kind());
            if (builder == builders.end())
                throw RecipeError("unknown recipe kind");
            ContentBuild build(store, position);
            builder->second(recipe, build);
            outcome.files = std::move(build.Files());
            // Reached only when the builder returned without throwing, so a failed recipe leaves
            // no entry. The inputs written here are the ones CurrentHash is asked about in a later
            // lookup.
            if (cache.Enabled() && build.Cacheable())
                cache.Store(key, build.Inputs(), outcome.files);
        }
    }
    catch (const BuildStopped&)
    {
        outcome.failed = outcome.stopped = true;
    }
    catch (const std::exception& error)
    {
        outcome.failed = true;
        outcome.error = error.what();
    }
    catch (const Nerovane::Error& error)
    {
        outcome.failed = true;
        outcome.error = error.message;
    }
    // The sizes are added up now because Finish moves the files into the store.
    for (const ContentFile& file : outcome.files)
        outcome.size += file.bytes.size();
    outcome.seconds = ThreadSeconds() - start;
    outcome.done = true;
    return outcome;
}

bool RecipeRunner::FromCache(std::size_t position, const std::string& key, Outcome& outcome) const
{
    const RecipeCache::Lookup found = cache.Find(
        key, [&](const RecipeInput& input) { return CurrentHash(position, input); }, outcome.files);
    if (found == RecipeCache::Lookup::Damaged)
        outcome.note = "the cache entry " + cache.EntryFile(key).string() + " is damaged; built again";
    outcome.cached = found == RecipeCache::Lookup::Hit;
    return outcome.cached;
}

std::string RecipeRunner::CurrentHash(std::size_t position, const RecipeInput& input) const
{
    if (input.kind == "made")
    {
        // A made file counts as present only once the earlier recipes are merged; looking sooner
        // could take it for gone.
        store.WaitForEarlier(position);
        const Bytes* bytes = store.Find(input.name);
        return bytes == nullptr
                   ? std::string()
                   : ContentHash().Add({reinterpret_cast<const char*>(bytes->data()), bytes->size()}).Hex();
    }
    if (input.kind == "file")
        return ContentHash::OfFile(input.name);
    if (input.kind == "font")
        return ContentHash::OfFile((store.FontFolder() / input.name).string());
    if (input.kind == "source" || input.kind == "palette")
        return ContentHash::OfFile((store.SourceFolder() / input.name).string());
    return {};
}

// Merges as far as finished recipes reach without a gap. If recipe 2 finishes first, nothing is
// merged; recipe 0 then merges itself, and recipe 1 merges both 1 and 2.
void RecipeRunner::Finish(std::size_t position, Outcome outcome)
{
    const std::lock_guard lock(mutex);
    outcomes[position] = std::move(outcome);
    for (; merged < outcomes.size() && outcomes[merged].done; ++merged)
    {
        Outcome& ready = outcomes[merged];
        if (!ready.failed)
        {
            try
            {
                store.Merge(merged, std::move(ready.files));
                continue;
            }
            catch (const RecipeError& error)
            {
                ready.failed = true;
                ready.error = error.what();
            }
        }
        // Returning without advancing `merged` keeps everything after the failure out of the
        // store. The flag keeps threads from taking further recipes.
        failing = true;
        store.Stop();
        return;
    }
}

std::string RecipeRunner::Describe(std::size_t position) const
{
    const ManifestRecipe& entry = manifest.Recipes()[position];
    // Reads the manifest's shared tree, unlike Build, which parses its own. Run calls this only
    // after the workers are joined.
    const Recipe recipe(*entry.node);
    return entry.manifest + ": recipe " + std::to_string(entry.number) + " <" + recipe.Kind() + " out=\"" +
           recipe.Text("out", "") + "\">";
}

void RecipeRunner::PrintFigures(std::FILE* out, double wallSeconds) const
{
    const auto megabytes = [](std::uint64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); };
    std::uint64_t total = 0;
    for (const std::string& area : manifest.Areas())
    {
        std::size_t recipes = 0;
        std::size_t cached = 0;
        double seconds = 0.0;
        std::uint64_t size = 0;
        for (std::size_t position = 0; position < outcomes.size(); ++position)
        {
            if (manifest.Recipes()[position].area != area)
                continue;
            ++recipes;
            cached += outcomes[position].cached ? 1 : 0;
            seconds += outcomes[position].seconds;
            size += outcomes[position].size;
        }
        total += size;
        std::fprintf(out, "nerovane-content: %-10s %4zu recipes (%zu from the cache) %7.2f s %8.2f MB\n",
                     area.c_str(), recipes, cached, seconds, megabytes(size));
    }
    std::fprintf(out, "nerovane-content: %zu recipes in %.2f s on %u threads, %.2f MB\n", outcomes.size(),
                 wallSeconds, threads, megabytes(total));
}

} // namespace Content
