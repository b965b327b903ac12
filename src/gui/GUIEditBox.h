/// @file
/// A one-line text entry field fed by the main window's key event: keeps the
/// text within a character limit and a width limit measured with its bitmap
/// font, scrolls the visible part sideways in steps of 5 characters, draws a
/// blinking caret and plays a print sound on every change.
#pragma once

#include "gui/GUIWindow.h"

#include <string>

namespace Nerovane
{

class GUIFont;
class GUISoundManager;

/// What an edit box is made with besides the window's arguments.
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
    static constexpr float kBlinkPeriod = 0.4f;

    GUIEditBox(GUIModelFactory& models, GUIWindow* parent, GUIFontManager* fontManager,
               GUISoundManager* soundManager, std::int32_t flags, std::pair<float, float> position,
               std::pair<float, float> size, const GUIModel* sourceModel, const ShaderDescriptor* material,
               const GUIEditBoxLayout& layout);

    /// The hover test, the frame's key event (when active), then the text and caret queued for drawing. A
    /// box without a font or hidden is inert.
    bool HandleInput(std::pair<float, float> point, bool down, bool pressed) override;

    /// Replaces the text; the caret goes to the end (before the last character of a full box).
    void SetText(const std::wstring& value);
    /// The font of that id in the box's font manager; -1 or an id not loaded leaves the box without one.
    void SetFont(std::int32_t id);
    /// The one-character caret; 0 draws none.
    void SetCaretCharacter(wchar_t character);
    /// The limits as at construction (fewer than one character counts as one); the caret stays within the
    /// text and the visible part follows it.
    void SetLimits(std::int32_t maximumCharacters, float maximumTextWidth, float visibleWidth);
    /// Scrolls right until the text up to the caret and the caret itself fit the visible width.
    void UpdateVisibleText();
    /// The text with the character appended stays within both limits.
    bool CanAccept(wchar_t character) const;

    const std::wstring& GetText() const { return text; }
    std::int32_t GetCaret() const { return caret; }
    std::int32_t GetFirstVisible() const { return firstVisible; }
    std::int32_t GetFontId() const { return fontId; }
    const std::wstring& GetCaretString() const { return caretString; }
    std::int32_t GetMaximumCharacters() const { return maximumCharacters; }
    float GetMaximumTextWidth() const { return maximumTextWidth; }
    float GetVisibleWidth() const { return visibleWidth; }
    bool IsOverwrite() const { return overwrite; }
    const GUIFont* GetFont() const { return font; }

    ColourRGBA textColour;
    std::pair<float, float> textOffset{0.0f, 0.0f};
    bool active = true;
    std::string printSound = "gui_default_edit_box_print";

private:
    float Width(const std::wstring& value) const;
    /// Keeps 0 <= first visible <= caret <= the end caret, then scrolls to the caret.
    void KeepCaret();
    std::int32_t Length() const { return static_cast<std::int32_t>(text.size()); }
    std::int32_t EndCaret() const;
    /// Applies the main window's key event of this frame; true when the text changed.
    bool ApplyKeyEvent();
    bool TypeCharacter(wchar_t character);
    bool ApplyKey(std::uint16_t key);
    void MoveLeft();
    void AdvanceCaret();
    void QueueText();

    GUISoundManager* soundManager = nullptr;
    std::int32_t fontId = -1;
    const GUIFont* font = nullptr;
    std::wstring caretString;
    std::int32_t maximumCharacters = 1;
    float maximumTextWidth = 0.0f;
    float visibleWidth = 0.0f;
    bool overwrite = false;
    std::int32_t caret = 0;
    std::int32_t firstVisible = 0;
    std::wstring text;
};

} // namespace Nerovane
