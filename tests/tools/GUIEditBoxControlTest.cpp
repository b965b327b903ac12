// Described edit boxes: typed text within the described limits, fonts by
// name, the caret character, settings reaching the engine box at the next
// update, and a body that never plays show frames.
#include "tools/GUIEditBoxControl.h"

#include "DescribedWindowFixture.h"
#include "TestFontFixture.h"

#include "gui/GUIEditBox.h"
#include "platform/InputEvent.h"
#include "render/AnimationControl.h"
#include "tools/GUIWindowBase.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using GUITools::GUIEditBoxControl;
using GUITools::GUIWindowBase;

// Box and Type dereference screen, which stays null until Screen has run, so a test calls Screen
// first.
class EditBoxControls : public TestSupport::DescribedWindows
{
protected:
    EditBoxControls()
    {
        TestSupport::WriteTestFonts(temp);
        Model("panel", TestSupport::GrowingPanelModel(5));
    }

    // Wraps the body in an 800 by 600 window, then builds and shows it. One frame has already run
    // when it returns, so described settings have had an update to reach the engine boxes.
    void Screen(const std::string& body)
    {
        Describe("screen.xml", "<window name=\"screen\" size=\"800 600\">" + body + "</window>");
        Start();
        screen = Build("screen");
        screen->Show(true);
        Frame(*screen);
    }
    GUIEditBoxControl& Box(const std::string& name) const { return *screen->GetEditBoxControl("screen/" + name); }
    // Gives each character a frame of its own: it is scheduled for the backend's current frame,
    // then the window is run once, so the box handles the characters in order.
    void Type(const std::string& text)
    {
        for (const char c : text)
        {
            session.Backend().Schedule(session.Backend().Frame(), Platform::InputEvent::Typed(static_cast<std::uint8_t>(c)));
            Frame(*screen);
        }
    }

    // Declared in the derived class, so the window is destroyed before the session it was built
    // in.
    std::unique_ptr<GUIWindowBase> screen;
};

TEST_F(EditBoxControls, DescribedSettingsReachTheEngineBox)
{
    Screen(R"(<edit_box name="name" font="plain" max_character_count="4" font_color="1 0 0 1" text_offset="2 3"/>
              <edit_box name="blank" font="nope" cursor_character=""/>
              <edit_box name="plain"/>)");
    Frame(*screen);
    const Nerovane::GUIEditBox& name = *Box("name").GetEditBox();
    EXPECT_EQ(Box("name").GetFontIndex(), 0);
    EXPECT_NE(name.GetFont(), nullptr);
    EXPECT_EQ(name.GetMaximumCharacters(), 4);
    EXPECT_EQ(name.textColour.g, 0.0f);
    EXPECT_EQ(name.textOffset, (std::pair<float, float>{2.0f, 3.0f}));
    EXPECT_EQ(name.GetCaretString(), L"_");

    const Nerovane::GUIEditBox& blank = *Box("blank").GetEditBox();
    EXPECT_EQ(Box("blank").GetFontIndex(), -1);
    EXPECT_EQ(blank.GetFontId(), -1);
    EXPECT_EQ(blank.GetFont(), nullptr);
    EXPECT_EQ(blank.GetCaretString(), L" ");
    EXPECT_EQ(Box("plain").GetEditBox()->GetCaretString(), L"_");
    EXPECT_EQ(Box("plain").GetEditBox()->GetMaximumCharacters(), 255);
    // The edit box gives no size, and its visible width comes out as the window's 800.
    EXPECT_EQ(Box("plain").GetEditBox()->GetVisibleWidth(), 800.0f);
}

TEST_F(EditBoxControls, TypedTextKeepsToTheLimitsAndChangesReachTheBoxAtTheNextUpdate)
{
    Screen(R"(<edit_box name="name" font="plain" size="400 30" max_character_count="4"/>)");
    GUIEditBoxControl& control = Box("name");
    // With a limit of 4, "e" and "f" are dropped and the first four characters stay.
    Type("abcdef");
    EXPECT_EQ(control.GetEditBox()->GetText(), L"abcd");

    control.maxCharacterCount = 2;
    control.SetCursorCharacter(L'|');
    control.SetFont("other");
    EXPECT_EQ(control.GetEditBox()->GetMaximumCharacters(), 4); // not before the update
    Frame(*screen);
    const Nerovane::GUIEditBox& box = *control.GetEditBox();
    EXPECT_EQ(box.GetMaximumCharacters(), 2);
    EXPECT_EQ(box.GetCaretString(), L"|");
    // SetFont takes a name and the engine box gets its index: "plain" is 0, "other" is 1.
    EXPECT_EQ(box.GetFontId(), 1);
    // Lowering the limit from 4 to 2 does not cut text that is already in the box; it only holds
    // back further typing.
    EXPECT_EQ(box.GetText(), L"abcd");
    EXPECT_LE(box.GetFirstVisible(), box.GetCaret());
    EXPECT_LE(box.GetCaret(), 4);
    // One character leaves room for one more under the limit of 2: "y" is taken, "z" is refused.
    control.GetEditBox()->SetText(L"x");
    Type("yz");
    EXPECT_EQ(box.GetText(), L"xy");
}

TEST_F(EditBoxControls, TheBodyNeverPlaysShowFrames)
{
    Screen(R"(<edit_box name="box" model="panel" model_start_frame="1" model_end_frame="4"/>)");
    Frames(*screen, 15);
    EXPECT_EQ(Box("box").GetBodyAnimation(), nullptr);
    EXPECT_FALSE(Box("box").GetWindow()->GetQuad()->GetAnimation()->playing);
    // A show animation that had run to its end would also have stopped playing, so the frame is
    // checked too: it must not be the end frame, 4.
    EXPECT_NE(Box("box").GetWindow()->GetQuad()->GetAnimation()->frame, 4u);
}

} // namespace
