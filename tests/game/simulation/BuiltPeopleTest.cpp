// The café's provisions and customers as the content build draws them, read through the game's keeper and its
// classes: every food lays out on its generated places, and the customers' walks, skins, balloon, smile, bar
// and item places load with a clean log.
#include "FoodFixture.h"

#include "gui/GUIManager.h"
#include "gui/GUIModel.h"
#include "gui/GUIWindow.h"
#include "render/AnimationControl.h"
#include "render/Image.h"
#include "render/ImageStream.h"
#include "render/Model.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

namespace
{

using TestSupport::CafeFile;

const std::filesystem::path kBuiltData = std::filesystem::path(NEROVANE_BINARY_DIR) / "data";

std::string BuiltText(const std::string& relative)
{
    std::ifstream in(kBuiltData / relative, std::ios::binary);
    EXPECT_TRUE(in) << relative;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::vector<std::string> kProvisions = {"game_objects/provisions_resources.xml",
                                              "game_objects/provisions"};
const std::vector<std::string> kCustomers = {"game_objects/customers_resources.xml",
                                             "game_objects/customers"};

class BuiltPeople : public SimulationTest::FoodFixture
{
protected:
    /// The built tables in place of the fixture's (the fixture still writes the room's models and the house
    /// pack), and the built lists given with the folders they name in place of its lists; true when the
    /// tables load without a log line.
    bool LoadBuilt(const std::vector<std::vector<std::string>>& lists)
    {
        TestSupport::CafeFixture cafe;
        const struct
        {
            CafeFile file;
            const char* built;
        } tables[] = {{CafeFile::Provisions, "game_objects/provisions.xml"},
                      {CafeFile::Room, "game_objects/room.xml"},
                      {CafeFile::Customers, "game_objects/customers.xml"},
                      {CafeFile::Character, "game_objects/character.xml"},
                      {CafeFile::Upgrades, "house/upgrades.xml"}};
        for (const auto& table : tables)
            cafe.Text(table.file) = BuiltText(table.built);
        Load(cafe,
             [&](const std::filesystem::path& data)
             {
                 const auto options = std::filesystem::copy_options::overwrite_existing |
                                      std::filesystem::copy_options::recursive;
                 for (const std::vector<std::string>& list : lists)
                     for (const std::string& item : list)
                         std::filesystem::copy(kBuiltData / item, data / item, options);
             });
        return log.log.messages.empty();
    }

    Nerovane::GUIBounds Bounds(const std::string& name) const
    {
        return Nerovane::GUIManager::Get()->WrapModel(*tables->GetModel(name))->GetBounds();
    }

    static std::uint32_t Frames(const Nerovane::Model& model)
    {
        return model.animation ? model.animation->frameCount : 1;
    }
};

TEST_F(BuiltPeople, EveryFoodStacksItsLayersUpwardsInsideItsBoxAndDrawsWithACleanLog)
{
    ASSERT_TRUE(LoadBuilt({kProvisions})) << log.Text();
    ASSERT_GT(tables->GetFoods().size(), 20u);
    for (const auto& recipe : tables->GetFoods())
    {
        SCOPED_TRACE(recipe->name);
        const std::unique_ptr<Pastrino::Food> food = MakeFood({300.0f, 200.0f});
        food->AddRecipe(recipe->name);
        EXPECT_EQ(food->GetName(), recipe->name);
        EXPECT_GT(food->GetWidth(), 0.0f);
        EXPECT_GT(food->GetHeight(), 0.0f);
        float lowest = 1e9f;
        for (const auto& ingredient : food->GetIngredients())
        {
            const Nerovane::GUIWindow& window = *ingredient->GetModelWindow();
            EXPECT_GE(window.position[0], 0.0f) << ingredient->GetName();
            EXPECT_GE(window.position[1], 0.0f) << ingredient->GetName();
            lowest = std::min(lowest, window.position[1]);
        }
        // The first layer stands lowest: the dish stacks up from it.
        EXPECT_EQ(food->GetIngredients().front()->GetModelWindow()->position[1], lowest);
        Frame(*food);
    }
    EXPECT_TRUE(log.log.messages.empty()) << log.Text();
}

TEST_F(BuiltPeople, EachCustomerWalksInFromTheDoorToItsPlaceAndEveryKindHasItsSkin)
{
    ASSERT_TRUE(LoadBuilt({kProvisions, kCustomers})) << log.Text();
    for (std::uint32_t place = 0; place < 6; ++place)
    {
        const std::string folder = "customers/models/0" + std::to_string(place) + "/";
        SCOPED_TRACE(folder);
        const Nerovane::Model& walk = *tables->GetModel(folder + "customer");
        ASSERT_GE(Frames(walk), 160u);
        ASSERT_LE(Frames(walk), 200u);
        ASSERT_EQ(walk.frameBoxes.size(), Frames(walk));
        const Nerovane::GUIBounds hit = Bounds(folder + "selection");
        const auto centreX = [&](std::size_t frame)
        { return (walk.frameBoxes[frame].localMin.x + walk.frameBoxes[frame].localMax.x) / 2.0f; };
        // Out of the door in the back wall's middle, then standing inside its own hit area.
        EXPECT_NEAR(centreX(0), 400.0f, 20.0f);
        EXPECT_GT(centreX(walk.frameBoxes.size() - 1), hit.minX);
        EXPECT_LT(centreX(walk.frameBoxes.size() - 1), hit.maxX);
        Bounds(folder + "balloon");
    }
    std::set<std::pair<std::uint32_t, std::uint32_t>> skinSizes;
    for (const auto& kind : tables->GetCustomers())
    {
        EXPECT_NE(tables->GetShaderUser("customers/shaders/" + kind->name), nullptr) << kind->name;
        for (const std::string& group : kind->itemGroups)
            for (const char* place : {"00", "01", "02"})
                Bounds(std::string("customers/balloon/place_") + place + "/" + group);
    }
    // The walks of every place share one layout, so a kind's skin fits any place.
    for (std::uint32_t place = 0; place < 6; ++place)
    {
        const std::string file = "game_objects/customers/models/0" + std::to_string(place) + "/customer.png";
        const std::string bytes = BuiltText(file);
        Nerovane::BufferImageStream stream(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        Nerovane::Image picture;
        ASSERT_TRUE(picture.LoadFromStream(stream, file, true)) << file;
        skinSizes.insert({picture.width, picture.height});
    }
    EXPECT_EQ(skinSizes.size(), 1u);
    EXPECT_EQ(Frames(*tables->GetModel("customers/balloon/smile")), 49u);
    EXPECT_GT(Frames(*tables->GetModel("customers/balloon/smile_progress")), 10u);
    for (const char* effect : {"ui/customer_good", "ui/customer_bad"})
        EXPECT_NE(tables->GetParticleSystem(effect), nullptr) << effect;
    EXPECT_TRUE(log.log.messages.empty()) << log.Text();
}

} // namespace
