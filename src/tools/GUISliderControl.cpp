/// @file
/// Described sliders and scrolls.
#include "tools/GUISliderControl.h"

#include "gui/GUIManager.h"
#include "gui/GUIScroll.h"
#include "render/ShaderUser.h"

namespace GUITools
{

// Creates an engine slider or scroll for a described control and copies the description fields
// into it on Update, so a changed field takes effect at the next Update in which the engine object
// is visible. The base class does the shared part for both kinds: the scroll passes a flag to the
// protected constructor, views the same engine object through its own type and adds two buttons.
// The thumb and the buttons come from separate Create calls, which use the sizes held at that
// moment. The control owns the engine object but takes it out of the manager's store before
// deleting it.
GUISliderControl::GUISliderControl(GameTools::DataKeeper* keeper, const ControlAttributes& attributes,
                                   Nerovane::GUIWindow* parent)
    : GUISliderControl(keeper, attributes, parent, false)
{
}

GUISliderControl::GUISliderControl(GameTools::DataKeeper* keeper, const ControlAttributes& attributes,
                                   Nerovane::GUIWindow* parent, bool makeScroll)
    : GUIControl(attributes.path, keeper), isScroll(makeScroll)
{
    const std::unique_ptr<Nerovane::GUIModel> source = SourceModel(attributes.model);
    Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
    const std::pair<float, float> at{position[0], position[1]};
    const std::pair<float, float> extent{size[0], size[1]};
    // The track is set from the description after the thumb exists.
    if (isScroll)
        slider = gui.CreateScroll(at, extent, source.get(), Material(attributes.shader), {0, 0}, {0, 0}, parent);
    else
        slider = gui.CreateSlider(at, extent, source.get(), Material(attributes.shader), {0, 0}, {0, 0}, parent);
    ScaleTexCoords(*slider, attributes.uv);
    AttachWindow(attributes, slider);
    DropBodyAnimation();
}

GUISliderControl::~GUISliderControl()
{
    Nerovane::GUIManager* const gui = Nerovane::GUIManager::Get();
    // Without a manager there is no store to ask, so the pointer is left untouched.
    if (gui == nullptr)
        return;
    // Only an object still found in its store is deleted; one already taken out is not deleted a
    // second time. The flag chooses the store, and the cast gives the scroll store its own pointer
    // type.
    if (isScroll ? gui->GetScrolls().Remove(static_cast<Nerovane::GUIScroll*>(slider))
                 : gui->GetSliders().Remove(slider))
        delete slider;
}

void GUISliderControl::CreateToddler(const std::string& model, const std::string& shader,
                                     const std::array<float, 2>& uv)
{
    toddlerModel = model;
    toddlerShader = shader;
    toddlerUv = uv;
    const std::unique_ptr<Nerovane::GUIModel> source = SourceModel(model);
    slider->CreateThumb({toddlerSize[0], toddlerSize[1]}, source.get(), Material(shader));
    ScaleTexCoords(slider->GetThumb(), uv);
}

void GUISliderControl::PlaceHitArea(Nerovane::GUIWindow& target, const ControlHitArea& area)
{
    // Switching the area off leaves the last offset and size in the target; they are written again
    // once it is on.
    target.hitRectOn = area.on;
    if (!area.on)
        return;
    target.hitOffset[0] = area.position[0];
    target.hitOffset[1] = area.position[1];
    target.hitSize[0] = area.size[0];
    target.hitSize[1] = area.size[1];
}

void GUISliderControl::Update()
{
    GUIControl::Update();
    if (!slider->IsVisible())
        return;
    // Any text containing "vertical" in lower case selects 1; everything else, an empty string
    // included, counts as horizontal.
    slider->orientation = orientation.find("vertical") != std::string::npos ? 1 : 0;
    slider->SetThumbSize({toddlerSize[0], toddlerSize[1]});
    slider->SetTrackStart({toddlerMinPosition[0], toddlerMinPosition[1]});
    slider->SetTrackEnd({toddlerMaxPosition[0], toddlerMaxPosition[1]});
    PlaceHitArea(slider->GetThumb(), toddlerHitArea);
}

// The cast holds because the true passed to the base makes its constructor call CreateScroll, and
// the base is complete before this member is initialised.
GUIScrollControl::GUIScrollControl(GameTools::DataKeeper* keeper, const ControlAttributes& attributes,
                                   Nerovane::GUIWindow* parent)
    : GUISliderControl(keeper, attributes, parent, true), scroll(static_cast<Nerovane::GUIScroll*>(GetSlider()))
{
}

void GUIScrollControl::CreateIncreaseButton(const std::string& model, const std::string& shader,
                                            const std::array<float, 2>& uv)
{
    increaseButton.model = model;
    increaseButton.shader = shader;
    increaseButton.uv = uv;
    const std::unique_ptr<Nerovane::GUIModel> source = SourceModel(model);
    // Place and size are read from the look now, so set them before this call or wait for the next
    // visible Update to apply them.
    scroll->CreateUpButton(source.get(), Material(shader), {increaseButton.position[0], increaseButton.position[1]},
                           {increaseButton.size[0], increaseButton.size[1]});
    ScaleTexCoords(scroll->GetUpButton(), uv);
}

void GUIScrollControl::CreateDecreaseButton(const std::string& model, const std::string& shader,
                                            const std::array<float, 2>& uv)
{
    decreaseButton.model = model;
    decreaseButton.shader = shader;
    decreaseButton.uv = uv;
    const std::unique_ptr<Nerovane::GUIModel> source = SourceModel(model);
    scroll->CreateDownButton(source.get(), Material(shader),
                             {decreaseButton.position[0], decreaseButton.position[1]},
                             {decreaseButton.size[0], decreaseButton.size[1]});
    ScaleTexCoords(scroll->GetDownButton(), uv);
}

void GUIScrollControl::PlaceButton(Nerovane::GUIButton& button, const ScrollButtonLook& look,
                                   std::int32_t layer) const
{
    button.size[0] = look.size[0];
    button.size[1] = look.size[1];
    button.position[0] = look.position[0];
    button.position[1] = look.position[1];
    PlaceHitArea(button, look.hitArea);
    button.SetLayer(layer);
}

void GUIScrollControl::Update()
{
    GUISliderControl::Update();
    // The base Update returns early for a hidden object but only from itself, so visibility is
    // tested again before the buttons are touched.
    if (!scroll->IsVisible())
        return;
    // The whole word must match, unlike the orientation test; any other value is treated as
    // "upper".
    const bool lower = buttonsAlignment == "lower";
    PlaceButton(scroll->GetUpButton(), increaseButton, lower ? -1 : 2);
    PlaceButton(scroll->GetDownButton(), decreaseButton, lower ? -1 : 2);
    // With a height of 5, "lower" puts the scroll on layer 6 and its buttons on -1; otherwise the
    // scroll is on 5 and the buttons on 2.
    scroll->SetLayer(lower ? height + 1 : height);
}

} // namespace GUITools
