/// @file
/// A window with a press state machine, a one-frame clicked flag and two
/// named sounds. Its look follows its state through the frame of its quad's
/// animation, so one strip of frames serves every state. Owners poll it.
#pragma once

#include "gui/GUIWindow.h"

#include <string>

namespace Nerovane
{

class GUISoundManager;

enum GUIButtonState : std::int32_t
{
    kButtonNormal = 0,
    kButtonHover = 1,
    kButtonPressed = 2,
    kButtonDisabled = 3,
};

class GUIButton : public GUIWindow
{
public:
    GUIButton(GUIModelFactory& models, GUIWindow* parent, GUIFontManager* fontManager,
              GUISoundManager* soundManager, std::int32_t flags, std::pair<float, float> position,
              std::pair<float, float> size, const GUIModel* sourceModel, const ShaderDescriptor* material);

    /// Press, hold, release and the sounds; false when hidden or disabled (clicked is cleared first).
    bool HandleInput(std::pair<float, float> point, bool down, bool pressed) override;
    /// The window's visual, then the state's frame into the quad's animation.
    bool UpdateVisual() override;
    /// Becoming visible resets a button that is not disabled; becoming hidden drops a hold.
    void UpdateVisibility() override;
    /// Disabling drops a hold, so that no click is reported once the button is back.
    virtual void SetEnabled(bool enable);
    virtual std::int32_t GetFrame() const;

    std::int32_t GetState() const { return state; }
    bool IsHeld() const { return held; }
    bool IsClicked() const { return clicked; }
    bool IsEnabled() const { return state != kButtonDisabled; }

    std::string selectSound = "gui_default_button_select";
    std::string clickSound = "gui_default_button_click";

protected:
    void PlaySound(const std::string& name) const;

private:
    GUISoundManager* soundManager = nullptr;
    std::int32_t state = kButtonNormal;
    bool held = false;
    /// True at creation: no select sound for a button created under the pointer.
    bool lastHover = true;
    bool clicked = false;
};

} // namespace Nerovane
