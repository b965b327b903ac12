/// @file
/// A shell run's surroundings for a test: a headless session, a temporary base
/// folder with the shell's data written at test time, and a temporary
/// application-data folder ($XDG_DATA_HOME) for the log, the .ini and saves.
#pragma once

#include "support/HeadlessSession.h"
#include "support/TempFolder.h"
#include "support/shell/ShellTestGame.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport
{

/// Sets an environment variable for a scope and puts the old value back.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const std::string& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name;
    std::optional<std::string> previous;
};

/// Writes the data the shell reads at start-up below `base`: "data\ui\console\console.jpg", the text
/// tables (`WriteShellTexts`), the English font folder, empty font tables and the resource lists
/// (`WriteShellResources`).
void WriteShellData(const std::filesystem::path& base);
/// "data\levels\levels.xml" with `levelCounts[i]` levels in stage i, and each level's resource list
/// (`ShellLevelResourceList`), which names the shell's quad model "levels/day_<stage>_<level>".
void WriteShellLevels(const std::filesystem::path& base, const std::vector<int>& levelCounts);
/// The resource list of a level of the shell's level list, as the game base loads it: "data\levels\day_0_1.xml".
std::string ShellLevelResourceList(std::uint32_t stage, std::uint32_t level);
/// The two resource lists the game base reads: "resources_basic.xml" names the console picture "ui/console"
/// and the cursor's trail and click effects "ui/cursor_train" and "ui/cursor_click";
/// "resources_additional.xml" names "ui/quad", a key-framed quad "data\ui\shell\quad.nvm" with its material.
void WriteShellResources(const std::filesystem::path& base);
/// Copies the content builder's "console" font into the English font folder and names it in
/// "fonts_basic.xml" (the console then draws, and wraps, its text).
void WriteShellFonts(const std::filesystem::path& base);
/// The shell's text tables: "game_title" in English ("Pastrino") and Russian ("Пастрино") in "texts.xml",
/// plus `extra` elements inside "texts"; "default_texts.xml" holds "game_title" in English only.
void WriteShellTexts(const std::filesystem::path& base, const std::string& extra = "");
/// Window descriptions: each pair a file name in "data\ui\windows" and its XML.
void WriteShellWindows(const std::filesystem::path& base,
                       const std::vector<std::pair<std::string, std::string>>& descriptions);

class ShellFixture
{
public:
    explicit ShellFixture(Platform::HeadlessConfig config = {});
    /// With scripted input in the text form of input scripts ("3 tap A").
    explicit ShellFixture(const std::string& script);

    /// Settings for a shell test game over this fixture's base folder.
    ShellTestSettings Settings() const;
    /// Native path of application-data\Vantor Games\Pastrino.
    std::filesystem::path UserFolder() const;
    void WritePublisher(const std::string& xml) const;
    /// The registry's "Language" value, and a font folder of that name.
    void SetLanguage(const std::string& code);

    TempFolder base;
    TempFolder appData;

private:
    ScopedEnvironment dataHome;

public:
    Testing::HeadlessSession session;
};

} // namespace TestSupport
