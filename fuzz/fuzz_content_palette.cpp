// Fuzz target of the content builder's style readers: the input's first line is read as a palette document
// (Palette::Read, through the content XML reader), the rest as a drawing checked against it. Every mistake
// must come back as the builder's RecipeError, never a crash, a hang or a read out of bounds.
#include "FuzzTarget.h"

#include "Palette.h"
#include "Recipe.h"

#include <string>

namespace
{

const std::string kPalette = "<palette><colour name=\"ink\" value=\"#2e2433\"/><colour name=\"coral\" "
                             "value=\"#ef7b62\"/><colour name=\"white\" value=\"#ffffff\"/></palette>";

FuzzInput Input(const std::string& palette, const std::string& drawing)
{
    const std::string text = palette + "\n" + drawing;
    return {text.begin(), text.end()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t line = text.find('\n');
    try
    {
        const Content::Palette palette = Content::Palette::Read("palette.xml", text.substr(0, line));
        palette.CheckDrawing(line == std::string::npos ? std::string() : text.substr(line + 1));
    }
    catch (const Content::RecipeError&)
    {
    }
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    return {
        Input(kPalette,
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 8 8\"><circle r=\"3\" "
              "fill=\"#ef7b62\" stroke=\"#2e2433cc\" style=\"stroke-width:1.5;fill-opacity:0.5\"/></svg>"),
        Input(kPalette, "<svg><style>.a { fill: #fff; stroke: url(#g) }</style><!-- a <text> comment -->"
                        "<rect class=\"a\" fill=\"none\"/><stop stop-color=\"#ffffff\"/></svg>"),
        Input(kPalette, "<svg><text>no</text></svg>"),
        Input(kPalette, "<svg><rect fill=\"#123456\"/></svg>"),
    };
}
