// Fuzz target of the content builder's food-places recipe: the input is the food-layer rules by which each
// food's placement models are stacked from its ingredients' pictures inside the food's box.
#include "ContentBuildFuzz.h"

#include <string>

namespace
{

// Makes the manifest's picture entries: three ingredient names times two suffixes give six red 4 x
// 4 pictures, such as filling.png and filling_selection.png, and clear.png is added without a
// fill. The names must stay equal to the ingredients in provisions.xml below, which the rules in
// the seeds also use.
std::string Pictures()
{
    std::string text;
    for (const char* name : {"base_thing", "filling", "topping"})
        for (const std::string suffix : {"", "_selection"})
            text += std::string("<picture out=\"game_objects/provisions/ingredients/") + name + suffix +
                    ".png\" width=\"4\" height=\"4\"><fill colour=\"#ff0000\"/></picture>";
    return text + "<picture out=\"game_objects/provisions/clear.png\" width=\"4\" height=\"4\"/>";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ContentBuildFuzz folder("content_food_layers");
    // The food-places entry refers to outputs of the other entries, provisions.xml and clear.png,
    // so those paths must be spelled the same in both places.
    static const std::string manifest =
        "<content>" + Pictures() +
        "<document out=\"game_objects/provisions.xml\" source=\"provisions.xml\"/>"
        "<food-places out=\"game_objects/provisions_resources.xml\" list=\"list.xml\""
        " provisions=\"game_objects/provisions.xml\" layers=\"rules.xml\" folder=\"game_objects/provisions\""
        " clear=\"game_objects/provisions/clear.png\"/></content>";
    // Only rules.xml changes between inputs. The treat contains all three ingredients while tiny
    // has the topping alone, so one set of rules meets both a full stack and a single layer.
    folder.Build(
        {{"rules.xml", std::string(reinterpret_cast<const char*>(data), size)},
         {"provisions.xml",
          "<provisions><ingredients><base_thing cost=\"1\"/><filling cost=\"1\"/><topping cost=\"1\"/>"
          "</ingredients><food><treat group=\"treat\" cost=\"5\"><base_thing/><filling/><topping/></treat>"
          "<tiny group=\"treat\" cost=\"1\"><topping/></tiny></food></provisions>"},
         {"list.xml", "<resources><extra><model name=\"kept\" file_name=\"kept.nvm\"/></extra></resources>"},
         {"manifest.xml", manifest}});
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    // The first seed has a rule for each ingredient. The second leaves out the topping, which both
    // foods use, and rests the filling on a name that no rule has.
    return {
        TextInput(
            "<food-layers>\n  <base_thing width=\"40\" height=\"20\" low=\"-8\" high=\"6\"/>\n"
            "  <filling width=\"30\" height=\"10\" on=\"base\" at=\"0 4\"/>\n"
            "  <topping width=\"20\" height=\"10\" low=\"-3\" high=\"5\" sink=\"2\"/>\n</food-layers>\n"),
        TextInput("<food-layers><base_thing width=\"4\" height=\"2\"/><filling width=\"3\" height=\"1\" "
                  "on=\"nothing\"/>"
                  "</food-layers>"),
    };
}
