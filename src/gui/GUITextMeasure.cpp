/// @file
/// The glyph boxes and pen advances of bitmap-font text, one character at a time.
#include "gui/GUITextMeasure.h"

#include "gui/GUIFont.h"
#include "platform/crt/WideCType.h"

#include <algorithm>
#include <cmath>

namespace Nerovane
{

bool IsBlankCharacter(wchar_t character)
{
    return character == L'\n' || Crt::iswspace(static_cast<wint_t>(character)) != 0;
}

GUITextMeasure::GUITextMeasure(const GUIFont& font, float angle, float height, float advanceSize)
    : font(&font), spaceWidth(font.spaceWidth), advanceFactor(font.advanceFactor), heightFactor(font.heightFactor),
      widestAspect(font.GetWidestAspect()), monospace(font.monospace != 0), c(std::cos(angle)), s(std::sin(angle)),
      h(height), m(advanceSize)
{
}

void GUITextMeasure::Add(wchar_t character)
{
    empty = false;
    // A blank or a character without a glyph gets a box as wide as a space. The box is scaled by h
    // and the pen's advance by m, so the two can differ. A blank that has a glyph still advances
    // by that glyph's aspect.
    const GUIGlyph* const glyph = font->GetGlyph(character);
    const bool boxOfSpace = glyph == nullptr || IsBlankCharacter(character);
    const float boxWidth = boxOfSpace ? h * spaceWidth : h * glyph->aspect;
    if (!monospace)
    {
        AddBox(penX, penY, boxWidth);
        Move(glyph != nullptr ? m * glyph->aspect * advanceFactor : m * spaceWidth);
        return;
    }
    if (glyph == nullptr)
    {
        AddBox(penX, penY, boxWidth);
        Move(m * widestAspect * advanceFactor);
        return;
    }
    // In monospace each character takes the widest glyph's cell and is centred in it. With m 20,
    // factor 1, widest aspect 0.8 and glyph aspect 0.4, half is 4 and the pen moves 4 + 8 + 4 =
    // 16, which is 20 * 0.8.
    const float half = advanceFactor * m * (widestAspect - glyph->aspect) * 0.5f;
    AddBox(penX + c * half, penY + s * half, boxWidth);
    Move(half + advanceFactor * m * glyph->aspect + half);
}

void GUITextMeasure::Add(const std::wstring& text)
{
    // A local copy whose address never escapes stays in registers across the glyph look-ups.
    GUITextMeasure local = *this;
    for (const wchar_t character : text)
        local.Add(character);
    *this = local;
}

void GUITextMeasure::Clear()
{
    penX = 0.0f;
    penY = 0.0f;
    // The limits start crossed over, so the first box replaces them.
    minX = 10000.0f;
    minY = 10000.0f;
    maxX = -10000.0f;
    maxY = -10000.0f;
    empty = true;
}

std::pair<float, float> GUITextMeasure::GetSize() const
{
    // Without this test the crossed limits would give a negative size.
    if (empty)
        return {0.0f, 0.0f};
    return {maxX - minX, heightFactor * (maxY - minY)};
}

void GUITextMeasure::Move(float distance)
{
    penX += c * distance;
    penY += s * distance;
}

/// The four corners of a glyph box at (x, y), `width` wide and h high, turned by (c, s).
void GUITextMeasure::AddBox(float x, float y, float width)
{
    // At angle 0 up is (0, h) and right is (width, 0); at a quarter turn they are (-h, 0) and (0,
    // width). Any corner can be the outermost one once turned, so all four are added.
    const float upX = -s * h;
    const float upY = c * h;
    const float rightX = c * width;
    const float rightY = s * width;
    AddPoint(x, y);
    AddPoint(x + upX, y + upY);
    AddPoint(x + rightX + upX, y + rightY + upY);
    AddPoint(x + rightX, y + rightY);
}

void GUITextMeasure::AddPoint(float x, float y)
{
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
}

} // namespace Nerovane
