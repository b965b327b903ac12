/// @file
/// What pastrino-preview shows: the resources of its lists in a keeper, a
/// background with every layer, and models in GUI windows where they are drawn,
/// each held at one frame of its animation; or the café assembled from its
/// classes; or a described window with every control shown; or the ending
/// with its credits; and story balloons holding their texts; or materials
/// each on a square, as pictures are looked over side by side.
#pragma once

#include "PreviewOptions.h"

#include <memory>
#include <string>
#include <vector>

namespace GameTools
{
class DataKeeper;
}

namespace GUITools
{
class GUIBackgroundBase;
class GUITextControl;
class GUIToolManager;
class GUIWindowBase;
} // namespace GUITools

namespace Nerovane
{
class GUIWindow;
}

namespace Pastrino
{
class GUIFinalWindow;
class GUITextBalloonWindow;
} // namespace Pastrino

namespace Preview
{

class PreviewCafe;

class PreviewScene
{
public:
    /// Reads the lists (a list that cannot be read is fatal, as in the game) and makes the windows; a model
    /// the keeper lacks is logged and shown as the keeper's fallback.
    explicit PreviewScene(const PreviewOptions& options);
    ~PreviewScene();
    PreviewScene(const PreviewScene&) = delete;
    PreviewScene& operator=(const PreviewScene&) = delete;

    /// Once per frame, after the engine's input pass: the background's layers, the café, the window.
    void Update();

private:
    /// The screens, then the window with its chosen controls shown and its texts placed.
    void ShowWindow(const PreviewOptions& options);
    /// The screens' lists in the game's start-up order, all made now, and both font tables.
    void LoadScreens();
    void ShowFonts(const std::vector<std::string>& fonts);
    /// Each material on a square window under `parent`, five to a row from the top left.
    void ShowMaterials(const std::vector<std::string>& materials, Nerovane::GUIWindow* parent);

    std::unique_ptr<PreviewCafe> cafe;
    std::unique_ptr<GameTools::DataKeeper> keeper;
    std::unique_ptr<GUITools::GUIToolManager> tools;
    std::unique_ptr<GUITools::GUIWindowBase> described;
    std::vector<std::unique_ptr<GUITools::GUITextControl>> fontLines;
    std::unique_ptr<Pastrino::GUIFinalWindow> credits;
    std::vector<std::unique_ptr<Pastrino::GUITextBalloonWindow>> balloons;
    std::unique_ptr<GUITools::GUIBackgroundBase> background;
    std::vector<Nerovane::GUIWindow*> windows;
};

} // namespace Preview
