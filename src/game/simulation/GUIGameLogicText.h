/// @file
/// One short text over the café, above all the money a customer pays: it pops
/// up from nothing to full size in 0.2 s, then rises 35 units a second, fades
/// out from 1.2 s and is gone after 1.95 s. Its lines (split at line feeds)
/// are centred on the anchor, the first one on top.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Nerovane
{
class GUIWindow;
}

namespace Pastrino
{

class GUIGameLogicText
{
public:
    static constexpr float kPopTime = 0.2f;
    static constexpr float kRiseSpeed = 35.0f;
    static constexpr float kFadeStart = 1.2f;
    static constexpr float kFadeTime = 0.75f;

    /// The line height is the font's (0 for an id without a font); the lines are queued on `window`.
    GUIGameLogicText(std::pair<float, float> point, const std::wstring& text, std::int32_t fontId,
                     Nerovane::GUIWindow* window);
    virtual ~GUIGameLogicText() = default;
    GUIGameLogicText(const GUIGameLogicText&) = delete;
    GUIGameLogicText& operator=(const GUIGameLogicText&) = delete;

    /// One frame: age, size, rise and fade, then the lines queued for this frame.
    void Update();

    bool IsAlive() const { return alive; }
    float GetAge() const { return age; }
    const std::vector<std::wstring>& GetLines() const { return lines; }

private:
    float lineHeight = 0.0f;
    std::int32_t fontId = -1;
    float x = 0.0f;
    float y = 0.0f;
    std::vector<std::wstring> lines;
    Nerovane::GUIWindow* window = nullptr;
    float age = 0.0f;
    bool alive = true;
};

} // namespace Pastrino
