/// @file
/// The processor's features, asked once.
#include "platform/Processor.h"

namespace Platform
{

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

} // namespace Platform
