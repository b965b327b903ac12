/// @file
/// nerovane-content: builds the data folder from the content manifest.
///   nerovane-content --manifest content/manifest.xml --out build/data --fonts
///   /usr/share/fonts/truetype/dejavu [--cache build/content-cache] [--jobs N]
/// The recipes of the manifest and of the area manifests it includes run on every core (or N threads) and
/// are merged in that order; the first one that fails stops the build with a message naming its manifest and
/// itself, and the data folder is written only when every recipe succeeded. With a cache folder, a recipe
/// whose text, inputs and builder are unchanged is taken from it.
#include "Builders.h"
#include "Manifest.h"
#include "RecipeRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace
{

struct Options
{
    std::string manifest;
    std::string out;
    std::string fonts = "/usr/share/fonts/truetype/dejavu";
    Content::MusicTools music;
    std::string cache;
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
};

bool ReadOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--manifest")
            options.manifest = value;
        else if (name == "--out")
            options.out = value;
        else if (name == "--fonts")
            options.fonts = value;
        else if (name == "--cache")
            options.cache = value;
        else if (name == "--jobs" && value.find_first_not_of("0123456789") == std::string::npos &&
                 value.size() < 4 && std::stoi(value) > 0)
            options.jobs = static_cast<unsigned>(std::stoi(value));
        else if (name == "--sound-font")
            options.music.soundFont = value;
        else if (name == "--abc2midi")
            options.music.abc2midi = value;
        else if (name == "--work")
            options.music.workFolder = value;
        else
            return false;
    }
    return argc % 2 == 1 && !options.manifest.empty() && !options.out.empty();
}

int Build(const Options& options)
{
    const auto start = std::chrono::steady_clock::now();
    try
    {
        const Content::Manifest manifest(options.manifest);
        Content::ContentStore store(options.fonts, manifest.ContentFolder());
        store.SetMusicTools(options.music);
        const Content::RecipeCache cache(options.cache);
        Content::RecipeRunner runner(manifest, Content::Builders(), store, cache, options.jobs);
        if (!runner.Run(stderr))
            return 1;
        store.CheckEveryPackBuilt();
        store.WriteDataFolder(options.out);
        runner.PrintFigures(stdout,
                            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        return 0;
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "nerovane-content: %s\n", error.what());
        return 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ReadOptions(argc, argv, options))
    {
        std::fprintf(stderr, "usage: nerovane-content --manifest FILE --out FOLDER [--fonts FOLDER] [--cache FOLDER] "
                             "[--jobs N] [--sound-font FILE] [--abc2midi PROGRAM] [--work FOLDER]\n");
        return 2;
    }
    return Build(options);
}
