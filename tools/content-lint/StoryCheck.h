/// @file
/// The story's content as the screens use it: every character model, pose
/// material and balloon model the screens name, each pose a looping sheet of
/// 8 frames in a 4 x 2 net; every dialogue family with a line at every
/// counter from 0 to its last (the hub ends a dialogue at the first counter
/// neither speaker has), each speaker's lines numbered from 0 without a gap;
/// every line the balloons show laid out by the real text control, in the
/// font and text area of the balloon the screens choose for it, at a readable
/// size; the last task's reminder with its money; and a name and a description
/// for every machine of the shop.
#pragma once

#include <string>
#include <vector>

namespace GUITools
{
class GUIToolManager;
}

namespace Pastrino
{
class GameData;
}

namespace Lint
{

class StoryCheck
{
public:
    /// Over tables whose resource lists and texts are loaded; lookups of missing names go to the engine's log.
    StoryCheck(Pastrino::GameData& tables, GUITools::GUIToolManager& tools) : tables(tables), tools(tools) {}

    /// One message per fault, each naming its resource or text key.
    std::vector<std::string> Run();

private:
    void CheckNames();
    void CheckPoses();
    void CheckDialogues();
    /// One speaker's lines of a dialogue whose last line is `last`: numbered from 0 without a gap, 3 to 8 of them.
    void CheckSpeaker(const std::string& topic, const std::string& speaker, int last);
    void CheckLines();
    void CheckHouseAnswers();
    void CheckMachines();
    /// Lays the text of `key` out in the text area of balloon `kind`.
    void CheckLine(const std::string& key, std::int32_t kind);
    /// Lays `text` out across the text area of balloon `kind`, in `heightFraction` of its height; `label`
    /// names it in the fault.
    void CheckLayout(const std::string& label, const std::wstring& text, std::int32_t kind, float heightFraction);
    /// The balloon the screens give a right-hand speaker's line: the big one for a long line.
    std::int32_t RightKind(const std::string& key) const;
    bool HasText(const std::string& key) const;

    Pastrino::GameData& tables;
    GUITools::GUIToolManager& tools;
    std::vector<std::string> faults;
};

} // namespace Lint
