/// @file
/// The customers' fonts, texts and models, written by the format writers.
#include "support/CustomerFixture.h"

#include "formats/FontTableWriter.h"
#include "formats/FontWriter.h"
#include "formats/MaterialWriter.h"
#include "formats/ModelWriter.h"
#include "formats/ParticleSystemWriter.h"
#include "formats/PngWriter.h"
#include "formats/WavWriter.h"
#include "support/CafeFixture.h"
#include "support/ResourceFixtures.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport
{

namespace
{

/// Resource names become file names below "game_objects\\fixture", as the café writes them.
std::string FixtureStem(const std::string& name)
{
    // Only slashes change: "ui/customer_good" becomes "ui_customer_good". Two names that differ
    // only in "/" against "_" would therefore share one file.
    std::string stem = name;
    std::replace(stem.begin(), stem.end(), '/', '_');
    return stem;
}

/// A vertex-animated quad whose frame f covers `box(f)`.
template <typename Box>
void WriteAnimatedQuad(const std::filesystem::path& data, const std::string& name, std::uint32_t frames, Box box)
{
    // Vertices are stored frame after frame, four to a frame, with one bounding box each. The six
    // indices serve all frames, so `vertexCount` stays 4 however many frames there are.
    Formats::ModelRecord record;
    record.flags = Formats::ModelVertexAnimated | Formats::ModelTriangleList;
    record.frameCount = frames;
    record.framesPerSecond = 30.0f;
    record.indices = {0, 1, 2, 2, 3, 0};
    record.vertexCount = 4;
    for (std::uint32_t frame = 0; frame < frames; ++frame)
    {
        // `box` returns the pair of opposite corners, smallest x and y first.
        const auto [min, max] = box(frame);
        const auto [x0, y0] = min;
        const auto [x1, y1] = max;
        // The corners go round the quad in the order the indices expect: 0, 1, 2 is one triangle
        // and 2, 3, 0 the other. Frame f begins at vertex 4 * f.
        record.vertices.insert(record.vertices.end(), {{0, 0, {0, 0, 1}, {x0, y0, 0}},
                                                       {1, 0, {0, 0, 1}, {x1, y0, 0}},
                                                       {1, 1, {0, 0, 1}, {x1, y1, 0}},
                                                       {0, 1, {0, 0, 1}, {x0, y1, 0}}});
        record.boxes.push_back({{x0, y0, 0}, {x1, y1, 0}});
    }
    WriteBytes(data / "game_objects" / "fixture", FixtureStem(name) + ".nvm", Formats::WriteModel(record));
}

using Corner = std::array<float, 2>;

/// The café's flat material of the model, made to blend by its alpha, so that fades show.
void WriteBlendingMaterial(const std::filesystem::path& data, const std::string& name)
{
    Formats::MaterialRecord material;
    material.flags = 1;
    material.sourceBlend = 4;
    material.destinationBlend = 5;
    Formats::MaterialStageRecord stage;
    // The picture is only named here, by the same stem as the model and the material; it has to be
    // there already.
    stage.colourFile = FixtureStem(name) + ".png";
    material.stages.push_back(stage);
    WriteBytes(data / "game_objects" / "fixture", FixtureStem(name) + ".srf", Formats::WriteMaterial(material));
}

// `fill` gives every entry of a property the same value, so colour, size and the rest stay
// constant. With no speed and no gravity the particles stay where they appear, which keeps their
// picture steady. Rate times lifetime is 30 * 1 = 30, below the `particleCount` of 40.
Bytes Particles(const std::array<float, 4>& colour)
{
    Formats::ParticleSystemRecord record;
    record.particleCount = 40;
    record.duration = 1.0f;
    record.gravityEnabled = 0;
    record.floorEnabled = 0;
    record.emissionRate.fill(30.0f);
    record.lifetime.fill(1.0f);
    record.colour.fill(colour);
    record.size.fill(6.0f);
    record.speed.fill(0.0f);
    record.emitterType = 1;
    return Formats::WriteParticleSystem(record);
}

// Both `AddTo` and `Write` go through this table, so a new entry gets its café model, its particle
// file and its line in the resource list together.
const std::pair<const char*, std::array<float, 4>> kParticles[] = {
    {"ui/customer_good", {0.2f, 0.9f, 0.2f, 1.0f}},
    {"ui/customer_bad", {0.9f, 0.1f, 0.1f, 1.0f}},
};

} // namespace

// The rectangles must agree with the frames `Write` gives the same names later: the smile's is its
// box in every frame, the bar's is its box in the last one.
void CustomerFixture::AddTo(CafeFixture& cafe)
{
    const CafeList list = CafeList::Customers;
    cafe.models.push_back({list, "customers/balloon/smile", {120, 75}, {150, 105}, {250, 220, 40}});
    cafe.models.push_back({list, "customers/balloon/smile_progress", {120, 66}, {150, 72}, {40, 200, 60}});
    for (const auto& [name, colour] : kParticles)
        cafe.models.push_back({list, name, {0, 0}, {1, 1}, {255, 255, 255}});
}

void CustomerFixture::Write(const std::filesystem::path& data, const CafeFixture& cafe, bool withTip)
{
    for (const std::uint32_t place : cafe.customerModels)
    {
        // Each place gets its own stretch of the room, 150 units apart: place 2 starts at x = 400.
        const float x = 100.0f + 150.0f * static_cast<float>(place);
        // Places have at least two digits in the name: 7 gives "customers/models/07/customer", 12
        // gives "customers/models/12/customer".
        const std::string name =
            "customers/models/" + std::string(place < 10 ? "0" : "") + std::to_string(place) + "/customer";
        WriteAnimatedQuad(data, name, kWalkFrames, [&](std::uint32_t frame) {
            // The shift runs linearly to zero: -80 at frame 0, -40 at frame 47, 0 at frame 94.
            // Dividing by the frame count less one makes the last frame land exactly on the café's
            // quad.
            const float shift = -kWalkDistance * (1.0f - static_cast<float>(frame) / (kWalkFrames - 1));
            return std::pair{Corner{x + shift, 100}, Corner{x + shift + 100, 400}};
        });
    }
    // The box ignores the frame, so the smile looks the same throughout and only its number of
    // frames matters.
    WriteAnimatedQuad(data, "customers/balloon/smile", kSmileFrames, [](std::uint32_t) {
        return std::pair{Corner{120, 75}, Corner{150, 105}};
    });
    // The bar grows from its fixed left edge: no width at frame 0, 15 units at frame 5 and the
    // full 30 at frame 10.
    WriteAnimatedQuad(data, "customers/balloon/smile_progress", kBarFrames, [](std::uint32_t frame) {
        return std::pair{Corner{120, 66}, Corner{120 + 30.0f * static_cast<float>(frame) / (kBarFrames - 1), 72}};
    });
    for (const char* name : {"customers/balloon/model", "customers/balloon/smile", "customers/balloon/smile_progress"})
        WriteBlendingMaterial(data, name);
    std::string list = "<resources>\n";
    for (const auto& [name, colour] : kParticles)
    {
        const std::string stem = FixtureStem(name);
        WriteBytes(data / "game_objects" / "fixture", stem + ".psf", Particles(colour));
        list += "  <particles name=\"" + std::string(name) + "\" file_name=\"fixture\\" + stem + ".psf\"/>\n";
    }
    list += "</resources>\n";
    WriteBytes(data, "game_objects/customer_resources.xml", Bytes(list.begin(), list.end()));
    WriteFonts(data, withTip);
    WriteTexts(data);
    WriteEffects(data);
}

void CustomerFixture::WriteEffects(const std::filesystem::path& data)
{
    constexpr std::uint32_t kRate = 22050;
    // A tenth of a second: 2205 mono samples, shared by all the effects.
    std::vector<std::int16_t> samples(kRate / 10);
    // A square wave that changes sign every 25 samples, so a period is 50 samples and the tone
    // 22050 / 50 = 441 Hz.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = (i / 25) % 2 == 0 ? 6000 : -6000;
    for (const auto& [id, name] : kEffects)
        WriteBytes(data, std::string("audio/effects/") + name + ".wav",
                   Formats::WriteWav(Formats::PcmWav16(samples, 1, kRate)));
}

void CustomerFixture::WriteFonts(const std::filesystem::path& data, bool withTip)
{
    Formats::FontRecord font;
    // The 94 printable ASCII characters from "!" to "~"; the space gets no glyph. The picture is
    // white all over, so each glyph draws as a plain block.
    for (wchar_t c = L'!'; c <= L'~'; ++c)
        font.glyphs.push_back({static_cast<std::uint16_t>(c), 0.0f, 1.0f, 1.0f, 1.0f, kGlyphAspect});
    WriteBytes(data, "ui/fonts/block.fnt", Formats::WriteFont(font));
    const std::vector<std::uint8_t> white(4 * 4 * 3, 255);
    WriteBytes(data, "ui/fonts/block.png", Formats::WritePng({4, 4, 3, white.data()}));
    std::vector<Formats::FontTableEntry> table;
    for (const auto& [name, size] : {std::pair{"common", kCommonSize}, std::pair{"tip", kTipSize}})
    {
        // Without the tip only the table entry is left out; the font's files are written either
        // way. The name is a character pointer, so it becomes a string first to compare the text
        // and not the address.
        if (!withTip && std::string(name) == "tip")
            continue;
        Formats::FontTableEntry entry;
        entry.name = name;
        entry.size = size;
        // Both fonts share one description and one picture, which serves for colour and opacity
        // alike; they differ only in name and size.
        entry.descriptionFile = "ui\\fonts\\block.fnt";
        entry.colourImage = "ui\\fonts\\block.png";
        entry.opacityImage = "ui\\fonts\\block.png";
        table.push_back(entry);
    }
    const std::string text = Formats::WriteFontTable(table);
    WriteBytes(data, "ui/fonts/fonts_basic.xml", Bytes(text.begin(), text.end()));
}

void CustomerFixture::WriteTexts(const std::filesystem::path& data)
{
    // The two placeholders differ in case, %money% and %MONEY%, and tests of either text depend on
    // that spelling.
    const std::string text = R"(<texts>
  <game_logic>
    <plus_money><en text="+%money%"/></plus_money>
    <service_0><en text="Very good service"/></service_0>
    <service_1><en text="Good service"/></service_1>
    <service_2><en text="Slow service"/></service_2>
    <service_3><en text="Bad service"/></service_3>
    <tip><en text="tip %MONEY%"/></tip>
  </game_logic>
</texts>
)";
    WriteBytes(data, "ui/texts/texts.xml", Bytes(text.begin(), text.end()));
}

} // namespace TestSupport
