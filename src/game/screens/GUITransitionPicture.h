/// @file
/// The full-screen picture that covers a change of scene: the material
/// "ui/comics/introduction/background" over the whole GUI, in front of its
/// parent's other children. Created hidden; after `Restart` the owner's
/// updates fade it in over half a second and out over the next half.
#pragma once

#include "game/simulation/WindowRelease.h"

#include <memory>

namespace GameTools
{
class DataKeeper;
}

namespace Pastrino
{

class GUITransitionPicture
{
public:
    static constexpr const char* kMaterial = "ui/comics/introduction/background";
    /// The fade in, and then the fade out, each take this long.
    static constexpr float kHalfSeconds = 0.5f;
    /// Far past the end: a picture never restarted stays hidden.
    static constexpr float kIdleTimer = 1000.0f;

    GUITransitionPicture(GameTools::DataKeeper& keeper, Nerovane::GUIWindow* parent);

    /// The next update starts the fade in.
    void Restart() { timer = 0.0f; }
    /// Adds the frame's time; in, out, then hidden from one second on.
    void UpdateFadeInAndOut();

    float GetTimer() const { return timer; }
    Nerovane::GUIWindow* GetWindow() const { return window.get(); }

private:
    std::unique_ptr<Nerovane::GUIWindow, RegisteredWindowRelease> window;
    float timer = kIdleTimer;
};

} // namespace Pastrino
