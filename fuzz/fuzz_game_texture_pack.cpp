// The game's page packs: the input is "data\house\texture_pack.tpf" of a folder
// whose two pages exist, opened by the game's pack over a headless engine. Every
// picture a lower-cased request can reach becomes a window, whose size must be a
// number. A pack the game refuses ends in its fatal exception.
#include "FuzzTarget.h"

#include "core/Error.h"
#include "core/StringUtils.h"
#include "engine/Engine.h"
#include "formats/JpegWriter.h"
#include "formats/PagePackWriter.h"
#include "formats/VersionedFileWriter.h"
#include "game/simulation/TexturePack.h"
#include "gui/GUIManager.h"
#include "platform/PathTranslation.h"
#include "support/HeadlessSession.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// A headless engine over a temporary base folder with the pack folder "data\house" and its two pages.
class PackFolder
{
public:
    PackFolder() : root("/tmp/nerovane-fuzz-game_texture_pack-" + std::to_string(getpid()))
    {
        std::filesystem::create_directories(Folder());
        const std::vector<std::uint8_t> grey(32 * 16, 200);
        for (std::uint32_t page = 0; page < 2; ++page)
            for (const bool opacity : {false, true})
                WriteFile(Folder() / Formats::PagePackPageFileName(page, opacity),
                          Formats::WriteJpeg({32, 16, 1, grey.data()}));
        Nerovane::EngineParameters parameters;
        parameters.baseFolder = Platform::ToDrivePath(root.string());
        parameters.configFolder = parameters.baseFolder;
        parameters.usePacks = false;
        engine = std::make_unique<Nerovane::Engine>(parameters);
    }
    ~PackFolder()
    {
        engine.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    PackFolder(const PackFolder&) = delete;
    PackFolder& operator=(const PackFolder&) = delete;

    void Write(const std::uint8_t* data, std::size_t size) const
    {
        WriteFile(Folder() / "texture_pack.tpf", std::vector<std::uint8_t>(data, data + size));
    }

private:
    std::filesystem::path Folder() const { return root / "data" / "house"; }

    const std::filesystem::path root;
    Testing::HeadlessSession session;
    std::unique_ptr<Nerovane::Engine> engine;
};

/// Windows for at most this many pictures per input.
constexpr std::size_t kWindowsTried = 64;

void ShowPictures(const Pastrino::TexturePack& pack)
{
    Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
    std::size_t tried = 0;
    for (const auto& [name, picture] : pack.GetPictures())
    {
        if (name != Nerovane::ToLower(name))
            continue;
        if (++tried > kWindowsTried)
            return;
        Nerovane::GUIWindow* window = pack.CreateSpriteWindow(name, {0.0f, 0.0f}, {1.0f, 1.0f});
        if (std::isnan(window->size[0]) || std::isnan(window->size[1]))
            std::abort();
        gui.GetWindows().Remove(window);
        delete window;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static PackFolder folder;
    folder.Write(data, size);
    try
    {
        const Pastrino::TexturePack pack("house");
        ShowPictures(pack);
    }
    catch (const Nerovane::FatalError&)
    {
        // The game's answer to a damaged pack.
    }
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    using Formats::PagePackEntry;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<FuzzInput> seeds = {
        Formats::WritePagePackFile({2,
                                    std::nullopt,
                                    {{"middle", 0, 0.25f, 0.5f, 0.75f, 1.0f},
                                     {"corner", 1, 0.0f, 0.0f, 0.5f, 0.5f},
                                     {"corner", 0, 0.0f, 0.0f, 1.0f, 1.0f},
                                     {"Door", 1, 0.5f, 0.5f, 1.0f, 1.0f},
                                     {std::string("zero\0inside", 11), 0, 0.0f, 0.0f, 0.1f, 0.1f}}}),
        Formats::WritePagePackFile({1, 0x40000000u, {{"lying", 0, 0.0f, 0.0f, 1.0f, 1.0f}}}),
        Formats::WritePagePackFile({1, std::nullopt, {{"beyond", 1, 0.0f, 0.0f, 1.0f, 1.0f}}}),
        Formats::WritePagePackFile({1, std::nullopt, {{"nan", 0, nan, 0.0f, 1.0f, 1.0f}}}),
        Formats::WritePagePackFile({4097, std::nullopt, {}}),
        Formats::WritePagePackFile({0, std::nullopt, {}}),
    };
    // A pack as the writer makes it for real pictures, whose pages this folder does not hold.
    const std::vector<std::uint8_t> red(8 * 8 * 4, 0xC0);
    seeds.push_back(
        Formats::WritePagePack({{"Red", 8, 8, red}, {"wide", 2, 8, std::vector<std::uint8_t>(2 * 8 * 4)}})
            .file);
    return seeds;
}
