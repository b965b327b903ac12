/// @file
/// The food on the cursor and the system pointer's display.
#include "game/simulation/CursorFood.h"

#include "game/simulation/Food.h"
#include "game/simulation/WindowRelease.h"
#include "gui/GUICursor.h"
#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "input/Controls.h"

namespace Pastrino
{

// Keeps one food alive under the cursor window: each hand-over or discard puts a new empty food in
// place at once, so the other methods can use the food without a null test. The update moves the
// food to the pointer and then matches the system pointer to it.
CursorFood::CursorFood(const GameData& gameData, Nerovane::GUIWindow* gameWindow) : data(gameData)
{
    window = Nerovane::GUIManager::Get()->CreateWindow(gameWindow, Nerovane::kWindowShown);
    window->SetLayer(kLayerOrder);
    food = NewFood();
}

CursorFood::~CursorFood()
{
    // The food's window was created under the cursor window, so the food goes first.
    food.reset();
    DeleteWindow(window);
}

std::unique_ptr<Food> CursorFood::NewFood() const
{
    return std::make_unique<Food>(data, window);
}

std::unique_ptr<Food> CursorFood::Reset()
{
    std::unique_ptr<Food> held = std::move(food);
    food = NewFood();
    return held;
}

Food& CursorFood::TakeFood()
{
    food = NewFood();
    return *food;
}

bool CursorFood::IsMouse1Pressed() const
{
    return Nerovane::Controls::Get()->IsKeyPressed("MOUSE1");
}

bool CursorFood::IsMouse2Pressed() const
{
    return Nerovane::Controls::Get()->IsKeyPressed("MOUSE2");
}

void CursorFood::Update()
{
    const float* pointer = Nerovane::GUIManager::Get()->GetInputCursor().position;
    // A food 60 wide with the pointer at x 200 starts at x 170.
    food->GetWindow()->position[0] = pointer[0] - food->GetWidth() / 2.0f;
    food->GetWindow()->position[1] = pointer[1] - food->GetHeight() / 2.0f;
    food->Update();

    Nerovane::Controls& controls = *Nerovane::Controls::Get();
    const bool holding = !food->GetIngredients().empty();
    // The pointer is right when its visibility is the opposite of holding; equal values mean it
    // must be switched.
    if (holding != controls.systemCursorVisible)
        return;
    controls.systemCursorVisible = !holding;
    controls.KeepSystemCursor();
}

} // namespace Pastrino
