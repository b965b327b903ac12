// Screens built from window descriptions in a headless engine: templates and
// their overrides, control paths, languages, lookups and their messages,
// the fatal descriptions, and hiding a screen in two steps.
#include "tools/GUIWindowBase.h"

#include "DescribedWindowFixture.h"

#include "core/Error.h"
#include "gui/GUIWindow.h"
#include "tools/GUIControl.h"
#include "tools/GUIWindowControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{

using GUITools::GUIControl;
using GUITools::GUIWindowBase;

// Adds a way to compare all controls of a screen at once, by their paths and in the order in which
// the screen holds them.
class WindowDescriptions : public TestSupport::DescribedWindows
{
protected:
    static std::vector<std::string> Paths(const GUIWindowBase& window)
    {
        std::vector<std::string> paths;
        for (const auto& control : window.GetControls())
            paths.push_back(control->GetPath());
        return paths;
    }
};

// The chain here is window_main_menu, then menu_frame, then dialog. The inner elements called
// "window" have no template attribute; they are merged because they share a name at the same place
// in the chain.
TEST_F(WindowDescriptions, OwnNodesOverrideTemplatesAttributeByAttributeAndPathsFollowTheTree)
{
    // The file is called main_menu.xml and the window window_main_menu: descriptions are found by
    // their name attribute, not by their file name.
    Describe("main_menu.xml", R"(
<window name="window_main_menu" template="menu_frame">
  <window name="window" position="10 20">
    <window name="start" position="1 2" height="4"/>
    <window name="own_only"/>
  </window>
</window>)");
    Describe("menu_frame.xml", R"(
<window name="menu_frame" template="dialog" size="800 600">
  <window name="window" size="300 200" height="2" hide_action="none">
    <window name="start" size="50 10" selection_size="5 6"/>
    <window name="from_template"/>
  </window>
</window>)");
    Describe("dialog.xml", R"(
<window name="dialog" position="7 7" size="1 1">
  <window name="window" position="99 99" show_action="hide"><window name="deepest"/></window>
</window>)");
    Start();
    // Counted before the screen is built, so that the check after the block shows whether
    // destroying the screen released all its windows.
    const std::int32_t windows = WindowCount();
    {
        const auto screen = Build("window_main_menu");
        // Children are the union of the chain's children, own ones first; controls come in pre-order.
        EXPECT_EQ(Paths(*screen), (std::vector<std::string>{
                                      "window_main_menu", "window_main_menu/window", "window_main_menu/window/start",
                                      "window_main_menu/window/own_only", "window_main_menu/window/from_template",
                                      "window_main_menu/window/deepest"}));
        // Six controls have one engine window each, and the seventh is the screen's own, above the
        // top control.
        EXPECT_EQ(WindowCount(), windows + 7);

        // Each attribute comes from the first node of the chain that has it.
        const GUIControl& top = *screen->GetControl("window_main_menu");
        // The position comes from dialog, the last in the chain, because neither nearer node has
        // one. The size comes from menu_frame, which hides dialog's "1 1".
        EXPECT_EQ(top.position, (std::array<float, 2>{7, 7}));
        EXPECT_EQ(top.size, (std::array<float, 2>{800, 600}));
        const GUIControl& frame = *screen->GetWindowControl("window_main_menu/window");
        EXPECT_EQ(frame.position, (std::array<float, 2>{10, 20}));
        EXPECT_EQ(frame.size, (std::array<float, 2>{300, 200}));
        EXPECT_EQ(frame.height, 2);
        EXPECT_EQ(frame.hideAction, "none");
        // Two actions of one control may come from different templates: hide_action is set in
        // menu_frame, show_action only in dialog.
        EXPECT_EQ(frame.showAction, "hide");
        const GUIControl& start = *screen->GetWindowControl("window_main_menu/window/start");
        EXPECT_EQ(start.position, (std::array<float, 2>{1, 2}));
        EXPECT_EQ(start.size, (std::array<float, 2>{50, 10}));
        EXPECT_EQ(start.height, 4);
        // A selection_size alone is enough to switch on the separate hit area, and the missing
        // position then counts as 0, 0.
        EXPECT_TRUE(start.customHitArea);
        EXPECT_EQ(start.hitPosition, (std::array<float, 2>{0, 0}));
        EXPECT_EQ(start.hitSize, (std::array<float, 2>{5, 6}));
        const GUIControl& ownOnly = *screen->GetControl("window_main_menu/window/own_only");
        // Where no node of the chain gives a value, the size is 1 x 1, the height is 1, and there
        // is no separate hit area.
        EXPECT_EQ(ownOnly.size, (std::array<float, 2>{1, 1}));
        EXPECT_EQ(ownOnly.height, 1);
        EXPECT_FALSE(ownOnly.customHitArea);

        // Each control's engine window is a child of its parent control's, the top one of the screen's own.
        EXPECT_EQ(top.GetWindow()->GetParent(), screen->GetOwnWindow());
        EXPECT_EQ(start.GetWindow()->GetParent(), frame.GetWindow());
        EXPECT_EQ(screen->GetControl("window_main_menu/window/deepest")->GetWindow()->GetParent(), frame.GetWindow());
        EXPECT_EQ(screen->GetOwnWindow()->GetParent(), nullptr);
        EXPECT_TRUE(screen->HasWindowControl("window_main_menu/window/from_template"));
        // The same path is asked for as a button: a control is found only under its own kind.
        EXPECT_FALSE(screen->HasControl(GUIWindowBase::ButtonControls, "window_main_menu/window/from_template"));
        // Paths are compared with regard to upper and lower case.
        EXPECT_FALSE(screen->HasWindowControl("window_main_menu/Window"));
    }
    EXPECT_EQ(WindowCount(), windows);
}

// The control "inherits" gets its language from its template, so the language test has to use the
// merged attributes and not just the control's own node.
TEST_F(WindowDescriptions, AControlOfAnotherLanguageIsAbsentWithItsChildrenAndLookupsLogTheirOwnNames)
{
    Describe("dialog.xml", R"(
<window name="dialog">
  <window name="english" language="en"><window name="inner"/></window>
  <window name="russian" language="ru"><window name="inner"/></window>
  <window name="inherits" template="russian_only"/>
</window>)");
    Describe("russian_only.xml", R"(<window name="russian_only" language="ru"/>)");
    Start("en");
    const auto screen = Build("dialog");
    EXPECT_TRUE(screen->HasWindowControl("dialog/english/inner"));
    EXPECT_FALSE(screen->HasWindowControl("dialog/russian"));
    EXPECT_FALSE(screen->HasWindowControl("dialog/russian/inner"));
    EXPECT_FALSE(screen->HasWindowControl("dialog/inherits"));

    struct Lookup
    {
        std::function<bool()> call;
        std::string message;
    };
    const std::string path = "dialog/russian/inner";
    // Each lookup logs the name of the method that failed. IsControlEnabled() reports GetControl
    // because it goes through it, while EnableControl() reports itself.
    const Lookup lookups[] = {
        {[&] { return screen->GetWindowControl(path) == nullptr; },
         "(GUIWindowBase::GetWindowControl): Unknown \"dialog/russian/inner\" control"},
        {[&] { return screen->GetControl(path) == nullptr; },
         "(GUIWindowBase::GetControl): Unknown \"dialog/russian/inner\" control"},
        {[&] { return !screen->IsControlEnabled(path); },
         "(GUIWindowBase::GetControl): Unknown \"dialog/russian/inner\" control"},
        {[&] {
             screen->EnableControl(path, false);
             return true;
         },
         "(GUIWindowBase::EnableControl): Unknown \"dialog/russian/inner\" control"},
    };
    for (const Lookup& lookup : lookups)
    {
        // A new capture for each lookup, so that a message from an earlier one cannot satisfy the
        // check.
        TestSupport::CapturedLog log;
        EXPECT_TRUE(lookup.call()) << lookup.message;
        EXPECT_TRUE(log.HasError(lookup.message)) << log.Text();
    }
}

/// A description `levels` windows deep.
std::string Nested(int levels)
{
    // All start tags come first and all end tags after them, so each window is the only child of
    // the one before: n0, n1 and so on.
    std::string xml;
    for (int i = 0; i < levels; ++i)
        xml += "<window name=\"n" + std::to_string(i) + "\">";
    for (int i = 0; i < levels; ++i)
        xml += "</window>";
    return xml;
}

/// Templates whose two children both use the next template: 2 to the power `levels` controls, one file each.
std::vector<std::string> FanOut(int levels)
{
    // The number of files grows by one a level while the number of controls doubles: with 30
    // levels, 32 files would describe more than a billion controls.
    std::vector<std::string> files{"<window name=\"fan\" template=\"t0\"/>"};
    for (int i = 0; i < levels; ++i)
    {
        const std::string next = "t" + std::to_string(i + 1);
        files.push_back("<window name=\"t" + std::to_string(i) + "\"><window name=\"a\" template=\"" + next +
                        "\"/><window name=\"b\" template=\"" + next + "\"/></window>");
    }
    // The last template has no children and so ends the doubling.
    files.push_back("<window name=\"t" + std::to_string(levels) + "\"/>");
    return files;
}

// A failing build throws a fatal error, and the windows made before the failure must be released
// while it unwinds.
TEST_F(WindowDescriptions, MalformedDescriptionsAreFatalAndLeaveNothingBehind)
{
    struct Case
    {
        /// One top-level element per file.
        std::vector<std::string> files;
        std::string name;
        std::string message;
    };
    const std::string parse = "(GUIWindowBase::ParseControls): ";
    const std::string chain = "(GUIWindowBase::FindDescriptionChain): ";
    // The path that the message must name: n0 to n64, which is 65 names. The description goes on
    // to n99, but parsing stops at the first control beyond the limit.
    std::string deepPath = "n0";
    for (int i = 1; i <= 64; ++i)
        deepPath += "/n" + std::to_string(i);
    // Names are checked for children as well as for the top window. A '/' would make paths
    // ambiguous, as it separates their names. The "faders" case is found by its name and fails
    // only then, because its element is not a control type.
    const Case cases[] = {
        {{"<window name=\"w\"><knob name=\"k\"/></window>"}, "w", parse + "Unknown \"knob\" control type"},
        {{"<faders name=\"table\"/>"}, "table", parse + "Unknown \"faders\" control type"},
        {{"<window name=\"w\" fader=\"missing\"/>", "<faders><fader name=\"other\"/></faders>"}, "w",
         parse + "Unknown \"missing\" fader"},
        {{"<window name=\"w\"><window/></window>"}, "w",
         parse + "Failed to find attribute \"name\" in node with \"window\" name"},
        {{"<window name=\"w\"/>"}, "nowhere", chain + "Unknown \"nowhere\" description"},
        {{"<window name=\"w\"><window name=\"a/b\"/></window>"}, "w", chain + "Unknown \"a/b\" description"},
        {{"<window name=\"w\"><window name=\"\"/></window>"}, "w", chain + "Unknown \"\" description"},
        {{"<window name=\"w\"><window name='q\"'/></window>"}, "w", chain + "Unknown \"q\"\" description"},
        {{"<window name=\"w\" template=\"v\"/>", "<window name=\"v\" template=\"w\"/>"}, "w",
         chain + "Template \"w\" leads back to itself"},
        {{Nested(100)}, "n0", parse + "\"" + deepPath + "\" is nested too deeply"},
        {FanOut(30), "fan", parse + "Too many controls in \"fan\""},
    };
    Start();
    for (const Case& c : cases)
    {
        // The tool manager is released before its files are deleted and is built anew once the
        // next files are there, because it reads the descriptions when it is constructed.
        tools.reset();
        std::filesystem::remove_all(temp.Path() / "data/ui/windows");
        // Adding 1000 gives every number four digits, so an alphabetical listing keeps the order
        // of the vector; with bare numbers file_10 would come before file_2.
        for (std::size_t i = 0; i < c.files.size(); ++i)
            Describe("file_" + std::to_string(1000 + i) + ".xml", c.files[i]);
        tools = std::make_unique<GUITools::GUIToolManager>("en");
        const std::int32_t windows = WindowCount();
        TestSupport::CapturedLog log;
        try
        {
            Build(c.name);
            // Reached only if nothing was thrown, since otherwise a build that wrongly succeeds
            // would pass unnoticed.
            ADD_FAILURE() << c.message << ": built";
        }
        catch (const Nerovane::FatalError& error)
        {
            EXPECT_EQ(error.message, c.message);
            EXPECT_TRUE(log.Contains("PROGRAM ABORTING: " + c.message)) << log.Text();
        }
        // The count from before the build must be back, even for a case that fails only after many
        // controls were parsed.
        EXPECT_EQ(WindowCount(), windows) << c.message;
    }
}

// An empty value differs from an absent one: size="" gives 0, 0, while a window without the
// attribute gets 1, 1. Surplus numbers are ignored, and a height of 2.9 is cut to 2.
TEST_F(WindowDescriptions, ValuesReadMissingNumbersAsZeroAndFaderNumbersThatAreNotFiniteAsTheirDefaults)
{
    Describe("values.xml", R"(
<window name="values" position="3" size="" selection_position="1 2 3" height="2.9" fader="odd">
  <window name="fader_child" fader="plain"/>
  <fader name="not_a_control"/>
  <window name="missing" model="nowhere" shader="nothing" animator_model="absent"/>
</window>)");
    Describe("faders.xml", R"(
<faders>
  <fader name="odd" type="model_animation" show_speed="2" hide_speed="nan" min="nan" max="inf" fade_offset="-inf"
         show_offset="0.5" hide_offset="nan"/>
  <fader name="plain"/>
</faders>)");
    Start();
    // The capture starts before the build, because the missing resources are reported while the
    // controls are made.
    TestSupport::CapturedLog log;
    const auto screen = Build("values");
    // The window "values" and two of its children; the "fader" element below it is passed over and
    // raises no error, unlike an unknown type.
    EXPECT_EQ(screen->GetControls().size(), 3u);
    // Missing resources are the keeper's to report; its fallbacks serve.
    for (const char* name : {"Model): There is no \"ui/nowhere\"", "ShaderUser): There is no \"ui/nothing\"",
                             "Model): There is no \"ui/absent\""})
        EXPECT_TRUE(log.Contains(std::string("(DataKeeper::Get") + name + " resource")) << log.Text();
    // The missing model and animator model leave usable objects behind, not null pointers.
    EXPECT_NE(screen->GetControl("values/missing")->GetWindow()->GetQuad(), nullptr);
    EXPECT_NE(screen->GetControl("values/missing")->GetAnimatorModel(), nullptr);
    const GUIControl& values = *screen->GetControl("values");
    EXPECT_EQ(values.position, (std::array<float, 2>{3, 0}));
    EXPECT_EQ(values.size, (std::array<float, 2>{0, 0}));
    EXPECT_EQ(values.height, 2);
    EXPECT_TRUE(values.customHitArea);
    EXPECT_EQ(values.hitPosition, (std::array<float, 2>{1, 2}));
    EXPECT_EQ(values.hitSize, (std::array<float, 2>{0, 0}));
    const GUITools::ControlFader& odd = values.fader;
    EXPECT_EQ(odd.name, "odd");
    EXPECT_EQ(odd.type, "model_animation");
    EXPECT_EQ(odd.showSpeed, 2.0f);
    EXPECT_TRUE(std::isnan(odd.hideSpeed)); // a speed that cannot end a fade ends it at once instead
    // The defaults differ by field: NaN as the minimum becomes 0, an infinite maximum becomes 1,
    // and the offsets become 0. Finite values such as the show offset of 0.5 stay as they are.
    EXPECT_EQ(odd.min, 0.0f);
    EXPECT_EQ(odd.max, 1.0f);
    EXPECT_EQ(odd.fadeOffset, 0.0f);
    EXPECT_EQ(odd.showOffset, 0.5f);
    EXPECT_EQ(odd.hideOffset, 0.0f);
    const GUITools::ControlFader& plain = screen->GetControl("values/fader_child")->fader;
    EXPECT_EQ(plain.name, "plain");
    // A fader that gives only its name is "timed" and hides at speed 1.
    EXPECT_EQ(plain.type, "timed");
    EXPECT_EQ(plain.hideSpeed, 1.0f);
}

// Three states are kept apart here: whether a control is enabled, whether it counts itself as
// shown, and whether its engine window is visible. Each step below changes one of them and checks
// the others.
TEST_F(WindowDescriptions, AScreenHidesOnlyWhenNoEnabledControlIsVisibleAndDisabledControlsStandAside)
{
    Picture("white", 3);
    Describe("screen.xml", R"(
<window name="screen" size="800 600" fader="slow">
  <window name="plain" shader="white"/>
  <window name="extra" shader="white"/>
</window>)");
    // The top window does nothing on show and the child answers a show by hiding, so this screen
    // ends up without a visible control.
    Describe("quiet.xml", R"(<window name="quiet" show_action="none"><window name="child" show_action="hide"/></window>)");
    Describe("faders.xml", R"(<faders><fader name="slow" hide_speed="1.1"/></faders>)");
    Start();
    const auto screen = Build("screen");
    Frame(*screen);
    const GUIControl& plain = *screen->GetControl("screen/plain");
    const GUIControl& extra = *screen->GetControl("screen/extra");
    // A freshly built screen stays hidden through its first frame until Show(true) is called.
    EXPECT_FALSE(screen->IsVisible());
    screen->Show(true);
    Frame(*screen);
    ASSERT_TRUE(screen->IsVisible());
    ASSERT_TRUE(plain.GetWindow()->IsVisible());

    // Disabling hides at once; enabling only sets the bit, and the next show shows the control.
    screen->EnableControl("screen/plain", false);
    // Checked without a frame in between, as disabling acts at once and not at the next update.
    EXPECT_FALSE(plain.GetWindow()->IsVisible());
    EXPECT_FALSE(screen->IsControlEnabled("screen/plain"));
    screen->EnableControl("screen/plain", true);
    EXPECT_TRUE(screen->IsControlEnabled("screen/plain"));
    // Several frames pass, to show that an enabled control does not come back by itself later.
    Frames(*screen, 3);
    EXPECT_FALSE(plain.GetWindow()->IsVisible());
    screen->Show(true);
    Frame(*screen);
    EXPECT_TRUE(plain.GetWindow()->IsVisible());

    // A disabled control is left out of the screen's show, but a screen may show it itself: it is still updated.
    screen->EnableControl("screen/extra", false);
    screen->Show(true);
    Frame(*screen);
    EXPECT_FALSE(extra.GetWindow()->IsVisible());
    // The call goes to the control itself and so gets round the screen's rule of leaving disabled
    // controls out.
    screen->GetControl("screen/extra")->Show(true, false);
    Frame(*screen);
    EXPECT_TRUE(extra.GetWindow()->IsVisible());

    // The hide: the plain control goes at once, the screen stays drawn while its top window fades (0.91 s).
    screen->Show(false);
    // At a speed of 1.1 the fade takes 1 / 1.1 = 0.91 s, which is 22.7 frames of 40 ms. The screen
    // is therefore still drawn after frame 22 and gone after frame 23.
    for (int frame = 1; frame <= 22; ++frame)
    {
        Frame(*screen);
        EXPECT_FALSE(plain.GetWindow()->IsVisible()) << frame;
        ASSERT_TRUE(screen->IsVisible()) << frame;
        // Being disabled, this control was also left out of Show(false), so its window stays
        // visible as long as the screen does.
        EXPECT_TRUE(extra.GetWindow()->IsVisible()) << frame;
    }
    Frame(*screen);
    EXPECT_FALSE(screen->IsVisible());
    // The disabled control still counts itself shown; the screen's test passed it by.
    EXPECT_TRUE(extra.IsVisible());

    // Without an enabled visible control the screen hides at the first update after its show.
    const auto quiet = Build("quiet");
    quiet->Show(true);
    // Show(true) makes the screen visible at once; the test for visible controls comes only with
    // the update in the next frame.
    EXPECT_TRUE(quiet->IsVisible());
    Frame(*quiet);
    EXPECT_FALSE(quiet->IsVisible());
}

} // namespace
