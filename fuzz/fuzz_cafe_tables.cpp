// The café's content tables: the input is "room.xml", the richest of the five
// content files, loaded all at once beside the fixture café's four other
// files over a headless engine. Content the tables refuse ends in the log's
// fatal exception.
#include "FuzzEngineFolder.h"
#include "FuzzTarget.h"

#include "core/Error.h"
#include "core/MessageManager.h"
#include "game/simulation/GameData.h"
#include "support/CafeFixture.h"

#include <string>

namespace
{

using TestSupport::CafeFile;
using TestSupport::CafeFixture;

/// The fixture café, whose room file each input replaces.
struct CafeFolder
{
    CafeFolder() { CafeFixture().Write(engine.DataFolder()); }

    FuzzEngineFolder engine{"cafe_tables"};
};

FuzzInput Room(const CafeFixture& cafe)
{
    const std::string& text = cafe.Text(CafeFile::Room);
    return FuzzInput(text.begin(), text.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const CafeFolder cafe;
    cafe.engine.Write("game_objects/room.xml", data, size);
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
