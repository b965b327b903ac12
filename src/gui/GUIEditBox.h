/// @file
/// A one-line text entry field: takes characters and editing keys from the
/// main window's key event, keeps the text within a character limit and a
/// width limit measured with its font, scrolls the visible part sideways in
/// steps of five characters and draws a blinking caret through the window's
/// text queue. A box without a font is inert.
#pragma once

#include "gui/GUIWindow.h"

#include <cstdint>
#include <string>

namespace Nerovane
{

struct KeyEvent;
class Controls;
class GUIFont;
class Timer;

/// Where a box reads its keys, whether input is blocked, and the clock of the caret's blink.
struct GUIEditBoxInput
{
    const KeyEvent* keyEvent = nullptr;
    const Controls* controls = nullptr;
    const Timer* clock = nullptr;
};

struct GUIEditBoxLayout
{
    std::int32_t fontId = -1;
    ColourRGBA textColour;
    std::pair<float, float> textOffset{0.0f, 0.0f};
    std::int32_t maximumCharacters = 1;
    float maximumTextWidth = 0.0f;
    float visibleWidth = 0.0f;
    wchar_t caretCharacter = L'_';
};

class GUIEditBox : public GUIWindow
{
public:
    static constexpr std::int32_t kScrollStep = 5;
    static constexpr float kBlinkSeconds = 0.4f;

    GUIEditBox(GUIModelFactory& models, GUIWindow* parent, GUIFontManager& fontManager, std::int32_t flags,
               std::pair<float, float> position, std::pair<float, float> size, const GUIModel* sourceModel,
               const ShaderDescriptor* material, const GUIEditBoxLayout& layout, const GUIEditBoxInput& input);
    ~GUIEditBox() override;

    /// Applies this frame's key event (when active) and queues the visible text and the caret.
    bool HandleInput(std::pair<float, float> point, bool down, bool pressed) override;

    void SetText(const std::wstring& newText);
    /// The text with the character appended stays within both limits.
    bool CanAccept(wchar_t character) const;

    const std::wstring& GetText() const { return text; }
    std::int32_t GetCaret() const { return caret; }
    std::int32_t GetFirstVisible() const { return firstVisible; }

    std::int32_t fontId = -1;
    ColourRGBA textColour;
    std::pair<float, float> textOffset{0.0f, 0.0f};
    bool active = true;
    bool overwrite = false;

private:
    void UpdateVisibleText();
    void ApplyCharacter(wchar_t character);
    void ApplyKey(std::uint16_t code);
    void AdvanceCaret();
    void StepLeft();
    void QueueText();
    float Width(const std::wstring& part) const;
    std::int32_t Length() const { return static_cast<std::int32_t>(text.size()); }
    std::int32_t LastCaret() const;

    GUIFont* font = nullptr;
    GUIEditBoxInput input;
    std::wstring caretString;
    std::int32_t maximumCharacters = 1;
    float maximumTextWidth = 0.0f;
    float visibleWidth = 0.0f;
    std::int32_t caret = 0;
    std::int32_t firstVisible = 0;
    std::wstring text;
    bool changed = false;
};

} // namespace Nerovane
