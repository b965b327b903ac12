/// @file
/// A 2-D flip-book sprite: one GUI window per frame, of which only the
/// window of the animation's current frame shows.
#pragma once

#include "render/AnimationControl.h"

#include <vector>

namespace Nerovane
{
class GUIWindow;
}

namespace GameTools
{

class Sprite2D
{
public:
    /// Takes the frame windows (made by the GUI manager) in frame order; they leave the GUI manager and are
    /// deleted with the sprite.
    Sprite2D(std::vector<Nerovane::GUIWindow*> frames, const Nerovane::AnimationControl& animation);
    virtual ~Sprite2D();
    Sprite2D(const Sprite2D&) = delete;
    Sprite2D& operator=(const Sprite2D&) = delete;

    /// Advances the animation by the frame time and shows the window of its frame; a sprite without
    /// windows stays as it is. A frame past the last window shows none.
    void Update();

    const std::vector<Nerovane::GUIWindow*>& GetFrames() const { return frames; }
    Nerovane::AnimationControl& GetAnimation() { return animation; }

private:
    std::vector<Nerovane::GUIWindow*> frames;
    Nerovane::AnimationControl animation;
};

} // namespace GameTools
