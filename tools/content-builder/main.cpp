/// @file
/// nerovane-content: builds the data folder from the content manifest.
///   nerovane-content --manifest content/manifest.xml --out build/data --fonts
///   /usr/share/fonts/truetype/dejavu
/// Every recipe runs in manifest order; the first one that fails stops the build with a message naming it,
/// and the data folder is written only when every recipe succeeded.
#include "Builders.h"

#include "core/Error.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

namespace
{

using Builder = void (*)(const Content::Recipe&, Content::ContentBuild&);

const std::map<std::string, Builder>& Builders()
{
    static const std::map<std::string, Builder> builders{
        {"picture", Content::BuildPicture}, {"material", Content::BuildMaterial},
        {"model", Content::BuildModel},     {"particles", Content::BuildParticles},
        {"font", Content::BuildFont},       {"font-table", Content::BuildFontTable},
        {"sound", Content::BuildSound},     {"pack", Content::BuildPack},
        {"document", Content::BuildDocument},
        {"text-table", Content::BuildTextTable},
        {"food-places", Content::BuildFoodPlaces},
    };
    return builders;
}

struct Options
{
    std::string manifest;
    std::string out;
    std::string fonts = "/usr/share/fonts/truetype/dejavu";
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
        else
            return false;
    }
    return argc % 2 == 1 && !options.manifest.empty() && !options.out.empty();
}

/// The manifest's root element; the text is taken byte for byte (recipes are ASCII).
std::unique_ptr<GameTools::XMLNode> ReadManifest(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Content::RecipeError("cannot read the manifest " + path);
    return Content::ParseXmlBytes({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

/// `<kind out="...">`, the recipe as the author finds it in the manifest.
std::string Describe(const Content::Recipe& recipe, std::size_t number)
{
    return "recipe " + std::to_string(number) + " <" + recipe.Kind() + " out=\"" + recipe.Text("out", "") +
           "\">";
}

int Build(const Options& options)
{
    std::unique_ptr<GameTools::XMLNode> manifest;
    try
    {
        manifest = ReadManifest(options.manifest);
    }
    catch (const Nerovane::Error& error)
    {
        std::fprintf(stderr, "nerovane-content: %s: %s\n", options.manifest.c_str(), error.message.c_str());
        return 1;
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "nerovane-content: %s: %s\n", options.manifest.c_str(), error.what());
        return 1;
    }
    Content::ContentBuild build(options.fonts, std::filesystem::path(options.manifest).parent_path());
    std::size_t number = 0;
    for (const Content::Recipe& recipe : Content::Recipe(*manifest).Children())
    {
        ++number;
        try
        {
            const auto builder = Builders().find(recipe.Kind());
            if (builder == Builders().end())
                throw Content::RecipeError("unknown recipe kind");
            builder->second(recipe, build);
        }
        catch (const std::exception& error)
        {
            std::fprintf(stderr, "nerovane-content: %s: %s\n", Describe(recipe, number).c_str(),
                         error.what());
            return 1;
        }
        catch (const Nerovane::Error& error)
        {
            std::fprintf(stderr, "nerovane-content: %s: %s\n", Describe(recipe, number).c_str(),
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
        std::fprintf(stderr, "usage: nerovane-content --manifest FILE --out FOLDER [--fonts FOLDER]\n");
        return 2;
    }
    return Build(options);
}
