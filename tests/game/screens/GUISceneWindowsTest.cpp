// The meeting and mechanic scenes in process over small data (both descriptions, the speaker's and the girl's
// rectangles, their poses, the balloons of kinds 0, 2 and 3 and the eight lines), 40 ms frames: each scene's
// lines and poses as the player clicks through them, no line passing without a click, the result 1.2 s after
// the last balloon has gone, the balloons it never uses, and a second showing that starts again from line 1.
#include "MenuWindowFixture.h"

#include "game/screens/GUICharacterWindow.h"
#include "game/screens/GUISceneWindows.h"
#include "game/screens/GUITextBalloonWindow.h"
#include "game/screens/GameSounds.h"
#include "game/simulation/Profile.h"
#include "game/simulation/ProfileManager.h"
#include "gui/GUIWindow.h"
#include "platform/InputEvent.h"
#include "support/ResourceFixtures.h"
#include "tools/GUITextControl.h"
#include "tools/TestFontFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace
{

using Pastrino::GUISceneWindow;
using Pastrino::GUITextBalloonWindow;
using Pastrino::StoryScene;

// Serves both as the index into the game's effect table and as the id the sound is loaded under,
// so the file Open writes and the sound it loads stay the same one.
constexpr std::int32_t kBalloonEffect = 13;

// The title's text is a key such as "meeting/title", not the words shown: it is looked up in the
// text table that Open writes, so the two must agree.
std::string SceneDescription(const std::string& name, const std::string& titleKey)
{
    return "<window name=\"" + name +
           R"(" size="800 600"><window name="window" size="800 600" shader="white" fader="fade"/>
           <text_label name="title" position="250 530" size="300 44" font="common" text=")" +
           titleKey + R"(" fader="fade"/></window>)";
}

// Holds the scene by reference, so a copy of a case still refers to the window class's own static
// description. Expected poses are read from there, while the texts are listed separately.
struct SceneCase
{
    const char* name;
    const StoryScene& scene;
    /// The lines' texts in the fixture's table.
    std::array<const wchar_t*, 4> texts;
};

// The texts stand in speaking order: the speaker has the first and third, the girl the second and
// fourth. They must match the table written in Open.
const std::array<SceneCase, 2> kScenes{{
    {"meeting", Pastrino::GUIMeetingWindow::kScene, {L"M1", L"M2", L"M3", L"M4"}},
    {"mechanic", Pastrino::GUIMechanicWindow::kScene, {L"C1", L"C2", L"C3", L"C4"}},
}};

class SceneWindowTest : public TestSupport::MenuWindows, public testing::WithParamInterface<SceneCase>
{
protected:
    ~SceneWindowTest() override
    {
        // The list holds a bare pointer to the scene, so it is emptied before the scene is
        // destroyed. The scene was given a reference to the profile manager and therefore goes
        // before it.
        screens.clear();
        scene.reset();
        profiles.reset();
    }

    // Every data file is written before StartMenus. The sound, the profiles and the scene come
    // after it, since they use the audio player and the managers of the running menus.
    void Open()
    {
        Describe("meeting.xml", SceneDescription("window_meeting", "meeting/title"));
        Describe("mechanic.xml", SceneDescription("window_mechanic", "mechanic/title"));
        TestSupport::WriteTestFonts(temp, {"common", "common_2"});
        temp.Write("data/ui/texts/texts.xml", R"(<texts>
            <common><hit_mouse_button><en text="Click"/></hit_mouse_button></common>
            <meeting><title><en text="Day %DAY%"/></title>
              <owner_hello><en text="M1"/></owner_hello><girl_hello><en text="M2"/></girl_hello>
              <owner_how_fly><en text="M3"/></owner_how_fly><girl_how_fly><en text="M4"/></girl_how_fly></meeting>
            <mechanic><title><en text="Day %DAY%"/></title>
              <mechanic_hello><en text="C1"/></mechanic_hello><girl_hello><en text="C2"/></girl_hello>
              <mechanic_text_0><en text="C3"/></mechanic_text_0><girl_text_1><en text="C4"/></girl_text_1></mechanic>
            </texts>)");
        // The speaker stands on the right and the girl on the left, without overlapping. The three
        // balloon shapes share one rectangle below them.
        Rectangle("characters/main_menu_npc", {500.0f, 50.0f, 720.0f, 350.0f});
        Rectangle("characters/main_menu_girl", {80.0f, 50.0f, 300.0f, 350.0f});
        for (const char* suffix : {"_balloon_left_small", "_balloon_right_small", "_balloon_right_big"})
            Rectangle(std::string("characters/main_menu") + suffix, {100.0f, 380.0f, 300.0f, 480.0f});
        // Incremented before each use, so the six poses get the seeds 11 to 16, no two alike.
        std::uint32_t seed = 10;
        for (const char* pose : {"owner_hello", "owner_stand", "mechanic_hello", "mechanic_stand", "girl_hello",
                                 "girl_stand"})
            Picture(std::string("characters/") + pose, ++seed);
        const Pastrino::GameSoundEffect& effect = Pastrino::kGameSoundEffects.at(kBalloonEffect);
        // 2205 samples at 22050 Hz make a sound of 0.1 s.
        const std::vector<std::int16_t> tone(2205, 8000);
        TestSupport::WriteBytes(temp.Path() / "data", std::string("audio/") + effect.group + "/" + effect.name + ".wav",
                                Formats::WriteWav(Formats::PcmWav16(tone, 1, 22050)));
        StartMenus();
        audio->LoadSound(kBalloonEffect, GameFramework::GameAudio::MakeSoundPath(effect.name, effect.group), false, 1,
                         true);
        profiles = std::make_unique<Pastrino::ProfileManager>(temp.DrivePath() + "\\saves", audio.get());
        profiles->SetCurrent(profiles->AddProfile(L"Ann"));
        // The title counts the day about to be played: 4 days in the profile show as "Day 5".
        static_cast<Pastrino::Profile*>(profiles->GetCurrent())->SetDays(4);
        scene = std::make_unique<GUISceneWindow>(GetParam().scene, manager.get(), audio.get(), Data(), tools.get(),
                                                 nullptr, *profiles);
        screens.push_back(scene.get());
    }

    void Rectangle(const std::string& name, const TestSupport::Corners& corners)
    {
        // The corners are captured by value, so the callback does not depend on the caller's
        // argument staying alive. It ignores the key's number and gives the same corners each
        // time.
        Model(name, TestSupport::KeyFramedRectangle(1, [corners](std::uint32_t) { return corners; }));
    }

    /// A press now and its release in the next frame.
    void Click()
    {
        // This only schedules the two events; the caller has to run frames for them to arrive.
        session.Backend().Schedule(session.Backend().Frame(), Platform::InputEvent::Button(true, 0));
        session.Backend().Schedule(session.Backend().Frame() + 1, Platform::InputEvent::Button(false, 0));
    }
    /// Frames until `done`, at most `limit`; the frames it took.
    int FramesUntil(const std::function<bool()>& done, int limit = 200)
    {
        // The condition is tested before each frame, so 0 means it already held. A result equal to
        // the limit is treated as failure by ClickAway, even if the last frame met the condition.
        // The default of 200 frames is 8 s.
        int count = 0;
        while (!done() && count < limit)
        {
            Frame();
            ++count;
        }
        return count;
    }

    GUITextBalloonWindow& Balloon(std::size_t index) const { return scene->GetBalloon(index); }
    static std::wstring Said(const GUITextBalloonWindow& balloon)
    {
        // Only the first text is read; a balloon without texts gives an empty string instead of
        // reaching into an empty list.
        return balloon.GetTexts().empty() ? L"" : balloon.GetTexts().front()->GetText();
    }
    static bool HalfShown(const GUITextBalloonWindow& balloon)
    {
        // The activity test comes first, so the alpha of a balloon not in use is not taken into
        // account.
        return balloon.IsActive() && balloon.GetBalloonWindow()->GetAlpha() > GUITextBalloonWindow::kClickAlpha;
    }
    /// Clicks the balloon away once it is more than half shown; false when it never was.
    bool ClickAway(const GUITextBalloonWindow& balloon)
    {
        if (FramesUntil([&] { return HalfShown(balloon); }) >= 200)
            return false;
        Click();
        // Stops in the first frame that finds the balloon inactive, which lets the tests check
        // what the scene changed in that same frame.
        return FramesUntil([&] { return !balloon.IsActive(); }) < 200;
    }

    std::unique_ptr<Pastrino::ProfileManager> profiles;
    std::unique_ptr<GUISceneWindow> scene;
};

TEST_P(SceneWindowTest, FourLinesPassOnClicksAndTheSceneEndsOnceTheCharactersHaveGone)
{
    Open();
    const SceneCase& param = GetParam();
    scene->Show(29);
    EXPECT_EQ(scene->GetSpeaker().GetPose(), param.scene.speakerHello);
    EXPECT_EQ(scene->GetGirl().GetPose(), "girl_hello");
    // 75 frames of 40 ms are the 3 s in which no click is made.
    Frames(75);
    ASSERT_FALSE(scene->GetTitleControl()->GetLines().empty());
    EXPECT_EQ(scene->GetTitleControl()->GetLines().front().text, L"Day 5");
    // Three seconds without input: the first line stays up.
    const GUITextBalloonWindow& speaker = Balloon(GUISceneWindow::kSpeakerSmall);
    const GUITextBalloonWindow& girl = Balloon(GUISceneWindow::kGirlFirst);
    EXPECT_TRUE(speaker.IsActive() && speaker.IsAppearing());
    EXPECT_EQ(Said(speaker), param.texts[0]);
    EXPECT_FALSE(girl.IsActive());

    ASSERT_TRUE(ClickAway(speaker));
    EXPECT_EQ(Said(girl), param.texts[1]);
    // The poses belong to pairs of lines: the greeting pose lasts through the girl's answer and
    // changes only with the third line.
    EXPECT_EQ(scene->GetSpeaker().GetPose(), param.scene.speakerHello);
    ASSERT_TRUE(ClickAway(girl));
    EXPECT_EQ(Said(speaker), param.texts[2]);
    EXPECT_EQ(scene->GetSpeaker().GetPose(), param.scene.speakerStand);
    EXPECT_EQ(scene->GetGirl().GetPose(), "girl_stand");
    ASSERT_TRUE(ClickAway(speaker));
    EXPECT_EQ(Said(girl), param.texts[3]);
    ASSERT_TRUE(ClickAway(girl));
    // With the fourth line gone both characters lose their pose at once, but the result is still 0
    // because the closing delay has yet to run.
    EXPECT_EQ(scene->GetSpeaker().GetPose(), "");
    EXPECT_EQ(scene->GetGirl().GetPose(), "");
    EXPECT_EQ(scene->result, 0);

    // The end clock starts in the frame the last balloon went; its sum of 40 ms frames passes 1.2 s in the 30th.
    const int waited = FramesUntil([&] { return scene->result == GUISceneWindow::kClose; });
    // The count holds only because no frame runs between the last ClickAway and this wait; an
    // added frame would lower it.
    EXPECT_EQ(waited, 30);
    Frame();
    EXPECT_EQ(scene->result, GUISceneWindow::kClose) << "every frame until hidden";

    for (std::size_t unused : {GUISceneWindow::kSpeakerBig, GUISceneWindow::kGirlSecond})
        EXPECT_FALSE(Balloon(unused).GetBalloonWindow()->IsVisible()) << unused;
    scene->Hide();
    Frames(3);
    // Hiding also clears the result, so an earlier close is not reported again.
    EXPECT_EQ(scene->result, 0);
}

TEST_P(SceneWindowTest, ASecondShowingStartsAgainFromTheFirstLine)
{
    Open();
    scene->Show(29);
    // 40 frames are 1.6 s.
    Frames(40);
    ASSERT_TRUE(ClickAway(Balloon(GUISceneWindow::kSpeakerSmall)));
    const GUITextBalloonWindow& girl = Balloon(GUISceneWindow::kGirlFirst);
    ASSERT_TRUE(girl.IsActive());
    // Left in the middle of the girl's line.
    scene->Hide();
    Frames(30);
    scene->Show(29);
    // Checked before another frame runs, so Show itself must have put away the interrupted line.
    EXPECT_FALSE(girl.IsActive()) << "the line left in use goes at once";
    EXPECT_FALSE(girl.GetBalloonWindow()->IsVisible());
    Frames(40);
    EXPECT_EQ(scene->GetStep(), 1);
    EXPECT_EQ(Said(Balloon(GUISceneWindow::kSpeakerSmall)), GetParam().texts[0]);
    // A single text shows that the second showing replaced the earlier line instead of adding to
    // it.
    EXPECT_EQ(Balloon(GUISceneWindow::kSpeakerSmall).GetTexts().size(), 1U);
    EXPECT_FALSE(girl.IsActive());
    EXPECT_EQ(scene->GetSpeaker().GetPose(), GetParam().scene.speakerHello);
}

// Each case's name becomes the suffix of its tests, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Scenes, SceneWindowTest, testing::ValuesIn(kScenes),
                         [](const testing::TestParamInfo<SceneCase>& info) { return info.param.name; });

} // namespace
