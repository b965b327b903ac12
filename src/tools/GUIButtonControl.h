/// @file
/// The described buttons: a push button and a check box over the engine's
/// button and check box. Screens poll the engine object through the control
/// (the one-frame clicked flag, the state, the checked flag).
#pragma once

#include "tools/GUIControl.h"

namespace Nerovane
{
class GUIButton;
class GUICheckBox;
} // namespace Nerovane

namespace GUITools
{

class GUIButtonControl : public GUIControl
{
public:
    GUIButtonControl(GameTools::DataKeeper* dataKeeper, const ControlAttributes& attributes,
                     Nerovane::GUIWindow* parent);
    /// Takes the engine button out of the GUI manager's button store and deletes it.
    ~GUIButtonControl() override;

    Nerovane::GUIButton* GetButton() const { return button; }

private:
    Nerovane::GUIButton* button = nullptr;
};

class GUICheckBoxControl : public GUIControl
{
public:
    GUICheckBoxControl(GameTools::DataKeeper* dataKeeper, const ControlAttributes& attributes,
                       Nerovane::GUIWindow* parent);
    /// Takes the engine check box out of the GUI manager's check box store and deletes it.
    ~GUICheckBoxControl() override;

    Nerovane::GUICheckBox* GetCheckBox() const { return checkBox; }

private:
    Nerovane::GUICheckBox* checkBox = nullptr;
};

} // namespace GUITools
