// Level list: the input is "data\levels\levels.xml". A list either loads with
// at least one stage and no empty stage, or ends in the fatal error; any
// stored place comes back inside a loaded list.
#include "FuzzGameFolder.h"
#include "FuzzTarget.h"

#include "core/Error.h"
#include "framework/LevelManagerBase.h"

#include <climits>
#include <cstdlib>
#include <string>

namespace
{

// Supplies plain stage and level entries, so the base class's own loading and clamping run without
// any game-specific types.
class FuzzLevels : public GameFramework::LevelManagerBase
{
public:
    GameFramework::StageEntry* CreateStage() override { return new GameFramework::StageEntry; }
    GameFramework::LevelEntry* CreateLevel() override { return new GameFramework::LevelEntry; }
};

FuzzInput Bytes(const std::string& text)
{
    return FuzzInput(text.begin(), text.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzGameFolder folder("level-list", "levels/levels.xml");
    folder.Write(data, size);
    // A new manager for each input keeps the stages of one list from reaching the checks of the
    // next.
    FuzzLevels levels;
    try
    {
        levels.Load();
    }
    catch (const Nerovane::FatalError&)
    {
        // A failed load must not leave a half-read list behind, even when the error came after
        // some stages had been read.
        if (levels.GetStageCount() != 0)
            std::abort();
        return 0;
    }
    if (levels.GetStageCount() < 1)
        std::abort();
    // Covers both ends of int, the values around zero and the stage count itself. The lookup uses
    // the clamped place, and the entry found must carry the same level number, so a clamp that
    // left the stage's range or an entry numbered wrongly aborts.
    for (const int stage : {INT_MIN, -1, 0, 1, levels.GetStageCount(), INT_MAX})
        for (const int level : {INT_MIN, -1, 0, 7, INT_MAX})
        {
            const GameFramework::LevelPosition place = levels.Clamp({stage, level});
            if (levels.GetLevel(place.stage, place.level).level != static_cast<std::uint32_t>(place.level))
                std::abort();
        }
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    // One stage with 3000 levels, far more than the small lists below, so that numbering and
    // growth are tried at length.
    std::string many = "<levels><s>";
    for (int i = 0; i < 3000; ++i)
        many += "<l/>";
    many += "</s></levels>";
    // Besides lists that should load, these hold stray text, deep nesting, a list without stages,
    // a stage without levels and a foreign root element.
    return {Bytes("<levels><s><l/><l/></s><s><l/></s></levels>"),
            Bytes("<?xml version=\"1.0\"?>\r\n<levels>\r\n  text<a><b>x</b></a>\r\n</levels>\r\n"),
            Bytes("<levels><a><b><c><d><e/></d></c></b></a></levels>"),
            Bytes("<levels></levels>"),
            Bytes("<levels><s/></levels>"),
            Bytes("<other/>"),
            Bytes(many)};
}
