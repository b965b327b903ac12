/// @file
/// A console over the GUI controls' fixture: timers with a fixed frame time,
/// the main window's key event filled by the test, and frames run in the
/// engine's order.
#pragma once

#include "GUIControlsFixture.h"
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

class ConsoleFixture : public GUIControlsFixture
{
protected:
    static constexpr std::int32_t kFontId = 7;
    /// With the font at size 16, 8 units per character and 100 characters across the GUI.
    static constexpr float kFontSize = 16.0f;

    ConsoleFixture()
    {
        WriteFontFile("console.fnt", AsciiFont());
        gui->GetFontManager().LoadFont(kFontId, &fontMaterial, "console.fnt")->size = kFontSize;
        timers.frameTime = 0.1f;
    }

    Nerovane::Console& Make(std::int32_t fontId = kFontId, float alpha = 0.95f, float size = 308.0f,
                            float speed = 1000.0f)
    {
        console.reset();
        // Start-up lines of the fixture would otherwise be the console's first output.
        log.ClearMessages();
        const Nerovane::ConsoleServices services{*gui, config, *controls, mainWindow->GetKeyEvent(), timers, &log};
        console = std::make_unique<Nerovane::Console>(services, background, "Nerovane 1.00", fontId, "~", alpha,
                                                      size, speed);
        return *console;
    }

    /// One frame as the engine runs it, with `event` as the window's key event.
    void Frame(Nerovane::KeyEvent event = {})
    {
        mainWindow->GetKeyEvent() = event;
        controls->Update();
        controls->inputBlocked = controls->inputBlocked || blockInput;
        gui->Update();
        console->Update();
        log.ClearMessages();
        controls->ClearPressed();
        mainWindow->GetKeyEvent() = {};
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
    void TypeText(const std::wstring& text)
    {
        for (const wchar_t c : text)
            Frame({true, true, static_cast<std::uint16_t>(c)});
    }
    void Press(std::uint16_t code) { Frame({true, false, code}); }
    void Enter(const std::wstring& text)
    {
        TypeText(text);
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

    /// Input stays blocked for the frames run while set.
    bool blockInput = false;
    Nerovane::ShaderDescriptor fontMaterial;
    Nerovane::ShaderDescriptor background{"ui\\console\\console.jpg", "32bit"};
    std::unique_ptr<Nerovane::Console> console;
};

} // namespace GUITesting
