/*
 * Opens system libraries and drops the handles: RTLD_NODELETE keeps them mapped through any later
 * `dlclose`, and one that cannot be opened is passed over.
 */
#include "support/SystemLibraries.h"

#include <dlfcn.h>
#include <initializer_list>

namespace Testing
{

void KeepSystemLibrariesLoaded()
{
    for (const char* library : {"libdbus-1.so.3", "libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(library, RTLD_NOW | RTLD_NODELETE);
}

} // namespace Testing
