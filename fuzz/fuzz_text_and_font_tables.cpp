// Text and font tables: the input is read as the localised text table by the
// text tool, which then looks keys up, and as the basic font table by the font
// tool in a headless engine (its fonts, materials and their release).
#include "FuzzGameFolder.h"
#include "FuzzTarget.h"

#include "engine/Engine.h"
#include "formats/FontTableWriter.h"
#include "platform/Session.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "tools/GUIFontTool.h"
#include "tools/GUITextTool.h"

#include <memory>
#include <string>

namespace
{

/// One headless engine for every input: the font tool needs the GUI and material services.
Nerovane::Engine& TheEngine(const std::string& baseFolder)
{
    static const bool started = [] {
        Platform::Session::Start(std::make_unique<Platform::HeadlessBackend>(Platform::HeadlessConfig{}));
        return true;
    }();
    static Nerovane::EngineParameters parameters = [&baseFolder] {
        Nerovane::EngineParameters made;
        made.baseFolder = baseFolder;
        made.configFolder = baseFolder;
        return made;
    }();
    static Nerovane::Engine engine(parameters);
    (void)started;
    return engine;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzGameFolder texts("text_table", "ui/texts/texts.xml");
    static FuzzGameFolder fonts("font_table", "ui/fonts/fonts_basic.xml");
    TheEngine(fonts.BaseFolder());
    texts.Write(data, size);
    {
        const GUITools::GUITextTool tool("en");
        // Keys the input may hold, broken filters and a key made of the input's first bytes.
        const std::string fromInput(reinterpret_cast<const char*>(data), size < 48 ? size : 48);
        for (const std::string& key : {std::string("game_title"), std::string("a/b"), std::string("a[b='c']/d"),
                                       std::string("a[b='c'"), std::string("]/["), std::string(""), fromInput})
        {
            tool.GetText(key);
            tool.FindText(key);
        }
    }
    fonts.Write(data, size);
    GUITools::GUIFontTool tool("en");
    tool.FindFont("console");
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    const auto bytes = [](const std::string& text) { return FuzzInput(text.begin(), text.end()); };
    Formats::FontTableEntry font;
    font.name = "console";
    font.size = 14.0f;
    font.descriptionFile = "ui\\fonts\\en\\console.nvfnt";
    font.colourImage = "ui\\fonts\\en\\console.png";
    font.opacityImage = "ui\\fonts\\en\\console_a.png";
    font.monospace = true;
    font.letterCase = "upper";
    font.properties = Formats::FontPropertiesRecord{4.0f, 1.0f, 28.0f};
    font.languages = {{"en", 16.0f, "ui\\fonts\\en\\big.nvfnt", "", "", Formats::FontPropertiesRecord{5.0f, {}, {}}},
                      {"ru", std::nullopt, "", "", "", std::nullopt}};
    Formats::FontTableEntry twice = font;
    twice.languages.clear();
    return {
        bytes(Formats::WriteFontTable({font, twice})),
        bytes(R"(<fonts><font size="1"/><font name="n" size="nan"/><font name="m" size="-1"/></fonts>)"),
        bytes("\xEF\xBB\xBF<texts><game_title><en text=\"Pastrino\"/><ru text=\"\xD0\x9F\"/></game_title>"
              "<a><b><en/></b></a><a b=\"c\"><d><en text=\"filtered\"/></d></a></texts>"),
        bytes("<texts><a><b><en text=\"x\"/></b></a></texts>"),
    };
}
