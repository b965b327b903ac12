// The café background over the fixture café: which placeholder layers the
// installed machines switch off, the whole room faded in against reference
// pictures both ways, and a missing description.
#include "FoodFixture.h"

#include "game/simulation/Background.h"
#include "gui/GUIWindow.h"
#include "support/CafeDay.h"
#include "support/ReferenceImage.h"
#include "support/ResourceFixtures.h"

#include <map>
#include <string_view>

namespace
{

using Pastrino::Background;
using SimulationTest::FoodFixture;
using TestSupport::CafeList;

// Builds a room of five flat-coloured layers and checks which of them a set of installed machines
// leaves showing. LoadRoom has to come first, because Make hands the loaded tables and their scene
// root window to a new Background. The tests then read the layers straight after construction, or
// run the background through FadedIn and look at the finished picture. The machine names passed to
// Make are the one input that differs between backgrounds over the same room.
class Backgrounds : public FoodFixture
{
protected:
    /// The fixture café with the room's layer models, and the description when `withDescription`.
    void LoadRoom(bool withDescription)
    {
        TestSupport::CafeFixture cafe;
        // The wall fills the 800 by 600 stage, and the other four boxes stand side by side on it
        // without overlapping, so a layer that is switched off leaves bare wall in the picture and
        // hides no other.
        cafe.models.push_back({CafeList::Room, "background/wall", {0, 0}, {800, 600}, {180, 150, 110}});
        cafe.models.push_back({CafeList::Room, "background/frame_soda", {40, 300}, {200, 500}, {60, 160, 220}});
        cafe.models.push_back({CafeList::Room, "background/frame_coffee", {240, 300}, {400, 500}, {120, 70, 30}});
        cafe.models.push_back(
            {CafeList::Room, "background/palm_ice_cream_chocolate", {440, 250}, {560, 560}, {40, 160, 60}});
        // This name also contains "soda", yet the layer is expected to stay on beside a soda
        // machine, which tells a placeholder from an ordinary layer with a similar name.
        cafe.models.push_back({CafeList::Room, "background/frame_soda_shelf", {600, 300}, {760, 340}, {90, 90, 90}});
        Load(cafe,
             [withDescription](const std::filesystem::path& data)
             {
                 // The models stay in place either way, so a background without layers can only
                 // come from the missing description.
                 if (!withDescription)
                     return;
                 const std::string_view description = TestSupport::kCafeBackground;
                 TestSupport::WriteBytes(data, "background/background.xml",
                                         TestSupport::Bytes(description.begin(), description.end()));
             });
    }

    std::unique_ptr<Background> Make(const std::vector<std::string>& installed)
    {
        return std::make_unique<Background>(*tables, tables->GetSceneRootWindow(), installed);
    }

    /// Enough frames for the one-second fade-in, then the picture of the next frame.
    TestSupport::RgbImage FadedIn(Background& background)
    {
        // The background is updated between the engine's update and the end of the frame, the same
        // order as in the captured frame below. That makes 41 updates in all before the picture is
        // read.
        for (int i = 0; i < 40; ++i)
        {
            headless.engine.Update();
            background.Update();
            headless.engine.EndFrame();
        }
        headless.engine.Update();
        background.Update();
        headless.engine.EndFrame();
        return TestSupport::LastFrameImage(headless.session, 2);
    }

    /// Layer name to whether the layer is shown.
    static std::map<std::string, bool> Shown(const Background& background)
    {
        std::map<std::string, bool> shown;
        // A layer counts as shown only when its own flag and its window agree. The map sorts by
        // name, so this comparison says nothing about the order of the layers.
        for (const auto& layer : background.GetLayers())
            shown[layer->GetName()] = layer->active && layer->GetWindow()->IsVisible();
        return shown;
    }
};

TEST_F(Backgrounds, AnInstalledMachineWhoseNameContainsAPlaceholdersWordSwitchesThatLayerOffForTheDay)
{
    LoadRoom(true);
    struct Case
    {
        const char* what;
        std::vector<std::string> installed;
        bool soda;
        bool coffee;
        bool palm;
    };
    // The machine's name must contain the placeholder's word, not equal it: "coffee_2" contains
    // "coffee" and hides frame_coffee, while "ice_cream_vanilla" does not contain
    // "ice_cream_chocolate" and leaves the palm standing.
    const Case cases[] = {
        {"only the dustbin", {"dustbin"}, true, true, true},
        {"a longer coffee name", {"dustbin", "coffee_2"}, true, false, true},
        {"soda and the chocolate ice cream", {"dustbin", "soda_fountain", "ice_cream_chocolate"}, false, true, false},
        {"the vanilla ice cream is no chocolate one", {"dustbin", "ice_cream_vanilla"}, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Background> background = Make(c.installed);
        EXPECT_TRUE(background->IsVisible());
        // No frame has run yet, so the right layers must be chosen in the constructor, while the
        // fade is still under way.
        EXPECT_TRUE(background->IsFading());
        const std::map<std::string, bool> expected{{"wall", true},
                                                   {"frame_soda", c.soda},
                                                   {"frame_coffee", c.coffee},
                                                   {"palm_ice_cream_chocolate", c.palm},
                                                   {"frame_soda_shelf", true}};
        EXPECT_EQ(Shown(*background), expected);
        EXPECT_EQ(background->GetRootWindow()->GetParent(), tables->GetSceneRootWindow());
    }
}

TEST_F(Backgrounds, TheBasicLayersAreMadeBeforeTheAdditionalOnesAndKeepTheirDescriptionsOrder)
{
    LoadRoom(true);
    const std::unique_ptr<Background> background = Make({"dustbin"});
    std::vector<std::pair<std::string, std::int32_t>> layers;
    for (const auto& layer : background->GetLayers())
        layers.emplace_back(layer->GetName(), layer->GetWindow()->GetOrder());
    // GetLayers follows creation and GetOrder follows the description. The palm is created last
    // but keeps order 4, below the shelf's 5, so drawing order does not depend on when a layer was
    // made.
    EXPECT_EQ(layers, (std::vector<std::pair<std::string, std::int32_t>>{{"wall", 1},
                                                                        {"frame_soda", 2},
                                                                        {"frame_coffee", 3},
                                                                        {"frame_soda_shelf", 5},
                                                                        {"palm_ice_cream_chocolate", 4}}));
}

TEST_F(Backgrounds, TheRoomFadesInWithItsPlaceholdersOrWithTheMachinesInTheirPlaces)
{
    LoadRoom(true);
    headless.ClearToGrey();
    {
        // The inner scope ends this background before the second one is made, so the two never
        // share the scene.
        const std::unique_ptr<Background> background = Make({"dustbin"});
        EXPECT_TRUE(TestSupport::MatchesReference("game/simulation", "cafe_background_placeholders",
                                                  FadedIn(*background)));
        EXPECT_FALSE(background->IsFading());
    }
    // These three machines switch off all three placeholders, leaving the wall and the soda shelf.
    const std::unique_ptr<Background> background =
        Make({"dustbin", "soda_fountain", "coffee_2", "ice_cream_chocolate"});
    EXPECT_TRUE(TestSupport::MatchesReference("game/simulation", "cafe_background_machines", FadedIn(*background)));
}

TEST_F(Backgrounds, AMissingDescriptionIsLoggedAndLeavesAnEmptyBackgroundThatStillFades)
{
    LoadRoom(false);
    const std::unique_ptr<Background> background = Make({"dustbin", "coffee"});
    EXPECT_TRUE(background->GetLayers().empty());
    EXPECT_TRUE(log.Contains("background.xml")) << log.Text();
    EXPECT_TRUE(background->IsVisible());
    // The picture is not needed here; the call only runs the frames that let the fade finish.
    FadedIn(*background);
    EXPECT_FALSE(background->IsFading());
}

} // namespace
