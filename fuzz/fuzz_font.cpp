// Bitmap font files: the input is loaded as a font through the file manager,
// then a text of every kind of character is measured, aligned and drawn.
#include "FuzzGameFolder.h"
#include "FuzzTarget.h"

#include "formats/FontWriter.h"
#include "gui/GUIFont.h"
#include "gui/GUIMemoryModel.h"

#include <limits>
#include <string>

// The folder and the model factory are static, so each is built once and outlives every font made
// from it. The input has to be written before the font is constructed, because the font gets only
// the file name.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzGameFolder folder("font", "f.fnt");
    static Nerovane::GUIMemoryModelFactory models;
    folder.Write(data, size);
    Nerovane::GUIFont font(models, "f.fnt", nullptr);
    // Mixes letters, a space and a line break with U+00E9, which no seed below has a glyph for,
    // and U+FFFF, the highest 16-bit code.
    const std::wstring text = L"Aa Zz\n\x00E9\xFFFF!";
    font.MeasureText(text, 0.5f);
    font.monospace = 1;
    font.MeasureText(text, 0.0f, 3.0f);
    font.DrawText({1.0f, 2.0f}, 0.25f, {}, text);
    font.FinishFrame();
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    using Formats::FontRecord;
    std::vector<FuzzInput> seeds;
    seeds.push_back(Formats::WriteFont(FontRecord{}));
    FontRecord letters;
    // For 'A', code 65, the first coordinate is 0.01 * 33 = 0.33 and the last value 0.25 + 0.01 *
    // (65 % 7) = 0.27.
    for (wchar_t c = L' '; c <= L'~'; ++c)
        letters.glyphs.push_back({static_cast<std::uint16_t>(c), 0.01f * static_cast<float>(c - L' '), 0.5f, 0.01f,
                                  0.1f, 0.25f + 0.01f * static_cast<float>(c % 7)});
    seeds.push_back(Formats::WriteFont(letters));
    FontRecord odd;
    // 'A' comes twice, first with a NaN; the measured text contains all three characters, so it
    // asks for each of these records.
    odd.glyphs = {{L'A', 0.0f, 0.0f, 0.1f, 0.1f, std::numeric_limits<float>::quiet_NaN()},
                  {L'A', 0.0f, 0.0f, 0.1f, 0.1f, 0.5f},
                  {0xFFFF, 0.0f, 0.0f, 0.1f, 0.1f, 1.0f},
                  {L'z', -1.0f, 0.0f, 0.1f, 0.1f, 0.75f}};
    seeds.push_back(Formats::WriteFont(odd));
    FontRecord old = letters;
    old.version = 200;
    seeds.push_back(Formats::WriteFont(old));
    return seeds;
}
