/// @file
/// The story's characters, poses, balloons and lines on the built data.
#include "StoryCheck.h"

#include "WindowPaths.h"

#include "core/StringUtils.h"
#include "game/screens/GUITextBalloonWindow.h"
#include "game/simulation/GameData.h"
#include "game/simulation/WindowRelease.h"
#include "gui/GUIManager.h"
#include "render/ShaderUser.h"
#include "tools/GUITextControl.h"
#include "tools/GUITextTool.h"
#include "tools/GUIToolManager.h"

#include <cstdint>
#include <iomanip>
#include <sstream>

namespace Lint
{

namespace
{

// Goes in front of the models and the pose materials alike, so both lists below hold bare names;
// lookups and faults use the joined form, as in "ui/characters/girl_look".
const std::string kFolder = "ui/characters/";
constexpr const char* kModels[] = {
    "main_menu_npc",
    "main_menu_girl",
    "build_worker",
    "build_girl",
    "main_menu_balloon_left_small",
    "main_menu_balloon_left_big",
    "main_menu_balloon_right_small",
    "main_menu_balloon_right_big",
    "main_menu_balloon_right_very_big",
    "build_balloon_left_small",
    "build_balloon_left_big",
    "build_balloon_right_small",
    "build_balloon_right_big",
};
constexpr const char* kPoses[] = {"owner_hello",  "owner_look",     "owner_stand",    "girl_hello",  "girl_look",
                                  "girl_miss",    "girl_stand",     "worker_hello",   "worker_look", "worker_miss",
                                  "worker_stand", "mechanic_hello", "mechanic_stand"};
/// A pose loops 8 frames of a 4 x 2 net at 8 frames a second.
constexpr std::uint32_t kPoseColumns = 4;
constexpr std::uint32_t kPoseRows = 2;
constexpr std::uint32_t kPoseFrames = 8;
constexpr float kPoseSpeed = 8.0f;

/// Counters looked for beyond the last line found; no dialogue comes near.
constexpr int kMaxDialogueLines = 40;
/// Lines each speaker has in a dialogue: enough for an exchange, few enough to keep the hub moving.
constexpr int kFewestLines = 3;
// CheckSpeaker accepts both bounds themselves, so with 3 and 8 a speaker's last line is numbered 2
// to 7.
constexpr int kMostLines = 8;

/// Balloon kinds (GUITextBalloonWindow::Kind).
constexpr std::int32_t kLeftSmall = 0;
constexpr std::int32_t kRightSmall = 2;
constexpr std::int32_t kRightBig = 3;
/// Right-hand lines longer than this take the big balloon.
constexpr std::size_t kRightSmallLength = 41;
/// Below this size a line is not readable.
constexpr float kSmallestSize = 14.0f;

/// The right-hand speakers' lines (owner, mechanic, builder), whose balloon depends on their length.
constexpr const char* kRightLines[] = {
    "start_game/owner_first_play", "start_game/owner_upgrade_0", "start_game/owner_last_task_prepare",
    "upgrade/mechanic_buy",        "upgrade/mechanic_can_buy",   "upgrade/mechanic_low_qualification",
    "upgrade/mechanic_no_money",   "build/worker_hello_0",       "build/worker_hello_1",
    "build/worker_build_cost",     "build/worker_upgrade_list",  "build/worker_build_done",
    "build/worker_build_no_money", "build/worker_something_else", "build/worker_build_all_done",
    "build/meeting_worker_build_0", "build/meeting_worker_build_1"};
/// The owner's reminder of the last task, with the money still missing.
constexpr const char* kLastTaskLine = "start_game/owner_last_task_prepare";
/// The story scenes' speakers always use the right small balloon.
constexpr const char* kSceneSpeakerLines[] = {"meeting/owner_hello", "meeting/owner_how_fly",
                                              "mechanic/mechanic_hello", "mechanic/mechanic_text_0"};
/// The girl's speech: her small balloon on the left.
constexpr const char* kGirlLines[] = {
    "start_game/girl_want_upgrade", "start_game/girl_want_build", "meeting/girl_hello",   "meeting/girl_how_fly",
    "mechanic/girl_hello",          "mechanic/girl_text_1",       "build/girl_hello",     "build/meeting_girl_build",
    "build/girl_my_money",          "build/girl_build_nothing",   "build/girl_build_done", "build/girl_build_all_done"};

/// The house's question and offers: the girl's answers, one line each in her second balloon, the question's
/// lines and the offers' at these fractions of its text area's height.
constexpr std::int32_t kHouseAnswerKind = 1;
constexpr float kQuestionLineHeight = 0.16f;
constexpr float kOfferLineHeight = 0.18f;
constexpr const char* kHouseAnswers[] = {"build/girl_build", "build/girl_do_nothing", "build/girl_my_money",
                                         "build/worker_build_cost", "build/girl_build_nothing"};

/// Placeholders the screens fill in, at their widest.
std::wstring Filled(std::wstring text)
{
    // Each placeholder is replaced until none is left; the loop ends because "99999" holds no
    // placeholder itself. "%MONEY%" shrinks from 7 characters to 5, so a 43-character line with
    // one of them counts as 41 in RightKind and still gets the small balloon.
    for (const std::wstring variable : {L"%MONEY%", L"%COST%"})
        for (std::size_t at = text.find(variable); at != std::wstring::npos; at = text.find(variable))
            text.replace(at, variable.size(), L"99999");
    return text;
}

// One fixed decimal, so 8 prints as "8.0" and 13.5 as "13.5".
std::string Size(float size)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(1) << size;
    return text.str();
}

} // namespace

// The checks share only the `faults` list and none reads another's result, so their order decides
// just the order of the messages. Clearing first lets Run be called again without repeating old
// faults.
std::vector<std::string> StoryCheck::Run()
{
    faults.clear();
    CheckNames();
    CheckPoses();
    CheckDialogues();
    CheckLines();
    CheckHouseAnswers();
    CheckMachines();
    return faults;
}

void StoryCheck::CheckNames()
{
    for (const char* model : kModels)
        if (!tables.HasModel(kFolder + model))
            faults.push_back(kFolder + model + ": the screens name this model; it is missing");
}

void StoryCheck::CheckPoses()
{
    for (const char* pose : kPoses)
    {
        // A missing material adds no fault here, as the lookup itself leaves its line in the
        // engine's log.
        const Nerovane::ShaderUser* material = tables.GetShaderUser(kFolder + pose);
        if (material == nullptr)
            continue;
        const Nerovane::ShaderStage& stage = material->stages[0];
        // One difference is enough for a fault, and the message prints the values found. The speed
        // is compared exactly, which works because 8 has an exact float form; a sheet at 7.9
        // fails.
        if (material->stageCount == 0 || stage.mode != Nerovane::ShaderAnimationAtlas ||
            stage.columns != kPoseColumns || stage.rows != kPoseRows || stage.frameCount != kPoseFrames ||
            stage.speed != kPoseSpeed)
            faults.push_back(kFolder + pose + ": a pose sheet of " + std::to_string(stage.frameCount) +
                             " frames in a " + std::to_string(stage.columns) + " x " + std::to_string(stage.rows) +
                             " net at " + Size(stage.speed) +
                             " a second; a pose loops 8 frames of a 4 x 2 net at 8 a second");
    }
}

void StoryCheck::CheckDialogues()
{
    for (const std::string& topic : DialogueTopics())
    {
        const auto key = [&](const char* speaker, int n)
        { return std::string("start_game/") + speaker + "_" + topic + "_" + std::to_string(n); };
        const auto has = [&](int n) { return HasText(key("owner", n)) || HasText(key("girl", n)); };
        int last = -1;
        for (int n = 0; n <= last + kMaxDialogueLines; ++n)
            if (has(n))
                last = n;
        if (last < 0)
            faults.push_back(key("owner", 0) + ": the dialogue \"" + topic + "\" has no line 0 of either speaker");
        for (int n = 0; n < last; ++n)
            if (!has(n))
                faults.push_back(key("owner", n) + ": the dialogue \"" + topic + "\" has no line " +
                                 std::to_string(n) + " of either speaker before its line " + std::to_string(last) +
                                 ", and would end there");
        // Without any line `last` is -1: CheckSpeaker then reports 0 lines for each speaker on top
        // of the fault above, and the loops over the counters do nothing.
        for (const char* speaker : {"owner", "girl"})
            CheckSpeaker(topic, speaker, last);
        for (int n = 0; n <= last; ++n)
        {
            // A speaker may be silent at a counter, so the text is looked for first; CheckLine
            // would report its absence as a fault.
            if (HasText(key("owner", n)))
                CheckLine(key("owner", n), RightKind(key("owner", n)));
            if (HasText(key("girl", n)))
                CheckLine(key("girl", n), kLeftSmall);
        }
    }
}

void StoryCheck::CheckSpeaker(const std::string& topic, const std::string& speaker, int last)
{
    const std::string family = "start_game/" + speaker + "_" + topic + "_";
    int lines = 0;
    for (int n = 0; n <= last; ++n)
    {
        if (HasText(family + std::to_string(n)))
        {
            if (lines != n)
                faults.push_back(family + std::to_string(lines) + ": the " + speaker + "'s lines of \"" + topic +
                                 "\" skip it, yet line " + std::to_string(n) + " follows");
            lines = n + 1;
        }
    }
    // After a gap this counts up to the last number, not the texts present: 0, 1 and 3 make 4.
    if (lines < kFewestLines || lines > kMostLines)
        faults.push_back(family + "0: the " + speaker + " has " + std::to_string(lines) + " lines in \"" + topic +
                         "\"; a dialogue gives each speaker " + std::to_string(kFewestLines) + " to " +
                         std::to_string(kMostLines));
}

void StoryCheck::CheckLines()
{
    std::vector<std::string> right(std::begin(kRightLines), std::end(kRightLines));
    // The builder has one line for each upgrade in the tables, so a new upgrade needs its text
    // "build/worker_build_" plus its name.
    for (const auto& upgrade : tables.GetUpgrades())
        right.push_back("build/worker_build_" + upgrade->name);
    for (const std::string& key : right)
        CheckLine(key, RightKind(key));
    // Looks at the raw text, since Filled would already have replaced the placeholder. A missing
    // text is skipped here because the loop above has reported it: the key is also in kRightLines.
    if (HasText(kLastTaskLine) && tools.GetTextTool()->GetText(kLastTaskLine).find(L"%MONEY%") == std::wstring::npos)
        faults.push_back(std::string(kLastTaskLine) + ": the hub fills in the money still missing as %MONEY%; the line "
                                                      "lacks it");
    for (const char* key : kSceneSpeakerLines)
        CheckLine(key, kRightSmall);
    for (const char* key : kGirlLines)
        CheckLine(key, kLeftSmall);
}

void StoryCheck::CheckMachines()
{
    for (const auto& entry : tables.GetMachineQualifications())
    {
        // Entries that cost nothing are passed over, so they may lack both texts.
        if (entry->cost == 0)
            continue;
        for (const char* part : {"_name", "_description"})
        {
            const std::string key = "upgrade/machine_" + entry->name + part;
            if (!HasText(key))
                faults.push_back(key + ": the shop names the machine \"" + entry->name + "\" by this text; it is missing");
        }
    }
}

void StoryCheck::CheckLine(const std::string& key, std::int32_t kind)
{
    // Stops after the fault, so a missing text is not laid out as well.
    if (!HasText(key))
    {
        faults.push_back(key + ": the screens show this line; the text is missing");
        return;
    }
    // The line has the whole text area to itself, hence the fraction 1.0, and is measured with its
    // amounts filled in.
    CheckLayout(key, Filled(tools.GetTextTool()->GetText(key)), kind, 1.0f);
}

void StoryCheck::CheckHouseAnswers()
{
    for (const char* key : kHouseAnswers)
        if (!HasText(key))
            faults.push_back(std::string(key) + ": the house offers this answer; the text is missing");
    const GUITools::GUITextTool& texts = *tools.GetTextTool();
    // The two answers of the question hold no amount to fill in, so they are laid out as they are.
    CheckLayout("build/girl_build", texts.GetText("build/girl_build"), kHouseAnswerKind, kQuestionLineHeight);
    CheckLayout("build/girl_do_nothing", texts.GetText("build/girl_do_nothing"), kHouseAnswerKind,
                kQuestionLineHeight);
    for (const char* key : {"build/girl_my_money", "build/girl_build_nothing"})
        CheckLayout(key, Filled(texts.GetText(key)), kHouseAnswerKind, kOfferLineHeight);
    for (const auto& upgrade : tables.GetUpgrades())
    {
        const std::string key = "build/worker_build_" + upgrade->name;
        // The offer is measured with the upgrade's real cost, not with "99999", and as one line
        // with the cost behind the upgrade's text, so both together must stay readable.
        const std::wstring cost = Nerovane::ReplaceAllCopyW(texts.GetText("build/worker_build_cost"), L"%COST%",
                                                            std::to_wstring(upgrade->cost));
        CheckLayout(key + " with build/worker_build_cost", texts.GetText(key) + L" " + cost, kHouseAnswerKind,
                    kOfferLineHeight);
    }
}

void StoryCheck::CheckLayout(const std::string& label, const std::wstring& text, std::int32_t kind,
                             float heightFraction)
{
    const auto [areaWidth, areaHeight] = Pastrino::GUITextBalloonWindow::TextAreaSize(kind);
    const float height = areaHeight * heightFraction;
    // A window without a parent, made for this one measurement; each call makes and deletes its
    // own.
    Nerovane::GUIWindow* area = Nerovane::GUIManager::Get()->CreateWindow(nullptr, Nerovane::kWindowShown);
    {
        // The block ends the control's life before the window it was built on is deleted below;
        // without it the control would outlive its window.
        GUITools::ControlAttributes attributes;
        attributes.path = "text";
        GUITools::GUITextControl control(&tables, tools.GetFontTool(), tools.GetTextTool(), attributes, area);
        control.position = {0.0f, 0.0f};
        control.size = {areaWidth, height};
        control.SetFont(Pastrino::GUITextBalloonWindow::TextFont());
        control.SetAlignmentH("center");
        control.SetAlignmentV("center");
        control.SetMultiline(true);
        control.SetString(text);
        // With automatic sizing the control picks the size itself, so font, area, alignment and
        // text are all set before BuildText, and the size is read only after it.
        control.SetAutoFontSize(true);
        control.BuildText();
        if (control.GetEffectiveFontSize() < kSmallestSize)
            faults.push_back(label + ": laid out at size " + Size(control.GetEffectiveFontSize()) + " in the " +
                             std::to_string(static_cast<int>(areaWidth)) + " x " +
                             std::to_string(static_cast<int>(height)) + " text area of balloon kind " +
                             std::to_string(kind) + "; below 14 it is not readable");
    }
    Pastrino::DeleteWindow(area);
}

std::int32_t StoryCheck::RightKind(const std::string& key) const
{
    // Counts characters of the filled text: 41 still gives the small balloon, 42 the big one.
    return Filled(tools.GetTextTool()->GetText(key)).size() > kRightSmallLength ? kRightBig : kRightSmall;
}

bool StoryCheck::HasText(const std::string& key) const
{
    return tools.GetTextTool()->FindText(key);
}

} // namespace Lint
