/// @file
/// Menu windows in a headless engine (800 x 600, 40 ms frames) over small
/// descriptions: the content tables as the keeper, the game audio player with
/// the effect "window_appear", the menu-window manager, and a frame that runs
/// as the game's does (the screens' own updates, then the manager). Every frame notes
/// whether the appearance sound started in it.
#pragma once

#include "tools/DescribedWindowFixture.h"

#include "formats/WavWriter.h"
#include "framework/GUIFrameworkWindow.h"
#include "framework/GameAudio.h"
#include "framework/SoundInstance.h"
#include "game/screens/GUIMenuWindow.h"
#include "game/screens/GUIMenuWindowManager.h"
#include "game/simulation/GameData.h"

#include <memory>
#include <string>
#include <vector>

namespace TestSupport
{

class MenuWindows : public DescribedWindows
{
protected:
    using DescribedWindows::DescribedWindows;

    /// The fader of every frame: 0.4 s in, 0.4 s out (ten frames each).
    static constexpr const char* kFaders =
        R"(<faders><fader name="fade" show_speed="2.5" hide_speed="2.5"/></faders>)";

    ~MenuWindows() override
    {
        windows.clear();
        manager.reset();
        audio.reset();
    }

    std::unique_ptr<GameTools::DataKeeper> MakeKeeper(const std::string& language) const override
    {
        return std::make_unique<Pastrino::GameData>(language);
    }

    /// A description `name` with a frame ("<name>/window") below its top window, both fading by `fader`, or a
    /// bare panel without `withFrame`.
    void DescribeMenu(const std::string& name, bool withFrame = true, const std::string& fader = "fade")
    {
        const std::string child = withFrame ? "window" : "panel";
        Describe(name + ".xml",
                 "<window name=\"" + name + "\" size=\"800 600\" fader=\"" + fader + "\"><window name=\"" +
                     child + "\" shader=\"white\" size=\"200 100\" fader=\"" + fader + "\"/></window>");
    }

    /// The engine, the keeper, the audio player (at these default volumes) with "window_appear" and the manager;
    /// `faders`: the faders table.
    void StartMenus(float musicVolume = 1.0f, float soundVolume = 1.0f, const std::string& faders = kFaders)
    {
        Picture("white", 3);
        Describe("faders.xml", faders);
        const std::vector<std::int16_t> tone(2205, 8000);
        WriteBytes(temp.Path() / "data", "audio/menu/window_appear.wav",
                   Formats::WriteWav(Formats::PcmWav16(tone, 1, 22050)));
        Start();
        audio = std::make_unique<GameFramework::GameAudio>(musicVolume, soundVolume);
        audio->LoadSound(Pastrino::GUIMenuWindow::kAppearSound,
                         GameFramework::GameAudio::MakeSoundPath("window_appear", "menu"), false, 1, true);
        manager = std::make_unique<Pastrino::GUIMenuWindowManager>(Data());
    }

    Pastrino::GameData* Data() const { return static_cast<Pastrino::GameData*>(keeper.get()); }

    Pastrino::GUIMenuWindow& Menu(const std::string& name)
    {
        return *windows.emplace_back(std::make_unique<Pastrino::GUIMenuWindow>(
            name, manager.get(), audio.get(), Data(), tools.get(), nullptr));
    }

    void Frame()
    {
        session.RunMessages();
        engine->Update();
        for (GameFramework::GUIFrameworkWindow* screen : screens)
            screen->Update();
        manager->Update();
        engine->EndFrame();
        ++frame;
        const float start = AppearSound().lastStart;
        if (start != lastStart)
            plays.push_back(frame);
        lastStart = start;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    const GameFramework::SoundInstance& AppearSound() const { return *audio->GetSounds().at(0); }

    std::unique_ptr<GameFramework::GameAudio> audio;
    std::unique_ptr<Pastrino::GUIMenuWindowManager> manager;
    std::vector<std::unique_ptr<Pastrino::GUIMenuWindow>> windows;
    /// Updated in every frame before the manager, in this order.
    std::vector<GameFramework::GUIFrameworkWindow*> screens;
    int frame = 0;
    /// The frames in which the appearance sound started.
    std::vector<int> plays;

private:
    float lastStart = GameFramework::SoundInstance::kNeverStarted;
};

} // namespace TestSupport
