/// @file
/// Edit box typing, editing keys, sideways scrolling and drawing.
#include "gui/GUIEditBox.h"

#include "core/TimerManager.h"
#include "core/Window.h"
#include "gui/GUIFont.h"
#include "gui/GUIFontManager.h"
#include "gui/GUISoundManager.h"
#include "input/Controls.h"

#include <algorithm>
#include <cmath>

namespace Nerovane
{

namespace
{

// Edits one line of text from key events and queues the part that fits for drawing. HandleInput
// applies the key before QueueText runs, so a change shows in the same call. The editing methods
// share the text, `caret` and `firstVisible`, and keep `firstVisible` at or before the caret.
// Scrolling depends on measured widths, so the setters that change the font, the caret string or
// the limits end in KeepCaret.
constexpr std::uint16_t kKeyBackspace = 0x08;
constexpr std::uint16_t kKeyEnd = 0x23;
constexpr std::uint16_t kKeyHome = 0x24;
constexpr std::uint16_t kKeyLeft = 0x25;
constexpr std::uint16_t kKeyRight = 0x27;
constexpr std::uint16_t kKeyInsert = 0x2D;
constexpr std::uint16_t kKeyDelete = 0x2E;

bool InputBlocked()
{
    const Controls* const controls = Controls::Get();
    return controls != nullptr && controls->inputBlocked;
}

// Without a timer the time stays 0, which QueueText's blink test counts as an even period, so the
// caret is drawn steadily.
float RunningTime()
{
    const TimerManager* const timers = TimerManager::Get();
    return timers != nullptr && timers->frameTimer != nullptr ? timers->frameTimer->GetTime() : 0.0f;
}

} // namespace

GUIEditBox::GUIEditBox(GUIModelFactory& models, GUIWindow* parent, GUIFontManager* fonts, GUISoundManager* sounds,
                       std::int32_t flags, std::pair<float, float> position, std::pair<float, float> size,
                       const GUIModel* sourceModel, const ShaderDescriptor* material, const GUIEditBoxLayout& layout)
    : GUIWindow(models, parent, fonts, flags, position, size, sourceModel, material), textColour(layout.textColour),
      textOffset(layout.textOffset), soundManager(sounds), fontId(layout.fontId),
      font(fonts != nullptr ? fonts->GetLoadedFont(layout.fontId) : nullptr),
      caretString(1, layout.caretCharacter),
      // A limit below one character would put the end caret before the text.
      maximumCharacters(std::max(layout.maximumCharacters, 1)), maximumTextWidth(layout.maximumTextWidth),
      visibleWidth(layout.visibleWidth)
{
    // A string holding one null character is not empty, and QueueText tests for an empty string to
    // skip the caret.
    if (layout.caretCharacter == L'\0')
        caretString.clear();
}

float GUIEditBox::Width(const std::wstring& value) const
{
    return font != nullptr ? font->MeasureText(value, 0.0f).first : 0.0f;
}

// In a full box the caret sits on the last character instead of after it: with a limit of 10, ten
// characters give 9, while four give 4.
std::int32_t GUIEditBox::EndCaret() const
{
    return std::min(Length(), maximumCharacters - 1);
}

void GUIEditBox::SetText(const std::wstring& value)
{
    text = value;
    caret = EndCaret();
    // Cleared first because UpdateVisibleText only scrolls right.
    firstVisible = 0;
    UpdateVisibleText();
}

void GUIEditBox::SetFont(std::int32_t id)
{
    if (id == fontId)
        return;
    fontId = id;
    font = fontManager != nullptr ? fontManager->GetLoadedFont(id) : nullptr;
    KeepCaret();
}

void GUIEditBox::SetCaretCharacter(wchar_t character)
{
    const std::wstring wanted = character == L'\0' ? std::wstring() : std::wstring(1, character);
    if (wanted == caretString)
        return;
    caretString = wanted;
    KeepCaret();
}

void GUIEditBox::SetLimits(std::int32_t characters, float textWidth, float visible)
{
    // Raised before the comparison, so repeating a call with 0 matches the stored 1 and changes
    // nothing.
    characters = std::max(characters, 1);
    if (characters == maximumCharacters && textWidth == maximumTextWidth && visible == visibleWidth)
        return;
    maximumCharacters = characters;
    maximumTextWidth = textWidth;
    visibleWidth = visible;
    KeepCaret();
}

void GUIEditBox::KeepCaret()
{
    caret = std::clamp(caret, 0, Length());
    firstVisible = std::clamp(firstVisible, 0, caret);
    UpdateVisibleText();
}

// With characters and caret 10 wide, a visible width of 50 and the caret at 8, scrolling from 0
// stops at 4: four characters and the caret take exactly 50.
void GUIEditBox::UpdateVisibleText()
{
    // Never past the caret: a caret wider than the visible width alone would run off the text.
    while (font != nullptr && firstVisible < caret &&
           Width(text.substr(firstVisible, caret - firstVisible) + caretString) > visibleWidth)
        ++firstVisible;
}

bool GUIEditBox::CanAccept(wchar_t character) const
{
    // Measures the whole text, not the visible part, with the character at the end wherever the
    // caret is.
    const std::wstring longer = text + character;
    return static_cast<std::int32_t>(longer.size()) <= maximumCharacters && Width(longer) <= maximumTextWidth;
}

bool GUIEditBox::HandleInput(std::pair<float, float> point, bool down, bool pressed)
{
    if (!GUIWindow::HandleInput(point, down, pressed) || font == nullptr)
        return false;
    // True means changed text and drives the sound below; caret moves and the insert toggle return
    // false.
    const bool changed = active && !InputBlocked() && ApplyKeyEvent();
    QueueText();
    if (changed && soundManager != nullptr)
        soundManager->Play(printSound);
    return true;
}

bool GUIEditBox::ApplyKeyEvent()
{
    const Window* const window = Window::Get();
    if (window == nullptr || !window->GetKeyEvent().hasEvent)
        return false;
    const KeyEvent& event = window->GetKeyEvent();
    return event.isCharacter ? TypeCharacter(static_cast<wchar_t>(event.code)) : ApplyKey(event.code);
}

bool GUIEditBox::TypeCharacter(wchar_t character)
{
    if (character != L' ' && font->GetGlyph(character) == nullptr)
        character = L'a';
    if (overwrite && caret < Length())
        text[caret] = character;
    else if (!CanAccept(character))
        return false;
    else
        text.insert(static_cast<std::size_t>(caret), 1, character);
    AdvanceCaret();
    return true;
}

bool GUIEditBox::ApplyKey(std::uint16_t key)
{
    switch (key)
    {
    case kKeyBackspace:
        if (caret == 0)
            return false;
        if (caret + 1 == Length())
        {
            text.erase(static_cast<std::size_t>(caret), 1);
            return true;
        }
        text.erase(static_cast<std::size_t>(caret - 1), 1);
        MoveLeft();
        return true;
    case kKeyEnd:
        caret = EndCaret();
        UpdateVisibleText();
        return false;
    case kKeyHome:
        caret = 0;
        firstVisible = 0;
        return false;
    case kKeyLeft:
        if (caret > 0)
            MoveLeft();
        return false;
    case kKeyRight:
        if (caret < Length())
            AdvanceCaret();
        return false;
    case kKeyInsert:
        overwrite = !overwrite;
        return false;
    case kKeyDelete:
        if (caret >= Length())
            return false;
        text.erase(static_cast<std::size_t>(caret), 1);
        return true;
    default:
        return false;
    }
}

void GUIEditBox::MoveLeft()
{
    --caret;
    // Reaching (or passing) the first visible character scrolls back by a step.
    if (caret <= firstVisible)
    {
        // From 12, with the caret arriving at 12, this gives 7; near the start, 3 gives 0.
        // UpdateVisibleText then moves right again if the caret no longer fits.
        firstVisible = std::max(std::min(firstVisible - kScrollStep, caret), 0);
        UpdateVisibleText();
    }
}

void GUIEditBox::AdvanceCaret()
{
    const std::int32_t before = firstVisible;
    const std::int32_t previous = caret;
    // The caret is put at the end for a moment to find the scroll position that shows the end of
    // the text; that position caps the step below.
    caret = EndCaret();
    firstVisible = 0;
    UpdateVisibleText();
    const std::int32_t showsEnd = firstVisible;
    caret = std::min(previous + 1, maximumCharacters - 1);
    const std::wstring upToCaret = text.substr(static_cast<std::size_t>(before),
                                               static_cast<std::size_t>(caret - before + 1));
    // Take characters and caret 10 wide, a visible width of 100 and a limit of 30. Moving from 8
    // to 9 in a text of 20 overflows from position 0 and scrolls to 5. Typing the tenth character
    // at the end scrolls only to 1, which already shows the end.
    firstVisible = Width(upToCaret + caretString) > visibleWidth ? std::min(showsEnd, before + kScrollStep) : before;
    firstVisible = std::min(firstVisible, caret);
}

void GUIEditBox::QueueText()
{
    std::wstring shown = text.substr(static_cast<std::size_t>(firstVisible));
    // UpdateVisibleText fits the text only up to the caret; what follows it can still run past the
    // right edge.
    while (!shown.empty() && Width(shown) > visibleWidth)
        shown.pop_back();
    ColourRGBA colour = textColour;
    colour.a *= GetColor().a;
    if (!shown.empty())
        AddText(textOffset, colour, 0, fontId, shown);
    if (!active || caretString.empty())
        return;
    // Even periods show the caret: at 1.0 s, 1.0 / 0.4 truncates to 2 and it is drawn, while
    // between 0.4 and 0.8 s it is not.
    const auto blink = static_cast<std::int64_t>(RunningTime() / kBlinkPeriod);
    if (blink % 2 != 0)
        return;
    const float x = textOffset.first + Width(shown.substr(0, static_cast<std::size_t>(caret - firstVisible)));
    AddText({x, textOffset.second}, colour, 0, fontId, caretString);
}

} // namespace Nerovane
