/// @file
/// A console over a headless GUI: a configuration, timers with a fixed frame
/// time, a key event the test fills, and frames run in the engine's order.
#pragma once

#include "GUIFixture.h"
#include "core/Config.h"
#include "core/TimerManager.h"
#include "core/Window.h"
#include "gui/Console.h"
#include "gui/GUIEditBox.h"

#include <memory>
#include <string>

namespace GUITesting
{

/// Printable ASCII, every glyph half as wide as high; 'W' is a hundred times as wide.
inline Formats::FontRecord AsciiFont()
{
    Formats::FontRecord font;
    for (std::uint16_t c = 32; c < 127; ++c)
        font.glyphs.push_back({c, 0.0f, 0.5f, 0.01f, 0.01f, c == L'W' ? 100.0f : 0.5f});
    return font;
}

class ConsoleFixture : public GUIFixture
{
protected:
    static constexpr std::int32_t kFontId = 7;
    /// With the font at size 16, 8 units per character and 100 characters across the GUI.
    static constexpr float kFontSize = 16.0f;

    ConsoleFixture()
    {
        WriteFontFile("console.fnt", AsciiFont());
        controls = &Create();
        gui = std::make_unique<Nerovane::GUIManager>(models, window, *controls);
        gui->SetSize(800.0f, 600.0f);
        gui->GetFontManager().LoadFont(kFontId, &fontMaterial, "console.fnt")->size = kFontSize;
        timers.frameTime = 0.1f;
    }

    Nerovane::Console& Make(std::int32_t fontId = kFontId, float alpha = 0.95f, float size = 308.0f,
                            float speed = 1000.0f)
    {
        console.reset();
        // Start-up lines of the fixture would otherwise be the console's first output.
        log.ClearMessages();
        const Nerovane::ConsoleServices services{*gui, config, *controls, keyEvent, timers, &log};
        console = std::make_unique<Nerovane::Console>(services, background, "Nerovane 1.00", fontId, "~", alpha,
                                                      size, speed);
        return *console;
    }

    /// One frame as the engine runs it, with `event` as the window's key event.
    void Frame(Nerovane::KeyEvent event = {})
    {
        keyEvent = event;
        controls->Update();
        controls->inputBlocked = controls->inputBlocked || blockInput;
        gui->Update();
        console->Update();
        log.ClearMessages();
        controls->ClearPressed();
        keyEvent = {};
    }
    void ToggleKey()
    {
        Key(true, "~");
        Frame();
        Key(false, "~");
    }
    void OpenFully()
    {
        ToggleKey();
        for (int i = 0; i < 5; ++i)
            Frame();
    }
    void Type(const std::wstring& text)
    {
        for (const wchar_t c : text)
            Frame({true, true, static_cast<std::uint16_t>(c)});
    }
    void Press(std::uint16_t code) { Frame({true, false, code}); }
    void Enter(const std::wstring& text)
    {
        Type(text);
        Press(13);
    }

    /// Every printed line, segments joined.
    std::wstring Output() const
    {
        std::wstring all;
        for (const Nerovane::OutputSegment& segment : console->GetSegments())
            all += segment.text;
        return all;
    }

    Nerovane::Config config{"800x600x32", "Game", folder.DrivePath(), false, false, false};
    Nerovane::TimerManager timers;
    Nerovane::KeyEvent keyEvent;
    /// Input stays blocked for the frames run while set.
    bool blockInput = false;
    Nerovane::Controls_DI7* controls = nullptr;
    Nerovane::ShaderDescriptor fontMaterial;
    Nerovane::ShaderDescriptor background{"ui\\console\\console.jpg", "32bit"};
    std::unique_ptr<Nerovane::GUIManager> gui;
    std::unique_ptr<Nerovane::Console> console;
};

} // namespace GUITesting
