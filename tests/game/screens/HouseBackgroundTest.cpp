// The house background over a small café: its layers from a description and a house upgrades file made by
// the writer, the parts a profile has built, the build effect, and every damaged upgrades file ending in the
// fatal path with the reader's text.
#include "game/screens/HouseBackground.h"

#include "core/Error.h"
#include "formats/HouseUpgradesWriter.h"
#include "game/simulation/GameData.h"
#include "game/simulation/Profile.h"
#include "game/simulation/ProfileManager.h"
#include "gui/GUIWindow.h"
#include "render/Model.h"
#include "render/ParticleSystem.h"
#include "render/ParticleSystemManager.h"
#include "render/SpriteGroup.h"
#include "support/CafeDay.h"
#include "support/GameRun.h"
#include "support/HeadlessSession.h"
#include "support/ResourceFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Formats::HousePlacementRecord;
using Formats::HouseUpgradesRecord;
using GUITools::GUIBackgroundLayer;
using Pastrino::HouseBackground;

// The path relative to the base folder, as it stands in the format and version messages. Errors
// from reading the records name the file with the base folder in front, which differs from run to
// run, so those are compared by their start and by kFileEnd.
constexpr const char* kPath = "data\\house\\house_upgrades.hsu";
/// How a short read's text ends.
constexpr const char* kFileEnd = "\\data\\house\\house_upgrades.hsu\" file";

/// Back to front: a scenery model, a layer of an unknown kind, a pack layer without placement, the house and
/// three parts (two share "upgrade_wall").
const char* const kDescription = R"(<background resources_prefix="house">
  <model name="sky"/>
  <sprite name="upgrade_walls"/>
  <texture_pack name="upgrade_pool"/>
  <texture_pack name="house_base"/>
  <texture_pack name="upgrade_walls"/>
  <texture_pack name="upgrade_wall_lamp"/>
  <texture_pack name="upgrade_door"/>
</background>)";

/// The placements, the walls given twice: the first one holds.
HouseUpgradesRecord Placements()
{
    // Each record gives the layer's name, the picture rectangle's name, x, y and two spare values.
    // The last record would move the walls to 0, 0 with the door's rectangle if a later duplicate
    // won, and the lamp's rectangle differs from its picture's name in case only.
    return {{{"house_base", "house_base", 100.0f, 50.0f},
             {"upgrade_walls", "upgrade_walls", 120.0f, 80.0f, 7, 9},
             {"upgrade_wall_lamp", "Upgrade_Wall_Lamp", 300.0f, 200.0f},
             {"upgrade_door", "upgrade_door", 150.0f, 80.0f},
             {"upgrade_walls", "upgrade_door", 0.0f, 0.0f}}};
}

// Each test gets a day with its own data folder holding a valid house. The background reads the
// upgrades file while it is constructed, so a test that wants another file calls WritePlacements
// before Make.
class HouseBackgroundTest : public ::testing::Test
{
protected:
    static TestSupport::CafeDaySettings Settings()
    {
        TestSupport::CafeDaySettings settings;
        TestSupport::CafeFixture cafe = TestSupport::CafeDay::DayCafe();
        // Name, width, height and colour of each picture. No two share the same width and height,
        // so a layer that took the wrong rectangle shows up in the size checks.
        cafe.housePictures = {{"house_base", 64, 16, {200, 200, 200}},
                              {"upgrade_walls", 48, 32, {200, 160, 120}},
                              {"upgrade_wall_lamp", 16, 16, {240, 220, 100}},
                              {"upgrade_door", 16, 32, {60, 120, 160}}};
        settings.cafe = cafe;
        return settings;
    }

    HouseBackgroundTest()
    {
        // The files go into the folder the day has already made, and the resource list is loaded
        // only after the model and particles it names are written.
        const std::filesystem::path data = day.Base() / "data";
        TestSupport::WriteQuadModel(data, "house/sky", 1);
        TestSupport::WriteParticles(data, "house/build");
        TestSupport::WriteBytes(data, "house/resources.xml",
                                TestSupport::Bytes(kList, kList + std::char_traits<char>::length(kList)));
        TestSupport::WriteBytes(data, "house/background.xml",
                                TestSupport::Bytes(kDescription,
                                                   kDescription + std::char_traits<char>::length(kDescription)));
        WritePlacements(Formats::WriteHouseUpgrades(Placements()));
        day.Data().LoadResourceFile("data\\house\\resources.xml", true);
        // Messages from the set-up are dropped, so a later check for an empty log covers the
        // background's own work alone.
        day.Log().Clear();
    }

    void WritePlacements(const TestSupport::Bytes& bytes) const
    {
        TestSupport::WriteBytes(day.Base() / "data", "house/house_upgrades.hsu", bytes);
    }

    std::unique_ptr<HouseBackground> Make()
    {
        // A fresh background on each call, read from whatever the data folder holds now. A file it
        // refuses leaves as a FatalError, which FatalOf catches.
        return std::make_unique<HouseBackground>(day.Profiles(), day.Data(), nullptr);
    }

    /// Frames of the day with the background's update, as its owner runs it.
    void Frames(HouseBackground& house, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // The day's frame comes first, then one update of the background, so the count of
            // frames is also the count of fade steps.
            day.Frame();
            house.Update();
        }
    }

    static const GUIBackgroundLayer* Layer(const HouseBackground& house, const std::string& name)
    {
        for (const auto& layer : house.GetLayers())
            if (layer->GetName() == name)
                return layer.get();
        // Null for a name without a layer. Most callers dereference the result at once, so they
        // must ask only for layers the description and placements really produce.
        return nullptr;
    }

    static constexpr const char* kList = R"(<resources><house>
        <model name="sky" file_name="sky.nvm"/>
        <particles name="build" file_name="build.nps"/>
      </house></resources>)";

    // Declared before the day, so the session exists when the day is built and is destroyed after
    // it.
    Testing::HeadlessSession session{Testing::ThirtyTwoFrames()};
    TestSupport::CafeDay day{Settings()};
};

TEST_F(HouseBackgroundTest, PackLayersStandWherePlacedAtTheirPicturesSizeAndOnlyUpgradesAreBuildLayers)
{
    // The names are compared in order, so this also fixes that layers come back to front as
    // described. "upgrade_walls" appears once: its sprite element is skipped and only its texture
    // pack makes a layer.
    const std::unique_ptr<HouseBackground> house = Make();
    std::vector<std::string> names;
    for (const auto& layer : house->GetLayers())
        names.push_back(layer->GetName());
    // No layer for the unknown kind nor for the pool, which has no placement.
    EXPECT_EQ(names, (std::vector<std::string>{"sky", "house_base", "upgrade_walls", "upgrade_wall_lamp",
                                               "upgrade_door"}));
    std::vector<std::string> build;
    for (const GUIBackgroundLayer* layer : house->GetBuildLayers())
        build.push_back(layer->GetName());
    // The scenery model and "house_base" are layers but not build layers, although the house has a
    // placement too.
    EXPECT_EQ(build, (std::vector<std::string>{"upgrade_walls", "upgrade_wall_lamp", "upgrade_door"}));

    struct Expected
    {
        const char* name;
        float x, y, width, height;
    };
    // The walls keep their first record; the lamp's rectangle is found whatever its case.
    for (const Expected& e : {Expected{"house_base", 100, 50, 64, 16}, Expected{"upgrade_walls", 120, 80, 48, 32},
                              Expected{"upgrade_wall_lamp", 300, 200, 16, 16}, Expected{"upgrade_door", 150, 80, 16, 32}})
    {
        // The position comes from the placement and the size from the picture: the walls stand at
        // 120, 80 and measure 48 x 32, with no size given in the upgrades file.
        const Nerovane::GUIWindow& window = *Layer(*house, e.name)->GetWindow();
        EXPECT_EQ(window.position[0], e.x) << e.name;
        EXPECT_EQ(window.position[1], e.y) << e.name;
        EXPECT_EQ(window.size[0], e.width) << e.name;
        EXPECT_EQ(window.size[1], e.height) << e.name;
        EXPECT_EQ(window.GetParent(), house->GetContentWindow()) << e.name;
    }
    // The kept record is the first one whole, with its rectangle and spare values, not a mixture
    // of the two.
    const Pastrino::HousePlacement& walls = house->GetPlacements().at("upgrade_walls");
    EXPECT_EQ(walls.rect, "upgrade_walls");
    EXPECT_EQ(walls.extra1, 7u);
    EXPECT_EQ(walls.extra2, 9u);
    // Layers keep their place in the description: the door (7th element) is in front of the house (4th).
    EXPECT_LT(Layer(*house, "upgrade_door")->GetWindow()->GetZ(), Layer(*house, "house_base")->GetWindow()->GetZ());
    // The unknown kind, the pool without a placement and the repeated walls are all passed over
    // without a log message.
    EXPECT_TRUE(day.Log().log.messages.empty()) << day.Log().Text();
}

TEST_F(HouseBackgroundTest, ShowingEnablesExactlyThePartsTheCurrentProfileHasBuilt)
{
    // The background is made before the parts are added, so what is shown must come from the
    // profile at the time of SetVisible, not at construction.
    const std::unique_ptr<HouseBackground> house = Make();
    const auto shown = [&](const char* name) { return Layer(*house, name)->GetWindow()->IsVisible(); };
    day.Profile().AddHousePart("upgrade_wall_lamp");
    // A name that only contains a layer's name, or that no layer has, shows nothing more.
    day.Profile().AddHousePart("upgrade_door_bell");
    house->SetVisible(true, false, 1.0f);
    day.Frame();
    EXPECT_TRUE(shown("sky"));
    EXPECT_TRUE(shown("house_base"));
    EXPECT_TRUE(shown("upgrade_wall_lamp"));
    EXPECT_FALSE(shown("upgrade_walls"));
    EXPECT_FALSE(shown("upgrade_door"));

    // Another game on the same profile has built nothing: the lamp shown before does not stay.
    house->SetVisible(false, false, 1.0f);
    // The profile is emptied while the house is hidden. Showing it again must therefore switch the
    // lamp off as well as switch built parts on.
    day.Profile().ResetGame();
    house->SetVisible(true, false, 1.0f);
    day.Frame();
    EXPECT_TRUE(shown("house_base"));
    EXPECT_FALSE(shown("upgrade_wall_lamp"));
}

TEST_F(HouseBackgroundTest, TheBuildEffectFadesInEveryPartTheTextNamesOverTwoSecondsWithABurstOverEach)
{
    Nerovane::ParticleSystemManager& systems = *Nerovane::ParticleSystemManager::Get();
    // The manager is shared by everything that runs particles, so the test counts the change from
    // here instead of expecting a fixed total.
    const std::int32_t before = systems.systems.GetCount();
    std::unique_ptr<HouseBackground> house = Make();
    house->SetVisible(true, false, 1.0f);
    Frames(*house, 1);
    // The profile has built nothing, so the walls and lamp start hidden. The text is the beginning
    // of both their names but not of "upgrade_door", so one call starts two effects.
    house->PlayBuildEffect("upgrade_wall");

    ASSERT_EQ(house->GetEffects().size(), 2u);
    // Effects and build layers can be paired by index only because the two matching parts are the
    // first two build layers.
    for (std::size_t i = 0; i < 2; ++i)
    {
        const Nerovane::GUIWindow& window = *house->GetBuildLayers()[i]->GetWindow();
        const Nerovane::ParticleSystem& burst = *house->GetEffects()[i];
        EXPECT_EQ(burst.emitterType, Nerovane::EmitterBox);
        EXPECT_TRUE(burst.playing);
        // The emitter's box is the part's window exactly. For the walls it runs from 120, 80 to
        // 168, 112.
        EXPECT_EQ(burst.box.worldMin.x, window.position[0]);
        EXPECT_EQ(burst.box.worldMin.y, window.position[1]);
        EXPECT_EQ(burst.box.worldMax.x, window.position[0] + window.size[0]);
        EXPECT_EQ(burst.box.worldMax.y, window.position[1] + window.size[1]);
        // A smaller depth is nearer the viewer, so the burst draws in front of the background's
        // front window.
        EXPECT_LT(burst.spriteGroup->model->depth, house->GetFrontWindow()->GetZ());
    }
    // At 32 frames a second this is one second of the two, so alpha should be 0.5. One frame
    // changes it by 1/64, about 0.016, so the tolerance of 0.02 allows the fade to be one frame
    // early or late.
    Frames(*house, 32);
    for (const char* name : {"upgrade_walls", "upgrade_wall_lamp"})
    {
        EXPECT_TRUE(Layer(*house, name)->GetWindow()->IsVisible()) << name;
        EXPECT_NEAR(Layer(*house, name)->GetAlpha(), 0.5f, 0.02f) << name;
    }
    EXPECT_FALSE(Layer(*house, "upgrade_door")->GetWindow()->IsVisible());
    // 72 frames in all, past the 64 the fade takes: alpha must stop at exactly 1 and not run on.
    Frames(*house, 40);
    EXPECT_EQ(Layer(*house, "upgrade_walls")->GetAlpha(), 1.0f);

    // Finished effects keep their particle systems. They leave the manager when the background is
    // destroyed.
    EXPECT_EQ(systems.systems.GetCount(), before + 2);
    house.reset();
    EXPECT_EQ(systems.systems.GetCount(), before);
}

/// The message the background's construction ends with, or "no error".
std::string FatalOf(const std::function<void()>& make)
{
    // Only FatalError is turned into text; any other exception goes on and fails the test. The "no
    // error" result lets a file that was wrongly accepted show up as a plain mismatch.
    try
    {
        make();
    }
    catch (const Nerovane::FatalError& error)
    {
        return error.message;
    }
    return "no error";
}

TEST_F(HouseBackgroundTest, AnUnreadableUpgradesFileIsFatalWithTheReadersText)
{
    // The plus sign and the quote after it are part of the expected message, and the version
    // message has no such sign.
    const std::string format = std::string("Incorrect + \"") + kPath + "\" file format";
    // A short read names the file as opened, below the base folder.
    const std::string shortRead = "Failed to read 4 bytes from \"";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    HouseUpgradesRecord wrongMagic = Placements();
    wrongMagic.magic = "HSUPX";
    HouseUpgradesRecord wrongVersion = Placements();
    wrongVersion.version = 101;
    HouseUpgradesRecord lyingCount = Placements();
    // Multiplied in 32 bits by a record size that is a multiple of 4, this count wraps to 0, so a
    // size check done that way would let it through.
    lyingCount.recordCount = 0x40000000u;
    // Six records' worth of bytes cannot hold a seventh, even of empty names.
    HouseUpgradesRecord oneMore{std::vector<HousePlacementRecord>(6)};
    oneMore.recordCount = 7;
    HouseUpgradesRecord shortByOne = Placements();
    // The file loses its last byte and the size field is set to match, so the header agrees with
    // the file and the fault appears only when the last 4-byte value is read.
    shortByOne.truncatedTo = Formats::WriteHouseUpgrades(Placements()).size() - 1;
    shortByOne.sizeField = static_cast<std::uint32_t>(*shortByOne.truncatedTo);
    struct Case
    {
        const char* name;
        HouseUpgradesRecord file;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"wrong magic", wrongMagic, format},
        {"wrong version", wrongVersion,
         std::string("Incorrect \"") + kPath + "\" format version (101), current is 100"},
        {"count beyond the file", lyingCount, format},
        {"one record more than the bytes hold", oneMore, format},
        {"x not a number", {{{"upgrade_door", "upgrade_door", nan, 0.0f}}}, format},
        {"y infinite", {{{"upgrade_door", "upgrade_door", 0.0f, -infinity}}}, format},
        {"last spare value cut", shortByOne, shortRead},
    };
    // Each case overwrites the same file and builds a new background, so no case depends on the
    // one before.
    for (const Case& c : cases)
    {
        WritePlacements(Formats::WriteHouseUpgrades(c.file));
        const std::string message = FatalOf([&] { Make(); });
        // A message equal to shortRead marks the case whose text holds the base folder; it is
        // matched by its two ends, and the others in full.
        if (c.message == shortRead)
            EXPECT_TRUE(message.starts_with(shortRead) && message.ends_with(kFileEnd)) << c.name << ": " << message;
        else
            EXPECT_EQ(message, c.message) << c.name;
    }
    // For a missing file the test asks only that construction fails, not with which text.
    std::filesystem::remove(day.Base() / "data" / "house" / "house_upgrades.hsu");
    EXPECT_NE(FatalOf([&] { Make(); }), "no error");
}

TEST_F(HouseBackgroundTest, AFileCutAtAnyLengthIsFatalWithTheHeadersOrAShortReadsText)
{
    const TestSupport::Bytes whole = Formats::WriteHouseUpgrades(Placements());
    const std::string format = std::string("Incorrect + \"") + kPath + "\" file format";
    // The header is read as one block of 13 bytes, and its short read names the relative path
    // without the base folder, unlike a short read in the records.
    const std::string shortRead = std::string("Failed to read 13 bytes from \"") + kPath + "\" file";
    // Every length from an empty file to one byte short is tried. The whole file is left out,
    // since it is valid.
    for (std::size_t length = 0; length < whole.size(); ++length)
    {
        // The size field tells the truth about the cut file, so the body is what falls short.
        HouseUpgradesRecord cut = Placements();
        cut.truncatedTo = length;
        cut.sizeField = static_cast<std::uint32_t>(length);
        WritePlacements(Formats::WriteHouseUpgrades(cut));
        const std::string message = FatalOf([&] { Make(); });
        // Lengths 0 to 12 cannot fill the header, so their message is known exactly. From 13 on,
        // the cut may be caught by a check of the file's form or by a read that runs out, and
        // either is accepted.
        if (length < 13)
            EXPECT_EQ(message, shortRead) << length;
        else
            EXPECT_TRUE(message == format || (message.starts_with("Failed to read ") && message.ends_with(kFileEnd)))
                << length << ": " << message;
    }
}

} // namespace

namespace
{

TEST(BuiltHouse, TheGameLoadsTheHousePackAndTheBackgroundHasTheHouseAndEveryPartPlaced)
{
    TestSupport::GameRunSettings settings;
    settings.savedFiles = TestSupport::OnePlayerSaves(TestSupport::CafeProfile(u"Ann"));
    TestSupport::GameRun run(std::move(settings));
    // The upgrades and the house pack must be in the tables before the background is built from
    // them below.
    run.LoadContent();
    auto& tables = static_cast<Pastrino::GameData&>(*run.Game().contentTables);
    // Made directly, without the window that would own it. Declared after the run, it is destroyed
    // before the profiles and tables it was given.
    const HouseBackground house(*run.Game().GetProfileManager(), tables, nullptr);

    std::vector<std::string> parts;
    for (const auto& part : tables.GetUpgrades())
        parts.push_back(part->name);
    std::vector<std::string> build;
    for (const GUIBackgroundLayer* layer : house.GetBuildLayers())
    {
        build.push_back(layer->GetName());
        const Nerovane::GUIWindow& window = *layer->GetWindow();
        EXPECT_GT(window.size[0] * window.size[1], 0.0f) << layer->GetName();
        EXPECT_GE(window.position[0], 0.0f) << layer->GetName();
        EXPECT_GE(window.position[1], 0.0f) << layer->GetName();
        // With the checks above, this keeps the whole picture inside the 800 x 600 GUI, not just
        // its corner.
        EXPECT_LE(window.position[0] + window.size[0], 800.0f) << layer->GetName();
        EXPECT_LE(window.position[1] + window.size[1], 600.0f) << layer->GetName();
    }
    // The upgrades and the layers come in different orders, so both are sorted. Equality then
    // means that each upgrade has its layer, with none left over or doubled.
    std::ranges::sort(parts);
    std::ranges::sort(build);
    EXPECT_EQ(build, parts);
    EXPECT_EQ(house.GetLayers().size(), parts.size() + 6) << "the sky, sea, hill, lawn, trees and house";
    EXPECT_EQ(run.Log().find("Error"), std::string::npos) << run.Log();
}

} // namespace
