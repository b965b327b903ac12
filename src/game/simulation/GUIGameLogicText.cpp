/// @file
/// A floating text's pop, rise and fade.
#include "game/simulation/GUIGameLogicText.h"

#include "game/simulation/FrameClock.h"
#include "gui/GUIFontManager.h"
#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"

#include <algorithm>

namespace Pastrino
{

namespace
{

// Each line feed ends a line and is dropped. An empty line in the middle is kept ("a\n\nb" gives
// three lines), while an empty text gives no lines and a feed at the very end adds none.
std::vector<std::wstring> SplitLines(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    std::size_t begin = 0;
    while (begin < text.size())
    {
        // After the last feed the search answers npos, which the minimum cuts to the text's end;
        // begin then lands past the size and the loop stops.
        const std::size_t end = std::min(text.find(L'\n', begin), text.size());
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

/// Measured as it will be drawn: the window draws a size override by giving the font that size, and the
/// measure's glyph boxes follow the font's size, not only its advance.
float WidthAtSize(Nerovane::GUIFont& font, const std::wstring& line, float size)
{
    // The size is changed on the font manager's own object, so it has to be put back before
    // anything else uses that font.
    const float ownSize = font.size;
    font.size = size;
    const float width = font.MeasureText(line, 0.0f).first;
    font.size = ownSize;
    return width;
}

} // namespace

GUIGameLogicText::GUIGameLogicText(std::pair<float, float> point, const std::wstring& text, std::int32_t id,
                                   Nerovane::GUIWindow* textWindow)
    : fontId(id), x(point.first), y(point.second), lines(SplitLines(text)), window(textWindow)
{
    if (const Nerovane::GUIFont* font = Nerovane::GUIManager::Get()->GetFontManager().GetLoadedFont(fontId))
        lineHeight = font->GetLineHeight();
}

void GUIGameLogicText::Update()
{
    age += FrameTime();
    // Five times the 0.2 s pop time is 1, so the scale runs from 0 to 1 and stays there; at 0.1 s
    // it is 0.5.
    const float scale = 5.0f * std::min(age, kPopTime);
    const float height = lineHeight * scale;
    const float rise = age <= kPopTime ? 0.0f : kRiseSpeed * (age - kPopTime);
    float alpha = 1.0f;
    if (age > kFadeStart)
    {
        // At an age of 1.575 s, half of the 0.75 s fade has passed and alpha is 0.5; the minimum
        // keeps it from going below 0.
        alpha = 1.0f - std::min(age - kFadeStart, kFadeTime) / kFadeTime;
        if (age - kFadeStart > kFadeTime)
            alive = false;
    }
    // Ageing comes before this check, so a text without a font still dies on time and leaves its
    // owner's list.
    Nerovane::GUIFont* font = Nerovane::GUIManager::Get()->GetFontManager().GetLoadedFont(fontId);
    if (font == nullptr)
        return;
    const float size = font->size * scale;
    const float count = static_cast<float>(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const float width = WidthAtSize(*font, lines[i], size);
        const float below = count - static_cast<float>(i) - 1.0f;
        window->AddText({x - width * 0.5f, y + height * below - count * height * 0.5f + rise},
                        {1.0f, 1.0f, 1.0f, alpha}, 0, fontId, lines[i], 0.0f, size);
    }
}

} // namespace Pastrino
