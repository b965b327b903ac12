/// @file
/// The test's own X connection.
#include "support/X11Client.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace Testing
{

namespace
{

// Wraps one Xlib connection, kept as an untyped pointer and cast back here, through which the
// methods act on windows the caller names by id. Methods that change something end with XSync, so
// the server has processed the request before they return. Queries report failure through false or
// an empty result. A failed open leaves the pointer null, and only the destructor checks for that,
// so callers must ask `Connected()` first.
Display* Connection(void* display)
{
    return static_cast<Display*>(display);
}

} // namespace

X11Client::X11Client(const std::string& name) : display(XOpenDisplay(name.c_str()))
{
}

X11Client::~X11Client()
{
    if (display != nullptr)
        XCloseDisplay(Connection(display));
}

void X11Client::RequestClose(unsigned long window)
{
    Display* x = Connection(display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client selected.
    XSendEvent(x, window, False, NoEventMask, &event);
    XSync(x, False);
}

void X11Client::Destroy(unsigned long window)
{
    XDestroyWindow(Connection(display), window);
    XSync(Connection(display), False);
}

std::vector<unsigned long> X11Client::Icon(unsigned long window)
{
    Display* x = Connection(display);
    XSync(x, False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // A whole 256 x 256 picture with its size, in 32-bit units.
    constexpr long kMaxLength = 2 + 256 * 256;
    // A window without the property still gives Success, with format 0 and no items, so the result
    // is empty. A 32 x 32 icon gives 2 + 1024 = 1026 items.
    if (XGetWindowProperty(x, window, XInternAtom(x, "_NET_WM_ICON", False), 0, kMaxLength, False, XA_CARDINAL,
                           &type, &format, &count, &remaining, &data) != Success)
        return {};
    std::vector<unsigned long> icon;
    // Xlib hands format-32 items as longs, which a client may have filled sign-extended.
    const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; data != nullptr && format == 32 && i < count; ++i)
        icon.push_back(items[i] & 0xFFFFFFFFul);
    if (data != nullptr)
        XFree(data);
    return icon;
}

bool X11Client::AddKeySymbol(const char* name)
{
    Display* x = Connection(display);
    KeySym symbol = XStringToKeysym(name);
    if (symbol == NoSymbol)
        return false;
    // A symbol some key already carries counts as success and leaves the map alone.
    if (XKeysymToKeycode(x, symbol) != 0)
        return true;
    int first = 0;
    int last = 0;
    XDisplayKeycodes(x, &first, &last);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(x, static_cast<KeyCode>(first), last - first + 1, &perCode);
    if (map == nullptr)
        return false;
    int free = 0;
    // Searches from the highest code down for one whose entries are all NoSymbol. With first = 8
    // and perCode = 7, code 10 owns entries 14 to 20. Zero can mean "none found" because X key
    // codes start at 8.
    for (int code = last; code >= first && free == 0; --code)
    {
        bool empty = true;
        for (int i = 0; i < perCode; ++i)
            empty = empty && map[(code - first) * perCode + i] == NoSymbol;
        free = empty ? code : 0;
    }
    XFree(map);
    if (free == 0)
        return false;
    // The symbol fills both the plain and the shifted place, so a held Shift does not change what
    // the key types.
    KeySym symbols[2] = {symbol, symbol};
    XChangeKeyboardMapping(x, free, 2, symbols, 1);
    XSync(x, False);
    return true;
}

bool X11Client::Inside(unsigned long window, int& x, int& y, int& width, int& height)
{
    Display* const connection = Connection(display);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(connection, window, &attributes) == 0)
        return false;
    Window child = 0;
    // The attributes give a position relative to the parent, which may be a window manager's
    // frame, so the window's own origin is translated to root coordinates instead.
    if (XTranslateCoordinates(connection, window, attributes.root, 0, 0, &x, &y, &child) == 0)
        return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

TestSupport::RgbImage X11Client::Screen()
{
    Display* connection = Connection(display);
    const int screen = DefaultScreen(connection);
    TestSupport::RgbImage shot;
    shot.width = DisplayWidth(connection, screen);
    shot.height = DisplayHeight(connection, screen);
    XImage* image = XGetImage(connection, RootWindow(connection, screen), 0, 0, static_cast<unsigned>(shot.width),
                              static_cast<unsigned>(shot.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    shot.pixels.reserve(static_cast<std::size_t>(shot.width) * static_cast<std::size_t>(shot.height) * 3);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
        {
            // Expects red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0x336699 is
            // stored as 0x33, 0x66, 0x99.
            const unsigned long pixel = XGetPixel(image, x, y);
            shot.pixels.push_back(static_cast<std::uint8_t>(pixel >> 16));
            shot.pixels.push_back(static_cast<std::uint8_t>(pixel >> 8));
            shot.pixels.push_back(static_cast<std::uint8_t>(pixel));
        }
    XDestroyImage(image);
    return shot;
}

} // namespace Testing
