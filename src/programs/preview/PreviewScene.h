/// @file
/// What pastrino-preview shows: the resources of its lists in a keeper, a
/// background with every layer, and models in GUI windows where they are drawn,
/// each held at one frame of its animation.
#pragma once

#include "PreviewOptions.h"

#include <memory>
#include <vector>

namespace GameTools
{
class DataKeeper;
}

namespace GUITools
{
class GUIBackgroundBase;
}

namespace Nerovane
{
class GUIWindow;
}

namespace Preview
{

class PreviewScene
{
public:
    /// Reads the lists (a list that cannot be read is fatal, as in the game) and makes the windows; a model
    /// the keeper lacks is logged and shown as the keeper's fallback.
    explicit PreviewScene(const PreviewOptions& options);
    ~PreviewScene();
    PreviewScene(const PreviewScene&) = delete;
    PreviewScene& operator=(const PreviewScene&) = delete;

    /// Once per frame, before the engine's update: the background's layers.
    void Update();

private:
    std::unique_ptr<GameTools::DataKeeper> keeper;
    std::unique_ptr<GUITools::GUIBackgroundBase> background;
    std::vector<Nerovane::GUIWindow*> windows;
};

} // namespace Preview
