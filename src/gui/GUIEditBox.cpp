/// @file
/// Typing, editing keys, sideways scrolling and the caret of the edit box.
#include "gui/GUIEditBox.h"

#include "core/Timer.h"
#include "core/Window.h"
#include "gui/GUIFontManager.h"
#include "input/Controls.h"

#include <algorithm>
#include <cmath>

namespace Nerovane
{

namespace
{

constexpr std::uint16_t kKeyBackspace = 0x08;
constexpr std::uint16_t kKeyEnd = 0x23;
constexpr std::uint16_t kKeyHome = 0x24;
constexpr std::uint16_t kKeyLeft = 0x25;
constexpr std::uint16_t kKeyRight = 0x27;
constexpr std::uint16_t kKeyInsert = 0x2D;
constexpr std::uint16_t kKeyDelete = 0x2E;

} // namespace

GUIEditBox::GUIEditBox(GUIModelFactory& models, GUIWindow* parent, GUIFontManager& fonts, std::int32_t flags,
                       std::pair<float, float> position, std::pair<float, float> size, const GUIModel* sourceModel,
                       const ShaderDescriptor* material, const GUIEditBoxLayout& layout,
                       const GUIEditBoxInput& boxInput)
    : GUIWindow(models, parent, &fonts, flags, position, size, sourceModel, material), fontId(layout.fontId),
      textColour(layout.textColour), textOffset(layout.textOffset),
      font(layout.fontId == -1 ? nullptr : fonts.GetLoadedFont(layout.fontId)), input(boxInput),
      caretString(1, layout.caretCharacter), maximumCharacters(std::max(layout.maximumCharacters, 1)),
      maximumTextWidth(layout.maximumTextWidth), visibleWidth(layout.visibleWidth)
{
}

GUIEditBox::~GUIEditBox() = default;

float GUIEditBox::Width(const std::wstring& part) const
{
    return font == nullptr ? 0.0f : font->MeasureText(part, 0.0f).first;
}

std::int32_t GUIEditBox::LastCaret() const
{
    return std::min(Length(), maximumCharacters - 1);
}

void GUIEditBox::SetText(const std::wstring& newText)
{
    text = newText;
    caret = LastCaret();
    firstVisible = 0;
    UpdateVisibleText();
}

void GUIEditBox::UpdateVisibleText()
{
    if (font == nullptr)
        return;
    // Never past the caret: a caret wider than the box would otherwise run off the text.
    while (firstVisible < caret &&
           Width(text.substr(static_cast<std::size_t>(firstVisible), static_cast<std::size_t>(caret - firstVisible)) +
                 caretString) > visibleWidth)
        ++firstVisible;
}

bool GUIEditBox::CanAccept(wchar_t character) const
{
    if (Length() + 1 > maximumCharacters)
        return false;
    return Width(text + character) <= maximumTextWidth;
}

void GUIEditBox::AdvanceCaret()
{
    const std::int32_t f = firstVisible;
    const std::int32_t c = caret;
    caret = LastCaret();
    firstVisible = 0;
    UpdateVisibleText();
    const std::int32_t e = firstVisible;
    caret = std::min(c + 1, maximumCharacters - 1);
    const std::wstring shown =
        text.substr(static_cast<std::size_t>(std::min(f, Length())), static_cast<std::size_t>(caret - f + 1));
    firstVisible = Width(shown + caretString) > visibleWidth ? std::min(e, f + kScrollStep) : f;
    firstVisible = std::clamp(firstVisible, 0, caret);
}

void GUIEditBox::StepLeft()
{
    --caret;
    if (caret != firstVisible)
        return;
    firstVisible = std::max(firstVisible - kScrollStep, 0);
    UpdateVisibleText();
}

void GUIEditBox::ApplyCharacter(wchar_t character)
{
    if (font->GetGlyph(character) == nullptr && character != L' ')
        character = L'a';
    if (overwrite && caret < Length())
        text[static_cast<std::size_t>(caret)] = character;
    else if (!CanAccept(character))
        return;
    else
        text.insert(static_cast<std::size_t>(caret), 1, character);
    AdvanceCaret();
    changed = true;
}

void GUIEditBox::ApplyKey(std::uint16_t code)
{
    switch (code)
    {
    case kKeyBackspace:
        if (caret == 0)
            return;
        if (caret + 1 == Length())
            text.erase(static_cast<std::size_t>(caret), 1);
        else
        {
            text.erase(static_cast<std::size_t>(caret - 1), 1);
            StepLeft();
        }
        changed = true;
        return;
    case kKeyEnd:
        caret = LastCaret();
        UpdateVisibleText();
        return;
    case kKeyHome:
        caret = 0;
        firstVisible = 0;
        return;
    case kKeyLeft:
        if (caret > 0)
            StepLeft();
        return;
    case kKeyRight:
        if (caret < Length())
            AdvanceCaret();
        return;
    case kKeyInsert:
        overwrite = !overwrite;
        return;
    case kKeyDelete:
        if (caret >= Length())
            return;
        text.erase(static_cast<std::size_t>(caret), 1);
        changed = true;
        return;
    default:
        return;
    }
}

void GUIEditBox::QueueText()
{
    std::wstring shown = text.substr(static_cast<std::size_t>(std::min(firstVisible, Length())));
    while (!shown.empty() && Width(shown) > visibleWidth)
        shown.pop_back();
    ColourRGBA colour = textColour;
    colour.a *= GetColor().a;
    AddText(textOffset, colour, 0, fontId, shown);
    if (!active || input.clock == nullptr)
        return;
    const auto blink = static_cast<long long>(std::trunc(input.clock->GetTime() / kBlinkSeconds));
    if (blink % 2 != 0)
        return;
    const auto before = static_cast<std::size_t>(std::max(caret - firstVisible, 0));
    const float x = textOffset.first + Width(shown.substr(0, std::min(before, shown.size())));
    AddText({x, textOffset.second}, colour, 0, fontId, caretString);
}

bool GUIEditBox::HandleInput(std::pair<float, float> point, bool down, bool pressed)
{
    if (!GUIWindow::HandleInput(point, down, pressed) || font == nullptr)
        return false;
    changed = false;
    const bool blocked = input.controls != nullptr && input.controls->inputBlocked;
    if (active && !blocked && input.keyEvent != nullptr && input.keyEvent->hasEvent)
    {
        if (input.keyEvent->isCharacter)
            ApplyCharacter(static_cast<wchar_t>(input.keyEvent->code));
        else
            ApplyKey(input.keyEvent->code);
        caret = std::clamp(caret, 0, Length());
        firstVisible = std::clamp(firstVisible, 0, caret);
    }
    QueueText();
    return true;
}

} // namespace Nerovane
