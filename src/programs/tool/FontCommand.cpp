/// @file
/// nerovane-tool font: reads a bitmap font file as the engine does and prints
/// its summary and glyph table.
#include "ToolCommand.h"

#include "core/FileManager.h"
#include "core/MessageManager.h"
#include "gui/GUIFont.h"
#include "gui/GUIMemoryModel.h"
#include "platform/PathTranslation.h"

#include <cstdio>
#include <filesystem>

namespace
{

/// The error the font logged while loading, or empty.
std::string LoggedError(const Nerovane::MessageManager& log)
{
    // Entries are taken in list order and the first one at error level or above wins; lower levels
    // are skipped.
    for (const auto& entry : log.messages)
    {
        if (entry->level < Nerovane::LevelError)
            continue;
        // Trims newlines and spaces at both ends. For "\nError: bad!\n\n" first is 1 and last is
        // 11, so 11 characters remain: "Error: bad!".
        const std::size_t first = entry->text.find_first_not_of("\n ");
        const std::size_t last = entry->text.find_last_not_of("\n ");
        // A text of nothing but newlines and spaces has no first character to keep, and substr
        // would throw on npos, so it is returned untrimmed.
        return first == std::string::npos ? entry->text : entry->text.substr(first, last - first + 1);
    }
    return {};
}

void PrintGlyphs(const Nerovane::GUIFont& font)
{
    // Walks the whole code range rather than a list of glyphs, so the table comes out in code
    // order with the gaps left out.
    for (std::size_t character = 0; character < Nerovane::GUIFont::kCharacterCount; ++character)
    {
        const Nerovane::GUIGlyph* const glyph = font.GetGlyph(static_cast<wchar_t>(character));
        if (glyph == nullptr)
            continue;
        // Only 0x21 to 0x7E are printed as themselves: 0x41 shows A, while control codes and codes
        // above ASCII show a blank and are known by their number.
        const char shown = character > 0x20 && character < 0x7F ? static_cast<char>(character) : ' ';
        std::printf("U+%04zX %c  u %g  v %g  du %g  dv %g  aspect %g\n", character, shown, glyph->u, glyph->v,
                    glyph->du, glyph->dv, glyph->aspect);
    }
}

int RunFont(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 1)
        return Tool::ToolFailure("font", "expects one font file");
    // The engine's file layer takes Windows paths; a drive path stays out of the data folder.
    const std::string path = Tool::DrivePath(arguments[0]);
    const std::string here = Platform::ToDrivePath(std::filesystem::current_path().string());
    // The log has to be published before the font is built, since LoggedError finds a failed load
    // only in its messages. The log, file manager and model factory are declared before the font
    // and so outlive it.
    Nerovane::MessageManager log("", "", "nerovane-tool", false, false);
    Nerovane::MessageManager::Publish(&log);
    Nerovane::FileManager files("data", 0, here, false);
    Nerovane::FileManager::Publish(&files);
    Nerovane::GUIMemoryModelFactory models;
    const Nerovane::GUIFont font(models, path, nullptr);
    const std::string error = LoggedError(log);
    // Checked before the first printf, so a font that failed to load prints no summary.
    if (!error.empty())
        return Tool::ToolFailure("font", error);
    std::printf("glyphs %zu\nwidest aspect %g\nline height %g\nadvance factor %g\nheight factor %g\n",
                font.GetGlyphCount(), font.GetWidestAspect(), font.GetLineHeight(), font.GetAdvanceFactor(),
                font.GetHeightFactor());
    PrintGlyphs(font);
    return 0;
}

const Tool::ToolCommandRegistration registration{
    {"font", "  font <file>                                      a bitmap font's summary and glyph table",
     &RunFont}};

} // namespace
