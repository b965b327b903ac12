/// @file
/// An ingredient's two windows and their glow and blink.
#include "game/simulation/Ingredient.h"

#include "game/simulation/FrameClock.h"
#include "game/simulation/GameData.h"
#include "game/simulation/WindowRelease.h"
#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "render/ShaderUser.h"

#include <algorithm>
#include <cmath>

namespace Pastrino
{

namespace
{

constexpr std::int32_t kModelFlags = Nerovane::kWindowShown | Nerovane::kWindowVertexColours;
/// Shown by the first update that gives it an alpha: a material that does not blend would draw it at 0.
constexpr std::int32_t kSelectionFlags = Nerovane::kWindowVertexColours;

} // namespace

Ingredient::Ingredient(const GameData& data, Nerovane::GUIWindow* foodWindow,
                       const std::string& ingredientName)
    : name(ingredientName)
{
    Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
    // The template, not the window's instance: its box is in the model's own space, so the hit rectangle
    // stays relative to the window wherever the food goes.
    const std::unique_ptr<Nerovane::GUIModel> model =
        gui.WrapModel(*data.GetModel("provisions/ingredients/models/" + name));
    const Nerovane::ShaderUser* material = data.GetShaderUser("provisions/ingredients/shaders/" + name);
    const Nerovane::ShaderUser* selection =
        data.GetShaderUser("provisions/ingredients/shaders/" + name + "_selection");
    modelWindow =
        gui.CreateWindow(kModelFlags, {0.0f, 0.0f}, {1.0f, 1.0f}, model.get(), material, foodWindow);
    modelWindow->FitHitAreaToModel(model.get());
    selectionWindow =
        gui.CreateWindow(kSelectionFlags, {0.0f, 0.0f}, {1.0f, 1.0f}, model.get(), selection, modelWindow);
    selectionWindow->SetAlpha(0.0f);
}

Ingredient::~Ingredient()
{
    DeleteWindow(selectionWindow);
    DeleteWindow(modelWindow);
}

void Ingredient::StartBlink()
{
    blinking = true;
    blinkClock = 0.0f;
}

void Ingredient::Update()
{
    const float shownAlpha = visible ? alpha : 0.0f;
    modelWindow->SetAlpha(shownAlpha);
    UpdateHighlight(FrameTime());
    const float glow = blinking ? 0.0f : 1.0f;
    const float selectionAlpha = shownAlpha * highlight;
    selectionWindow->SetColor({1.0f - glow, glow, 0.0f, selectionAlpha});
    selectionWindow->SetVisible(selectionAlpha > kShownAlpha);
    hovered = false;
}

void Ingredient::UpdateHighlight(float step)
{
    if (blinking)
    {
        blinkClock += step;
        const float phase = kBlinkFrequency * blinkClock;
        highlight = std::fabs(std::sin(phase));
        if (phase >= kBlinkEnd)
        {
            highlight = 0.0f;
            blinking = false;
        }
        return;
    }
    const float change = kHighlightSpeed * step;
    highlight = std::clamp(hovered ? highlight + change : highlight - change, 0.0f, 1.0f);
}

} // namespace Pastrino
