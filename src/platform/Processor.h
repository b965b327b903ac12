/// @file
/// What the processor offers beyond the instructions the build targets, for
/// the loops that choose their vectors at run time.
#pragma once

namespace Platform
{

/// Whether the processor has AVX2.
bool HasAvx2();

} // namespace Platform
