/// @file
/// Descriptions of the result codes the DirectDraw and Direct3D stand-ins return.
#include "platform/win32/D3D.h"

#include <array>

namespace Platform
{

namespace
{

// Turns a result code into its symbolic name, a sentence for people, and a flag telling DirectDraw
// results from Direct3D ones. The data is a table fixed at compile time, and the one lookup
// function walks it from the top until a code matches. Nothing is allocated or changed, so lookups
// may come in any order and from any thread. Codes returned by the surface and DirectDraw objects
// are described only if they have a row here, so a newly returned code needs a new row as well.
struct Entry
{
    // The search key. Rows are tried in table order, so if two symbols shared one value, the
    // earlier row would answer for both.
    HRESULT code;
    // The symbol spelled as in source code. It is typed by hand beside the code, so both must be
    // changed together.
    const char* name;
    // The name and this text point to string literals, which live as long as the program, so the
    // pointers may be kept without copying.
    const char* text;
    // True for the DDERR_ rows and also for E_NOINTERFACE and E_POINTER, which are general COM
    // codes but are grouped with DirectDraw here; false for the D3DERR_ rows.
    bool directDraw;
};

// The array's length is deduced from its rows, so adding one needs no count elsewhere. Each row
// names Entry explicitly because the deduction needs typed elements. Being constexpr, the table is
// ready before any code runs, even for a lookup made during static initialization. Success codes
// have no row.
constexpr std::array kEntries = {
    Entry{DDERR_ALREADYINITIALIZED, "DDERR_ALREADYINITIALIZED", "The object has already been initialized.", true},
    Entry{DDERR_CANNOTATTACHSURFACE, "DDERR_CANNOTATTACHSURFACE",
          "That surface cannot be attached to this one: only a depth buffer of the same size attaches to a "
          "colour surface without one.",
          true},
    Entry{DDERR_CURRENTLYNOTAVAIL, "DDERR_CURRENTLYNOTAVAIL", "The request cannot be met at this time.", true},
    Entry{DDERR_GENERIC, "DDERR_GENERIC", "The call failed for an unspecified reason.", true},
    Entry{DDERR_INVALIDCAPS, "DDERR_INVALIDCAPS", "The capability flags asked for do not go together.", true},
    Entry{DDERR_INVALIDMODE, "DDERR_INVALIDMODE", "The display does not offer the requested mode.", true},
    Entry{DDERR_INVALIDOBJECT, "DDERR_INVALIDOBJECT",
          "The object is not valid: it belongs to a DirectDraw object that has been released.", true},
    Entry{DDERR_INVALIDPARAMS, "DDERR_INVALIDPARAMS", "One or more arguments are not valid.", true},
    Entry{DDERR_INVALIDPIXELFORMAT, "DDERR_INVALIDPIXELFORMAT", "The pixel format cannot be used for this surface.",
          true},
    Entry{DDERR_INVALIDRECT, "DDERR_INVALIDRECT", "The rectangle is empty or reaches outside the surface.", true},
    Entry{DDERR_NOCOOPERATIVELEVELSET, "DDERR_NOCOOPERATIVELEVELSET",
          "The call needs a cooperative level, and none has been set.", true},
    Entry{DDERR_NOEXCLUSIVEMODE, "DDERR_NOEXCLUSIVEMODE",
          "The call needs exclusive mode, which this object does not hold (or another application took it).",
          true},
    Entry{DDERR_NOFLIPHW, "DDERR_NOFLIPHW", "Flipping is not available.", true},
    Entry{DDERR_NOTFOUND, "DDERR_NOTFOUND", "No attached surface has the requested capabilities.", true},
    Entry{DDERR_OUTOFMEMORY, "DDERR_OUTOFMEMORY", "There is not enough memory for the request.", true},
    Entry{DDERR_OUTOFVIDEOMEMORY, "DDERR_OUTOFVIDEOMEMORY", "There is not enough display memory for the request.",
          true},
    Entry{DDERR_SURFACEALREADYATTACHED, "DDERR_SURFACEALREADYATTACHED", "The surface is already attached.", true},
    Entry{DDERR_SURFACEBUSY, "DDERR_SURFACEBUSY", "The surface is locked.", true},
    Entry{DDERR_CANTLOCKSURFACE, "DDERR_CANTLOCKSURFACE", "The surface cannot be locked.", true},
    Entry{DDERR_SURFACELOST, "DDERR_SURFACELOST",
          "Access to the surface is refused because the surface memory is gone. Call the "
          "IDirectDrawSurface7::Restore method on this surface to restore the memory associated with it.",
          true},
    Entry{DDERR_SURFACENOTATTACHED, "DDERR_SURFACENOTATTACHED", "The surface is not attached to this one.", true},
    Entry{DDERR_TOOBIGHEIGHT, "DDERR_TOOBIGHEIGHT", "The requested height is larger than surfaces can be.", true},
    Entry{DDERR_TOOBIGSIZE, "DDERR_TOOBIGSIZE", "The requested size is larger than surfaces can be.", true},
    Entry{DDERR_TOOBIGWIDTH, "DDERR_TOOBIGWIDTH", "The requested width is larger than surfaces can be.", true},
    Entry{DDERR_UNSUPPORTED, "DDERR_UNSUPPORTED", "The operation is not supported.", true},
    Entry{DDERR_UNSUPPORTEDFORMAT, "DDERR_UNSUPPORTEDFORMAT",
          "The operation does not support surfaces of these pixel formats.", true},
    Entry{DDERR_WASSTILLDRAWING, "DDERR_WASSTILLDRAWING", "The surface is still being drawn to; try again.", true},
    Entry{DDERR_INVALIDDIRECTDRAWGUID, "DDERR_INVALIDDIRECTDRAWGUID", "No display driver has that identifier.",
          true},
    Entry{DDERR_NODIRECTDRAWHW, "DDERR_NODIRECTDRAWHW", "No display driver is available.", true},
    Entry{DDERR_PRIMARYSURFACEALREADYEXISTS, "DDERR_PRIMARYSURFACEALREADYEXISTS",
          "This DirectDraw object already has a primary surface.", true},
    Entry{DDERR_NOCLIPPERATTACHED, "DDERR_NOCLIPPERATTACHED", "The surface has no clipper.", true},
    Entry{DDERR_NOHWND, "DDERR_NOHWND", "No window has been given.", true},
    Entry{DDERR_HWNDALREADYSET, "DDERR_HWNDALREADYSET", "The window has already been set.", true},
    Entry{DDERR_EXCLUSIVEMODEALREADYSET, "DDERR_EXCLUSIVEMODEALREADYSET",
          "Another DirectDraw object holds exclusive mode.", true},
    Entry{DDERR_NOTFLIPPABLE, "DDERR_NOTFLIPPABLE", "The surface is not the front of a flipping chain.", true},
    Entry{DDERR_NOTLOCKED, "DDERR_NOTLOCKED", "The surface is not locked.", true},
    Entry{DDERR_WRONGMODE, "DDERR_WRONGMODE",
          "This surface cannot be restored because it was created in a different mode.", true},
    Entry{DDERR_IMPLICITLYCREATED, "DDERR_IMPLICITLYCREATED",
          "The surface was made as part of a complex surface and cannot be detached.", true},
    Entry{DDERR_UNSUPPORTEDMODE, "DDERR_UNSUPPORTEDMODE", "The display cannot switch to that mode.", true},
    Entry{DDERR_INVALIDSURFACETYPE, "DDERR_INVALIDSURFACETYPE", "The surface is of the wrong kind for this call.",
          true},
    Entry{DDERR_NOTONMIPMAPSUBLEVEL, "DDERR_NOTONMIPMAPSUBLEVEL", "The call cannot be made on a mip-map sublevel.",
          true},
    Entry{DDERR_NOAGGREGATION, "DDERR_NOAGGREGATION", "The object cannot be aggregated.", true},
    Entry{E_NOINTERFACE, "E_NOINTERFACE", "The object does not offer the requested interface.", true},
    Entry{E_POINTER, "E_POINTER", "A required pointer argument is null.", true},
    Entry{D3DERR_INVALID_DEVICE, "D3DERR_INVALID_DEVICE", "The device is not valid.", false},
    Entry{D3DERR_INITFAILED, "D3DERR_INITFAILED", "The device could not be created.", false},
    Entry{D3DERR_INVALIDPRIMITIVETYPE, "D3DERR_INVALIDPRIMITIVETYPE", "The primitive type cannot be drawn.", false},
    Entry{D3DERR_INVALIDVERTEXTYPE, "D3DERR_INVALIDVERTEXTYPE", "The vertex format cannot be drawn.", false},
    Entry{D3DERR_SCENE_IN_SCENE, "D3DERR_SCENE_IN_SCENE", "A scene has already begun.", false},
    Entry{D3DERR_SCENE_NOT_IN_SCENE, "D3DERR_SCENE_NOT_IN_SCENE", "The call needs a scene, and none has begun.",
          false},
    Entry{D3DERR_LIGHT_SET_FAILED, "D3DERR_LIGHT_SET_FAILED", "The light could not be set.", false},
    Entry{D3DERR_ZBUFFER_NOTPRESENT, "D3DERR_ZBUFFER_NOTPRESENT", "The render target has no depth buffer.", false},
    Entry{D3DERR_STENCILBUFFER_NOTPRESENT, "D3DERR_STENCILBUFFER_NOTPRESENT",
          "The render target's depth buffer has no stencil bits.", false},
    Entry{D3DERR_LIGHTNOTENABLED, "D3DERR_LIGHTNOTENABLED", "The light is not enabled.", false},
    Entry{D3DERR_INVALIDVIEWPORT, "D3DERR_INVALIDVIEWPORT", "The viewport is not valid.", false},
};

} // namespace

// For example, DDERR_WRONGMODE from a surface's Restore() is compared with each row until its own
// is reached, and comes back with its name, its sentence about a different mode, and true. The
// whole HRESULT is compared, so a code that shares only its low bits with a row does not match.
ResultDescription DescribeResult(HRESULT result)
{
    // A linear scan is enough for a table of some dozens of rows, and it lets the rows stand in
    // any order.
    for (const Entry& entry : kEntries)
        if (entry.code == result)
            return {entry.name, entry.text, entry.directDraw};
    // DD_OK and unlisted codes end here with a default-constructed description. Callers have to
    // allow for that, since a failing code is not certain to have a text.
    return {};
}

} // namespace Platform
