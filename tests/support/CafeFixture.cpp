/// @file
/// The fixture café's files, written by the format writers.
#include "support/CafeFixture.h"

#include "formats/JpegWriter.h"
#include "formats/MaterialWriter.h"
#include "formats/ModelWriter.h"
#include "formats/PagePackWriter.h"
#include "formats/PngWriter.h"
#include "support/ResourceFixtures.h"

#include <stdexcept>

namespace TestSupport
{

namespace
{

// Code elsewhere finds its insertion points by searching this text, spaces included: "
// </ingredients>" for new ingredients and "    <sponge_cake " for new foods. Changing the
// indentation makes those calls throw. Each child of a food has one layer model, numbered from 0,
// so cake_07 with its two sponges and a cup needs three.
const char* const kProvisions = R"(<provisions>
  <ingredients>
    <sponge cost="3"/>
    <cup cost="1"/>
  </ingredients>
  <food>
    <sponge_cake group="cake" cost="6">
      <sponge/>
    </sponge_cake>
    <cake_07 group="cake" cost="14" can_order="1">
      <sponge/>
      <sponge visible="0"/>
      <cup visible="1"/>
    </cake_07>
    <coffee_black group="coffee" cost="8" can_order="1">
      <cup/>
    </coffee_black>
  </food>
</provisions>
)";

// Each dispenser and machine element has models under "room/distributors/" or
// "room/automatic_machines/" with the same name. The day's café replaces parts of this text, such
// as the cup production and the closing distributors tag, so those must keep their exact spelling.
const char* const kRoom = R"(<room day_time="150">
  <distributors>
    <cups ingredient="cup">
      <automatic_machines><coffee/></automatic_machines>
    </cups>
  </distributors>
  <automatic_machines>
    <dustbin>
      <productions>
      </productions>
      <animations>
        <animation group="dustbin" layer="lower" start_frame="0" end_frame="20" time="1.0"/>
      </animations>
    </dustbin>
    <coffee layer="1">
      <productions hide_input="1">
        <production input="cup" output="coffee_black"/>
      </productions>
      <animations>
        <animation group="coffee" layer="lower" start_frame="10" end_frame="50" time="2.0"/>
        <animation group="coffee" layer="upper" start_frame="0" end_frame="30" time="2.0"/>
      </animations>
    </coffee>
  </automatic_machines>
</room>
)";

// A customer's name is also the last part of its shader's name, "customers/shaders/student". The
// mood attributes are replaced as one string, so they must stay next to each other and in this
// order.
const char* const kCustomers = R"(<customers min_mood_time="40" max_mood_time="80">
  <customer name="student">
    <item group="cake"/>
    <item group="coffee" must_order="1"/>
  </customer>
</customers>
)";

const char* const kCharacter = R"(<character>
  <mood day_change="-0.05" build_change="0.12"/>
  <qualification>
    <level tips="10"/>
    <level tips="20"/>
  </qualification>
  <automatic_machines>
    <coffee qualification="1" cost="150"/>
  </automatic_machines>
  <cafe_classes>
    <class cost_multiplier="1.0" day_multiplier="1.5"/>
  </cafe_classes>
</character>
)";

const char* const kUpgrades = R"(<upgrades>
  <upgrade_walls cost="300"/>
</upgrades>
)";

// The order must follow CafeList, because Write collects entries by the list's number and then
// saves them under the name at the same index. The character and upgrades files have no models or
// shaders here and so no list.
const char* const kListNames[] = {"provisions", "room", "customers"};

// Pads to two digits, as the place names in the model paths need: 3 gives "03" and 12 stays "12".
// Numbers of three digits are not cut.
std::string Number(std::uint32_t value)
{
    return (value < 10 ? "0" : "") + std::to_string(value);
}

/// Resource names become file names below "game_objects\fixture": "room/clock/model" is "room_clock_model".
std::string FileStem(const std::string& name)
{
    // Slash and underscore end up the same, so two names that differ only there, such as "a/b_c"
    // and "a_b/c", would share a file and the later one would overwrite the earlier.
    std::string stem = name;
    for (char& c : stem)
        if (c == '/')
            c = '_';
    return stem;
}

Bytes FlatPng(const CafeColour& colour)
{
    // Every pixel is the same, so a 4 x 4 picture of 48 bytes is enough for a model of whatever
    // size.
    constexpr std::uint32_t kSide = 4;
    std::vector<std::uint8_t> pixels;
    for (std::uint32_t i = 0; i < kSide * kSide; ++i)
        pixels.insert(pixels.end(), colour.begin(), colour.end());
    return Formats::WritePng(Formats::PictureView{kSide, kSide, 3, pixels.data()});
}

// Builds a rectangle from two triangles over four corners, 0-1-2 and 2-3-0. An animated model
// repeats the corners for each frame and shares the six indices. The model needs at least one
// frame, or the record has no vertices and no box.
Bytes Quad(const CafeModel& model)
{
    Formats::ModelRecord record;
    record.indices = {0, 1, 2, 2, 3, 0};
    record.vertexCount = 4;
    // A model with one frame keeps the record's default flags and frame rate; only a longer one is
    // marked as vertex animated.
    if (model.frames > 1)
    {
        record.flags = Formats::ModelVertexAnimated | Formats::ModelTriangleList;
        record.frameCount = model.frames;
        record.framesPerSecond = 32.0f;
    }
    const auto [x0, y0] = model.min;
    const auto [x1, y1] = model.max;
    for (std::uint32_t frame = 0; frame < model.frames; ++frame)
    {
        // The rectangle grows from the left to its full width, so a picture shows how far the
        // animation has run. For x 560 to 720 over 60 frames, frame 29 ends at 560 + 160 * 30 / 60
        // = 640 and frame 59 at 720. With a single frame the right edge is x1 at once.
        const float right = x0 + (x1 - x0) * static_cast<float>(frame + 1) / static_cast<float>(model.frames);
        // The vertices of all frames lie one after another, four per frame, so 60 frames give 240,
        // while vertexCount stays at the four of a single frame.
        record.vertices.insert(record.vertices.end(), {{0, 0, {0, 0, 1}, {x0, y0, 0}},
                                                       {1, 0, {0, 0, 1}, {right, y0, 0}},
                                                       {1, 1, {0, 0, 1}, {right, y1, 0}},
                                                       {0, 1, {0, 0, 1}, {x0, y1, 0}}});
        // Each frame has its own box, which grows with the right edge.
        record.boxes.push_back({{x0, y0, 0}, {right, y1, 0}});
    }
    return Formats::WriteModel(record);
}

/// "<stem>.png" and "<stem>.srf" of one flat colour in the fixture's folder.
void WriteFlatMaterial(const std::filesystem::path& folder, const std::string& stem, const CafeColour& colour)
{
    // The material names its picture without a folder, so both files are written side by side.
    WriteBytes(folder, stem + ".png", FlatPng(colour));
    Formats::MaterialRecord material;
    Formats::MaterialStageRecord stage;
    stage.colourFile = stem + ".png";
    material.stages.push_back(stage);
    WriteBytes(folder, stem + ".srf", Formats::WriteMaterial(material));
}

void WriteText(const std::filesystem::path& data, const std::string& relative, const std::string& text)
{
    WriteBytes(data, relative, Bytes(text.begin(), text.end()));
}

/// A colour told apart by its number, for the many generated models.
CafeColour Shade(std::uint32_t number)
{
    // Place 3 gives {46, 120, 197}. Red reaches 254 at number 107 and wraps from 108 on, so shades
    // are in steady order only below that.
    return {static_cast<std::uint8_t>(40 + number * 2), 120, static_cast<std::uint8_t>(200 - number)};
}

} // namespace

// The texts stand in the order of CafeFile, the same order as the path tables in GamePath and
// Write. A new file has to be added at the same position in all of them.
CafeFixture::CafeFixture() : texts{kProvisions, kRoom, kCustomers, kCharacter, kUpgrades}
{
    const CafeList provisions = CafeList::Provisions;
    const CafeList room = CafeList::Room;
    // Ingredient and food boxes lie around the origin, as they are placed wherever the item is,
    // while the room's boxes are positions in the GUI. The layers of cake_07 stack without a gap:
    // y -30 to -10, -10 to 10, and 10 to 40.
    models = {
        {provisions, "provisions/ingredients/models/sponge", {-40, -10}, {40, 10}, {230, 200, 120}},
        {provisions, "provisions/ingredients/models/cup", {-20, -25}, {20, 25}, {250, 250, 250}},
        {provisions, "provisions/food/sponge_cake_0", {-40, -30}, {40, -10}, {230, 200, 120}},
        {provisions, "provisions/food/cake_07_0", {-40, -30}, {40, -10}, {230, 200, 120}},
        {provisions, "provisions/food/cake_07_1", {-40, -10}, {40, 10}, {230, 200, 120}},
        {provisions, "provisions/food/cake_07_2", {-20, 10}, {20, 40}, {250, 250, 250}},
        {provisions, "provisions/food/coffee_black_0", {-20, -25}, {20, 25}, {90, 50, 20}},
        {provisions, "provisions/food/done/model", {-16, -16}, {16, 16}, {60, 200, 60}},
        {room, "room/clock/model", {700, 500}, {780, 580}, {240, 240, 220}},
        {room, "room/automatic_machines/dustbin/lower", {20, 20}, {100, 120}, {120, 120, 120}},
        {room, "room/automatic_machines/dustbin/selection", {20, 20}, {100, 120}, {255, 255, 255}},
        {room, "room/automatic_machines/coffee/lower", {500, 200}, {620, 360}, {150, 60, 40}},
        {room, "room/automatic_machines/coffee/upper", {500, 300}, {620, 360}, {170, 80, 50}},
        {room, "room/automatic_machines/coffee/selection", {500, 200}, {620, 360}, {255, 255, 255}},
        {room, "room/automatic_machines/coffee/input", {520, 220}, {560, 260}, {255, 255, 255}},
        {room, "room/automatic_machines/coffee/output", {570, 220}, {610, 260}, {255, 255, 255}},
        {room, "room/distributors/cups/lower", {300, 200}, {380, 260}, {200, 200, 230}},
        {room, "room/distributors/cups/input_0", {310, 210}, {340, 250}, {255, 255, 255}},
        {room, "room/distributors/cups/input_1", {345, 210}, {375, 250}, {255, 255, 255}},
        {CafeList::Customers, "customers/balloon/model", {0, 0}, {160, 120}, {255, 255, 240}},
    };
    // Each ingredient has a plain shader and one ending in "_selection". Foods have none of their
    // own; only the "done" mark does.
    materials = {
        {provisions, "provisions/ingredients/shaders/sponge", {230, 200, 120}},
        {provisions, "provisions/ingredients/shaders/sponge_selection", {255, 255, 255}},
        {provisions, "provisions/ingredients/shaders/cup", {250, 250, 250}},
        {provisions, "provisions/ingredients/shaders/cup_selection", {255, 255, 255}},
        {provisions, "provisions/food/done/shader", {60, 200, 60}},
        {CafeList::Customers, "customers/shaders/student", {80, 120, 220}},
    };
}

CafeFixture& CafeFixture::Replace(CafeFile file, const std::string& from, const std::string& to)
{
    std::string& text = Text(file);
    // Only the first match is replaced, so a text that occurs more than once must be searched with
    // enough of its surroundings to be unique.
    const std::size_t at = text.find(from);
    // Throws before anything is changed. A silent miss would let a test run on the unmodified
    // café.
    if (at == std::string::npos)
        throw std::logic_error("the fixture's file has no \"" + from + "\"");
    // The inserted text is not searched again, so it may contain the searched text. The Add
    // functions use this to put their anchor back for the next call.
    text.replace(at, from.size(), to);
    return *this;
}

CafeFixture& CafeFixture::AddIngredient(const std::string& name, std::int32_t cost, float width, float height,
                                        const CafeColour& colour)
{
    // The new element goes in last, before the closing tag, which is kept. The name is not checked
    // for duplicates, so add each ingredient once.
    Replace(CafeFile::Provisions, "  </ingredients>",
            "    <" + name + " cost=\"" + std::to_string(cost) + "\"/>\n  </ingredients>");
    // The box is centred on the origin: a width of 40 and a height of 10 give -20 to 20 and -5 to
    // 5.
    models.push_back({CafeList::Provisions,
                      "provisions/ingredients/models/" + name,
                      {-width / 2, -height / 2},
                      {width / 2, height / 2},
                      colour});
    materials.push_back({CafeList::Provisions, "provisions/ingredients/shaders/" + name, colour});
    materials.push_back(
        {CafeList::Provisions, "provisions/ingredients/shaders/" + name + "_selection", {255, 255, 255}});
    return *this;
}

CafeFixture& CafeFixture::AddFood(const std::string& element)
{
    // The food goes in before sponge_cake and after foods added earlier. This adds the XML only;
    // each ingredient in the element still needs its model from AddLayer.
    return Replace(CafeFile::Provisions, "    <sponge_cake ", "    " + element + "\n    <sponge_cake ");
}

CafeFixture& CafeFixture::AddLayer(const std::string& food, std::uint32_t layer, std::array<float, 2> min,
                                   std::array<float, 2> max, const CafeColour& colour)
{
    // Layer 1 of "coffee_black" becomes "provisions/food/coffee_black_1". The number is the
    // ingredient's position in the food, counted from 0.
    models.push_back({CafeList::Provisions, "provisions/food/" + food + "_" + std::to_string(layer), min, max, colour});
    return *this;
}

std::string CafeFixture::GamePath(CafeFile file)
{
    // These are the game's paths, starting at "data", whereas Write uses paths below that folder.
    // Both tables are indexed by CafeFile and must name the same files.
    static const char* const kPaths[] = {
        "data\\game_objects\\provisions.xml", "data\\game_objects\\room.xml",
        "data\\game_objects\\customers.xml",  "data\\game_objects\\character.xml",
        "data\\house\\upgrades.xml",
    };
    return kPaths[static_cast<std::size_t>(file)];
}

std::vector<std::string> CafeFixture::ResourceLists()
{
    // The paths match the "_resources.xml" files that Write saves for the same names, so call
    // Write on the data folder before loading them.
    std::vector<std::string> lists;
    for (const char* name : kListNames)
        lists.push_back(std::string("data\\game_objects\\") + name + "_resources.xml");
    return lists;
}

void CafeFixture::Write(const std::filesystem::path& data) const
{
    static const char* const kFiles[] = {"game_objects/provisions.xml", "game_objects/room.xml",
                                         "game_objects/customers.xml", "game_objects/character.xml",
                                         "house/upgrades.xml"};
    for (std::size_t i = 0; i < texts.size(); ++i)
        WriteText(data, kFiles[i], texts[i]);

    // The generated customer models go into a copy, so the fixture stays unchanged and can be
    // written again with the same result.
    std::vector<CafeModel> all = models;
    for (const std::uint32_t place : customerModels)
    {
        const std::string prefix = "customers/models/" + Number(place) + "/";
        // Places are 150 apart and 100 wide, which leaves gaps of 50: place 2 spans x 400 to 500.
        // The balloon sits directly on top of the customer, from y 400 to 480.
        const float x = 100.0f + 150.0f * static_cast<float>(place);
        all.push_back({CafeList::Customers, prefix + "customer", {x, 100}, {x + 100, 400}, Shade(place)});
        all.push_back({CafeList::Customers, prefix + "selection", {x, 100}, {x + 100, 400}, {255, 255, 255}});
        all.push_back({CafeList::Customers, prefix + "balloon", {x, 400}, {x + 100, 480}, {255, 255, 255}});
    }
    for (const std::uint32_t place : balloonPlaces)
        for (const std::string& group : balloonGroups)
        {
            // Places are 25 wide with gaps of 5, so place 3 spans x 110 to 135 and still fits the
            // 160 wide balloon. The models of different groups at one place share the same box.
            const float x = 20.0f + 30.0f * static_cast<float>(place);
            all.push_back({CafeList::Customers,
                           "customers/balloon/place_" + Number(place) + "/" + group,
                           {x, 40},
                           {x + 25, 65},
                           Shade(place)});
        }

    const std::filesystem::path folder = data / "game_objects" / "fixture";
    // One string per CafeList value, filled by the two loops below and written out after them.
    std::string lists[3];
    for (const CafeModel& model : all)
    {
        const std::string stem = FileStem(model.name);
        // Each model gets a picture, a material and a mesh with the same stem. The list names only
        // the mesh, with a path relative to "game_objects".
        WriteFlatMaterial(folder, stem, model.colour);
        WriteBytes(folder, stem + ".nvm", Quad(model));
        lists[static_cast<std::size_t>(model.list)] +=
            "  <model name=\"" + model.name + "\" file_name=\"fixture\\" + stem + ".nvm\"/>\n";
    }
    for (const CafeMaterial& material : materials)
    {
        const std::string stem = FileStem(material.name);
        // A shader entry names its picture directly, so no material file is written. The pictures
        // share the folder with those of the models, so a shader and a model must not have the
        // same name.
        WriteBytes(folder, stem + ".png", FlatPng(material.colour));
        lists[static_cast<std::size_t>(material.list)] +=
            "  <shader name=\"" + material.name + "\" diffuse_file_name=\"fixture\\" + stem + ".png\"/>\n";
    }
    // All three lists are written even when one has no entries, since ResourceLists names each of
    // them.
    for (std::size_t i = 0; i < std::size(kListNames); ++i)
        WriteText(data, std::string("game_objects/") + kListNames[i] + "_resources.xml",
                  "<resources>\n" + lists[i] + "</resources>\n");
    WriteHousePack(data);
}

void CafeFixture::WriteHousePack(const std::filesystem::path& data) const
{
    std::vector<Formats::PagePackPicture> pictures;
    for (const CafeHousePicture& picture : housePictures)
    {
        Formats::PagePackPicture flat{picture.name, picture.width, picture.height, {}};
        // Adds four bytes per pixel, the colour and a full alpha of 255, so a 2 x 2 picture takes
        // 16 bytes.
        for (std::uint32_t i = 0; i < picture.width * picture.height; ++i)
        {
            flat.pixels.insert(flat.pixels.end(), picture.colour.begin(), picture.colour.end());
            flat.pixels.push_back(255);
        }
        pictures.push_back(std::move(flat));
    }
    for (const auto& [name, bytes] : Formats::WritePagePack(pictures).Files())
        WriteBytes(data / "house" / "textures", name, bytes);
}

void CafeFixture::WriteSmallLogo(const std::filesystem::path& data, std::uint32_t index)
{
    constexpr std::uint32_t kWidth = 32;
    constexpr std::uint32_t kHeight = 16;
    // JPEG has no alpha channel, so opacity goes into a second, single-channel picture of the same
    // size, with "_alpha" in its name. The colour takes 1536 bytes and the opacity 512, one for
    // each pixel.
    const std::vector<std::uint8_t> colour(kWidth * kHeight * 3, 200);
    const std::vector<std::uint8_t> opacity(kWidth * kHeight, 255);
    const std::string stem = "ui/textures/publishers/" + std::to_string(index) + "_logo_small";
    WriteBytes(data, stem + ".jpg", Formats::WriteJpeg({kWidth, kHeight, 3, colour.data()}));
    WriteBytes(data, stem + "_alpha.jpg", Formats::WriteJpeg({kWidth, kHeight, 1, opacity.data()}));
}

void CafeFixture::WriteBigLogo(const std::filesystem::path& data, std::uint32_t index, std::array<std::uint8_t, 3> rgb)
{
    constexpr std::uint32_t kSide = 64;
    std::vector<std::uint8_t> pixels;
    for (std::uint32_t i = 0; i < kSide * kSide; ++i)
        pixels.insert(pixels.end(), rgb.begin(), rgb.end());
    // Index 9 has a fixed file outside the publishers folder. The others carry their number, so 4
    // gives "ui/textures/publishers/4_logo_big.jpg".
    const std::string path = index == 9 ? "ui/textures/vantor_logo_big.jpg"
                                        : "ui/textures/publishers/" + std::to_string(index) + "_logo_big.jpg";
    // JPEG is lossy, so a test that reads the colour back should allow for small differences.
    WriteBytes(data, path, Formats::WriteJpeg({kSide, kSide, 3, pixels.data()}));
}

} // namespace TestSupport
