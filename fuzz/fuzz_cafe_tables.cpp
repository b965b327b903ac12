// The café's content tables: the input is "room.xml", the richest of the five
// content files, loaded all at once beside the fixture café's four other
// files over a headless engine. Content the tables refuse ends in the log's
// fatal exception.
#include "FuzzTarget.h"

#include "core/Error.h"
#include "core/MessageManager.h"
#include "engine/Engine.h"
#include "game/simulation/GameData.h"
#include "platform/PathTranslation.h"
#include "support/CafeFixture.h"
#include "support/HeadlessSession.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{

using TestSupport::CafeFile;
using TestSupport::CafeFixture;

/// A headless engine over a temporary base folder that holds the fixture café.
class CafeFolder
{
public:
    CafeFolder() : root("/tmp/nerovane-fuzz-cafe_tables-" + std::to_string(getpid()))
    {
        CafeFixture().Write(root / "data");
        Nerovane::EngineParameters parameters;
        parameters.baseFolder = Platform::ToDrivePath(root.string());
        parameters.configFolder = parameters.baseFolder;
        parameters.packRoot = "data";
        parameters.usePacks = false;
        engine = std::make_unique<Nerovane::Engine>(parameters);
    }
    ~CafeFolder()
    {
        engine.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    CafeFolder(const CafeFolder&) = delete;
    CafeFolder& operator=(const CafeFolder&) = delete;

    void WriteRoom(const std::uint8_t* data, std::size_t size) const
    {
        std::ofstream(root / "data" / "game_objects" / "room.xml", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

private:
    const std::filesystem::path root;
    Testing::HeadlessSession session;
    std::unique_ptr<Nerovane::Engine> engine;
};

FuzzInput Room(const CafeFixture& cafe)
{
    const std::string& text = cafe.Text(CafeFile::Room);
    return FuzzInput(text.begin(), text.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CafeFolder folder;
    folder.WriteRoom(data, size);
    try
    {
        Pastrino::GameData tables("en");
        tables.Load(Pastrino::GameData::kAllAtOnce);
        for (const auto& machine : tables.GetAutomaticMachines())
            if (machine->inputs.size() != machine->outputs.size())
                std::abort();
    }
    catch (const Nerovane::FatalError&)
    {
        // Content the tables refuse, or a file the reader cannot read.
    }
    // The log keeps its lines in memory for the console: one run's lines must not pile up over the next.
    Nerovane::MessageManager::Get()->messages.clear();
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    std::vector<FuzzInput> seeds{Room(CafeFixture())};
    CafeFixture layered;
    layered.Replace(CafeFile::Room, "<coffee layer=\"1\">", "<coffee layer=\"-7\">")
        .Replace(CafeFile::Room, "<productions>\n",
                 "<productions hide_input=\"0\"><p input=\"a\" output=\"b\"/>\n")
        .Replace(CafeFile::Room, "</distributors>", "<jars ingredient=\"jam\"/></distributors>");
    seeds.push_back(Room(layered));
    CafeFixture timed;
    timed.Replace(CafeFile::Room, "time=\"1.0\"", "time=\"0.001\"")
        .Replace(CafeFile::Room, "day_time=\"150\"", "day_time=\"1e-30\"");
    seeds.push_back(Room(timed));
    return seeds;
}
