/// @file
/// What the screens' code looks up in the data by name, as tables: every
/// window description with the path and kind of every control its screen
/// reads, the in-day dialogs whose backdrop the code fades, the text keys the
/// code names and the keeper's resources the screens draw by name. Kept here
/// until the screens exist, whose clean-log start-up then checks the same.
#pragma once

#include <string>
#include <vector>

namespace Lint
{

/// The control kinds a screen looks its controls up with.
enum class ControlKind
{
    Window,
    Button,
    CheckBox,
    EditBox,
    Scroll,
    Text,
};

struct ControlPath
{
    /// After the description's name; empty for the root.
    std::string path;
    ControlKind kind;
};

/// A window description a screen builds, and every control it looks up.
struct ScreenDescription
{
    std::string name;
    std::vector<ControlPath> controls;
};

std::vector<ScreenDescription> Screens();

/// The in-day dialogs, whose backdrop controls the code fades with "background_game_logic_animated".
std::vector<std::string> InDayDialogs();

/// The faders the code gives controls by name: the in-day backdrop's, the balloons' text's and the comic's.
std::vector<std::string> CodeFaders();

/// The hub's dialogue topics: each a family "start_game/<speaker>_<topic>_<n>" of both speakers.
std::vector<std::string> DialogueTopics();

/// The text keys the code names, with the machines' and house parts' own.
std::vector<std::string> CodeTextKeys(const std::vector<std::string>& machines,
                                      const std::vector<std::string>& houseParts);

/// The resources the screens draw by name (the story's characters and poses are the story check's).
struct KeeperNames
{
    std::vector<std::string> models;
    std::vector<std::string> materials;
    std::vector<std::string> particles;
};

KeeperNames CodeResourceNames(const std::vector<std::string>& machines);

/// The fonts the code names outside the descriptions: the console's and the hint's, needed before loading
/// ends, and those of the menus, rows and floating texts.
std::vector<std::string> BasicCodeFonts();
std::vector<std::string> AdditionalCodeFonts();

} // namespace Lint
