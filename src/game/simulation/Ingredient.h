/// @file
/// One ingredient placed on a food: its model in the food's window, and over
/// it a selection overlay of the same model that glows green while the
/// ingredient is hovered and blinks red twice when it is wrong for an order.
#pragma once

#include <string>

namespace Nerovane
{
class GUIWindow;
}

namespace Pastrino
{

class GameData;

class Ingredient
{
public:
    /// Frame-independent glow speed: highlight units per second.
    static constexpr float kHighlightSpeed = 5.0f;
    /// The blink runs |sin 4t| through two peaks and stops at 4t = 3 pi / 2.
    static constexpr float kBlinkFrequency = 4.0f;
    static constexpr float kBlinkEnd = 4.712389f;
    /// The selection is hidden at or below this alpha.
    static constexpr float kShownAlpha = 0.0001f;

    /// The model window in `foodWindow` with its hit rectangle on the model's box, and the selection window
    /// in it; names the keeper lacks get its logged fallbacks.
    Ingredient(const GameData& data, Nerovane::GUIWindow* foodWindow, const std::string& name);
    /// Removes and deletes both windows.
    ~Ingredient();
    Ingredient(const Ingredient&) = delete;
    Ingredient& operator=(const Ingredient&) = delete;

    /// One frame: the model's alpha, the blink or the glow, the selection's colour; clears `hovered`.
    void Update();
    /// Starts the red double blink from its beginning.
    void StartBlink();

    const std::string& GetName() const { return name; }
    Nerovane::GUIWindow* GetModelWindow() const { return modelWindow; }
    Nerovane::GUIWindow* GetSelectionWindow() const { return selectionWindow; }
    float GetHighlight() const { return highlight; }
    bool IsBlinking() const { return blinking; }

    /// Set by the food and the customer's balloon.
    float alpha = 1.0f;
    bool visible = true;
    /// Set by the food for one frame; every update clears it.
    bool hovered = false;

private:
    void UpdateHighlight(float step);

    std::string name;
    Nerovane::GUIWindow* modelWindow = nullptr;
    Nerovane::GUIWindow* selectionWindow = nullptr;
    float highlight = 0.0f;
    bool blinking = false;
    float blinkClock = 0.0f;
};

} // namespace Pastrino
