/*
 * Starts whole engines inside the test process and checks them from outside: through the services'
 * static Get() pointers, the log, the settings file and the effect of delivered input. Services
 * live from the engine's constructor to its destructor, so many tests hold the engine in an inner
 * scope and look for null pointers after it. A frame is Update, which takes input and advances the
 * services, then EndFrame, which draws and ends states that last one frame. Armed failures, the
 * fake clock and ini files have to be set up before the engine is constructed.
 */
#include "engine/Engine.h"
#include "core/Config.h"
#include "core/Error.h"
#include "core/Window.h"
#include "support/HeadlessSession.h"
#include "core/MessageManager.h"
#include "core/FileManager.h"
#include "core/Random.h"
#include "support/TempFolder.h"
#include "platform/Clock.h"
#include "platform/FailureInjection.h"
#include "core/Error.h"
#include "gui/Console.h"
#include "gui/GUIManager.h"
#include "core/TimerManager.h"
#include "input/Controls.h"
#include "platform/Session.h"
#include "platform/win32/DInput.h"
#include "platform/win32/Ole32.h"
#include "audio/SoundManager.h"
#include "audio/SoundBufferManager.h"
#include "audio/SoundSystem.h"
#include "render/ModelManager.h"
#include "render/ParticleSystem.h"
#include "render/ParticleSystemManager.h"
#include "render/SpriteGroup.h"
#include "render/SpriteGroupManager.h"

#include <gtest/gtest.h>

#include <algorithm>

using Nerovane::Engine;
using Nerovane::EngineParameters;

// The version is split by 100: 1234 gives 12 and 34, and 5 gives 0 and a remainder padded to 05.
TEST(Engine, TitleShowsVersionAsMajorAndTwoDigitMinor)
{
    const struct
    {
        std::string title;
        int version;
        const char* expected;
    } cases[] = {
        {"", 5, "Nerovane 0.67"}, // an empty title forces version 67
        {"Game", 100, "Game 1.00"},
        {"Game", 5, "Game 0.05"},
        {"Game", 1234, "Game 12.34"},
    };
    for (const auto& c : cases)
    {
        EngineParameters parameters;
        parameters.title = c.title;
        parameters.version = c.version;
        const Engine engine(parameters);
        EXPECT_EQ(engine.GetTitle(), c.expected);
    }
}

// The services are found through process-wide pointers, so an engine that left one set would hand
// the next engine a dead object.
TEST(Engine, SecondEngineInOneProcessFindsNoStaleServices)
{
    {
        const Engine first{EngineParameters{}};
        EXPECT_NE(Nerovane::MessageManager::Get(), nullptr);
    }
    EXPECT_EQ(Nerovane::MessageManager::Get(), nullptr);
    const Engine second{EngineParameters{}};
    ASSERT_NE(Nerovane::MessageManager::Get(), nullptr);
    // The title of a default record, so the second engine's own message service is the one
    // published.
    EXPECT_EQ(Nerovane::MessageManager::Get()->title, "Nerovane");
}

TEST(Engine, FailedComInitialisationIsNotUndone)
{
    // Makes the next call fail. The engine is still expected to start, since COM is not treated as
    // vital.
    Platform::FailureInjection::Arm("CoInitialize", 1);
    {
        const Engine engine{EngineParameters{}};
    }
    // The failed initialisation was not balanced by an uninitialise: the next one is again the first.
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    // Balances the test's own successful call above, so later tests begin from the same state.
    CoUninitialize();
}

TEST(Engine, SeedsTheRandomSequenceFromTheTickCount)
{
    // Set before the engine exists, because the seed is taken while it starts.
    Platform::Clock::UseFake(16'666'667, 5'000'000'000);
    const Engine engine{EngineParameters{}};
    // The fake clock begins at 5'000'000'000 ns, which is 5000 ms, and the seed is one above that
    // tick count.
    EXPECT_EQ(Nerovane::GetRandomSeed(), 5001u);
    // The clock is shared by the whole process, so leaving the fake one in place would change the
    // tests that follow.
    Platform::Clock::UseReal();
}

TEST(Engine, CreatesTheFileManagerFromItsParameters)
{
    const TestSupport::TempFolder temp;
    temp.Write("Data/Notes.TXT", "loose");
    {
        EngineParameters parameters;
        parameters.baseFolder = temp.DrivePath();
        parameters.packRoot = "Data";
        const Engine engine(parameters);
        ASSERT_NE(Nerovane::FileManager::Get(), nullptr);
        EXPECT_EQ(Nerovane::FileManager::Get()->GetBaseFolder(), temp.DrivePath());
        // The name differs from the one on disk in letter case and in its separator, and the
        // lookup has to find it all the same.
        EXPECT_TRUE(Nerovane::FileManager::Get()->FileExists("data\\notes.txt"));
    }
    EXPECT_EQ(Nerovane::FileManager::Get(), nullptr);
}

TEST(Engine, InputServiceSeesAFrameAndEndsItsPressedState)
{
    Engine engine{EngineParameters{}};
    Nerovane::Controls* const controls = Nerovane::Controls::Get();
    ASSERT_NE(controls, nullptr);
    // Delivered before Update, which is where the input service picks up the frame's keys.
    Platform::Session::Get().Deliver(Platform::InputEvent::Key(true, 'P', DIK_P));
    engine.Update();
    // Pressed means the key went down in this frame, while down lasts until it is released.
    // EndFrame clears the first and leaves the second alone.
    EXPECT_TRUE(controls->IsKeyPressed("p"));
    engine.EndFrame();
    EXPECT_FALSE(controls->IsKeyPressed("p"));
    EXPECT_TRUE(controls->IsKeyDown("p"));
    // The session outlives this engine, so the key is released to keep it from being held down in
    // later tests.
    Platform::Session::Get().Deliver(Platform::InputEvent::Key(false, 'P', DIK_P));
}

TEST(Engine, PrintScreenInvokesTheScreenshotCommand)
{
    Engine engine{EngineParameters{}};
    Nerovane::Config& config = *Nerovane::Config::Get();
    // A quiet frame first, to show that the command is not invoked without the key.
    engine.Update();
    engine.EndFrame();
    EXPECT_TRUE(config.IsCommandIdle("sc_take_screenshot"));
    Platform::Session::Get().Deliver(Platform::InputEvent::Key(true, 0x2C, DIK_SYSRQ));
    // Press and release both arrive before a single Update, so the short tap has to be noticed
    // although the key is already up again.
    Platform::Session::Get().Deliver(Platform::InputEvent::Key(false, 0x2C, DIK_SYSRQ));
    engine.Update();
    engine.EndFrame();
    // Still invoked after EndFrame, so the command does not end with the frame that started it.
    EXPECT_FALSE(config.IsCommandIdle("sc_take_screenshot"));
}

TEST(Engine, MissingDirectInputEndsStartUpWithItsFatalLine)
{
    const TestSupport::TempFolder temp;
    EngineParameters parameters;
    parameters.logToFile = true;
    parameters.logFolder = temp.DrivePath();
    parameters.logName = "start";
    // The input service starts late, after the window and the renderer, so this failure leaves a
    // good deal to take down again.
    Platform::FailureInjection::Arm("DirectInputCreateEx", 1);
    try
    {
        const Engine engine{parameters};
        ADD_FAILURE() << "the engine started without DirectInput";
    }
    catch (const Nerovane::FatalError& error)
    {
        EXPECT_EQ(error.message, "Failed to create a DirectInput object");
    }
    // Everything created before the input service is gone, newest first, and its slot with it.
    EXPECT_EQ(Nerovane::Controls::Get(), nullptr);
    EXPECT_EQ(Nerovane::ModelManager::Get(), nullptr);
    EXPECT_EQ(Nerovane::Window::Get(), nullptr);
    EXPECT_EQ(Nerovane::Config::Get(), nullptr);
    EXPECT_EQ(Nerovane::FileManager::Get(), nullptr);
    EXPECT_EQ(Nerovane::MessageManager::Get(), nullptr);
    // Read once the engine is gone, so the log includes the lines written during the unwinding.
    const std::string log = temp.Read("start.html");
    const std::size_t renderer = log.find("Direct3D Subsystem destroying");
    const std::size_t window = log.find("Window destroying");
    const std::size_t end = log.find("Log end");
    // A missing line gives npos, the largest value, which could satisfy a less-than check below.
    // That is why each position is also tested on its own.
    ASSERT_NE(renderer, std::string::npos);
    ASSERT_NE(window, std::string::npos);
    EXPECT_LT(renderer, window);
    EXPECT_LT(window, end);
    EXPECT_NE(end, std::string::npos);
}

TEST(Engine, LoadsTheConfigurationAndSavesItOnExitOnlyWhenAsked)
{
    const TestSupport::TempFolder temp;
    temp.Write("Game.ini", "v_gamma 1.5\r\nv_mode 1024x768x16\r\n");
    EngineParameters parameters;
    parameters.configFolder = temp.DrivePath();
    parameters.configName = "Game";
    // The forced mode replaces the 1024x768x16 of the file, while the gamma still comes from the
    // file.
    parameters.forceVideoMode = true;
    parameters.videoMode = "640x480x32";
    {
        const Engine engine(parameters);
        Nerovane::Config* config = Nerovane::Config::Get();
        ASSERT_NE(config, nullptr);
        EXPECT_FLOAT_EQ(config->settings.gamma, 1.5f);
        EXPECT_EQ(config->settings.videoMode, "640x480x32");
        // Changes the value in memory only, which gives the first engine something it must not
        // save.
        config->ExecuteLine("v_gamma 0.5");
    }
    EXPECT_EQ(Nerovane::Config::Get(), nullptr);
    // Byte for byte what was written at the start: neither the new gamma nor the forced video mode
    // has reached the file.
    EXPECT_EQ(temp.Read("Game.ini"), "v_gamma 1.5\r\nv_mode 1024x768x16\r\n");

    parameters.saveConfigOnExit = true;
    {
        const Engine engine(parameters);
        Nerovane::Config::Get()->ExecuteLine("v_gamma 0.5");
    }
    // Saved floats have six decimals, so 0.5 comes back as 0.500000.
    EXPECT_NE(temp.Read("Game.ini").find("v_gamma 0.500000\r\n"), std::string::npos);
}

TEST(Engine, ExitIsLoggedAtEveryFrameEndOnceRequested)
{
    Engine engine{EngineParameters{}};
    Nerovane::Config& config = *Nerovane::Config::Get();
    // Counts the messages that are in the list at the moment of the call, so it depends on no
    // Update clearing them in between.
    const auto exits = [] {
        int count = 0;
        for (const auto& entry : Nerovane::MessageManager::Get()->messages)
            count += entry->text.find("Exiting...") != std::string::npos ? 1 : 0;
        return count;
    };
    engine.Update();
    engine.EndFrame();
    EXPECT_EQ(exits(), 0);
    EXPECT_TRUE(config.IsCommandIdle("exit"));
    engine.RequestExit();
    EXPECT_FALSE(config.IsCommandIdle("exit"));
    // Only EndFrame runs here, so earlier messages stay in the list and the count grows from 1 to
    // 2.
    for (int frame = 1; frame <= 2; ++frame)
    {
        engine.EndFrame();
        EXPECT_EQ(exits(), frame);
    }
    // Tracked variables change for one frame only.
    float tracked = 0.0f;
    // The configuration keeps the address of the local variable and writes the value there.
    config.RegisterVariable("2", "t_tracked", Nerovane::ConsoleVariableType::Float, false, &tracked, true);
    engine.Update();
    EXPECT_TRUE(config.IsChanged("t_tracked"));
    engine.EndFrame();
    EXPECT_FALSE(config.IsChanged("t_tracked"));
    // The local is declared after the engine and so is destroyed before it. Unregistering keeps
    // the configuration from holding a pointer to a variable that is gone.
    config.UnregisterVariable("t_tracked");
}

TEST(Engine, CreatesTheWindowFromTheConfiguredModeAndTitle)
{
    // Declared before the engine, so the desktop is still there while the engine shuts down.
    Testing::HeadlessSession headless;
    const TestSupport::TempFolder temp;
    temp.Write("Nerovane.ini", "v_mode 1024x768x16\r\n");
    EngineParameters parameters;
    parameters.configFolder = temp.DrivePath();
    Engine engine(parameters);
    const Nerovane::Window* window = Nerovane::Window::Get();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->width, 1024);
    EXPECT_EQ(window->height, 768);
    char title[64] = {};
    GetWindowTextA(window->handle, title, sizeof title);
    // The record gives no version of its own, and the window shows the same text as the engine's
    // title.
    EXPECT_STREQ(title, "Nerovane 0.67");

    // A close request from outside ends the frame loop through "exit".
    headless.Session().Deliver(Platform::InputEvent::Simple(Platform::InputEvent::Kind::Close));
    int frames = 0;
    MSG message{};
    // Messages are handled first and a frame runs only when none is waiting. The limit of ten
    // frames ends the loop if the close request has no effect.
    while (Nerovane::Config::Get()->IsCommandIdle("exit") && frames < 10)
    {
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        {
            DispatchMessageA(&message);
            continue;
        }
        engine.Update();
        engine.EndFrame();
        ++frames;
    }
    // The close message was dispatched on the first pass and the condition then failed, so no
    // frame was run.
    EXPECT_EQ(frames, 0);
    EXPECT_FALSE(Nerovane::Config::Get()->IsCommandIdle("exit"));
}

// Covers a negative size, a zero size and numbers too large for an int. After each failure the
// services must be gone, because the next start in the loop publishes its own.
TEST(Engine, BadWindowSizeFromTheIniIsFatalAndReleasesEverything)
{
    Testing::HeadlessSession headless;
    const TestSupport::TempFolder temp;
    EngineParameters parameters;
    parameters.configFolder = temp.DrivePath();
    for (const char* mode : {"v_mode -5x480x32", "v_mode 0x0x32", "v_mode 99999999999x99999999999x32"})
    {
        SCOPED_TRACE(mode);
        temp.Write("Nerovane.ini", mode);
        // A temporary is enough, since the constructor itself has to throw.
        EXPECT_THROW(Engine{parameters}, Nerovane::FatalError);
        EXPECT_EQ(Nerovane::Config::Get(), nullptr);
        EXPECT_EQ(Nerovane::MessageManager::Get(), nullptr);
    }
    temp.Write("Nerovane.ini", "v_mode 640x480x16");
    // A usable size in the same session starts normally, so the failed attempts left nothing
    // behind that blocks a window.
    const Engine engine(parameters);
    EXPECT_NE(Nerovane::Window::Get(), nullptr);
}

TEST(Engine, InputServiceReadsTheMainWindow)
{
    Platform::HeadlessConfig config;
    config.desktop.mode = {1920, 1080, 32, 60};
    Testing::HeadlessSession headless(config);
    const TestSupport::TempFolder temp;
    temp.Write("Nerovane.ini", "v_mode 800x600x32\r\nv_fullscreen 1\r\n");
    EngineParameters parameters;
    parameters.configFolder = temp.DrivePath();
    Engine engine(parameters);
    Nerovane::Window& window = *Nerovane::Window::Get();
    Nerovane::Controls& controls = *Nerovane::Controls::Get();
    ASSERT_TRUE(window.fullScreen);
    ASSERT_TRUE(window.wideDesktop);

    // Full screen on a 16:9 desktop: the 4:3 picture's centre stays, its edges widen.
    SetCursorPos(400, 300);
    // The centre is the fixed point of the widening, so it is the one place where the screen and
    // the picture agree.
    EXPECT_NEAR(controls.GetCursorPosition().first, 400.0f, 0.001f);
    SetCursorPos(0, 300);
    // A 16:9 screen is 800 * (16/9) / (4/3) = 1066.67 units wide where the 4:3 picture is 800. The
    // extra 266.67 is split evenly, so the left edge lies at -133.33.
    EXPECT_NEAR(controls.GetCursorPosition().first, -133.3333f, 0.01f);

    // The window's key event keeps a block set until the frame that has none.
    headless.Session().Deliver(Platform::InputEvent::Key(true, 'A', DIK_A, 'a'));
    // The key event is filled in by the window's message handling, so the messages have to be run
    // before it can be seen.
    headless.RunMessages();
    ASSERT_TRUE(window.keyEvent.hasEvent);
    // Update keeps the block while a key event is pending. EndFrame drops the event, so the block
    // lasts through this frame and is lifted by the next Update.
    controls.inputBlocked = true;
    headless.Session().Deliver(Platform::InputEvent::Key(false, 'A', DIK_A));
    engine.Update();
    EXPECT_TRUE(controls.inputBlocked);
    engine.EndFrame();
    EXPECT_FALSE(window.keyEvent.hasEvent);
    engine.Update();
    EXPECT_FALSE(controls.inputBlocked);
}

TEST(Engine, RunsTheGUIInputPassInUpdateAndItsVisualPassInEndFrame)
{
    {
        Engine engine{EngineParameters{}};
        Nerovane::GUIManager* const gui = Nerovane::GUIManager::Get();
        ASSERT_NE(gui, nullptr);
        gui->SetSize(800.0f, 600.0f);
        // Starts at -1e6 and is 2e6 wide and high, so it lies under the cursor wherever that
        // happens to be.
        Nerovane::GUIWindow& everywhere = *gui->CreateWindow(0x1, {-1e6f, -1e6f}, {2e6f, 2e6f}, nullptr, nullptr,
                                                              nullptr);
        engine.Update();
        EXPECT_TRUE(everywhere.hover);
        // Queued between the two passes. The visual pass in EndFrame draws it and empties the
        // queue.
        everywhere.AddText({0, 0}, {}, 0, 1, L"text");
        engine.EndFrame();
        EXPECT_EQ(everywhere.GetQueuedTextCount(), 0);
    }
    EXPECT_EQ(Nerovane::GUIManager::Get(), nullptr);
}

TEST(Engine, RunsSilentlyWhenSoundCannotStart)
{
    // Sound is optional: when its device cannot be made, both services stay null and the engine
    // starts without them, unlike the input failure above, which is fatal.
    Platform::FailureInjection::Arm("DirectSoundCreate", 1);
    Engine engine{EngineParameters{}};
    EXPECT_EQ(Nerovane::SoundSystem::Get(), nullptr);
    EXPECT_EQ(Nerovane::SoundManager::Get(), nullptr);
    // Collected before the first frame, because the start-up lines leave the list once frames run.
    std::string log;
    for (const auto& entry : Nerovane::MessageManager::Get()->messages)
        log += entry->text;
    EXPECT_NE(log.find("Failed to create a device"), std::string::npos);
    // The half-made sound system was destroyed again during start-up, not kept until the engine
    // ends.
    EXPECT_NE(log.find("DirectSound system destroying:"), std::string::npos);
    // A frame has to run with both sound pointers null.
    engine.Update();
    engine.EndFrame();
}

TEST(Engine, CreatesTheSoundServicesAndReleasesThemFirst)
{
    {
        Engine engine{EngineParameters{}};
        ASSERT_NE(Nerovane::SoundSystem::Get(), nullptr);
        ASSERT_NE(Nerovane::SoundManager::Get(), nullptr);
        // The system points at a buffer manager that lives inside the sound manager, so the
        // lifetimes of the two are tied together.
        EXPECT_EQ(Nerovane::SoundSystem::Get()->bufferManager, &Nerovane::SoundManager::Get()->GetBufferManager());
        engine.Update();
        engine.EndFrame();
    }
    EXPECT_EQ(Nerovane::SoundSystem::Get(), nullptr);
    EXPECT_EQ(Nerovane::SoundManager::Get(), nullptr);
}

TEST(Engine, DeletesThePublishedConsoleWhileTheConfigurationStillExists)
{
    const TestSupport::TempFolder temp;
    EngineParameters parameters;
    parameters.configFolder = temp.DrivePath();
    parameters.configName = "Game";
    parameters.saveConfigOnExit = true;
    {
        const Engine engine(parameters);
        // The console works through references to the engine's services, so it has to be destroyed
        // while they still exist.
        const Nerovane::ConsoleServices services{*Nerovane::GUIManager::Get(), *Nerovane::Config::Get(),
                                                 *Nerovane::Controls::Get(),   Nerovane::Window::Get()->GetKeyEvent(),
                                                 *Nerovane::TimerManager::Get(), Nerovane::MessageManager::Get()};
        // Publishing hands the console over: the test does not delete it, and the engine's
        // destructor does.
        Nerovane::Console::Publish(new Nerovane::Console(services, Nerovane::ShaderDescriptor(), engine.GetTitle(), -1,
                                                         "~", 0.5f, 308.0f, 1000.0f));
    }
    // Leak checking finds a console left behind; its destructor unregisters its values from the configuration.
    EXPECT_EQ(Nerovane::Console::Get(), nullptr);
    // The value comes from the 0.5f passed to the constructor. It is in the file only because
    // saving happened while the console's variables were still registered.
    EXPECT_NE(temp.Read("Game.ini").find("ui_console_alpha 0.5000"), std::string::npos);
}

TEST(Engine, RefreshPassSimulatesParticleSystemsAndUpdatesTheirSpriteGroups)
{
    {
        Engine engine{EngineParameters{}};
        Nerovane::ParticleSystemManager* const particles = Nerovane::ParticleSystemManager::Get();
        ASSERT_NE(particles, nullptr);
        ASSERT_NE(Nerovane::SpriteGroupManager::Get(), nullptr);
        // Only a pattern. The system that is simulated is the one the manager creates from it.
        const Nerovane::ParticleSystem effect;
        Nerovane::ParticleSystem& system = *particles->CreateParticleSystem(effect);
        system.playing = true;
        system.looping = true;
        for (int frame = 0; frame < 30; ++frame)
        {
            engine.Update();
            engine.EndFrame();
        }
        // The peak is checked instead of the current count, which may be zero at the moment the
        // loop ends.
        EXPECT_GT(system.peakLiveCount, 0u);
        // Holds only if the sprite group is updated after the simulation in the same pass; the
        // other way round, it would lag a frame behind.
        EXPECT_EQ(system.spriteGroup->drawOrder.size(), system.liveCount);
        const auto& drawn = Nerovane::ModelManager::Get()->models.GetSlots();
        // The group's model is found among the model manager's slots, which is how the sprites
        // come to be drawn with the other models.
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), system.spriteGroup->model), drawn.end());
    }
    EXPECT_EQ(Nerovane::ParticleSystemManager::Get(), nullptr);
    EXPECT_EQ(Nerovane::SpriteGroupManager::Get(), nullptr);
}
