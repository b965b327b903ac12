// The logos at start-up, in process over fixture pictures made by the JPEG writer: which logos show, in which
// order and for how long, the maker's jingle, the answer once none is left, a picture that is no picture, and
// what Hide leaves behind.
#include "game/screens/GUILogosWindow.h"

#include "MenuWindowFixture.h"

#include "gui/GUIModel.h"
#include "gui/GUIWindow.h"
#include "support/CafeFixture.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace
{

using Pastrino::GUILogosWindow;

constexpr std::uint32_t kMaker = 9;
/// 3 s of 40 ms frames: two opaque seconds and one of fading.
constexpr int kFramesPerLogo = 75;

struct LogoCase
{
    const char* name;
    std::vector<std::uint32_t> present;
    /// Slots whose file holds no picture.
    std::vector<std::uint32_t> broken;
};

/// One frame: the slot of the logo on top when its update began (-1: none), that logo's alpha after it,
/// whether the jingle started and the window's result.
struct Seen
{
    int slot = -1;
    float alpha = 0.0f;
    bool jingle = false;
    GameFramework::WindowResultCode result = 0;
};

class LogosWindow : public TestSupport::MenuWindows, public testing::WithParamInterface<LogoCase>
{
protected:
    /// The engine with the jingle as effect 0 and the logos of `present` (a grey shade per slot).
    void StartWith(const std::vector<std::uint32_t>& present, const std::vector<std::uint32_t>& broken = {})
    {
        for (const std::uint32_t slot : present)
            TestSupport::CafeFixture::WriteBigLogo(temp.Path() / "data", slot,
                                                   {static_cast<std::uint8_t>(20 * slot), 90, 200});
        for (const std::uint32_t slot : broken)
            temp.Write("data/" + Slash(GUILogosWindow::LogoPath(slot)), "no picture at all");
        const std::vector<std::int16_t> tone(2205, 8000);
        TestSupport::WriteBytes(temp.Path() / "data", "audio/menu/vantor_logo.wav",
                   Formats::WriteWav(Formats::PcmWav16(tone, 1, 22050)));
        StartMenus();
        audio->LoadSound(GUILogosWindow::kJingleSound, GameFramework::GameAudio::MakeSoundPath("vantor_logo", "menu"),
                         false, 1, true);
        log.emplace();
        logos = std::make_unique<GUILogosWindow>(audio.get());
        screens.push_back(logos.get());
        // Made in slot order.
        slots.assign(present.begin(), present.end());
        slots.insert(slots.end(), broken.begin(), broken.end());
        std::sort(slots.begin(), slots.end());
    }

    static std::string Slash(std::string path)
    {
        for (char& c : path)
            if (c == '\\')
                c = '/';
        return path;
    }
    static std::size_t ErrorCount(const TestSupport::CapturedLog& log)
    {
        std::size_t count = 0;
        for (const auto& entry : log.log.messages)
            count += entry->level == Nerovane::LevelError;
        return count;
    }

    /// Frames until the window answers (at most `limit`), noting each.
    std::vector<Seen> RunUntilAnswered(int limit)
    {
        std::vector<Seen> seen;
        float jingleStart = JingleStart();
        while (static_cast<int>(seen.size()) < limit)
        {
            Seen now;
            const Nerovane::GUIWindow* top = nullptr;
            for (std::size_t i = 0; i < logos->GetLogos().size() && top == nullptr; ++i)
                if (logos->GetLogos()[i]->IsVisible())
                {
                    top = logos->GetLogos()[i].get();
                    now.slot = static_cast<int>(slots[i]);
                }
            Frame();
            now.alpha = top != nullptr ? top->GetAlpha() : 0.0f;
            now.result = logos->result;
            now.jingle = JingleStart() != jingleStart;
            jingleStart = JingleStart();
            seen.push_back(now);
            if (now.result == 1)
                break;
        }
        return seen;
    }
    float JingleStart() const
    {
        for (const auto& sound : audio->GetSounds())
            if (sound->id == GUILogosWindow::kJingleSound)
                return sound->lastStart;
        return GameFramework::SoundInstance::kNeverStarted;
    }

    ~LogosWindow() override
    {
        screens.clear();
        logos.reset();
    }

    /// From the logos' construction on.
    std::optional<TestSupport::CapturedLog> log;
    std::unique_ptr<GUILogosWindow> logos;
    /// The slot of each logo made.
    std::vector<std::uint32_t> slots;
};

TEST_P(LogosWindow, ShowEachLogoTwoSecondsThenFadeItOverOneInSlotOrderWithTheJingleOnlyForTheMaker)
{
    const LogoCase& wanted = GetParam();
    StartWith(wanted.present, wanted.broken);
    const std::vector<std::uint32_t> expectedOrder = slots;
    ASSERT_EQ(logos->GetLogos().size(), expectedOrder.size());

    // Shown but not started: the first logo stands still.
    Frames(3);
    EXPECT_EQ(logos->result, 0);
    logos->Show(1);
    const std::vector<Seen> seen = RunUntilAnswered(1000);

    // The frames whose update each logo began on top.
    std::vector<std::uint32_t> order;
    std::vector<int> firstFrame;
    for (std::size_t frame = 0; frame < seen.size(); ++frame)
        if (seen[frame].slot >= 0 && (order.empty() || static_cast<int>(order.back()) != seen[frame].slot))
        {
            order.push_back(static_cast<std::uint32_t>(seen[frame].slot));
            firstFrame.push_back(static_cast<int>(frame));
        }
    EXPECT_EQ(order, expectedOrder);
    firstFrame.push_back(static_cast<int>(seen.size()) - 1);
    for (std::size_t i = 0; i + 1 < firstFrame.size(); ++i)
    {
        const int start = firstFrame[i];
        EXPECT_NEAR(firstFrame[i + 1] - start, kFramesPerLogo, 1) << "logo " << order[i];
        // Opaque for two seconds (50 frames), half faded at 2.5 s (after 62 or 63).
        EXPECT_EQ(seen[static_cast<std::size_t>(start + 49)].alpha, 1.0f) << "logo " << order[i];
        EXPECT_NEAR(seen[static_cast<std::size_t>(start + 61)].alpha, 0.52f, 0.001f) << "logo " << order[i];
        EXPECT_NEAR(seen[static_cast<std::size_t>(start + 62)].alpha, 0.48f, 0.001f) << "logo " << order[i];
        EXPECT_GT(seen[static_cast<std::size_t>(start + 73)].alpha, 0.0f) << "logo " << order[i];
    }

    // The jingle once, in the maker's first frame.
    std::vector<int> jingles;
    for (std::size_t frame = 0; frame < seen.size(); ++frame)
        if (seen[frame].jingle)
            jingles.push_back(static_cast<int>(frame));
    const bool withMaker = std::find(order.begin(), order.end(), kMaker) != order.end();
    EXPECT_EQ(jingles, withMaker ? std::vector<int>{firstFrame[order.size() - 1]} : std::vector<int>{});

    // The answer comes at the first update without a logo, and stays until the handler hides the window.
    EXPECT_EQ(seen.back().result, 1);
    EXPECT_EQ(seen.back().slot, -1);
    EXPECT_EQ(seen[seen.size() - 2].result, 0);
    Frames(2);
    EXPECT_EQ(logos->result, 1);
    // A file that is no picture is the engine's to report; the fallback texture shows for the logo's time.
    EXPECT_EQ(ErrorCount(*log) == 0, wanted.broken.empty());
    for (const std::uint32_t slot : wanted.broken)
        EXPECT_TRUE(log->Contains(std::to_string(slot) + "_logo_big.jpg")) << slot;
}

INSTANTIATE_TEST_SUITE_P(, LogosWindow,
                         testing::Values(LogoCase{"MakerOnly", {kMaker}, {}},
                                         LogoCase{"PublishersZeroAndThreeThenTheMaker", {0, 3, kMaker}, {}},
                                         LogoCase{"APublisherWithoutMaker", {1}, {}},
                                         LogoCase{"AFileThatIsNoPicture", {kMaker}, {2}}),
                         [](const testing::TestParamInfo<LogoCase>& info) { return info.param.name; });

TEST_F(LogosWindow, WithoutAnyLogoAnswersAtTheFirstUpdateAfterShow)
{
    StartWith({});
    EXPECT_TRUE(logos->GetLogos().empty());
    Frame();
    EXPECT_EQ(logos->result, 0);
    logos->Show(1);
    Frame();
    EXPECT_EQ(logos->result, 1);
}

TEST_F(LogosWindow, LayEarlierLogosInFrontAndShowOnlyThePictureOfTheTexture)
{
    StartWith({0, 3, kMaker});
    const auto& made = logos->GetLogos();
    ASSERT_EQ(made.size(), 3u);
    EXPECT_LT(made[0]->GetZ(), made[1]->GetZ());
    EXPECT_LT(made[1]->GetZ(), made[2]->GetZ());
    // Publishers fill 800 x 600 of their 1024 x 1024 texture, the maker the lower 1024 x 768.
    const std::pair<float, float> expected[] = {{0.78125f, 0.5859375f}, {0.78125f, 0.5859375f}, {1.0f, 0.75f}};
    for (std::size_t i = 0; i < made.size(); ++i)
    {
        float maxU = 0.0f;
        float maxV = 0.0f;
        for (const Nerovane::GUIVertex& vertex : made[i]->GetQuad()->LockVertices())
        {
            maxU = std::max(maxU, vertex.u);
            maxV = std::max(maxV, vertex.v);
        }
        made[i]->GetQuad()->UnlockVertices();
        EXPECT_EQ(std::make_pair(maxU, maxV), expected[i]) << i;
    }
}

TEST_F(LogosWindow, HideDeletesTheLogosStillHeldAndTheWindowItsRoot)
{
    StartWith({0, kMaker});
    const std::int32_t before = WindowCount();
    logos->Show(1);
    Frame();
    logos->Hide();
    EXPECT_TRUE(logos->closed);
    EXPECT_FALSE(logos->IsStarted());
    EXPECT_TRUE(logos->GetLogos().empty());
    EXPECT_EQ(WindowCount(), before - 2);
    Frame();
    EXPECT_EQ(logos->result, 0);
    screens.clear();
    logos.reset();
    EXPECT_EQ(WindowCount(), before - 3);
}

} // namespace
