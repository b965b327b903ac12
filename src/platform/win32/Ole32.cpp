/// @file
/// COM initialisation is a per-process counter: nothing else of COM exists here.
#include "platform/win32/Ole32.h"

#include "platform/FailureInjection.h"

namespace
{
int g_initCount = 0;
}

HRESULT CoInitialize(LPVOID)
{
    if (Platform::FailureInjection::ShouldFail("CoInitialize"))
        return E_FAIL;
    return g_initCount++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    if (g_initCount > 0)
        --g_initCount;
}
