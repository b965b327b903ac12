/// @file
/// The shell fixture's folders and data.
#include "support/shell/ShellFixture.h"

#include "formats/FontTableWriter.h"
#include "formats/JpegWriter.h"
#include "platform/InputScript.h"
#include "support/ResourceFixtures.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace TestSupport
{

// Builds a small data tree for shell tests and keeps the process environment from leaking between
// them. The fixture points XDG_DATA_HOME at its own folder through a scoped variable, then
// `WriteShellData` lays down the picture, texts, empty font tables, resource lists and levels. The
// other writers replace or add single parts afterwards, and several rely on folders that
// `WriteShellData` has already created. Each writer truncates the files it writes, so the last
// call decides their content.
ScopedEnvironment::ScopedEnvironment(const char* variable, const std::string& value) : name(variable)
{
    // The old value is copied before setenv, which may invalidate the pointer getenv returned. A
    // variable that was not set leaves `previous` empty, so the destructor removes it instead of
    // setting it to an empty string.
    if (const char* old = std::getenv(name))
        previous = old;
    setenv(name, value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (previous)
        setenv(name, previous->c_str(), 1);
    else
        unsetenv(name);
}

void WriteShellData(const std::filesystem::path& base)
{
    // The console's background: a small dark gradient.
    constexpr std::uint32_t kSide = 16;
    std::vector<std::uint8_t> pixels;
    // Three bytes per pixel, 768 in all: red grows with x, green with y, blue stays 64. Pixel x =
    // 3, y = 2 is 12, 8, 64.
    for (std::uint32_t y = 0; y < kSide; ++y)
        for (std::uint32_t x = 0; x < kSide; ++x)
            for (const std::uint32_t channel : {x * 4, y * 4, 64u})
                pixels.push_back(static_cast<std::uint8_t>(channel));
    const std::vector<std::uint8_t> jpeg = Formats::WriteJpeg(Formats::PictureView{kSide, kSide, 3, pixels.data()});
    const std::filesystem::path folder = base / "data" / "ui" / "console";
    std::filesystem::create_directories(folder);
    std::FILE* file = std::fopen((folder / "console.jpg").c_str(), "wb");
    if (file == nullptr)
        return;
    std::fwrite(jpeg.data(), 1, jpeg.size(), file);
    std::fclose(file);
    WriteShellTexts(base);
    const std::filesystem::path fonts = base / "data" / "ui" / "fonts";
    std::filesystem::create_directories(fonts / "en");
    for (const char* table : {"fonts_basic.xml", "fonts_additional.xml"})
        std::ofstream(fonts / table, std::ios::binary) << Formats::WriteFontTable({});
    WriteShellResources(base);
    // Two stages, of three and two levels: day_0_0 to day_0_2, then day_1_0 and day_1_1.
    WriteShellLevels(base, {3, 2});
}

// Writes one resource list per level and a levels.xml with one `day` element for each. Counts must
// not be negative, since they are cast to unsigned. A count of 0 gives an empty stage. A later
// call with fewer levels replaces levels.xml but leaves the surplus day files in place.
void WriteShellLevels(const std::filesystem::path& base, const std::vector<int>& levelCounts)
{
    const std::filesystem::path folder = base / "data" / "levels";
    std::filesystem::create_directories(folder);
    std::string xml = "<levels>\r\n";
    for (std::uint32_t stage = 0; stage < levelCounts.size(); ++stage)
    {
        xml += "  <stage>";
        for (std::uint32_t level = 0; level < static_cast<std::uint32_t>(levelCounts[stage]); ++level)
        {
            xml += "<day/>";
            const std::string day = "day_" + std::to_string(stage) + "_" + std::to_string(level);
            std::ofstream(folder / (day + ".xml"), std::ios::binary)
                << "<resources>\r\n  <levels>\r\n    <model name=\"" << day
                << "\" file_name=\"..\\ui\\shell\\quad.nvm\"/>\r\n  </levels>\r\n</resources>\r\n";
        }
        xml += "</stage>\r\n";
    }
    std::ofstream(folder / "levels.xml", std::ios::binary) << xml << "</levels>\r\n";
}

// Must build the same zero-based name as `WriteShellLevels`: stage 1, level 0 is
// data\levels\day_1_0.xml.
std::string ShellLevelResourceList(std::uint32_t stage, std::uint32_t level)
{
    return "data\\levels\\day_" + std::to_string(stage) + "_" + std::to_string(level) + ".xml";
}

// Needs data/ui to exist, because an ofstream creates no folders; `WriteShellData` makes it
// beforehand. File names inside the lists are relative to data/ui, so the shader finds the
// console.jpg written there.
void WriteShellResources(const std::filesystem::path& base)
{
    const std::filesystem::path ui = base / "data" / "ui";
    std::ofstream(ui / "resources_basic.xml", std::ios::binary)
        << "<resources>\r\n  <ui>\r\n"
           "    <shader name=\"console\" diffuse_file_name=\"console\\console.jpg\" opacity_file_name=\"32bit\"/>\r\n"
           "    <particles name=\"cursor_train\" file_name=\"cursors\\cursor_train.nps\"/>\r\n"
           "    <particles name=\"cursor_click\" file_name=\"cursors\\cursor_click.nps\"/>\r\n"
           "  </ui>\r\n</resources>\r\n";
    WriteParticles(ui / "cursors", "cursor_train");
    WriteParticles(ui / "cursors", "cursor_click");
    WriteQuadModel(base / "data", "ui/shell/quad", 2);
    std::ofstream(ui / "resources_additional.xml", std::ios::binary)
        << "<resources>\r\n  <ui>\r\n"
           "    <model name=\"quad\" file_name=\"shell\\quad.nvm\" animation_speed=\"5\"/>\r\n"
           "  </ui>\r\n</resources>\r\n";
}

// Replaces the empty basic font table with one that names the console font from the build tree.
// Call it after `WriteShellData`, which creates fonts/en and would otherwise overwrite this table.
void WriteShellFonts(const std::filesystem::path& base)
{
    const std::filesystem::path folder = base / "data" / "ui" / "fonts";
    const std::filesystem::path built = std::filesystem::path(NEROVANE_BINARY_DIR) / "data" / "ui" / "fonts";
    for (const char* file : {"console.nvfnt", "console.bmp", "console_a.bmp"})
    {
        // With an error code the copy does not throw, so the table is written whether or not the
        // built files exist.
        std::error_code ignored;
        std::filesystem::copy_file(built / file, folder / "en" / file,
                                   std::filesystem::copy_options::overwrite_existing, ignored);
    }
    Formats::FontTableEntry console;
    console.name = "console";
    console.size = 14.0f;
    // These paths start at the data folder, unlike those in the resource lists.
    console.descriptionFile = "ui\\fonts\\en\\console.nvfnt";
    console.colourImage = "ui\\fonts\\en\\console.bmp";
    console.opacityImage = "ui\\fonts\\en\\console_a.bmp";
    console.monospace = true;
    std::ofstream(folder / "fonts_basic.xml", std::ios::binary) << Formats::WriteFontTable({console});
}

// `extra` is inserted unescaped after the title, so it must be well-formed elements that can stand
// beside `game_title`.
void WriteShellTexts(const std::filesystem::path& base, const std::string& extra)
{
    const std::filesystem::path folder = base / "data" / "ui" / "texts";
    std::filesystem::create_directories(folder);
    // UTF-8 with its byte-order mark, which is how the reader knows it.
    std::ofstream(folder / "texts.xml", std::ios::binary)
        << "\xEF\xBB\xBF<texts>\n  <game_title><en text=\"Pastrino\"/><ru text=\"Пастрино\"/></game_title>\n"
        << extra << "</texts>\n";
    std::ofstream(folder / "default_texts.xml", std::ios::binary)
        << "<texts><game_title><en text=\"Pastrino\"/></game_title></texts>\n";
}

void WriteShellWindows(const std::filesystem::path& base,
                       const std::vector<std::pair<std::string, std::string>>& descriptions)
{
    const std::filesystem::path folder = base / "data" / "ui" / "windows";
    std::filesystem::create_directories(folder);
    // Names are used as they are, extension included; if one occurs twice, the later description
    // wins.
    for (const auto& [name, xml] : descriptions)
        std::ofstream(folder / name, std::ios::binary) << xml;
}

// `dataHome` reads the path of `appData`, so `appData` must be declared before it: members are
// initialised in declaration order. The data is written only once the session object exists.
ShellFixture::ShellFixture(Platform::HeadlessConfig config)
    : dataHome("XDG_DATA_HOME", appData.Path().string()), session(std::move(config))
{
    WriteShellData(base.Path());
}

namespace
{

Platform::HeadlessConfig Scripted(const std::string& script)
{
    Platform::HeadlessConfig config;
    std::string error;
    if (auto events = Platform::ParseInputScript(script, error))
        config.script = std::move(*events);
    else
        throw std::invalid_argument("input script: " + error);
    return config;
}

} // namespace

// The script is parsed before the other constructor starts, so a malformed one throws before the
// environment is changed or a file written.
ShellFixture::ShellFixture(const std::string& script) : ShellFixture(Scripted(script))
{
}

ShellTestSettings ShellFixture::Settings() const
{
    ShellTestSettings settings;
    settings.baseFolder = base.DrivePath();
    return settings;
}

std::filesystem::path ShellFixture::UserFolder() const
{
    // Lies under the folder XDG_DATA_HOME points to; the path is only put together here, not
    // created.
    return appData.Path() / ShellTestGame::kMaker / ShellTestGame::kProduct;
}

void ShellFixture::WritePublisher(const std::string& xml) const
{
    base.Write("data/publisher.xml", xml);
}

void ShellFixture::SetLanguage(const std::string& code)
{
    // Sets the language in the session's registry and makes its font folder, which stays empty:
    // for "de", data/ui/fonts/de. `WriteShellFonts` copies into "en" whatever the language.
    session.Session().Registry().SetString(Platform::RegistryRoot::LocalMachine,
                                           "SOFTWARE\\Vantor Games\\Pastrino", "Language", code);
    std::filesystem::create_directories(base.Path() / "data" / "ui" / "fonts" / code);
}

} // namespace TestSupport
