/// @file
/// A GUI of 800 x 600 units over an 800 x 600 client area, a scripted mouse
/// in GUI units, the real main window for key events, a recording sound
/// system with one file registered under every GUI sound name, and the
/// frame clock.
#pragma once

#include "../audio/SoundDoubles.h"
#include "GUIFixture.h"

#include "audio/SoundManager.h"
#include "core/Config.h"
#include "core/TimerManager.h"
#include "core/Window.h"
#include "formats/WavWriter.h"
#include "input/MainWindowControls.h"
#include "platform/Clock.h"
#include "platform/KeyTable.h"

#include <memory>
#include <string>
#include <vector>

namespace GUITesting
{

inline const char* const kGUISoundNames[] = {
    "gui_default_button_select",         "gui_default_button_click",
    "gui_default_check_box_select",      "gui_default_check_box_click",
    "gui_default_slider_toddler_select", "gui_default_slider_toddler_click",
    "gui_default_scroll_toddler_select", "gui_default_scroll_toddler_click",
    "gui_default_scroll_navigation_select", "gui_default_scroll_navigation_click",
    "gui_default_edit_box_print"};

class GUIControlsFixture : public GUIFixture
{
protected:
    GUIControlsFixture()
    {
        Nerovane::Config::Publish(&config);
        mainWindow = std::make_unique<Nerovane::Window>("Controls", 800, 600, nullptr, 0, false, false, 0, 0);
        Nerovane::Window::Publish(mainWindow.get());
        mainControls = std::make_unique<Nerovane::MainWindowControls>(*mainWindow);
        controls = std::make_unique<Nerovane::Controls_DI7>(*mainControls);
        Nerovane::Controls::Publish(controls.get());
        Nerovane::TimerManager::Publish(&timers);
        sounds = std::make_unique<Nerovane::SoundManager>();
        Nerovane::SoundManager::Publish(sounds.get());
        gui = std::make_unique<Nerovane::GUIManager>(models, *mainControls, *controls);
        Nerovane::GUIManager::Publish(gui.get());
        gui->SetSize(800.0f, 600.0f);
        Formats::WavRecord silence;
        silence.bitsPerSample = 8;
        silence.data.assign(64, 0x80);
        const std::vector<std::uint8_t> wav = Formats::WriteWav(silence);
        for (const char* name : kGUISoundNames)
        {
            WriteBytes(std::string(name) + ".wav", wav);
            gui->GetSoundManager().AddSound(name, std::string(name) + ".wav", true);
        }
    }
    ~GUIControlsFixture() override
    {
        gui.reset();
        Nerovane::SoundManager::Publish(nullptr);
        sounds.reset();
        Nerovane::TimerManager::Publish(nullptr);
        Nerovane::Controls::Publish(nullptr);
        Nerovane::Window::Publish(nullptr);
        Nerovane::Config::Publish(nullptr);
    }

    /// One frame with the mouse at a GUI point and the left button as given; returns the GUI sound names
    /// queued in the frame.
    std::vector<std::string> Frame(float x, float y, bool down, int milliseconds = 20)
    {
        if (down != buttonDown)
            Button(down, 0);
        buttonDown = down;
        SetCursorPos(static_cast<int>(x), 599 - static_cast<int>(y));
        return Run(milliseconds);
    }

    /// One frame in which the main window received a key (virtual-key code) or a character.
    std::vector<std::string> Type(std::uint16_t code, bool character)
    {
        const Platform::KeyInfo* key = nullptr;
        for (const char* name : {"BACKSPACE", "END", "HOME", "LEFTARROW", "RIGHTARROW", "INSERT", "DELETE"})
            if (!character && Platform::FindKey(name)->virtualKey == code)
                key = Platform::FindKey(name);
        if (character)
            session->Session().Deliver(Platform::InputEvent::Typed(static_cast<std::uint8_t>(code)));
        else
        {
            EXPECT_NE(key, nullptr) << code;
            if (key == nullptr)
                return {};
            session->Session().Deliver(Platform::InputEvent::Key(true, key->virtualKey, key->scanCode));
            session->Session().Deliver(Platform::InputEvent::Key(false, key->virtualKey, key->scanCode));
        }
        session->RunMessages();
        return Run(20);
    }

    /// Moves the clock by the frame's length; the frame clock measures it (and clamps it).
    std::vector<std::string> Run(int milliseconds)
    {
        Platform::Clock::Advance(static_cast<std::uint64_t>(milliseconds) * 1000000u);
        timers.Update();
        controls->Update();
        gui->Update();
        gui->UpdateVisuals();
        controls->ClearPressed();
        std::vector<std::string> names;
        for (const Nerovane::SoundCommand& command : sounds->GetCommands())
            for (const auto& entry : gui->GetSoundManager().GetEntries())
                if (entry->sound == command.sound)
                    names.push_back(entry->name);
        sounds->Update();
        return names;
    }

    AudioTest::SystemDouble system;
    Nerovane::Config config{"800x600x32", "Game", folder.DrivePath(), false, false, false};
    std::unique_ptr<Nerovane::Window> mainWindow;
    std::unique_ptr<Nerovane::MainWindowControls> mainControls;
    Nerovane::TimerManager timers;
    std::unique_ptr<Nerovane::SoundManager> sounds;
    std::unique_ptr<Nerovane::GUIManager> gui;
    bool buttonDown = false;
};

} // namespace GUITesting
