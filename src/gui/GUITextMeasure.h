/// @file
/// A running measure of one line of bitmap-font text: the extent of the
/// glyph boxes of the characters added so far, each character added in
/// constant time, so a line can be measured as it grows.
#pragma once

#include <string>
#include <utility>

namespace Nerovane
{

class GUIFont;

/// A blank for glyph boxes and drawing: a line feed or a white-space character.
bool IsBlankCharacter(wchar_t character);

class GUITextMeasure
{
public:
    /// Glyph boxes `height` high; the pen advances at `advanceSize`. The font must outlive the measure, its
    /// spacing unchanged.
    GUITextMeasure(const GUIFont& font, float angle, float height, float advanceSize);

    void Add(wchar_t character);
    void Add(const std::wstring& text);
    /// Back to no characters.
    void Clear();
    /// Width and height of the characters added, as GUIFont::MeasureText gives them; (0, 0) for none.
    std::pair<float, float> GetSize() const;

private:
    void Move(float distance);
    void AddBox(float x, float y, float width);
    void AddPoint(float x, float y);

    const GUIFont* font;
    /// The font's spacing, read once: a measure lives while its font is unchanged.
    float spaceWidth;
    float advanceFactor;
    float heightFactor;
    float widestAspect;
    bool monospace;
    float c;
    float s;
    float h;
    float m;
    float penX = 0.0f;
    float penY = 0.0f;
    float minX = 10000.0f;
    float minY = 10000.0f;
    float maxX = -10000.0f;
    float maxY = -10000.0f;
    bool empty = true;
};

} // namespace Nerovane
