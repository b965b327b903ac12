/// @file
/// The base of every control a window description creates: it binds one
/// engine GUI object to its described placement, its show and hide
/// animations (frame ranges of the body model and of an optional animator
/// model that carries the control along its path) and an optional fader, an
/// alpha fade driven by time or by the animation. Every control starts
/// hidden; `Show` starts a transition that `Update` plays frame by frame.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace GameTools
{
class DataKeeper;
}

namespace Nerovane
{
class AnimationControl;
class GUIModel;
class GUIWindow;
class Model;
class ShaderUser;
} // namespace Nerovane

namespace GUITools
{

/// What a description gives every control before its engine object exists.
struct ControlAttributes
{
    std::string path;
    /// "" = none.
    std::string model;
    /// -1 = not given.
    std::int32_t modelStartFrame = -1;
    std::int32_t modelEndFrame = -1;
    std::string shader;
    std::array<float, 2> uv{1.0f, 1.0f};
    std::string animatorModel;
    std::int32_t animatorStartFrame = -1;
    std::int32_t animatorEndFrame = -1;
};

/// A control's fade: "timed" follows the clock, "model_animation" the animation's progress in its range.
struct ControlFader
{
    static constexpr const char* kTimed = "timed";
    static constexpr const char* kModelAnimation = "model_animation";

    /// Empty: the control has no fader.
    std::string name;
    std::string type = kTimed;
    float showSpeed = 1.0f;
    float hideSpeed = 1.0f;
    float min = 0.0f;
    float max = 1.0f;
    float fadeOffset = 0.0f;
    float showOffset = 0.0f;
    float hideOffset = 0.0f;
};

class GUIControl
{
public:
    /// The animation range played on a show, and its reverse played on a hide.
    static constexpr std::int32_t kShowRange = 0;
    static constexpr std::int32_t kHideRange = 1;

    GUIControl(const std::string& path, GameTools::DataKeeper* dataKeeper);
    /// Deletes the animator model.
    virtual ~GUIControl();
    GUIControl(const GUIControl&) = delete;
    GUIControl& operator=(const GUIControl&) = delete;

    /// The transition and placement step, once per frame.
    virtual void Update();
    /// With `useAction` the direction comes from the show or hide action: "show" shows, "hide" hides, any
    /// other text leaves the control alone.
    virtual void Show(bool show, bool useAction);
    /// True while shown, and while a hide transition still shows the engine object.
    virtual bool IsVisible() const;

    const std::string& GetPath() const { return path; }
    Nerovane::GUIWindow* GetWindow() const { return window; }
    Nerovane::AnimationControl* GetBodyAnimation() const { return bodyAnimation; }
    /// Hands the body's animation to the caller, who drives it from then on (a progress bar sets its
    /// position): the control never selects, restarts or ends it again. Null when the body is static.
    Nerovane::AnimationControl* TakeBodyAnimation();
    Nerovane::Model* GetAnimatorModel() const { return animatorModel.get(); }
    /// Null when the animator is static or absent.
    Nerovane::AnimationControl* GetAnimatorAnimation() const { return animatorAnimation; }
    bool IsShown() const { return shown; }
    float GetFadeValue() const { return fadeValue; }
    /// Scales the texture coordinates of the object's quad once (static bodies such as tiled panels, and
    /// full-screen pictures that fill only part of their power-of-two texture).
    static void ScaleTexCoords(Nerovane::GUIWindow& engineObject, const std::array<float, 2>& uv);

    // The described placement and behaviour; `Update` applies placement every frame.
    std::string showAction = "show";
    std::string hideAction = "hide";
    std::int32_t height = 1;
    std::array<float, 2> position{0.0f, 0.0f};
    std::array<float, 2> size{1.0f, 1.0f};
    bool customHitArea = false;
    std::array<float, 2> hitPosition{0.0f, 0.0f};
    std::array<float, 2> hitSize{0.0f, 0.0f};
    ControlFader fader;

protected:
    /// Binds the engine object made by the subclass: the body's frame ranges, the animator, and hidden.
    void AttachWindow(const ControlAttributes& attributes, Nerovane::GUIWindow* engineObject);

    /// The keeper's model "ui/" + name seen as a window's source model; none for an empty name.
    std::unique_ptr<Nerovane::GUIModel> SourceModel(const std::string& name) const;
    /// The keeper's material instance "ui/" + name; none for an empty name.
    Nerovane::ShaderUser* Material(const std::string& name) const;
    /// Bodies that never play frame ranges (edit boxes, sliders): parked on their current frame.
    void DropBodyAnimation();
    /// True while a show or hide waits for its delay.
    bool IsWaiting() const { return inTransition; }
    GameTools::DataKeeper* dataKeeper = nullptr;

private:
    bool HasFader() const { return !fader.name.empty(); }
    /// The fade value in [0, 1] of step 6 of `Update`.
    float FadeValue(float dt);
    void Fade(float dt);
    void Place();
    void HideObject();

    std::string path;
    Nerovane::GUIWindow* window = nullptr;
    /// Null when the body is static.
    Nerovane::AnimationControl* bodyAnimation = nullptr;
    std::unique_ptr<Nerovane::Model> animatorModel;
    /// Null when the animator is static or absent.
    Nerovane::AnimationControl* animatorAnimation = nullptr;
    /// The direction of the last transition.
    bool shown = false;
    float fadeTimer = 0.0f;
    float fadeValue = 0.0f;
    bool inTransition = false;
    /// Seconds since the last `Show`.
    float startTimer = 0.0f;
};

} // namespace GUITools
