/// @file
/// Flip-book frames shown one at a time.
#include "tools/Sprite2D.h"

#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"

#include <utility>

namespace GameTools
{

// Holds one window per frame and an own copy of the animation control; each update advances the
// animation, then sets every window's visibility from its frame number.
Sprite2D::Sprite2D(std::vector<Nerovane::GUIWindow*> frameWindows, const Nerovane::AnimationControl& control)
    : frames(std::move(frameWindows)), animation(control)
{
}

Sprite2D::~Sprite2D()
{
    Nerovane::GUIManager* gui = Nerovane::GUIManager::Get();
    for (Nerovane::GUIWindow* window : frames)
    {
        // Removal comes first so the manager's store keeps no dangling pointer; the window is
        // deleted even when the manager is gone.
        if (gui != nullptr)
            gui->GetWindows().Remove(window);
        delete window;
    }
}

void Sprite2D::Update()
{
    if (frames.empty())
        return;
    animation.Update();
    for (std::size_t index = 0; index < frames.size(); ++index)
        frames[index]->SetVisible(index == animation.frame);
}

} // namespace GameTools
