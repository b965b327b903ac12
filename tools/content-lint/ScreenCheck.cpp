/// @file
/// The comic and the credits on the built data.
#include "ScreenCheck.h"

#include "LogCapture.h"

#include "core/Error.h"
#include "render/Model.h"
#include "tools/DataKeeper.h"
#include "tools/GUIControl.h"
#include "tools/GUIFontTool.h"
#include "tools/GUITextControl.h"
#include "tools/GUITextTool.h"
#include "tools/GUIToolManager.h"
#include "tools/GUIWindowBase.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

namespace Lint
{

namespace
{

constexpr const char* kComic = "window_introduction";
constexpr const char* kComicList = "data\\ui\\resources_introduction_comics.xml";
/// Made at once on a first run, before loading ends: what the comic may draw with.
constexpr const char* kFirstRunLists[] = {"data\\ui\\resources_basic.xml", kComicList};
/// Declared by the always-loaded list (a second declaration there is a logged duplicate); the comic's list must
/// not declare it again.
constexpr const char* kAlwaysLoaded = "data\\ui\\resources_additional.xml";
// Counts as declared when a list gives it shader users or a model of this name.
constexpr const char* kTransition = "ui/comics/introduction/background";

/// The panels of the comic's pages and the pictures each panel changes through.
constexpr std::pair<const char*, int> kPanels[] = {
    {"0_0", 2}, {"0_1", 2}, {"0_2", 2}, {"0_3", 2}, {"1_0", 4}, {"1_1", 1}, {"1_2", 4}, {"1_3", 4},
    {"2_0", 3}, {"2_1", 3}, {"2_2", 3}, {"3_0", 2}, {"3_1", 2}, {"3_3", 2}, {"4_0", 2}, {"4_1", 2},
    {"4_2", 2}, {"4_3", 2}, {"5_0", 1}, {"5_1", 1}, {"5_2", 1}};

constexpr const char* kCreditsKeys[] = {
    "credits/title",          "credits/game_design",  "credits/programming", "credits/modeling_and_art",
    "credits/sound",          "final/the_end",        "final/design_story",  "final/design_cafe",
    "final/design_screens",   "final/programming_engine", "final/art_svg",   "final/art_render",
    "final/art_fonts",        "final/art_palette",    "final/sound_effects", "final/sound_music"};

/// Where the comic's script shows each balloon: its text's rectangle and the click symbol's corner (GUI units,
/// y up).
struct BalloonUse
{
    // Suffix shared by the balloon's control and its model: "175_0" stands for
    // comics_balloon_175_0 and comic_balloon_175_0.
    const char* balloon;
    // Lower left corner and size, in the same space as the control's position.
    float x, y, width, height;
    float mouseX, mouseY;
};

// Balloon 175_1 is listed twice because its click symbol stands at y 364 in one use and 366 in the
// other; its picture must hold both.
constexpr BalloonUse kBalloonUses[] = {
    {"160", 209, 401, 207, 85, 178, 375},   {"175_1", 335, 394, 252, 105, 306, 364},
    {"175_0", 161, 243, 206, 86, 132, 211}, {"175_1", 335, 394, 252, 105, 306, 366},
    {"250_0", 219, 423, 254, 105, 456, 398}, {"250_1", 539, 235, 206, 85, 509, 204},
    {"300", 356, 469, 208, 85, 549, 443},   {"382", 268, 392, 215, 94, 240, 368}};

/// The balloons' pictures are models in place named after their controls.
constexpr const char* kBalloonModels = "ui/comics/introduction/comic_balloon_";

struct ComicControl
{
    // Without the window's name; CheckComic puts "window_introduction/" before it.
    std::string name;
    // Chooses the lookup: true searches the text controls, false the window controls.
    bool text;
};

/// Every control the comic's script shows, hides, moves or fades, after the description's name.
std::vector<ComicControl> ComicControls()
{
    std::vector<ComicControl> controls{{"comics_balloon_text", true}, {"comics_mouse", false}};
    for (const char* name : {"comics_background_0", "comics_background_1", "comics_paper", "comics_photo",
                             "comics_clip", "comics_accepted"})
        controls.push_back({name, false});
    for (const char* balloon : {"160", "175_0", "175_1", "250_0", "250_1", "300", "382"})
        controls.push_back({std::string("comics_balloon_") + balloon, false});
    for (int i = 0; i < 3; ++i)
        controls.push_back({"comics_text_" + std::to_string(i), true});
    // The count gives indices from 0: {"1_0", 4} yields comics_frame_1_0_anim_0 to
    // comics_frame_1_0_anim_3.
    for (const auto& [panel, pictures] : kPanels)
        for (int k = 0; k < pictures; ++k)
            controls.push_back({std::string("comics_frame_") + panel + "_anim_" + std::to_string(k), false});
    // Page 3's third panel shows only its second picture.
    controls.push_back({"comics_frame_3_2_anim_1", false});
    return controls;
}

// One pass over the comic, the transition picture and the credits' texts, with all faults gathered
// in one list. The log is captured from construction, before Run makes the keeper and the tools,
// so the lines they log while loading become faults too. Run moves the list out, so an object
// serves for one run.
class ScreenRun
{
public:
    std::vector<std::string> Run()
    {
        // Only what a first run has made before loading ends: the basic lists and the basic font table.
        GameTools::DataKeeper keeper("en");
        for (const char* list : kFirstRunLists)
            keeper.LoadResourceFile(list, true);
        GUITools::GUIToolManager tools("en");
        try
        {
            // A fatal error while the window is built or examined ends only the comic's part: it
            // becomes one fault, those already found stay, and the transition and the credits are
            // still checked.
            CheckComic(keeper, tools);
        }
        catch (const Nerovane::FatalError& error)
        {
            faults.push_back(std::string(kComic) + ": " + error.message);
        }
        CheckTransition();
        for (const char* key : kCreditsKeys)
            if (!tools.GetTextTool()->FindText(key))
                faults.push_back(std::string("data\\ui\\texts\\texts.xml: the credits key \"") + key +
                                 "\" has no text");
        // Taken last, so that lines logged by the comic, the transition's own keepers and the text
        // lookups are all included.
        capture.TakeLines(faults);
        // The list is a member, so without the move it would be copied.
        return std::move(faults);
    }

private:
    void CheckComic(GameTools::DataKeeper& keeper, GUITools::GUIToolManager& tools)
    {
        // The window works on the keeper and the tools of Run, which hold only the first run's
        // resources; a control or font found here is therefore there before loading ends.
        GUITools::GUIWindowBase comic(&keeper, &tools, nullptr, kComic);
        for (const ComicControl& control : ComicControls())
        {
            const std::string path = std::string(kComic) + "/" + control.name;
            const bool found = control.text ? comic.HasControl(GUITools::GUIWindowBase::TextControls, path)
                                            : comic.HasWindowControl(path);
            if (!found)
                faults.push_back(path + ": the comic's " + (control.text ? "text" : "window") +
                                 " control is missing");
        }
        CheckBalloons(keeper, comic);
        // The description's own controls are walked, not the script's list, so a text the script
        // never touches is checked as well. Controls that name no font are passed over, and a
        // negative index from FindFont means the table lacks the font.
        for (const auto& control : comic.GetControls())
            if (const auto* text = dynamic_cast<const GUITools::GUITextControl*>(control.get()))
                if (!text->GetFontName().empty() && tools.GetFontTool()->FindFont(text->GetFontName()) < 0)
                    faults.push_back(control->GetPath() + ": the font \"" + text->GetFontName() +
                                     "\" is not in the basic font table, and the comic plays before loading ends");
    }

    /// Each balloon's picture holds the text and the click symbol wherever the script shows it.
    void CheckBalloons(const GameTools::DataKeeper& keeper, const GUITools::GUIWindowBase& comic)
    {
        const std::string mousePath = std::string(kComic) + "/comics_mouse";
        // Without the click symbol there is no size to test with; CheckComic has already reported
        // the missing control.
        if (!comic.HasWindowControl(mousePath))
            return;
        const std::array<float, 2> mouse = comic.GetControl(mousePath)->size;
        for (const BalloonUse& use : kBalloonUses)
        {
            const std::string path = std::string(kComic) + "/comics_balloon_" + use.balloon;
            // GetControl and GetModel are called only for names known to exist. A missing control
            // already has its fault from CheckComic.
            if (!comic.HasWindowControl(path) || !keeper.HasModel(kBalloonModels + std::string(use.balloon)))
                continue;
            const Nerovane::BoundingBox& box = keeper.GetModel(kBalloonModels + std::string(use.balloon))->box;
            const std::array<float, 2> at = comic.GetControl(path)->position;
            // The model's box is relative to its control, so the control's position is added
            // before comparing; touching edges count as held. For balloon 160 the text spans x 209
            // to 416 and y 401 to 486, and the click symbol starts at (178, 375), so the picture
            // must reach at least from (178, 375) to (416, 486).
            const auto holds = [&](float left, float bottom, float width, float height)
            {
                return box.localMin.x + at[0] <= left && box.localMin.y + at[1] <= bottom &&
                       left + width <= box.localMax.x + at[0] && bottom + height <= box.localMax.y + at[1];
            };
            if (!holds(use.x, use.y, use.width, use.height) || !holds(use.mouseX, use.mouseY, mouse[0], mouse[1]))
                faults.push_back(path + ": its picture does not hold the text at (" + Number(use.x) + ", " +
                                 Number(use.y) + ") " + Number(use.width) + " x " + Number(use.height) +
                                 " and the click symbol at (" + Number(use.mouseX) + ", " + Number(use.mouseY) +
                                 ") where the comic shows it");
        }
    }

    // Drops the fraction, so a message shows 209 and not 209.000000.
    static std::string Number(float value) { return std::to_string(static_cast<int>(value)); }

    // The transition picture must be declared by the always-loaded list and not by the comic's.
    // The two tests are independent, so a declaration standing in the wrong list gives two faults.
    void CheckTransition()
    {
        const auto declares = [](const char* list)
        {
            // A new keeper for each list: one that had loaded both could not tell which of them
            // declares the picture.
            GameTools::DataKeeper keeper("en");
            keeper.LoadResourceFile(list, true);
            return keeper.ShaderUsers().contains(kTransition) || keeper.HasModel(kTransition);
        };
        if (!declares(kAlwaysLoaded))
            faults.push_back(std::string(kAlwaysLoaded) + ": does not declare \"" + kTransition +
                             "\", which the day's windows use on every run");
        if (declares(kComicList))
            faults.push_back(std::string(kComicList) + ": declares \"" + kTransition +
                             "\", which the always-loaded list declares");
    }

    // Takes the log over when the object is made and gives it back when the object goes, so it
    // must live as long as the run.
    LogCapture capture;
    std::vector<std::string> faults;
};

} // namespace

std::vector<std::string> CheckScreens()
{
    // The temporary lives until the result is built; its end gives the engine its log back before
    // the caller goes on.
    return ScreenRun().Run();
}

} // namespace Lint
