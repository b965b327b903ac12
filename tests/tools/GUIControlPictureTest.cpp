// Described controls as the engine draws them with the content build's DejaVu
// fonts and skin pictures, compared with reference pictures: text labels in
// their alignments, wrapped, styled by a rule and shrunk to fit, and a dialog
// of every control kind in chosen states.
#include "DescribedWindowFixture.h"

#include "gui/GUICheckBox.h"
#include "gui/GUIEditBox.h"
#include "gui/GUIScroll.h"
#include "gui/GUISlider.h"
#include "platform/InputEvent.h"
#include "render/RenderSystem.h"
#include "support/FontFixtures.h"
#include "support/FrameImage.h"
#include "support/ReferenceImage.h"
#include "tools/GUIButtonControl.h"
#include "tools/GUIEditBoxControl.h"
#include "tools/GUISliderControl.h"
#include "tools/GUITextControl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

namespace
{

// Renders two described screens through the engine and compares the last frame of each with a
// stored reference picture, next to a few direct checks on the controls. The constructor fills the
// temporary data folder with fonts, pictures, texts and shader entries, so all of it is in place
// before a test calls Screen(). Screen() writes the window description, starts the engine, builds
// the window and shows it. A test may then set control state or schedule input, but each change
// needs a Frame() before Drawn() can pick it up, because Drawn() reads the last frame and renders
// nothing itself.
class ControlPictures : public TestSupport::DescribedWindows
{
protected:
    ControlPictures()
    {
        // Each font needs three files, the .nvfnt and the two bitmaps, and the shaders below need
        // panel.png and button.png. The relative paths are kept, so the fonts land in a "fonts"
        // subfolder.
        CopyBuilt({"fonts/sans_16.nvfnt", "fonts/sans_16.bmp", "fonts/sans_16_a.bmp", "fonts/sans_12.nvfnt",
                   "fonts/sans_12.bmp", "fonts/sans_12_a.bmp", "fonts/console.nvfnt", "fonts/console.bmp",
                   "fonts/console_a.bmp", "panel.png", "button.png"});
        // The first argument of Font() is the name that font="..." and the rule's font(...) refer
        // to; the last is the file name without its extension.
        temp.Write("data/ui/fonts/fonts_basic.xml", Formats::WriteFontTable({Font("normal", 16.0f, "sans_16"),
                                                                              Font("small", 12.0f, "sans_12"),
                                                                              Font("console", 14.0f, "console")}));
        // The element names are the keys that the labels use. The braces in "styled" enclose the
        // run that gets its own colour, font and size; its font(console) needs the "console" entry
        // of the font table above.
        temp.Write("data/ui/texts/texts.xml", R"(<texts>
            <story><en text="A wrapped block of text breaks its lines at the last blank that still fits the width of the label, line after line."/></story>
            <styled><en text="Plain, {rule color(1 0.4 0.2 1) font(console) size(1.5)} styled run} and plain again"/></styled>
            </texts>)");
        // The net gives the cells of the picture, so its product has to agree with frame_count: 2
        // by 2 makes the 4 frames of the button, 4 by 2 the 8 frames of the check box below.
        resources += R"(<shader name="panel" diffuse_file_name="panel.png" opacity_file_name="32bit"/>
                        <shader name="button" diffuse_file_name="button.png" opacity_file_name="32bit"
                                animation_type="net" net_size="2 2" frame_count="4"/>)";
        // Eight state cells in one picture, as a skin gives a check box.
        TestSupport::WriteBytes(temp.Path() / "data", "ui/cells.png", TestSupport::PicturePng(16, 3));
        resources += R"(<shader name="cells" diffuse_file_name="cells.png" opacity_file_name="32bit"
                                animation_type="net" net_size="4 2" frame_count="8"/>)";
    }

    static Formats::FontTableEntry Font(const std::string& name, float size, const std::string& file)
    {
        Formats::FontTableEntry entry = TestSupport::FontEntry(name, size, file, ".nvfnt", ".bmp");
        // The flag hangs on the name alone: an entry called anything but "console" is written as
        // proportional.
        entry.monospace = name == "console";
        return entry;
    }
    /// Copies files of the content build's "ui" folder into the test's.
    void CopyBuilt(std::initializer_list<const char*> files) const
    {
        // The source is the output folder of the build, so the content has to be built before
        // these tests run.
        const std::filesystem::path built = std::filesystem::path(NEROVANE_BINARY_DIR) / "data" / "ui";
        for (const char* file : files)
        {
            const std::filesystem::path to = temp.Path() / "data" / "ui" / file;
            // copy_file creates no folders, so "fonts" has to exist before the first font is
            // copied.
            std::filesystem::create_directories(to.parent_path());
            // Without overwrite_existing an existing target would make the copy throw; a missing
            // source file still throws, which fails the test in its constructor.
            std::filesystem::copy_file(built / file, to, std::filesystem::copy_options::overwrite_existing);
        }
    }
    /// The screen "screen" of `body`, shown after a frame hidden, drawn over a dark blue clear colour.
    std::unique_ptr<GUITools::GUIWindowBase> Screen(const std::string& body)
    {
        Describe("screen.xml", "<window name=\"screen\" size=\"800 600\">" + body + "</window>");
        Start();
        // Set once the engine is running and before the first frame, so that every frame of the
        // test has the same background.
        Nerovane::RenderSystem::Get()->clearColour = {0.1f, 0.12f, 0.2f, 1.0f};
        auto screen = Build("screen");
        Frame(*screen);
        screen->Show(true);
        // Show() alone changes nothing on screen; the control becomes visible in the update of
        // this frame.
        Frame(*screen);
        return screen;
    }
    TestSupport::RgbImage Drawn() { return TestSupport::LastFrameImage(session, 1); }

    /// GUI units from the bottom left; the mouse counts pixels from the top.
    void MouseTo(int x, int y) { Schedule(Platform::InputEvent::MouseTo(x, 599 - y)); }
    void MouseButton(bool down) { Schedule(Platform::InputEvent::Button(down, 0)); }
    void Schedule(const Platform::InputEvent& event)
    {
        // The event is stamped with the backend's current frame number, so the Frame() that
        // follows a call is the one that sees it.
        session.Backend().Schedule(session.Backend().Frame(), event);
    }
};

TEST_F(ControlPictures, LabelsAlignedWrappedStyledByARuleAndShrunkToFit)
{
    // Text in single quotes is taken literally, while story and styled are keys into texts.xml.
    // The first three labels share one box size and differ in alignment, so their pictures show
    // the alignment alone.
    const auto screen = Screen(R"(
<text_label name="left" position="250 540" size="300 30" font="normal" alignment_h="left" text="'Left aligned'"/>
<text_label name="centre" position="250 500" size="300 30" font="normal" alignment_h="center" text="'Centred'"/>
<text_label name="right" position="250 460" size="300 30" font="normal" alignment_h="right" text="'Right aligned'"/>
<text_label name="block" position="20 200" size="200 200" font="small" multiline="1" alignment_h="left"
            alignment_v="top" line_space="2" text="story"/>
<text_label name="styled" position="250 300" size="500 40" font="normal" alignment_h="left" text="styled"/>
<text_label name="shrunk" position="250 200" size="200 40" font="normal" font_size="40" auto_font_size="1"
            alignment_h="left" color="0.6 1 0.6 1" text="'Shrunk to fit the box'"/>)");
    EXPECT_EQ(screen->GetTextControl("screen/block")->GetLines().size(), 3u);
    // 21 characters in a box 200 wide leave under 10 units for each, too few at size 40, so the
    // label has to choose a smaller size.
    EXPECT_LT(screen->GetTextControl("screen/shrunk")->GetEffectiveFontSize(), 40.0f);
    EXPECT_TRUE(TestSupport::MatchesReference("tools", "text_labels", Drawn(), 2));
}

TEST_F(ControlPictures, ADialogOfEveryControlInChosenStates)
{
    // The largest toddler positions keep the toddler inside its bar: 300 - 20 = 280 for the slider
    // and 240 - 20 = 220 for the scroll.
    const auto screen = Screen(R"(
<window name="dialog" position="150 80" size="500 440" shader="panel"/>
<button name="ok" position="200 420" size="120 40" shader="button" height="2"/>
<check_box name="sound" position="200 350" size="40 40" shader="cells" height="2"/>
<edit_box name="name" position="200 280" size="300 30" shader="panel" font="normal" text_offset="6 8" height="2"/>
<slider name="volume" position="200 210" size="300 20" shader="panel" toddler_shader="button" toddler_size="20 20"
        toddler_max_position="280 0" height="2"/>
<scroll name="list" position="230 140" size="240 20" shader="panel" toddler_shader="button" toddler_size="20 20"
        toddler_max_position="220 0" increase_button_shader="button" increase_button_position="250 0"
        increase_button_size="20 20" decrease_button_shader="button" decrease_button_position="-30 0"
        decrease_button_size="20 20" height="2"/>)");
    // The cast is unchecked and holds only as long as "volume" is described as a slider.
    Nerovane::GUISlider& volume =
        *static_cast<GUITools::GUISliderControl*>(screen->GetControl("screen/volume"))->GetSlider();
    // Slider and scroll are set directly on the engine objects, before the frames below, so that
    // the final picture shows them away from their starting position.
    volume.positions = 5;
    volume.value = 3;
    Nerovane::GUIScroll& list = *screen->GetScrollControl("screen/list")->GetScroll();
    list.positions = 10;
    list.value = 7;
    // The centre of the check box: 200 + 40 / 2 and 350 + 40 / 2. Press and release go into
    // separate frames so that the engine sees a full click.
    MouseTo(220, 370);
    Frame(*screen);
    MouseButton(true);
    Frame(*screen);
    MouseButton(false);
    Frame(*screen);
    // One character per frame. The edit box is never clicked, yet the typed text is expected to
    // reach it.
    for (const char c : std::string("Ann"))
    {
        Schedule(Platform::InputEvent::Typed(static_cast<std::uint8_t>(c)));
        Frame(*screen);
    }
    // The mouse ends on the centre of the "ok" button, so the last frame draws it in its hover
    // state and the check box without the mouse over it.
    MouseTo(260, 440);
    Frame(*screen);
    EXPECT_TRUE(screen->GetCheckBoxControl("screen/sound")->GetCheckBox()->checked);
    EXPECT_EQ(screen->GetButtonControl("screen/ok")->GetButton()->GetState(), Nerovane::kButtonHover);
    EXPECT_EQ(screen->GetEditBoxControl("screen/name")->GetEditBox()->GetText(), L"Ann");
    EXPECT_TRUE(TestSupport::MatchesReference("tools", "described_dialog", Drawn(), 2));
}

} // namespace
