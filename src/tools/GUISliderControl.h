/// @file
/// The described slider (a track with a draggable thumb, the "toddler" of
/// the descriptions) and scroll (a slider with an increase and a decrease
/// button). Their look and placement are written to the engine objects
/// every frame while visible; screens read the value from the engine object.
#pragma once

#include "tools/GUIControl.h"

#include <array>
#include <string>

namespace Nerovane
{
class GUIButton;
class GUIScroll;
class GUISlider;
} // namespace Nerovane

namespace GUITools
{

/// A custom hit rectangle of a thumb or a navigation button.
struct ControlHitArea
{
    bool on = false;
    std::array<float, 2> position{0.0f, 0.0f};
    std::array<float, 2> size{0.0f, 0.0f};
};

class GUISliderControl : public GUIControl
{
public:
    GUISliderControl(GameTools::DataKeeper* dataKeeper, const ControlAttributes& attributes,
                     Nerovane::GUIWindow* parent);
    /// Takes the engine slider (or scroll) out of the GUI manager's slider (or scroll) store and deletes it.
    ~GUISliderControl() override;

    void Update() override;

    /// The thumb from the keeper's model and material "ui/" + the names, at the current thumb size.
    void CreateToddler(const std::string& model, const std::string& shader, const std::array<float, 2>& uv);

    Nerovane::GUISlider* GetSlider() const { return slider; }

    std::string orientation = "horizontal";
    std::array<float, 2> toddlerMinPosition{0.0f, 0.0f};
    std::array<float, 2> toddlerMaxPosition{0.0f, 0.0f};
    std::array<float, 2> toddlerSize{1.0f, 1.0f};
    ControlHitArea toddlerHitArea;

protected:
    /// The scroll's constructor makes an engine scroll instead.
    GUISliderControl(GameTools::DataKeeper* dataKeeper, const ControlAttributes& attributes,
                     Nerovane::GUIWindow* parent, bool makeScroll);
    static void PlaceHitArea(Nerovane::GUIWindow& target, const ControlHitArea& area);

private:
    Nerovane::GUISlider* slider = nullptr;
    bool isScroll = false;
    std::string toddlerModel;
    std::string toddlerShader;
    std::array<float, 2> toddlerUv{1.0f, 1.0f};
};

/// One navigation button of a scroll as described.
struct ScrollButtonLook
{
    std::string model;
    std::string shader;
    std::array<float, 2> uv{1.0f, 1.0f};
    std::array<float, 2> position{0.0f, 0.0f};
    std::array<float, 2> size{1.0f, 1.0f};
    ControlHitArea hitArea;
};

class GUIScrollControl : public GUISliderControl
{
public:
    GUIScrollControl(GameTools::DataKeeper* dataKeeper, const ControlAttributes& attributes,
                     Nerovane::GUIWindow* parent);

    void Update() override;

    /// The navigation buttons from the keeper's models and materials, at their described place and size.
    void CreateIncreaseButton(const std::string& model, const std::string& shader, const std::array<float, 2>& uv);
    void CreateDecreaseButton(const std::string& model, const std::string& shader, const std::array<float, 2>& uv);

    Nerovane::GUIScroll* GetScroll() const { return scroll; }

    ScrollButtonLook increaseButton;
    ScrollButtonLook decreaseButton;
    std::string buttonsAlignment = "upper";

private:
    void PlaceButton(Nerovane::GUIButton& button, const ScrollButtonLook& look, std::int32_t layer) const;

    Nerovane::GUIScroll* scroll = nullptr;
};

} // namespace GUITools
