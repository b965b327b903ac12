/// @file
/// The options screen's place in the window result protocol.
#pragma once

#include "framework/GUIFrameworkWindow.h"

namespace GameFramework
{

class GUIOptionsWindowBase : public GUIFrameworkWindow
{
};

} // namespace GameFramework
