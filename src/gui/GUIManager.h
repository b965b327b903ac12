/// @file
/// The owner of every on-screen GUI object: creates them, keeps them in one
/// slot store per type, turns the mouse into GUI coordinates once per frame,
/// hands it to every object (modal windows first) and asks every object to
/// refresh its look before the scene is drawn. The GUI space is a 4:3
/// rectangle from (0, 0) at the bottom left to the GUI size; on a wider or
/// narrower desktop two black bars cover the rest of a full screen.
#pragma once

#include "core/GlobalPointerHolder.h"
#include "core/ObjectManager.h"
#include "gui/GUIButton.h"
#include "gui/GUICheckBox.h"
#include "gui/GUICursor.h"
#include "gui/GUIEditBox.h"
#include "gui/GUIFontManager.h"
#include "gui/GUIScroll.h"
#include "gui/GUISlider.h"
#include "gui/GUISoundManager.h"
#include "gui/GUIWindow.h"
#include "render/ShaderDescriptor.h"

#include <memory>
#include <utility>
#include <vector>

namespace Nerovane
{

class Camera;
class Controls;
class ControlsWindow;
class Model;

class GUIManager : public GlobalPointerHolder<GUIManager>
{
public:
    static constexpr float kBarDepth = -31.0f;
    static constexpr float kNearPlane = -500.0f;
    static constexpr float kFarPlane = 500.0f;

    /// `window` tells the desktop's shape, the form and the client size; `controls` the mouse.
    GUIManager(GUIModelFactory& models, const ControlsWindow& window, const Controls& controls);
    virtual ~GUIManager();
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    GUICursor* CreateCursor(const ShaderDescriptor* material, float size);
    GUIWindow* CreateWindow(std::int32_t flags, std::pair<float, float> position, std::pair<float, float> size,
                            const GUIModel* sourceModel, const ShaderDescriptor* material, GUIWindow* parent);
    /// A window without a quad at (0, 0) with size (0, 0) that groups children.
    GUIWindow* CreateWindow(GUIWindow* parent, std::int32_t flags);
    /// A shown window without a quad whose hit rectangle is the model's current bounding box.
    GUIWindow* CreateWindowForModel(const GUIModel& model);
    GUIButton* CreateButton(std::int32_t flags, std::pair<float, float> position, std::pair<float, float> size,
                            const GUIModel* sourceModel, const ShaderDescriptor* material, GUIWindow* parent);
    /// Created hidden, like sliders and scrolls.
    GUICheckBox* CreateCheckBox(std::pair<float, float> position, std::pair<float, float> size,
                                const GUIModel* sourceModel, const ShaderDescriptor* material, GUIWindow* parent);
    GUIEditBox* CreateEditBox(std::int32_t flags, std::pair<float, float> position, std::pair<float, float> size,
                              const GUIModel* sourceModel, const ShaderDescriptor* material,
                              const GUIEditBoxLayout& layout, GUIWindow* parent);
    GUISlider* CreateSlider(std::pair<float, float> position, std::pair<float, float> size,
                            const GUIModel* sourceModel, const ShaderDescriptor* material,
                            std::pair<float, float> trackStart, std::pair<float, float> trackEnd, GUIWindow* parent);
    GUIScroll* CreateScroll(std::pair<float, float> position, std::pair<float, float> size,
                            const GUIModel* sourceModel, const ShaderDescriptor* material,
                            std::pair<float, float> trackStart, std::pair<float, float> trackEnd, GUIWindow* parent);

    /// A loaded model (owned by its keeper) seen as a GUI model: the source model of windows made from it.
    std::unique_ptr<GUIModel> WrapModel(Model& model);
    /// The camera GUI quads are drawn with; without one the camera manager's current camera (or none).
    Camera* GetCamera() const;

    /// The GUI size in GUI units; places the bars.
    void SetSize(float width, float height);
    /// Once per frame after the input devices were read: the bars, the cursors and every object's input.
    void Update();
    /// Once per frame before the models are drawn: cursors, windows, then the frame's text batches.
    void UpdateVisuals();

    GUIFontManager& GetFontManager() { return *fontManager; }
    GUISoundManager& GetSoundManager() { return *soundManager; }
    float GetWidth() const { return viewWidth; }
    float GetHeight() const { return viewHeight; }
    GUICursor& GetInputCursor() { return *inputCursor; }
    const std::vector<GUIWindow*>& GetBars() const { return bars; }
    ObjectManager<GUICursor>& GetCursors() { return cursors; }
    ObjectManager<GUIWindow>& GetWindows() { return windows; }
    ObjectManager<GUIButton>& GetButtons() { return buttons; }
    ObjectManager<GUICheckBox>& GetCheckBoxes() { return checkBoxes; }
    ObjectManager<GUIEditBox>& GetEditBoxes() { return editBoxes; }
    ObjectManager<GUISlider>& GetSliders() { return sliders; }
    ObjectManager<GUIScroll>& GetScrolls() { return scrolls; }

    /// Windows that alone receive the mouse while the list is not empty; others push to it and clear it.
    std::vector<GUIWindow*> modal;

private:
    void PlaceBars();
    void MapCursors();
    template <typename T> static T* Register(ObjectManager<T>& store, std::unique_ptr<T> object);
    /// Calls `visit` for every registered object of the six window stores, in store and index order.
    template <typename Visit> void ForEachObject(Visit visit) const;
    bool IsRegistered(const GUIWindow* window) const;

    GUIModelFactory& models;
    const ControlsWindow& mainWindow;
    const Controls& controls;
    /// The GUI camera's view: width and height of the GUI space, near and far planes.
    float viewWidth = 4.0f;
    float viewHeight = 3.0f;
    std::unique_ptr<GUIFontManager> fontManager;
    std::unique_ptr<GUISoundManager> soundManager;
    // Destroyed in reverse: scrolls first, cursors last.
    ObjectManager<GUICursor> cursors;
    ObjectManager<GUIWindow> windows;
    ObjectManager<GUIButton> buttons;
    ObjectManager<GUICheckBox> checkBoxes;
    ObjectManager<GUIEditBox> editBoxes;
    ObjectManager<GUISlider> sliders;
    ObjectManager<GUIScroll> scrolls;
    GUICursor* inputCursor = nullptr;
    std::vector<GUIWindow*> bars;
    /// The default material of the bars.
    ShaderDescriptor barMaterial;
};

} // namespace Nerovane
