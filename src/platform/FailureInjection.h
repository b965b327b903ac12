/// @file
/// Failure injection for the stand-in: a test (or a host option) arms a call
/// by name, and the stand-in's implementation of that call asks before doing
/// its work. Names are the Windows call names ("CoInitialize",
/// "timeGetDevCaps", "CreateWindowExA", ...) or a stand-in's own documented
/// name for a step inside one call.
#pragma once

#include <string>
#include <string_view>

namespace Platform
{

class FailureInjection
{
public:
    /// Makes the next `times` calls of `call` fail; a negative count fails every call until `Disarm`.
    static void Arm(std::string_view call, int times = -1);
    /// Makes `call` fail after it has succeeded `skip` more times.
    static void ArmAfter(std::string_view call, int skip, int times = -1);
    static void Disarm(std::string_view call);
    static void DisarmAll();

    /// Asked by the stand-in: true when this call must fail. Consumes one armed failure.
    static bool ShouldFail(std::string_view call);
    /// Arms calls from a comma-separated list ("CoInitialize,DirectSoundCreate"), as the host's option gives it.
    static void ArmList(const std::string& list);
};

} // namespace Platform
