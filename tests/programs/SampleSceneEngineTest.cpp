// The engine under the host's sample scene, in process: a control's hover
// follows the same frame's pointer, the console shows each log line once and
// keeps what is typed into it from the scene, GUI sounds start in the refresh pass after
// the draw, the scene plays on silently when sounds cannot be made, and a full
// screen on a 16:9 desktop shows the bars beside the 4:3 picture.
#include "SampleScene.h"

#include "audio/Sound.h"
#include "audio/SoundManager.h"
#include "core/Config.h"
#include "core/MessageManager.h"
#include "core/TimerManager.h"
#include "core/Window.h"
#include "engine/Engine.h"
#include "gui/Console.h"
#include "gui/GUIButton.h"
#include "gui/GUIEditBox.h"
#include "gui/GUIManager.h"
#include "input/Controls.h"
#include "platform/FailureInjection.h"
#include "platform/PathTranslation.h"
#include "platform/win32/DInput.h"
#include "support/HeadlessSession.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

/// Client point of the scene's button in an 800 x 600 window.
constexpr POINT kOverButton{100, 126};
constexpr POINT kAway{600, 500};

class SampleSceneEngine : public ::testing::Test
{
protected:
    void Start(const std::string& ini, const char* failingCall = nullptr)
    {
        Platform::HeadlessConfig config;
        config.desktop.mode = {1920, 1080, 32, 60};
        headless = std::make_unique<Testing::HeadlessSession>(config);
        if (failingCall != nullptr)
            Platform::FailureInjection::Arm(failingCall);
        temp.Write("Nerovane.ini", ini);
        Nerovane::EngineParameters parameters;
        parameters.baseFolder = Platform::ToDrivePath(NEROVANE_BINARY_DIR);
        parameters.configFolder = temp.DrivePath();
        engine = std::make_unique<Nerovane::Engine>(parameters);
        scene = std::make_unique<Host::SampleScene>();
    }

    void Frame(POINT pointer)
    {
        SetCursorPos(pointer.x, pointer.y);
        engine->Update();
        scene->Update();
        engine->EndFrame();
    }

    /// One turn of the host's loop: `events` arrive, every waiting message is handled, then the frame runs.
    void Play(const std::vector<Platform::InputEvent>& events = {})
    {
        for (const Platform::InputEvent& event : events)
            headless->Session().Deliver(event);
        headless->RunMessages();
        Frame(kAway);
    }

    /// The console as the host makes it.
    std::unique_ptr<Nerovane::Console> MakeConsole() const
    {
        const Nerovane::ConsoleServices services{*Nerovane::GUIManager::Get(),   *Nerovane::Config::Get(),
                                                 *Nerovane::Controls::Get(),     Nerovane::Window::Get()->GetKeyEvent(),
                                                 *Nerovane::TimerManager::Get(), Nerovane::MessageManager::Get()};
        auto console = std::make_unique<Nerovane::Console>(
            services, Nerovane::ShaderDescriptor("ui\\console\\console.jpg", "32bit"), engine->GetTitle(),
            Host::SampleScene::kConsoleFontId, "~", 0.95f, 308.0f, 1000.0f);
        Nerovane::Console::Publish(console.get());
        return console;
    }

    Nerovane::GUIButton& Button() const { return *Nerovane::GUIManager::Get()->GetButtons().GetSlots().front(); }

    void TearDown() override
    {
        scene.reset();
        engine.reset();
        headless.reset();
    }

    const TestSupport::TempFolder temp;
    std::unique_ptr<Testing::HeadlessSession> headless;
    std::unique_ptr<Nerovane::Engine> engine;
    std::unique_ptr<Host::SampleScene> scene;
};

const char* const kWindowed = "v_mode 800x600x32\r\nv_fullscreen 0\r\n";

TEST_F(SampleSceneEngine, HoverFollowsTheSameFramesPointer)
{
    Start(kWindowed);
    Frame(kAway);
    SetCursorPos(kOverButton.x, kOverButton.y);
    engine->Update();
    EXPECT_EQ(Button().GetState(), Nerovane::kButtonHover) << "read by the game in the frame the pointer arrived";
    scene->Update();
    engine->EndFrame();
    SetCursorPos(kAway.x, kAway.y);
    engine->Update();
    EXPECT_EQ(Button().GetState(), Nerovane::kButtonNormal);
    engine->EndFrame();
}

/// How many times the console's output holds `line` as a whole line.
int TimesShown(const Nerovane::Console& console, const std::wstring& line)
{
    int times = 0;
    std::wstring current;
    for (const Nerovane::OutputSegment& segment : console.GetSegments())
    {
        current += segment.text;
        if (!segment.endsLine)
            continue;
        // A line's last segment carries its line break.
        times += current == line + L"\n" ? 1 : 0;
        current.clear();
    }
    return times;
}

TEST_F(SampleSceneEngine, ConsoleShowsEachLogLineOnceLoggedOpenOrClosed)
{
    Start(kWindowed);
    const auto owned = MakeConsole();
    Nerovane::Console& console = *owned;
    Nerovane::MessageManager::Get()->LogMessage("logged while closed");
    Frame(kAway);
    Frame(kAway);
    console.Open();
    for (int frame = 0; frame < 3; ++frame)
        Frame(kAway);
    Nerovane::MessageManager::Get()->LogMessage("logged while open");
    for (int frame = 0; frame < 3; ++frame)
        Frame(kAway);
    EXPECT_EQ(TimesShown(console, L"logged while closed"), 1);
    EXPECT_EQ(TimesShown(console, L"logged while open"), 1);
    EXPECT_EQ(TimesShown(console, L"Sample scene ready"), 1) << "logged before the console existed";
    scene.reset();
}

/// A key typed as a keyboard sends it: down with its character, then up, all before one frame.
std::vector<Platform::InputEvent> Typing(const std::string& text)
{
    std::vector<Platform::InputEvent> events;
    for (const char c : text)
    {
        const bool toggle = c == '`';
        const auto key = static_cast<std::uint8_t>(toggle ? 0xC0 : c - 'a' + 'A');
        const std::uint8_t scanCode = toggle ? DIK_GRAVE : 0;
        events.push_back(Platform::InputEvent::Key(true, key, scanCode, static_cast<std::uint8_t>(c)));
        events.push_back(Platform::InputEvent::Key(false, key, scanCode));
    }
    return events;
}

TEST_F(SampleSceneEngine, KeysTypedIntoTheConsoleLeaveTheScenesEditBoxAlone)
{
    Start(kWindowed);
    const auto console = MakeConsole();
    Nerovane::GUIEditBox& sceneBox = *Nerovane::GUIManager::Get()->GetEditBoxes().GetSlots().front();
    ASSERT_NE(&sceneBox, console->GetEditBox());
    Play();
    Play(Typing("`"));
    Play(Typing("ab"));
    for (int frame = 0; frame < 10; ++frame)
        Play();
    EXPECT_EQ(console->GetEditBox()->GetText(), L"ab");
    Play(Typing("`"));
    for (int frame = 0; frame < 60 && console->GetState() != Nerovane::kConsoleClosed; ++frame)
        Play();
    ASSERT_EQ(console->GetState(), Nerovane::kConsoleClosed);
    Play(Typing("c"));
    Play();
    EXPECT_EQ(sceneBox.GetText(), L"c") << "only what was typed with the console closed";
    scene.reset();
}

TEST_F(SampleSceneEngine, GuiSoundsStartInTheRefreshPassAfterTheDraw)
{
    Start(kWindowed);
    Frame(kAway);
    Nerovane::SoundManager& sounds = *Nerovane::SoundManager::Get();
    // The button's select sound is the first sound the scene made.
    Nerovane::Sound& select = *sounds.GetSoundAt(sounds.GetActiveIndices().front());
    ASSERT_EQ(select.GetName(), "sounds\\hover.wav");
    SetCursorPos(kOverButton.x, kOverButton.y);
    engine->Update();
    scene->Update();
    EXPECT_NE(select.GetState(), Nerovane::SoundState::Playing) << "queued by the input pass, not started";
    bool playingWhenDrawn = true;
    engine->SetBeforePresent([&] { playingWhenDrawn = select.GetState() == Nerovane::SoundState::Playing; });
    engine->EndFrame();
    engine->SetBeforePresent(nullptr);
    EXPECT_TRUE(playingWhenDrawn);
}

TEST_F(SampleSceneEngine, PlaysOnSilentlyWhenSoundsCannotBeMade)
{
    for (const char* failing : {"DirectSoundCreate", "IDirectSound::CreateSoundBuffer"})
    {
        SCOPED_TRACE(failing);
        Start(kWindowed, failing);
        for (int frame = 0; frame < 4; ++frame)
            Frame(frame % 2 == 0 ? kOverButton : kAway);
        EXPECT_FALSE(headless->Backend().LastFrames().empty());
        TearDown();
    }
}

TEST_F(SampleSceneEngine, FullScreenOnAWideDesktopShowsTheBars)
{
    Start("v_mode 800x600x32\r\nv_fullscreen 1\r\n");
    Frame(kAway);
    Frame(kAway);
    const Platform::CapturedFrame& frame = headless->Backend().LastFrames().back();
    // The 800 x 600 mode fills the wide screen: the 4:3 picture takes its middle 600 columns.
    ASSERT_EQ(frame.width, 800u);
    ASSERT_EQ(frame.height, 600u);
    const auto pixel = [&](std::uint32_t x, std::uint32_t y) {
        const std::uint8_t* p = &frame.pixels[(std::size_t(y) * frame.width + x) * 4];
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
    };
    for (const std::uint32_t x : {0u, 50u, 99u, 700u, 799u})
        EXPECT_EQ(pixel(x, 580), 0u) << x;
    for (const std::uint32_t x : {100u, 400u, 699u})
        EXPECT_NE(pixel(x, 580), 0u) << x << ": the scene's background";
}

} // namespace
