/// @file
/// Control transitions: delayed show and hide, frame ranges, the animator's
/// path and the two kinds of fade.
#include "tools/GUIControl.h"

#include "gui/GUIManager.h"
#include "gui/GUIModel.h"
#include "gui/GUIWindow.h"
#include "render/AnimationControl.h"
#include "render/Model.h"
#include "render/ShaderUser.h"
#include "tools/DataKeeper.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace GUITools
{

namespace
{

/// Below this a fade counts as over, and an alpha as unchanged.
constexpr float kEpsilon = 0.0001f;

/// A speed that never ends its fade or animation (0, negative, not finite) ends it at once instead.
bool CanAdvance(float speed)
{
    return std::isfinite(speed) && speed > kEpsilon;
}

/// The show range (0) and the hide range (1, the reverse) from the described frames; false when the
/// animation stays on one frame: no frames, frames below -1, equal ends or an animation that cannot advance.
bool PrepareRanges(Nerovane::AnimationControl& animation, std::int32_t start, std::int32_t end)
{
    animation.repeat = false;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    const bool described = animation.frameCount > 0 && start >= -1 && end >= -1;
    if (described)
    {
        // The frame count is known to be above zero here, so the unsigned subtraction cannot wrap.
        const std::uint32_t lastFrame = animation.frameCount - 1;
        first = start == -1 ? 0 : std::min(static_cast<std::uint32_t>(start), lastFrame);
        // The end is clamped to the model and then raised to the start, so a range never runs
        // backwards as described. With 30 frames, -1 and -1 give 0 to 29, while 10 and 5 give 10
        // to 10, which counts as static.
        last = end == -1 ? lastFrame : std::max(std::min(static_cast<std::uint32_t>(end), lastFrame), first);
    }
    if (!described || first == last || !CanAdvance(animation.speed))
    {
        // The current frame is the position on the range of every frame.
        animation.currentRange = -1;
        animation.position = static_cast<float>(first);
        animation.playing = false;
        return false;
    }
    animation.AddRange(GUIControl::kShowRange, first, last);
    animation.AddRange(GUIControl::kHideRange, last, first);
    return true;
}

void Play(Nerovane::AnimationControl* animation, std::int32_t range)
{
    if (animation == nullptr)
        return;
    // Positions count from the start of the selected range, not from frame 0 of the model, so both
    // directions begin at 0. A static body or animator is passed as null and skipped.
    animation->currentRange = range;
    animation->position = 0.0f;
    animation->Restart();
}

bool HideAnimationEnded(const Nerovane::AnimationControl* animation)
{
    // The range check matters because a finished show animation has also stopped playing and must
    // not hide the control.
    return animation != nullptr && animation->currentRange == GUIControl::kHideRange && !animation->playing;
}

} // namespace

GUIControl::GUIControl(const std::string& controlPath, GameTools::DataKeeper* keeper)
    : dataKeeper(keeper), path(controlPath)
{
}

GUIControl::~GUIControl() = default;

// Subclass constructors call this once their engine object exists; until then the window pointer
// is null and Update and Show would dereference it. The animation pointers are kept only when
// there is a real range to play, so a null pointer means static everywhere else.
void GUIControl::AttachWindow(const ControlAttributes& attributes, Nerovane::GUIWindow* engineObject)
{
    window = engineObject;
    if (Nerovane::GUIModel* body = window->GetQuad())
        if (Nerovane::AnimationControl* animation = body->GetAnimation())
            if (PrepareRanges(*animation, attributes.modelStartFrame, attributes.modelEndFrame))
                bodyAnimation = animation;
    if (!attributes.animatorModel.empty() && dataKeeper != nullptr)
        if (const Nerovane::Model* source = dataKeeper->GetModel("ui/" + attributes.animatorModel))
        {
            // Never registered: the model service would draw it and advance it a second time each frame.
            animatorModel = std::make_unique<Nerovane::Model>(*source, nullptr, 0u);
            animatorModel->animateGeometry = false;
            if (PrepareRanges(*animatorModel->animation, attributes.animatorStartFrame, attributes.animatorEndFrame))
                animatorAnimation = animatorModel->animation.get();
            // Only a visible model refreshes its box, whose centre carries the control.
            animatorModel->flags |= Nerovane::ModelVisible;
        }
    window->SetVisible(false);
}

void GUIControl::DropBodyAnimation()
{
    if (bodyAnimation == nullptr)
        return;
    // The animation is stopped before the pointer is cleared; afterwards Play and the hide checks
    // see a static body.
    bodyAnimation->currentRange = -1;
    bodyAnimation->playing = false;
    bodyAnimation = nullptr;
}

Nerovane::AnimationControl* GUIControl::TakeBodyAnimation()
{
    return std::exchange(bodyAnimation, nullptr);
}

std::unique_ptr<Nerovane::GUIModel> GUIControl::SourceModel(const std::string& name) const
{
    Nerovane::GUIManager* const gui = Nerovane::GUIManager::Get();
    if (name.empty() || dataKeeper == nullptr || gui == nullptr)
        return nullptr;
    Nerovane::Model* const model = dataKeeper->GetModel("ui/" + name);
    return model != nullptr ? gui->WrapModel(*model) : nullptr;
}

Nerovane::ShaderUser* GUIControl::Material(const std::string& name) const
{
    if (name.empty() || dataKeeper == nullptr)
        return nullptr;
    return dataKeeper->GetShaderUser("ui/" + name);
}

void GUIControl::ScaleTexCoords(Nerovane::GUIWindow& engineObject, const std::array<float, 2>& uv)
{
    Nerovane::GUIModel* const quad = engineObject.GetQuad();
    if (quad == nullptr || (uv[0] == 1.0f && uv[1] == 1.0f))
        return;
    // The factors multiply what is already in the vertices, so a second call compounds: 0.5
    // applied twice leaves 0.25.
    for (Nerovane::GUIVertex& vertex : quad->LockVertices())
    {
        vertex.u *= uv[0];
        vertex.v *= uv[1];
    }
    quad->UnlockVertices();
}

void GUIControl::Show(bool show, bool useAction)
{
    if (useAction)
    {
        // The argument picks which action text to read, and the text then decides the direction.
        // With a hide action of "show", a call to hide starts a show. Any other text returns
        // before the timers or state are touched.
        const std::string& action = show ? showAction : hideAction;
        if (action != "show" && action != "hide")
            return;
        show = action == "show";
    }
    shown = show;
    startTimer = 0.0f;
    fadeTimer = 0.0f;
    inTransition = true;
    // A show always starts from hidden, a hide from visible.
    window->SetVisible(!show);
    fadeValue = show ? fader.min : fader.max;
}

bool GUIControl::IsVisible() const
{
    return shown || window->IsVisible();
}

void GUIControl::HideObject()
{
    window->SetVisible(false);
}

void GUIControl::Update()
{
    const float dt = Nerovane::FrameTime();
    // A show has to start before the visibility test below, because Show made the window invisible
    // and that test would return first. The delay belongs to the fader: with an offset of 0.5 and
    // frames of 0.25 seconds, the window appears on the second update.
    if (shown && inTransition)
    {
        startTimer += dt;
        if (!HasFader() || startTimer >= fader.showOffset)
        {
            window->SetVisible(true);
            Play(bodyAnimation, kShowRange);
            Play(animatorAnimation, kShowRange);
            inTransition = false;
        }
    }
    if (!window->IsVisible())
    {
        // A shown control waits for its parent; a hidden one is done.
        if (shown)
            return;
        HideObject();
        inTransition = false;
        return;
    }
    if (!shown && inTransition)
    {
        startTimer += dt;
        if (!HasFader() || startTimer >= fader.hideOffset)
        {
            Play(bodyAnimation, kHideRange);
            Play(animatorAnimation, kHideRange);
            // With no fade and no frames to play, nothing later could end the hide, so it ends
            // here. The transition flag is cleared by the next update, which finds the window
            // invisible.
            if (!HasFader() && bodyAnimation == nullptr && animatorAnimation == nullptr)
                return HideObject();
            inTransition = false;
        }
    }
    // A timed fader decides by itself when a hide is over, so the end of an animation must not cut
    // it short. When an animator has a range, its end counts and the body's does not.
    const bool animationEndsHide = !HasFader() || fader.type == ControlFader::kModelAnimation;
    if (animationEndsHide && animatorAnimation == nullptr && HideAnimationEnded(bodyAnimation))
        HideObject();
    if (animationEndsHide && HideAnimationEnded(animatorAnimation))
        HideObject();
    Place();
    // The start timer stops once the delay has passed, at or beyond the offset, so this stays true
    // for the rest of the hide. Before that, the control keeps its current alpha.
    if (HasFader() && (shown || startTimer >= fader.hideOffset))
        Fade(dt);
}

void GUIControl::Place()
{
    window->SetLayer(height);
    float x = position[0];
    float y = position[1];
    // The animator is updated first so that its box centre belongs to this frame. The centre is an
    // offset: a position of 100 and a centre of 12 place the window at 112.
    if (animatorModel)
    {
        animatorModel->Update(false);
        x += animatorModel->box.center.x;
        y += animatorModel->box.center.y;
    }
    window->position[0] = x;
    window->position[1] = y;
    window->size[0] = size[0];
    window->size[1] = size[1];
    window->hitRectOn = customHitArea;
    if (!customHitArea)
        return;
    window->hitOffset[0] = hitPosition[0];
    window->hitOffset[1] = hitPosition[1];
    window->hitSize[0] = hitSize[0];
    window->hitSize[1] = hitSize[1];
}

// The result runs from 0, faded out, to 1, faded in, for both directions. A timed fade also
// advances the fade timer, so this must be called once per frame.
float GUIControl::FadeValue(float dt)
{
    const float speed = shown ? fader.showSpeed : fader.hideSpeed;
    if (!CanAdvance(speed))
        return shown ? 1.0f : 0.0f;
    float value = 0.0f;
    if (fader.type == ControlFader::kModelAnimation)
    {
        const Nerovane::AnimationControl* const animation = animatorModel ? animatorAnimation : bodyAnimation;
        if (animation == nullptr)
            return 0.0f;
        const auto range = animation->ranges.find(animation->currentRange);
        if (range == animation->ranges.end())
            return 0.0f;
        // The hide range runs from the higher frame to the lower one, so the difference is
        // negative before the absolute value is taken.
        const float length = std::fabs(static_cast<float>(range->second.last) - static_cast<float>(range->second.first));
        if (length == 0.0f)
            value = 1.0f;
        else if (animation->currentRange == kHideRange)
            value = (length - animation->position) / length;
        else
            value = animation->position / length;
        // The speed scales the progress and the clamp below cuts it off. On a range of length 20
        // at position 5, a show gives 0.25 and a hide 0.75; a speed of 2 turns these into 0.5 and
        // 1.5, and the latter is clamped to 1.
        value *= speed;
    }
    else
    {
        fadeTimer += dt;
        // The timer only counts frames that reach the fade, so this offset comes on top of the
        // show or hide delay. With an offset of 1 and a speed of 2, a timer of 1.25 gives 0.5 in
        // either direction.
        const float t = std::max(0.0f, fadeTimer - fader.fadeOffset);
        value = shown ? t * speed : 1.0f - t * speed;
    }
    return std::clamp(value, 0.0f, 1.0f);
}

void GUIControl::Fade(float dt)
{
    const float value = FadeValue(dt);
    // The test uses the progress and not the alpha, so a fader whose minimum is above 0 still ends
    // its hide.
    if (!shown && value < kEpsilon)
        HideObject();
    // A progress of 0.5 between a minimum of 0.2 and a maximum of 1 gives an alpha of 0.6.
    fadeValue = (1.0f - value) * fader.min + value * fader.max;
    if (std::fabs(fadeValue - window->GetAlpha()) > kEpsilon)
        window->SetAlpha(fadeValue);
}

} // namespace GUITools
