/*
 * Builds a small set of ingredients and layered foods through the content builder and checks the
 * models, the resource list and the error messages that come out. The fixture writes the rules,
 * provisions and list into a temporary folder, and its build step adds a manifest with generated
 * pictures. Model boxes are then measured by loading the built files through the engine's own
 * reader, while the list is parsed as XML. The inputs can be rewritten between builds, which is
 * how the failing cases are made.
 */
#include "ContentData.h"

#include "core/FileManager.h"
#include "core/MessageManager.h"
#include "core/XMLParser.h"
#include "platform/PathTranslation.h"
#include "render/Model.h"
#include "render/ModelManager.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace
{

/// Three ingredients: a base, a filling placed in it and a topping stacked on the base's drawn top.
const char* const kRules = R"(<food-layers>
  <base_thing width="40" height="20" low="-8" high="6"/>
  <filling width="30" height="10" on="base" at="0 4"/>
  <topping width="20" height="10" low="-3" high="5" sink="2"/>
</food-layers>
)";

// The order of the elements in a food is its stacking order and gives the layer numbers: the base
// of the treat is treat_0 and its topping treat_2. The tiny food begins with the topping, an
// ingredient that elsewhere lies on top.
const char* const kProvisions = R"(<provisions>
  <ingredients><base_thing cost="1"/><filling cost="1"/><topping cost="1"/></ingredients>
  <food>
    <treat group="treat" cost="5"><base_thing/><filling/><topping/></treat>
    <tiny group="treat" cost="1"><topping/></tiny>
  </food>
</provisions>
)";

// An entry of the list's own, which has to survive when the generated ones are added.
const char* const kList =
    "<resources>\n  <extra><model name=\"kept\" file_name=\"kept.nvm\"/></extra>\n</resources>\n";

// Writes picture recipes for the three ingredients, a plain and a "_selection" one each, leaving
// out the one whose stem is given. No stem is empty, so an empty argument leaves none out.
std::string Pictures(const std::string& missing)
{
    std::string text;
    for (const char* name : {"base_thing", "filling", "topping"})
        for (const std::string suffix : {"", "_selection"})
        {
            const std::string stem = std::string(name) + suffix;
            if (stem != missing)
                text += "<picture out=\"game_objects/provisions/ingredients/" + stem +
                        ".png\" width=\"4\" height=\"4\"><fill colour=\"#ff0000\"/></picture>\n";
        }
    return text + "<picture out=\"game_objects/provisions/clear.png\" width=\"4\" height=\"4\"/>\n";
}

// The provisions and the clear picture are named by their output paths, so other recipes of the
// same manifest have to provide them.
const char* const kRecipe =
    "<food-places out=\"game_objects/provisions_resources.xml\" list=\"list.xml\""
    " provisions=\"game_objects/provisions.xml\" layers=\"rules.xml\" folder=\"game_objects/provisions\""
    " clear=\"game_objects/provisions/clear.png\"/>\n";

class FoodPlaces : public ::testing::Test
{
protected:
    // Writes a correct set of inputs, which a test may overwrite before it builds. The log is
    // published here so that it is in place before a test uses the engine's file and model code.
    FoodPlaces()
    {
        temp.Write("rules.xml", kRules);
        temp.Write("provisions.xml", kProvisions);
        temp.Write("list.xml", kList);
        Nerovane::MessageManager::Publish(&log);
    }

    std::pair<int, std::string> Build(const std::string& missingPicture = "")
    {
        // Written anew on each call, so a second build in the same test can have its missing
        // picture back.
        temp.Write("manifest.xml", "<content>\n<document out=\"game_objects/provisions.xml\" "
                                   "source=\"provisions.xml\"/>\n" +
                                       Pictures(missingPicture) + kRecipe + "</content>\n");
        return ContentTest::RunBuilder((temp.Path() / "manifest.xml").string(),
                                       (temp.Path() / "out" / "data").string());
    }

    /// The model's box in x and y, as the engine's model reader finds it.
    std::array<float, 4> Box(const std::string& name)
    {
        // Rooted at the folder above "data", the same shape of tree as the game's.
        Nerovane::FileManager files{"", 0, Platform::ToDrivePath((temp.Path() / "out").string()), true};
        Nerovane::FileManager::Publish(&files);
        Nerovane::ModelManager models;
        const std::unique_ptr<Nerovane::Model> model =
            models.LoadModel("game_objects\\provisions\\" + name + ".nvm", 0, false);
        // Withdrawn before the local file manager goes out of scope, as the published pointer
        // would otherwise dangle. The box is read from the loaded model afterwards.
        Nerovane::FileManager::Publish(nullptr);
        return {model->box.localMin.x, model->box.localMin.y, model->box.localMax.x, model->box.localMax.y};
    }

    TestSupport::TempFolder temp;
    Nerovane::MessageManager log{"", "", "Test", false, false};
};

} // namespace

// Checks the stacking arithmetic in numbers. The base, 20 high, has its centre at y 10, so its
// drawing ends at 16. The filling's centre is 4 above that, at 14, and spans 9 to 19. The
// topping's drawing begins at 16 - 2 = 14, which puts its centre at 17 and its box from 12 to 22.
TEST_F(FoodPlaces, LayersStackOnWhatIsDrawnInsideTheFoodsBoxFromTheOrigin)
{
    const auto [status, output] = Build();
    ASSERT_EQ(status, 0) << output;
    const struct
    {
        const char* model;
        // Left, bottom, right and top, in the order Box returns them.
        std::array<float, 4> box;
    } cases[] = {
        // Centred across the widest layer; the base stands on y 0 and its drawing ends 6 above its centre.
        {"food\\treat_0", {0, 0, 40, 20}},
        // Placed at its offset from the base's centre; it leaves the stack's top where it was.
        {"food\\treat_1", {5, 9, 35, 19}},
        // On the base's drawn top (16), sunk by 2, its own drawing beginning 3 below its centre.
        {"food\\treat_2", {10, 12, 30, 22}},
        // A first layer stands on y 0 whatever its rule.
        {"food\\tiny_0", {0, 0, 20, 10}},
        // Ingredients are centred on their origin.
        {"ingredients\\base_thing", {-20, -10, 20, 10}},
        {"ingredients\\topping", {-10, -5, 10, 5}},
    };
    // Exact comparison is possible because the expected edges are whole numbers, which floats hold
    // exactly.
    for (const auto& c : cases)
        EXPECT_EQ(Box(c.model), c.box) << c.model;
}

TEST_F(FoodPlaces, TheListKeepsItsOwnEntriesAndNamesEveryIngredientAndLayer)
{
    const auto [status, output] = Build();
    ASSERT_EQ(status, 0) << output;
    const std::string text = ContentTest::ReadText(
        (temp.Path() / "out" / "data" / "game_objects" / "provisions_resources.xml").string());
    GameTools::XMLNode* parsed = nullptr;
    GameTools::XMLParser().ParseText(parsed, std::wstring(text.begin(), text.end()));
    // Owns the parsed tree for the rest of the test, while the found pointers refer to nodes
    // inside it.
    const std::unique_ptr<GameTools::XMLNode> root(parsed);
    ASSERT_NE(root, nullptr);
    std::vector<GameTools::XMLNode*> found;
    GameTools::XMLNode::SelectNodes(root.get(), "extra/model", found);
    EXPECT_EQ(found.size(), 1u);
    const struct
    {
        const char* path;
        // Three ingredients give three models and, with their selection pictures, six shaders. The
        // four food models are the three layers of the treat and the one of the tiny food.
        std::size_t count;
        const char* file;
    } cases[] = {
        {"provisions/ingredients/models/model", 3, "provisions\\ingredients\\base_thing.nvm"},
        {"provisions/ingredients/shaders/shader", 6, "provisions\\ingredients\\base_thing.png"},
        {"provisions/food/model", 4, "provisions\\food\\treat_0.nvm"},
    };
    for (const auto& c : cases)
    {
        // Emptied first, so that the count is that of this path alone.
        found.clear();
        GameTools::XMLNode::SelectNodes(root.get(), c.path, found);
        ASSERT_EQ(found.size(), c.count) << c.path;
        const GameTools::XMLNode& first = *found.front();
        // Models and shaders keep their file under different attributes; the name of the first
        // node found tells which one to read.
        const char* attribute = first.GetName() == "model" ? "file_name" : "diffuse_file_name";
        EXPECT_EQ(first.GetAttribute(attribute, GameTools::XMLSilent)->GetString(), c.file);
    }
}

// Two builds with one mistake each: first a picture that no recipe makes, then, with the pictures
// complete, rules that cover just the base.
TEST_F(FoodPlaces, AMissingRuleOrPictureStopsTheBuildNamingIt)
{
    const auto [status, output] = Build("filling_selection");
    EXPECT_EQ(status, 1);
    EXPECT_NE(output.find("<food-places out=\"game_objects/provisions_resources.xml\">"), std::string::npos)
        << output;
    EXPECT_NE(output.find("filling_selection.png"), std::string::npos) << output;

    temp.Write("rules.xml", "<food-layers><base_thing width=\"40\" height=\"20\"/></food-layers>");
    const auto [ruleStatus, ruleOutput] = Build();
    EXPECT_EQ(ruleStatus, 1);
    EXPECT_NE(ruleOutput.find("the layer rules have no filling"), std::string::npos) << ruleOutput;
    // Looks back on both builds: neither may have written output.
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "out"));
}
