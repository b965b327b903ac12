/// @file
/// The test's own X connection.
#include "support/X11Client.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace Testing
{

namespace
{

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
    XSendEvent(x, window, False, NoEventMask, &event);
    XSync(x, False);
}

void X11Client::Destroy(unsigned long window)
{
    XDestroyWindow(Connection(display), window);
    XSync(Connection(display), False);
}

std::uint32_t X11Client::Pixel(int x, int y)
{
    Display* connection = Connection(display);
    XImage* image = XGetImage(connection, DefaultRootWindow(connection), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0xFFFFFFFFu;
    const auto pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
    XDestroyImage(image);
    return pixel;
}

} // namespace Testing
