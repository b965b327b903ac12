// The café's own content tables, as the content build writes them, read by the game's loader, with the built
// house pack. The rules the café's classes rely on, and every name they look up, are pastrino-lint's checks.
#include "game/simulation/GameData.h"
#include "game/simulation/TexturePack.h"

#include "HeadlessEngine.h"
#include "gui/GUIManager.h"
#include "support/CafeFixture.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Pastrino::GameData;
using TestSupport::CafeFile;
using TestSupport::CafeFixture;

/// The built file that the game reads as `file`, below the build tree's data folder.
std::string BuiltText(CafeFile file)
{
    std::string relative = CafeFixture::GamePath(file).substr(std::string("data\\").size());
    std::replace(relative.begin(), relative.end(), '\\', '/');
    std::ifstream in(std::filesystem::path(NEROVANE_BINARY_DIR) / "data" / relative, std::ios::binary);
    EXPECT_TRUE(in) << relative;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class BuiltCafeTablesTest : public ::testing::Test
{
protected:
    /// The built tables in place of the fixture's; the fixture still writes the house page pack the loader opens.
    void SetUp() override
    {
        CafeFixture cafe;
        for (const CafeFile file :
             {CafeFile::Provisions, CafeFile::Room, CafeFile::Customers, CafeFile::Character, CafeFile::Upgrades})
            cafe.Text(file) = BuiltText(file);
        cafe.Write(headless.base.Path() / "data");
        tables = std::make_unique<GameData>("en");
        ASSERT_TRUE(tables->Load(GameData::kAllAtOnce));
    }

    SimulationTest::HeadlessEngine headless;
    TestSupport::CapturedLog log;
    std::unique_ptr<GameData> tables;
};

TEST_F(BuiltCafeTablesTest, TheBuiltHousePackHoldsTheHouseAndEveryPartWithinTheStage)
{
    // The loader opened the fixture's pack; the built one replaces it for a pack of its own.
    const std::filesystem::path textures = std::filesystem::path("house") / "textures";
    std::filesystem::copy(std::filesystem::path(NEROVANE_BINARY_DIR) / "data" / textures,
                          headless.base.Path() / "data" / textures,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    const Pastrino::TexturePack pack("house\\textures");
    std::vector<std::string> names{"house_base"};
    for (const auto& part : tables->GetUpgrades())
        names.push_back(part->name);
    Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
    for (const std::string& name : names)
    {
        Nerovane::GUIWindow* window = pack.CreateSpriteWindow(name, {0.0f, 0.0f}, {1.0f, 1.0f});
        EXPECT_GT(window->size[0], 0.0f) << name;
        EXPECT_GT(window->size[1], 0.0f) << name;
        EXPECT_LE(window->size[0], 800.0f) << name;
        EXPECT_LE(window->size[1], 600.0f) << name;
        gui.GetWindows().Remove(window);
        delete window;
    }
    EXPECT_TRUE(log.log.messages.empty()) << log.Text();
}

} // namespace
