/// @file
/// What tests and backends do to DirectInput from outside the engine.
#pragma once

namespace Platform
{

/// Every acquired device is taken away (another application grabbed it, the session was locked):
/// reads answer DIERR_INPUTLOST until the device is acquired again.
void LoseInputDevices();

} // namespace Platform
