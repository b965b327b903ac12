// A story character's poses at 60 frames a second: which window wears which pose, the wait and the fade of
// each kind of change read frame by frame from both windows, and changes that must not restart a fade. The
// expected progress is accumulated from the engine's own frame steps, as floats, the way the window keeps it.
#include "game/screens/GUICharacterWindow.h"

#include "StoryFixture.h"

#include "gui/GUIWindow.h"
#include "render/ShaderUser.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

using Pastrino::GUICharacterWindow;

class CharacterPoses : public TestSupport::StoryScreens
{
protected:
    CharacterPoses() { StartStory(); }

    std::unique_ptr<GUICharacterWindow> Character(const std::string& name = "owner")
    {
        auto character = std::make_unique<GUICharacterWindow>(keeper.get(), nullptr, name);
        updates.emplace_back([made = character.get()] { made->Update(); });
        return character;
    }

    /// The texture files a window's quad draws, to tell the poses apart.
    static std::vector<std::string> Files(const Nerovane::GUIWindow& window)
    {
        std::vector<std::string> names;
        window.GetQuad()->GetMaterial()->GetStageFileNames(0, names);
        return names;
    }
    std::vector<std::string> PoseFiles(const std::string& pose) const
    {
        std::vector<std::string> names;
        keeper->GetShaderUser("ui/characters/" + pose)->GetStageFileNames(0, names);
        return names;
    }
};

struct PoseChange
{
    const char* name;
    const char* before;
    const char* after;
    float start;
    float speed;
    /// Which window fades in and which out: 'f' front, 'b' back, '-' none.
    char in;
    char out;
    /// The pose each fading window wears.
    const char* inPose;
    const char* outPose;
};

TEST_F(CharacterPoses, EachKindOfChangeWaitsAndFadesOnItsOwnClockToTheFrame)
{
    const PoseChange cases[] = {
        {"change", "owner_hello", "owner_look", -0.2f, 1.2f, 'b', 'f', "owner_look", "owner_hello"},
        {"clear", "owner_hello", "", 0.0f, 1.5f, '-', 'b', "", "owner_hello"},
        {"first", "", "owner_hello", -0.5f, 1.2f, 'b', '-', "owner_hello", ""},
    };
    for (const PoseChange& change : cases)
    {
        SCOPED_TRACE(change.name);
        updates.clear();
        const std::unique_ptr<GUICharacterWindow> character = Character();
        character->SetPose(change.before);
        Frames(120);
        character->SetPose(change.after);
        EXPECT_EQ(character->GetPose(), change.after);
        Nerovane::GUIWindow& front = *character->GetFrontWindow();
        Nerovane::GUIWindow& back = *character->GetBackWindow();
        const auto pick = [&](char which) { return which == 'f' ? &front : which == 'b' ? &back : nullptr; };
        Nerovane::GUIWindow* in = pick(change.in);
        Nerovane::GUIWindow* out = pick(change.out);
        if (in != nullptr)
        {
            EXPECT_EQ(Files(*in), PoseFiles(change.inPose));
        }
        if (out != nullptr)
        {
            EXPECT_EQ(Files(*out), PoseFiles(change.outPose));
        }
        // The window neither fading in nor out is hidden from the start.
        for (Nerovane::GUIWindow* window : {&front, &back})
        {
            if (window != in && window != out)
            {
                EXPECT_FALSE(window->IsVisible());
            }
        }

        float progress = change.start;
        int hiddenAt = 0;
        for (int f = 1; f <= 100; ++f)
        {
            Frame();
            const bool running = progress < 1.0f;
            if (running)
                progress += FrameTime() * change.speed;
            const float shown = std::clamp(progress, 0.0f, 1.0f);
            if (in != nullptr)
            {
                EXPECT_FLOAT_EQ(in->GetAlpha(), shown) << f;
                EXPECT_TRUE(in->IsVisible()) << f;
            }
            if (out == nullptr)
                continue;
            EXPECT_FLOAT_EQ(out->GetAlpha(), 1.0f - shown) << f;
            EXPECT_EQ(out->IsVisible(), progress < 1.0f) << f;
            if (running && progress >= 1.0f)
                hiddenAt = f;
        }
        // The times the screens are built around: a change is over after 1 s, a first pose after 1.25 s and a
        // clearing after 2/3 s, each to within the frame in which the float sum reaches 1.
        if (out != nullptr)
        {
            EXPECT_NEAR(hiddenAt / 60.0, (1.0 - change.start) / change.speed, 1.0 / 60.0);
        }
    }
}

TEST_F(CharacterPoses, ChangesThatMustNotRestartAFade)
{
    const std::unique_ptr<GUICharacterWindow> character = Character();
    Nerovane::GUIWindow& front = *character->GetFrontWindow();
    Nerovane::GUIWindow& back = *character->GetBackWindow();

    // Clearing a character without a pose leaves both windows hidden.
    character->SetPose("");
    Frames(3);
    EXPECT_FALSE(front.IsVisible());
    EXPECT_FALSE(back.IsVisible());

    // The same pose again while it fades in: the fade goes on where it was.
    character->SetPose("owner_hello");
    Frames(45);
    const float halfWay = back.GetAlpha();
    ASSERT_GT(halfWay, 0.0f);
    character->SetPose("owner_hello");
    Frame();
    EXPECT_GT(back.GetAlpha(), halfWay);

    // A change in the middle of a change starts from the pose last set, shown fully in front.
    character->SetPose("owner_look");
    Frames(30);
    ASSERT_GT(back.GetAlpha(), 0.0f);
    character->SetPose("owner_hello");
    EXPECT_EQ(Files(front), PoseFiles("owner_look"));
    EXPECT_EQ(Files(back), PoseFiles("owner_hello"));
    EXPECT_FLOAT_EQ(front.GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(back.GetAlpha(), 0.0f);
    EXPECT_TRUE(front.IsVisible());
    EXPECT_TRUE(back.IsVisible());
}

TEST_F(CharacterPoses, MissingResourcesFallBackAndTheWindowsGoWithTheCharacter)
{
    const std::int32_t before = WindowCount();
    {
        TestSupport::CapturedLog log;
        const std::unique_ptr<GUICharacterWindow> character = Character("nobody");
        character->SetPose("nothing");
        Frames(80);
        EXPECT_TRUE(log.Contains("There is no \"ui/characters/nobody\" resource")) << log.Text();
        EXPECT_TRUE(log.Contains("There is no \"ui/characters/nothing\" resource")) << log.Text();
        EXPECT_FLOAT_EQ(character->GetBackWindow()->GetAlpha(), 1.0f);
        EXPECT_EQ(WindowCount(), before + 2);
        updates.clear();
    }
    EXPECT_EQ(WindowCount(), before);
}

} // namespace
