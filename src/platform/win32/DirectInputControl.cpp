/// @file
/// Outside control of the DirectInput devices.
#include "platform/win32/DirectInputControl.h"

#include "platform/win32/DirectInputDevice.h"

namespace Platform
{

void LoseInputDevices()
{
    for (DirectInputDevice* device : DirectInputDevice::LiveDevices())
        device->Lose();
}

} // namespace Platform
