/// @file
/// Keeps the system libraries SDL loads for itself loaded until the end of the test program.
#pragma once

namespace Testing
{

/// SDL loads D-Bus and OpenGL for itself and unloads them at the end; what they keep for good would then be
/// reported as leaks of no known library, which the suppressions of system libraries cannot name.
void KeepSystemLibrariesLoaded();

} // namespace Testing
