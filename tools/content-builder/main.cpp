/// @file
/// nerovane-content: builds the data folder from the content manifest.
///   nerovane-content --manifest content/manifest.xml --out build/data --fonts
///   /usr/share/fonts/truetype/dejavu
/// Every recipe of the manifest and of the area manifests it includes runs in that order; the first one that
/// fails stops the build with a message naming its manifest and itself, and the data folder is written only
/// when every recipe succeeded.
#include "Builders.h"
#include "Manifest.h"

#include "core/Error.h"

#include <cstdio>
#include <map>
#include <memory>

namespace
{

using Builder = void (*)(const Content::Recipe&, Content::ContentBuild&);

const std::map<std::string, Builder>& Builders()
{
    static const std::map<std::string, Builder> builders{
        {"picture", Content::BuildPicture},
        {"material", Content::BuildMaterial},
        {"model", Content::BuildModel},
        {"particles", Content::BuildParticles},
        {"font", Content::BuildFont},
        {"font-table", Content::BuildFontTable},
        {"sound", Content::BuildSound},
        {"pack", Content::BuildPack},
        {"document", Content::BuildDocument},
        {"text-table", Content::BuildTextTable},
        {"food-places", Content::BuildFoodPlaces},
        {"scene", Content::BuildScene},
        {"page-pack", Content::BuildPagePack},
        {"music", Content::BuildMusic},
    };
    return builders;
}

struct Options
{
    std::string manifest;
    std::string out;
    std::string fonts = "/usr/share/fonts/truetype/dejavu";
    Content::MusicTools music;
};

bool ReadOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string name = argv[i];
        if (name == "--manifest")
            options.manifest = argv[i + 1];
        else if (name == "--out")
            options.out = argv[i + 1];
        else if (name == "--fonts")
            options.fonts = argv[i + 1];
        else if (name == "--sound-font")
            options.music.soundFont = argv[i + 1];
        else if (name == "--abc2midi")
            options.music.abc2midi = argv[i + 1];
        else if (name == "--work")
            options.music.workFolder = argv[i + 1];
        else
            return false;
    }
    return argc % 2 == 1 && !options.manifest.empty() && !options.out.empty();
}

/// `<manifest>: recipe N <kind out="...">`, the recipe as the author finds it.
std::string Describe(const Content::ManifestRecipe& entry)
{
    const Content::Recipe recipe(*entry.node);
    return entry.manifest + ": recipe " + std::to_string(entry.number) + " <" + recipe.Kind() + " out=\"" +
           recipe.Text("out", "") + "\">";
}

int Build(const Options& options)
{
    std::unique_ptr<Content::Manifest> manifest;
    std::unique_ptr<Content::ContentBuild> made;
    try
    {
        manifest = std::make_unique<Content::Manifest>(options.manifest);
        made = std::make_unique<Content::ContentBuild>(options.fonts, manifest->ContentFolder());
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "nerovane-content: %s\n", error.what());
        return 1;
    }
    Content::ContentBuild& build = *made;
    build.SetMusicTools(options.music);
    for (const Content::ManifestRecipe& entry : manifest->Recipes())
    {
        const Content::Recipe recipe(*entry.node);
        try
        {
            const auto builder = Builders().find(recipe.Kind());
            if (builder == Builders().end())
                throw Content::RecipeError("unknown recipe kind");
            builder->second(recipe, build);
        }
        catch (const std::exception& error)
        {
            std::fprintf(stderr, "nerovane-content: %s: %s\n", Describe(entry).c_str(), error.what());
            return 1;
        }
        catch (const Nerovane::Error& error)
        {
            std::fprintf(stderr, "nerovane-content: %s: %s\n", Describe(entry).c_str(),
                         error.message.c_str());
            return 1;
        }
    }
    try
    {
        build.CheckEveryPackBuilt();
        build.WriteDataFolder(options.out);
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "nerovane-content: %s\n", error.what());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ReadOptions(argc, argv, options))
    {
        std::fprintf(stderr, "usage: nerovane-content --manifest FILE --out FOLDER [--fonts FOLDER] [--sound-font FILE] "
                             "[--abc2midi PROGRAM] [--work FOLDER]\n");
        return 2;
    }
    return Build(options);
}
