/// @file
/// GUI factories, the bars, the input pass and the visual pass.
#include "gui/GUIManager.h"

#include "input/Controls.h"
#include "input/ControlsWindow.h"
#include "render/CameraManager.h"

#include <algorithm>

namespace Nerovane
{

namespace
{

/// The input point of objects outside the modal list while it is not empty: far off the GUI, button up.
constexpr std::pair<float, float> kFarAway{-123456.0f, 123456.0f};
constexpr const char* kMouseButton = "MOUSE1";
constexpr float kFourByThree = 1.3333334f;

/// Every registered object of one store; a copy, since an object's input may change the store. An object is
/// looked up again only once the store has changed: a search per object made each frame's pass quadratic.
template <typename T, typename Visit> void VisitStore(const ObjectManager<T>& store, Visit& visit)
{
    // New objects of this store are not in the copy and wait for the next pass.
    const std::vector<T*> objects = store.GetSlots();
    const std::uint64_t changes = store.GetChanges();
    // While the change count is the same, every copied pointer is still registered. After a
    // change, an object is visited only if it is still in the store, so one deleted by an earlier
    // visit is never touched.
    for (T* object : objects)
        if (object != nullptr && (store.GetChanges() == changes ||
                                  std::find(store.GetSlots().begin(), store.GetSlots().end(), object) !=
                                      store.GetSlots().end()))
            visit(static_cast<GUIWindow*>(object));
}

// Compares pointers without reading through the given window, so a deleted one may be passed.
// Slots are cast to GUIWindow first, to compare the same base address.
template <typename T> bool InStore(const ObjectManager<T>& store, const GUIWindow* window)
{
    const std::vector<T*>& slots = store.GetSlots();
    return std::any_of(slots.begin(), slots.end(),
                       [window](T* slot) { return slot != nullptr && static_cast<GUIWindow*>(slot) == window; });
}

} // namespace

GUIManager::GUIManager(GUIModelFactory& modelFactory, const ControlsWindow& window, const Controls& input)
    : models(modelFactory), mainWindow(window), controls(input),
      fontManager(std::make_unique<GUIFontManager>(modelFactory)),
      soundManager(std::make_unique<GUISoundManager>())
{
    // This hidden cursor has no material or size and serves as the input point: MapCursors moves
    // it along with the others, and Update reads its position.
    inputCursor = CreateCursor(nullptr, 0.0f);
    inputCursor->visible = false;
    const ControlsWindowFacts facts = mainWindow.Facts();
    // A desktop that is neither wide nor narrow gets no bars, and PlaceBars then returns at once.
    if (facts.wideDesktop || facts.narrowDesktop)
        for (int i = 0; i < 2; ++i)
        {
            GUIWindow* const bar = CreateWindow(kWindowVertexColours, {0.0f, 0.0f}, {0.0f, 0.0f}, nullptr,
                                                &barMaterial, nullptr);
            bar->SetColor(ColourRGBA{0.0f, 0.0f, 0.0f, 1.0f});
            bars.push_back(bar);
        }
    // Comes after the bars are created, because it also places them.
    SetSize(4.0f, 3.0f);
}

GUIManager::~GUIManager()
{
    // The object is deleted only if the store still held it, and removing it first keeps the store
    // from deleting it again.
    if (cursors.Remove(inputCursor))
        delete inputCursor;
    for (GUIWindow* bar : bars)
        if (windows.Remove(bar))
            delete bar;
    bars.clear();
    // Windows still in the stores are destroyed after both managers, so their destructors must not
    // use fonts or sounds through the pointers given to them on creation.
    fontManager.reset();
    soundManager.reset();
    // The stores then go in reverse order of declaration, windows before cursors; a deleted window
    // detaches its children and leaves the modal list.
}

GUICursor* GUIManager::CreateCursor(const ShaderDescriptor* material, float size)
{
    auto cursor = std::make_unique<GUICursor>(models, material, size);
    cursors.Add(cursor.get());
    // Ownership is released only after the cursor is registered, so an exception while adding it
    // still frees it.
    return cursor.release();
}

// The object stays owned here until the store has taken it; from then on the returned pointer is
// only borrowed from the store.
template <typename T> T* GUIManager::Register(ObjectManager<T>& store, std::unique_ptr<T> object)
{
    store.Add(object.get());
    return object.release();
}

// Visits the stores in this fixed order. Each store is copied when its turn comes, so a button
// created by a window's input is still visited in the same pass, while a new window is not. A new
// kind of object has to be added here and in IsRegistered.
template <typename Visit> void GUIManager::ForEachObject(Visit visit) const
{
    VisitStore(windows, visit);
    VisitStore(buttons, visit);
    VisitStore(checkBoxes, visit);
    VisitStore(editBoxes, visit);
    VisitStore(sliders, visit);
    VisitStore(scrolls, visit);
}

GUIWindow* GUIManager::CreateWindow(std::int32_t flags, std::pair<float, float> position,
                                    std::pair<float, float> size, const GUIModel* sourceModel,
                                    const ShaderDescriptor* material, GUIWindow* parent)
{
    return Register(windows, std::make_unique<GUIWindow>(models, parent, fontManager.get(), flags, position, size,
                                                         sourceModel, material));
}

GUIButton* GUIManager::CreateButton(std::int32_t flags, std::pair<float, float> position,
                                    std::pair<float, float> size, const GUIModel* sourceModel,
                                    const ShaderDescriptor* material, GUIWindow* parent)
{
    return Register(buttons, std::make_unique<GUIButton>(models, parent, fontManager.get(), soundManager.get(), flags,
                                                         position, size, sourceModel, material));
}

GUICheckBox* GUIManager::CreateCheckBox(std::pair<float, float> position, std::pair<float, float> size,
                                        const GUIModel* sourceModel, const ShaderDescriptor* material,
                                        GUIWindow* parent)
{
    return Register(checkBoxes, std::make_unique<GUICheckBox>(models, parent, fontManager.get(), soundManager.get(),
                                                              position, size, sourceModel, material));
}

GUIEditBox* GUIManager::CreateEditBox(std::int32_t flags, std::pair<float, float> position,
                                      std::pair<float, float> size, const GUIModel* sourceModel,
                                      const ShaderDescriptor* material, const GUIEditBoxLayout& layout,
                                      GUIWindow* parent)
{
    return Register(editBoxes, std::make_unique<GUIEditBox>(models, parent, fontManager.get(), soundManager.get(),
                                                            flags, position, size, sourceModel, material, layout));
}

GUISlider* GUIManager::CreateSlider(std::pair<float, float> position, std::pair<float, float> size,
                                    const GUIModel* sourceModel, const ShaderDescriptor* material,
                                    std::pair<float, float> trackStart, std::pair<float, float> trackEnd,
                                    GUIWindow* parent)
{
    return Register(sliders, std::make_unique<GUISlider>(models, parent, fontManager.get(), soundManager.get(),
                                                         position, size, sourceModel, material, trackStart, trackEnd));
}

GUIScroll* GUIManager::CreateScroll(std::pair<float, float> position, std::pair<float, float> size,
                                    const GUIModel* sourceModel, const ShaderDescriptor* material,
                                    std::pair<float, float> trackStart, std::pair<float, float> trackEnd,
                                    GUIWindow* parent)
{
    return Register(scrolls, std::make_unique<GUIScroll>(models, parent, fontManager.get(), soundManager.get(),
                                                         position, size, sourceModel, material, trackStart, trackEnd));
}

GUIWindow* GUIManager::CreateWindow(GUIWindow* parent, std::int32_t flags)
{
    return CreateWindow(flags, {0.0f, 0.0f}, {0.0f, 0.0f}, nullptr, nullptr, parent);
}

GUIWindow* GUIManager::CreateWindowForModel(const GUIModel& model)
{
    // Created with zero size and no parent; the hit area then comes from the model.
    GUIWindow* const window = CreateWindow(nullptr, kWindowShown);
    window->FitHitAreaToModel(&model);
    return window;
}

std::unique_ptr<GUIModel> GUIManager::WrapModel(Model& model)
{
    return models.Wrap(model);
}

// The factory's own camera takes precedence over the camera manager's current one; the result is
// null when there is neither.
Camera* GUIManager::GetCamera() const
{
    if (Camera* const camera = models.GetCamera())
        return camera;
    const CameraManager* const cameras = CameraManager::Get();
    return cameras != nullptr ? cameras->currentCamera : nullptr;
}

// The view size is stored before PlaceBars runs, since the bars are computed from it.
void GUIManager::SetSize(float width, float height)
{
    viewWidth = width;
    viewHeight = height;
    models.SetViewSize(width, height);
    PlaceBars();
}

void GUIManager::PlaceBars()
{
    if (bars.size() != 2)
        return;
    const ControlsWindowFacts facts = mainWindow.Facts();
    // How much wider the desktop is than 4:3: above 1 the bars go left and right, below 1 they go
    // under and over the view.
    const float r = facts.desktopAspect / kFourByThree;
    GUIWindow& first = *bars[0];
    GUIWindow& second = *bars[1];
    if (facts.wideDesktop)
    {
        // Half of the extra width plus one unit of overlap beyond it. For a 16:9 desktop r is
        // about 1.333, so a view 4 wide gives e of about 1.667: the bars cover -1.667 to 0 and 4
        // to 5.667.
        const float e = viewWidth * (r - 1.0f) * 0.5f + 1.0f;
        first.position[0] = -e;
        first.position[1] = 0.0f;
        first.size[0] = e;
        first.size[1] = viewHeight;
        second.position[0] = viewWidth;
        second.position[1] = 0.0f;
        second.size[0] = e;
        second.size[1] = viewHeight;
        return;
    }
    // The same for the height. A 5:4 desktop has r = 0.9375, so a view 3 high gives 3 * 0.0625 *
    // 0.5 + 1, about 1.094.
    const float e = viewHeight * (1.0f - r) * 0.5f + 1.0f;
    first.position[0] = 0.0f;
    first.position[1] = -e;
    first.size[0] = viewWidth;
    first.size[1] = e;
    second.position[0] = 0.0f;
    second.position[1] = viewHeight;
    second.size[0] = viewWidth;
    second.size[1] = e;
}

// Scales the mouse position from client pixels to view units for every cursor, the hidden input
// cursor included.
void GUIManager::MapCursors()
{
    const ControlsWindowFacts facts = mainWindow.Facts();
    // A minimised window has no client area: the cursors keep their last position.
    if (facts.width <= 0 || facts.height <= 0)
        return;
    const auto [mouseX, mouseY] = controls.GetCursorPosition();
    const float clientWidth = static_cast<float>(static_cast<std::uint32_t>(facts.width));
    const float clientHeight = static_cast<float>(static_cast<std::uint32_t>(facts.height));
    for (GUICursor* cursor : cursors.GetSlots())
    {
        if (cursor == nullptr)
            continue;
        cursor->position[0] = mouseX / clientWidth * viewWidth;
        // Mouse y counts down from the top, GUI y up from the bottom. In a client area 600 high
        // with a view 3 high, mouse row 599 maps to 0 and row 0 to 2.995.
        cursor->position[1] = (clientHeight - mouseY - 1.0f) / clientHeight * viewHeight;
    }
}

// Has to cover the same stores as ForEachObject; a modal object of a store left out here would get
// no input at all.
bool GUIManager::IsRegistered(const GUIWindow* window) const
{
    // By address only: a modal entry may be a window already deleted.
    return InStore(windows, window) || InStore(buttons, window) || InStore(checkBoxes, window) ||
           InStore(editBoxes, window) || InStore(sliders, window) || InStore(scrolls, window);
}

// Runs one input pass: modal windows first with the real mouse state, then every other object. The
// mouse state is read once, so all objects of a pass see the same click.
void GUIManager::Update()
{
    const bool fullScreen = mainWindow.Facts().fullScreen;
    for (GUIWindow* bar : bars)
    {
        bar->SetVisible(fullScreen);
        if (bar->GetQuad() != nullptr)
            bar->GetQuad()->SetDepthKey(kBarDepth);
    }
    // Must come before the input cursor is read, or the pass would use the previous position.
    MapCursors();
    std::pair<float, float> point{inputCursor->position[0], inputCursor->position[1]};
    bool down = controls.IsKeyDown(kMouseButton);
    bool pressed = controls.IsKeyPressed(kMouseButton);
    if (!modal.empty())
    {
        // A copy: an object's input may change the list.
        const std::vector<GUIWindow*> modalNow = modal;
        // The check is made right before each call, because an earlier window's input may have
        // deleted a later one in the copied list.
        for (GUIWindow* window : modalNow)
            if (window != nullptr && IsRegistered(window))
                window->HandleInput(point, down, pressed);
        // Other objects still handle input, but with the pointer far away and the button up. This
        // holds for the rest of the pass even if the modal list has just become empty, so the
        // click that closes a dialog does not also reach what lies behind it.
        point = kFarAway;
        down = false;
        pressed = false;
    }
    // The current modal list is checked here, so a window that became modal during this pass is
    // skipped. If the list was empty at the start, the remaining objects keep the real mouse
    // state.
    ForEachObject([&](GUIWindow* window) {
        if (std::find(modal.begin(), modal.end(), window) == modal.end())
            window->HandleInput(point, down, pressed);
    });
}

void GUIManager::UpdateVisuals()
{
    for (GUICursor* cursor : cursors.GetSlots())
        if (cursor != nullptr)
            cursor->UpdateVisual();
    ForEachObject([](GUIWindow* window) { window->UpdateVisual(); });
    // Comes after all visuals, since it closes the text batches. Text drawn later would start
    // again at vertex 0 and overwrite this frame's first quads.
    fontManager->FinishFrame();
}

} // namespace Nerovane
