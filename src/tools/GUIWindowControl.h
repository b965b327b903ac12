/// @file
/// The plain member of the control family: a control over a plain engine
/// window with vertex colours (so that its fader can change its alpha), used
/// for panels and for the top element of most screens.
#pragma once

#include "tools/GUIControl.h"

namespace GUITools
{

class GUIWindowControl : public GUIControl
{
public:
    /// Creates the engine window as a child of `parent` with the described model, material and "uv".
    GUIWindowControl(GameTools::DataKeeper* dataKeeper, const ControlAttributes& attributes,
                     Nerovane::GUIWindow* parent);
    /// Takes the engine window out of the GUI manager's store and deletes it.
    ~GUIWindowControl() override;
};

} // namespace GUITools
