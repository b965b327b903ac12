/// @file
/// Windows, focus, queues and the default procedure of the window model.
#include "platform/WindowModel.h"

#include "platform/Clock.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <strings.h>

namespace Platform
{

namespace
{

// Handles of every model in the process come from one counter, so a handle is never valid twice.
std::atomic<std::uintptr_t> nextHandle{0x10000};
// Below the first handle the counter gives.
const HWND kDesktop = reinterpret_cast<HWND>(std::uintptr_t{0xFF10});

// Added on every side of the frame by WS_EX_CLIENTEDGE.
constexpr LONG kClientEdge = 2;

std::uintptr_t Key(const void* handle)
{
    return reinterpret_cast<std::uintptr_t>(handle);
}

template <typename Handle> Handle NewHandle()
{
    // Windows and device contexts draw from the same counter, so their values never coincide:
    // 0x10000, then 0x10004, and so on.
    return reinterpret_cast<Handle>(nextHandle.fetch_add(4));
}

DWORD MessageTime()
{
    // Cut to the 32 bits that a message's time holds, so large clock values wrap around.
    return static_cast<DWORD>(Clock::Now() / 1'000'000u);
}

LPARAM PackPoint(LONG low, LONG high)
{
    // The x or width goes into the low 16 bits, the y or height into the high ones: 640,480
    // becomes 0x01E00280. Without the masks the sign bits of a negative x would spill into the
    // upper half.
    return static_cast<LPARAM>((static_cast<std::uint32_t>(high & 0xFFFF) << 16) |
                               static_cast<std::uint32_t>(low & 0xFFFF));
}

bool InRange(UINT message, UINT low, UINT high)
{
    // A filter of 0,0 means no filter; otherwise both ends are included.
    return (low == 0 && high == 0) || (message >= low && message <= high);
}

LONG Width(const RECT& rect)
{
    // Also used on frame insets, whose left is negative: -4 and 4 give 8, both borders together.
    return rect.right - rect.left;
}
LONG Height(const RECT& rect)
{
    return rect.bottom - rect.top;
}

} // namespace

// Null for a null or destroyed handle and for the desktop, which has no record. The pointer holds
// only while the record exists, and a Send may end that, so callers look the window up again after
// sending.
WindowModel::Window* WindowModel::Find(HWND window)
{
    const auto it = windows.find(Key(window));
    return it == windows.end() ? nullptr : &it->second;
}

const WindowModel::Window* WindowModel::Find(HWND window) const
{
    const auto it = windows.find(Key(window));
    return it == windows.end() ? nullptr : &it->second;
}

WindowModel::WindowClass* WindowModel::FindClass(const char* name, HINSTANCE instance)
{
    if (name == nullptr)
        return nullptr;
    for (WindowClass& windowClass : classes)
    {
        // The atom test comes first: an atom passed as a name is a small number in a pointer and
        // must not be read as text. Text names compare without regard to letter case.
        const bool sameName = IS_INTRESOURCE(name) ? windowClass.atom == static_cast<ATOM>(Key(name))
                                                   : strcasecmp(windowClass.name.c_str(), name) == 0;
        // The same name may be registered once per instance.
        if (sameName && windowClass.description.hInstance == instance)
            return &windowClass;
    }
    return nullptr;
}

const WindowModel::WindowClass* WindowModel::ClassOf(const Window& window) const
{
    // Windows remember the atom, not a pointer, because the class list moves its entries when it
    // grows or shrinks.
    const auto found =
        std::find_if(classes.begin(), classes.end(), [&](const WindowClass& c) { return c.atom == window.atom; });
    return found != classes.end() ? &*found : nullptr;
}

void WindowModel::SetIconPicture(HICON icon, CursorPicture picture)
{
    iconPictures[icon] = std::move(picture);
}

const CursorPicture* WindowModel::FindIconPicture(HICON icon) const
{
    const auto found = iconPictures.find(icon);
    return found != iconPictures.end() ? &found->second : nullptr;
}

ATOM WindowModel::RegisterClass(const WNDCLASSA& windowClass)
{
    // Fails with 0 for a missing procedure, an empty name or an atom in its place, negative extra
    // sizes, a name already taken for this instance, or when the atoms have run out.
    if (windowClass.lpfnWndProc == nullptr || windowClass.lpszClassName == nullptr ||
        IS_INTRESOURCE(windowClass.lpszClassName) || *windowClass.lpszClassName == '\0' ||
        windowClass.cbClsExtra < 0 || windowClass.cbWndExtra < 0 ||
        FindClass(windowClass.lpszClassName, windowClass.hInstance) != nullptr || nextAtom == 0xFFFF)
        return 0;
    WindowClass entry;
    entry.name = windowClass.lpszClassName;
    entry.atom = nextAtom++;
    entry.description = windowClass;
    // These point at the caller's strings, which may not outlive the call; the name was copied
    // into the entry above.
    entry.description.lpszClassName = nullptr;
    entry.description.lpszMenuName = nullptr;
    classes.push_back(entry);
    return entry.atom;
}

bool WindowModel::UnregisterClass(const char* name, HINSTANCE instance)
{
    const WindowClass* windowClass = FindClass(name, instance);
    if (windowClass == nullptr)
        return false;
    // Copied out because the erase below shifts the entries, and the class this pointer refers to
    // may change while the list is being compacted.
    const ATOM atom = windowClass->atom;
    // A class stays while a window of it exists, so ClassOf can still find the icon.
    const bool inUse =
        std::any_of(windows.begin(), windows.end(), [&](const auto& w) { return w.second.atom == atom; });
    if (inUse)
        return false;
    classes.erase(
        std::remove_if(classes.begin(), classes.end(), [&](const WindowClass& c) { return c.atom == atom; }),
        classes.end());
    return true;
}

bool WindowModel::ValidSize(int width, int height)
{
    // Zero and negative extents fail as well as those above the limit.
    return width > 0 && height > 0 && width <= kMaxExtent && height <= kMaxExtent;
}

// Checks first, then stores the record, then sends WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE and,
// for a visible window, WM_SHOWWINDOW. The procedure may destroy the window in any of them, hence
// the repeated lookups. Neither focus nor foreground is set here.
HWND WindowModel::CreateWindow(const CREATESTRUCTA& create)
{
    const WindowClass* windowClass = FindClass(create.lpszClass, create.hInstance);
    const DWORD style = static_cast<DWORD>(create.style);
    const bool child = (style & WS_CHILD) != 0;
    // The desktop handle has no record, so it is refused as a child's parent.
    if (windowClass == nullptr || (child && Find(create.hwndParent) == nullptr))
        return nullptr;
    // Outer size, client size and position are all checked before anything exists, so a size
    // read from a bad setting fails here instead of reaching a surface.
    const RECT insets = FrameInsets(style, create.dwExStyle, false);
    // Left and top insets are negative: with -4 and 4, an outer width of 648 leaves 640.
    const int clientWidth = create.cx - (insets.right - insets.left);
    const int clientHeight = create.cy - (insets.bottom - insets.top);
    if (!ValidSize(create.cx, create.cy) || !ValidSize(clientWidth, clientHeight) || create.x < -kMaxExtent ||
        create.x > kMaxExtent || create.y < -kMaxExtent || create.y > kMaxExtent)
        return nullptr;

    Window window;
    window.handle = NewHandle<HWND>();
    // A top-level window's hwndParent is not kept, so Root() stops at the window itself.
    window.parent = child ? create.hwndParent : nullptr;
    window.atom = windowClass->atom;
    window.procedure = windowClass->description.lpfnWndProc;
    window.title = create.lpszName != nullptr ? create.lpszName : "";
    // A window starts in its normal state whatever the style asks; Show minimises or maximises it
    // later.
    window.style = style & ~(WS_MINIMIZE | WS_MAXIMIZE);
    window.exStyle = create.dwExStyle;
    window.rect = RECT{create.x, create.y, create.x + create.cx, create.y + create.cy};
    window.restoreRect = window.rect;
    // Grows with each window, which lets MainWindow pick the newest.
    window.order = ++creations;
    const HWND handle = window.handle;
    // Stored before the first message, so the procedure can already use its handle during
    // WM_NCCREATE.
    windows.emplace(Key(handle), window);

    // The procedure gets a writable structure; the caller's stays as it was.
    CREATESTRUCTA copy = create;
    // Zero refuses the window. Destroy then still sends WM_DESTROY and WM_NCDESTROY, so a
    // procedure can release what it set up.
    if (Send(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&copy)) == 0)
    {
        Destroy(handle);
        return nullptr;
    }
    if (!IsWindow(handle) || Send(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&copy)) == -1)
    {
        Destroy(handle);
        return nullptr;
    }
    // WM_CREATE may destroy the window and still return success.
    if (!IsWindow(handle))
        return nullptr;
    SendSize(handle, SIZE_RESTORED);
    if (const Window* created = Find(handle))
    {
        const POINT origin = child ? POINT{created->rect.left + insets.left, created->rect.top + insets.top}
                                   : ClientOrigin(*created);
        Send(handle, WM_MOVE, 0, PackPoint(origin.x, origin.y));
    }
    // Sent directly: the style holds WS_VISIBLE from the start, so ChangeVisibility would see
    // nothing to change.
    if ((style & WS_VISIBLE) != 0 && IsWindow(handle))
        Send(handle, WM_SHOWWINDOW, TRUE, 0);
    Notify(handle);
    return IsWindow(handle) ? handle : nullptr;
}

std::vector<HWND> WindowModel::Subtree(HWND window) const
{
    std::vector<HWND> result{window};
    // The list grows while it is walked, hence the index. Every window comes after its parent: A
    // with child B and grandchild D gives A, B, D.
    for (std::size_t i = 0; i < result.size(); ++i)
        for (const auto& [key, candidate] : windows)
            if (candidate.parent == result[i])
                result.push_back(candidate.handle);
    return result;
}

bool WindowModel::Destroy(HWND window)
{
    Window* target = Find(window);
    // The flag stops a second Destroy called from within WM_DESTROY or WM_NCDESTROY.
    if (target == nullptr || target->destroying)
        return false;
    const std::vector<HWND> doomed = Subtree(window);
    // Marked before any message goes out, so Notify keeps silent about these windows and
    // MainWindow passes over them when it looks for the newest.
    for (const HWND handle : doomed)
        Find(handle)->destroying = true;
    // Dropped without WM_KILLFOCUS; with no focus left, hiding the window below does not send it
    // either.
    if (std::find(doomed.begin(), doomed.end(), focus) != doomed.end())
        focus = nullptr;
    if (std::find(doomed.begin(), doomed.end(), foreground) != doomed.end())
        foreground = nullptr;
    if ((target->style & WS_VISIBLE) != 0)
        ChangeVisibility(window, false);
    // Parents hear WM_DESTROY before their children; WM_NCDESTROY goes children first.
    for (const HWND handle : doomed)
        Send(handle, WM_DESTROY, 0, 0);
    // Subtree lists parents first, so the reverse walk reaches the deepest windows first.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        Send(*it, WM_NCDESTROY, 0, 0);
    // Records go only after all messages, so every handle of the tree stays usable during
    // WM_NCDESTROY. Device contexts and queued messages go with their window.
    for (const HWND handle : doomed)
    {
        windows.erase(Key(handle));
        std::erase_if(deviceContexts, [&](const auto& entry) { return entry.second == handle; });
        const auto addressed = [&](const MSG& message) { return message.hwnd == handle; };
        std::erase_if(posted, addressed);
        std::erase_if(input, addressed);
        if (listener != nullptr)
            listener->WindowDestroyed(handle);
    }
    return true;
}

bool WindowModel::IsWindow(HWND window) const
{
    // True for the desktop although Find gives null for it.
    return window == kDesktop || Find(window) != nullptr;
}

HWND WindowModel::Parent(HWND window) const
{
    const Window* found = Find(window);
    return found != nullptr ? found->parent : nullptr;
}

HWND WindowModel::Desktop() const
{
    return kDesktop;
}

HWND WindowModel::Root(HWND window) const
{
    HWND root = window;
    // A top-level or unknown window is its own root.
    for (HWND parent = Parent(root); parent != nullptr; parent = Parent(parent))
        root = parent;
    return root;
}

bool WindowModel::IsInside(HWND window, HWND ancestor) const
{
    // A window counts as inside itself; null is inside nothing.
    for (HWND current = window; current != nullptr; current = Parent(current))
        if (current == ancestor)
            return true;
    return false;
}

LRESULT WindowModel::Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const Window* target = Find(window);
    if (target == nullptr)
        return 0;
    // The procedure may destroy windows: nothing of the record is used after the call.
    const WNDPROC procedure = target->procedure;
    return procedure(window, message, wParam, lParam);
}

bool WindowModel::Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A null window is accepted and makes a message for no window, which Dispatch ignores. The
    // desktop is refused.
    if (window != nullptr && Find(window) == nullptr)
        return false;
    posted.push_back(MSG{window, message, wParam, lParam, MessageTime(), POINT{0, 0}, 0});
    return true;
}

void WindowModel::PostInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam, std::uint8_t character)
{
    // The character travels in lPrivate, where Translate looks for it.
    input.push_back(MSG{window, message, wParam, lParam, MessageTime(), POINT{0, 0}, character});
}

bool WindowModel::Peek(MSG& message, HWND window, UINT filterMin, UINT filterMax, bool remove)
{
    // The backend is asked for more only when both queues are empty, so earlier events are used up
    // first.
    if (posted.empty() && input.empty() && listener != nullptr)
        listener->PumpEvents();
    const auto matches = [&](const MSG& candidate)
    {
        // A window filter also takes messages of its descendants, but none that were posted to no
        // window.
        const bool forWindow =
            window == nullptr || (candidate.hwnd != nullptr && IsInside(candidate.hwnd, window));
        return forWindow && InRange(candidate.message, filterMin, filterMax);
    };
    // Posted messages go before input, so the WM_CHAR that Translate posts is read before the next
    // key.
    for (std::deque<MSG>* queue : {&posted, &input})
    {
        const auto it = std::find_if(queue->begin(), queue->end(), matches);
        if (it == queue->end())
            continue;
        message = *it;
        if (remove)
            queue->erase(it);
        return true;
    }
    // An unfiltered peek that finds nothing means both queues are drained, which marks the start
    // of a frame. Filtered peeks can miss waiting messages and do not count.
    if (window == nullptr && filterMin == 0 && filterMax == 0 && listener != nullptr)
        listener->FrameStarts();
    return false;
}

bool WindowModel::Translate(const MSG& message)
{
    // Zero for keys without a character, for releases and for posted messages: none of these makes
    // a character.
    if (message.lPrivate == 0 || (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN))
        return false;
    const UINT character = message.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    return Post(message.hwnd, character, static_cast<WPARAM>(message.lPrivate & 0xFF), message.lParam);
}

LRESULT WindowModel::Dispatch(const MSG& message)
{
    return message.hwnd == nullptr ? 0 : Send(message.hwnd, message.message, message.wParam, message.lParam);
}

LRESULT WindowModel::DefaultProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (Find(window) == nullptr)
        return 0;
    switch (message)
    {
    case WM_NCCREATE:
        // CreateWindow takes zero as a refusal, so the default has to agree.
        return TRUE;
    case WM_CLOSE:
        Destroy(window);
        return 0;
    case WM_SETTEXT:
        return SetText(window, reinterpret_cast<const char*>(lParam)) ? TRUE : FALSE;
    case WM_SYSCOMMAND:
        // Windows keeps the low four bits of the command for itself: 0xF063 still means SC_CLOSE,
        // 0xF060.
        switch (wParam & 0xFFF0)
        {
        case SC_CLOSE:
            // Goes through the window's own procedure, which can decline to close.
            Send(window, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            Show(window, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            Show(window, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            Show(window, SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    // Bit 29 is the Alt flag from PostKey. It must be tested because without a focus even a plain
    // F4 arrives as a system key.
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the top-level window through its system command.
        if (wParam == VK_F4 && (lParam & (LPARAM{1} << 29)) != 0)
            Post(Root(window), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_NCLBUTTONDBLCLK:
    {
        // A caption double click maximises, or restores a maximised window.
        const DWORD style = Find(window)->style;
        if (wParam == HTCAPTION && (style & WS_MAXIMIZEBOX) != 0)
            Send(window, WM_SYSCOMMAND, (style & (WS_MINIMIZE | WS_MAXIMIZE)) != 0 ? SC_RESTORE : SC_MAXIMIZE,
                 0);
        return 0;
    }
    // WM_MOVE and WM_SIZE come from here, so a procedure that keeps WM_WINDOWPOSCHANGED to itself
    // does not get them after SetPosition.
    case WM_WINDOWPOSCHANGED:
    {
        const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam);
        const Window* changed = Find(window);
        if (position == nullptr || changed == nullptr)
            return 0;
        if ((position->flags & SWP_NOMOVE) == 0)
        {
            // The client corner in screen coordinates, turned into the parent's client coordinates
            // for a child.
            POINT origin{0, 0};
            ClientToScreen(window, origin);
            if (changed->parent != nullptr)
                ScreenToClient(changed->parent, origin);
            Send(window, WM_MOVE, 0, PackPoint(origin.x, origin.y));
        }
        // WM_MOVE may have destroyed the window; its record is read again only once IsWindow has
        // confirmed it.
        if ((position->flags & SWP_NOSIZE) == 0 && IsWindow(window))
            SendSize(window, (changed->style & WS_MAXIMIZE) != 0 ? SIZE_MAXIMIZED : SIZE_RESTORED);
        return 0;
    }
    default:
        return 0;
    }
}

void WindowModel::SendSize(HWND window, WPARAM kind)
{
    RECT client{};
    if (ClientRect(window, client))
        Send(window, WM_SIZE, kind, PackPoint(client.right, client.bottom));
}

bool WindowModel::IsMinimized(HWND window) const
{
    const Window* found = Find(window);
    return found != nullptr && (found->style & WS_MINIMIZE) != 0;
}

void WindowModel::ChangeVisibility(HWND window, bool visible)
{
    Window* target = Find(window);
    if (target == nullptr || ((target->style & WS_VISIBLE) != 0) == visible)
        return;
    // Sent before the style changes, so the procedure still finds the old visibility.
    Send(window, WM_SHOWWINDOW, visible ? TRUE : FALSE, 0);
    if ((target = Find(window)) == nullptr)
        return;
    target->style = visible ? target->style | WS_VISIBLE : target->style & ~WS_VISIBLE;
    // A hidden window cannot hold the focus, nor can a child within it. The foreground stays as it
    // is.
    if (!visible && focus != nullptr && IsInside(focus, window))
        SetFocus(nullptr);
    Notify(window);
}

void WindowModel::Minimize(HWND window)
{
    Window* target = Find(window);
    if (target == nullptr || (target->style & WS_MINIMIZE) != 0)
        return;
    // Has to be read before the next line clears WS_MAXIMIZE; Restore uses it to choose the state
    // to return to.
    target->restoreToMaximized = (target->style & WS_MAXIMIZE) != 0;
    target->style = (target->style & ~WS_MAXIMIZE) | WS_MINIMIZE | WS_VISIBLE;
    // A minimised window keeps no focus: keys go elsewhere until it is restored.
    if (focus != nullptr && IsInside(focus, window))
    {
        target->focusBeforeMinimize = focus;
        SetFocus(nullptr);
    }
    if (foreground == Root(window))
        foreground = nullptr;
    // The rectangle is not shrunk, so SIZE_MINIMIZED comes with the unchanged client size.
    SendSize(window, SIZE_MINIMIZED);
    Notify(window);
}

// One step for each call: a minimised window returns to what it was before, maximised or normal,
// and a maximised one to its normal rectangle.
void WindowModel::Restore(HWND window)
{
    Window* target = Find(window);
    if (target == nullptr)
        return;
    if ((target->style & WS_MINIMIZE) != 0)
    {
        target->style =
            (target->style & ~WS_MINIMIZE) | WS_VISIBLE | (target->restoreToMaximized ? WS_MAXIMIZE : 0);
        // Taken out of the record before any message, since the record may be gone afterwards.
        const HWND previousFocus = target->focusBeforeMinimize;
        target->focusBeforeMinimize = nullptr;
        SendSize(window, target->restoreToMaximized ? SIZE_MAXIMIZED : SIZE_RESTORED);
        // Works only now that WS_MINIMIZE is cleared, as a minimised root is left alone. It may
        // put the focus on the root, and the next line moves it to where it was.
        SetForeground(window);
        SetFocus(IsWindow(previousFocus) && IsInside(previousFocus, window) ? previousFocus : window);
        Notify(window);
        return;
    }
    if ((target->style & WS_MAXIMIZE) != 0)
    {
        const RECT back = target->restoreRect;
        // Cleared before SetPosition, so the default procedure reports SIZE_RESTORED.
        target->style &= ~WS_MAXIMIZE;
        SetPosition(window, nullptr, back.left, back.top, Width(back), Height(back), SWP_NOZORDER);
    }
}

void WindowModel::Maximize(HWND window)
{
    Window* target = Find(window);
    // Without a listener there is no work area to fill.
    if (target == nullptr || listener == nullptr)
        return;
    if ((target->style & WS_MINIMIZE) != 0)
        target->style &= ~WS_MINIMIZE;
    // Only on the way in: a repeated call would otherwise replace the normal rectangle with the
    // maximised one.
    if ((target->style & WS_MAXIMIZE) == 0)
        target->restoreRect = target->rect;
    target->style |= WS_MAXIMIZE | WS_VISIBLE;
    // The client area fills the work area (a child's: its parent's client area); the frame lies outside it.
    RECT area = listener->WorkArea();
    if (target->parent != nullptr)
        ClientRect(target->parent, area);
    const RECT insets = FrameInsets(target->style, target->exStyle, false);
    // With insets -4,-23,4,4 an area of 0,0 to 1920,1040 gives -4,-23 to 1924,1044, whose client
    // is exactly the area.
    const RECT outer{area.left + insets.left, area.top + insets.top, area.right + insets.right,
                     area.bottom + insets.bottom};
    SetPosition(window, nullptr, outer.left, outer.top, Width(outer), Height(outer), SWP_NOZORDER);
    SetForeground(window);
}

bool WindowModel::Show(HWND window, int command)
{
    const Window* target = Find(window);
    if (target == nullptr)
        return false;
    // Noted first, because the result is the visibility before the command.
    const bool wasVisible = (target->style & WS_VISIBLE) != 0;
    switch (command)
    {
    case SW_HIDE:
        ChangeVisibility(window, false);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        // Shown first: Minimize sets WS_VISIBLE itself but sends no WM_SHOWWINDOW.
        ChangeVisibility(window, true);
        Minimize(window);
        break;
    case SW_MAXIMIZE:
        ChangeVisibility(window, true);
        Maximize(window);
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        ChangeVisibility(window, true);
        Restore(window);
        break;
    // Other commands only make the window visible; its state and the focus do not change.
    default:
        ChangeVisibility(window, true);
        break;
    }
    return wasVisible;
}

bool WindowModel::SetForeground(HWND window)
{
    if (Find(window) == nullptr)
        return false;
    const HWND root = Root(window);
    // Counts as success, but nothing changes until the window is restored.
    if (IsMinimized(root))
        return true;
    foreground = root;
    // Focus already on a child of this root stays there.
    if (focus == nullptr || !IsInside(focus, root))
        SetFocus(root);
    return true;
}

HWND WindowModel::SetFocus(HWND window)
{
    if (window != nullptr && Find(window) == nullptr)
        return nullptr;
    const HWND previous = focus;
    if (previous == window)
        return previous;
    // Set before WM_KILLFOCUS, so the old window's procedure sees the new focus and may even move
    // it.
    focus = window;
    if (previous != nullptr)
        Send(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    // The handler may have moved the focus or destroyed the new window, which clears it; then
    // WM_SETFOCUS is not sent.
    if (window != nullptr && focus == window)
    {
        foreground = Root(window);
        Send(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    }
    return previous;
}

void WindowModel::ApplicationFocus(bool active)
{
    if (!active)
    {
        // Kept only when there is a focus, so a second deactivation in a row does not lose the
        // window remembered by the first.
        if (focus != nullptr)
            focusBeforeDeactivation = focus;
        SetFocus(nullptr);
        foreground = nullptr;
        return;
    }
    // The remembered window may have been destroyed meanwhile; handles are never reused, so the
    // check cannot hit another window.
    const HWND target = IsWindow(focusBeforeDeactivation) ? focusBeforeDeactivation : MainWindow();
    focusBeforeDeactivation = nullptr;
    if (target != nullptr && !IsMinimized(Root(target)))
        SetFocus(target);
}

HWND WindowModel::MainWindow() const
{
    if (foreground != nullptr)
        return foreground;
    // Without a foreground window the newest visible top-level one serves. A minimised window
    // keeps WS_VISIBLE and can be found here, so a restore command can reach it.
    const Window* newest = nullptr;
    for (const auto& [key, window] : windows)
        if (window.parent == nullptr && (window.style & WS_VISIBLE) != 0 && !window.destroying &&
            (newest == nullptr || window.order > newest->order))
            newest = &window;
    return newest != nullptr ? newest->handle : nullptr;
}

bool WindowModel::SetPosition(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    const Window* target = Find(window);
    if (target == nullptr)
        return false;
    WINDOWPOS position{window, insertAfter, x, y, width, height, flags};
    // Parts the caller leaves out are filled with the current values, so the procedure sees true
    // numbers in WM_WINDOWPOSCHANGING.
    if ((flags & SWP_NOMOVE) != 0)
    {
        position.x = target->rect.left;
        position.y = target->rect.top;
    }
    if ((flags & SWP_NOSIZE) != 0)
    {
        position.cx = Width(target->rect);
        position.cy = Height(target->rect);
    }
    // The procedure may change position, size and flags, so from here on these are taken from the
    // structure, not the arguments.
    Send(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
    Window* changing = Find(window);
    if (changing == nullptr)
        return false;
    const RECT insets = FrameInsets(changing->style, changing->exStyle, false);
    const bool resizing = (position.flags & SWP_NOSIZE) == 0;
    const bool moving = (position.flags & SWP_NOMOVE) == 0;
    // Checked after the procedure's changes, so they are bound by the same limits. A refusal
    // leaves the rectangle untouched.
    if (resizing && (!ValidSize(position.cx, position.cy) ||
                     !ValidSize(position.cx - Width(insets), position.cy - Height(insets))))
        return false;
    if (moving && (position.x < -kMaxExtent || position.x > kMaxExtent || position.y < -kMaxExtent ||
                   position.y > kMaxExtent))
        return false;
    const int left = moving ? position.x : changing->rect.left;
    const int top = moving ? position.y : changing->rect.top;
    const int newWidth = resizing ? position.cx : Width(changing->rect);
    const int newHeight = resizing ? position.cy : Height(changing->rect);
    changing->rect = RECT{left, top, left + newWidth, top + newHeight};
    // No stacking order is kept; only the topmost style follows from insertAfter.
    if ((position.flags & SWP_NOZORDER) == 0)
    {
        if (insertAfter == HWND_TOPMOST)
            changing->exStyle |= WS_EX_TOPMOST;
        else if (insertAfter == HWND_NOTOPMOST)
            changing->exStyle &= ~WS_EX_TOPMOST;
    }
    if ((position.flags & SWP_SHOWWINDOW) != 0)
        ChangeVisibility(window, true);
    if ((position.flags & SWP_HIDEWINDOW) != 0)
        ChangeVisibility(window, false);
    Send(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
    Notify(window);
    return IsWindow(window);
}

LONG WindowModel::SetLong(HWND window, int index, LONG value)
{
    Window* target = Find(window);
    // Other indices give 0 and change nothing; 0 may equally be the previous value.
    if (target == nullptr || (index != GWL_STYLE && index != GWL_EXSTYLE))
        return 0;
    DWORD& field = index == GWL_STYLE ? target->style : target->exStyle;
    const LONG previous = static_cast<LONG>(field);
    // As in Windows, a new style takes effect without hiding, showing or moving the window;
    // the SetWindowPos that follows a style change does that.
    field = static_cast<DWORD>(value);
    Notify(window);
    return previous;
}

LONG WindowModel::GetLong(HWND window, int index) const
{
    const Window* target = Find(window);
    if (target == nullptr)
        return 0;
    if (index == GWL_STYLE)
        return static_cast<LONG>(target->style);
    return index == GWL_EXSTYLE ? static_cast<LONG>(target->exStyle) : 0;
}

bool WindowModel::SetText(HWND window, const char* text)
{
    Window* target = Find(window);
    if (target == nullptr)
        return false;
    // Null clears the title.
    target->title = text != nullptr ? text : "";
    Notify(window);
    return true;
}

std::string WindowModel::Text(HWND window) const
{
    const Window* target = Find(window);
    return target != nullptr ? target->title : std::string();
}

// Offsets from the client area to the outer edge, so left and top are negative. A border of 4 with
// a caption of 19 gives -4,-23,4,4. Only the thickest border style counts.
RECT WindowModel::FrameInsets(DWORD style, DWORD exStyle, bool menu)
{
    LONG border = 0;
    if ((style & WS_THICKFRAME) != 0)
        border = kSizeFrame;
    else if ((style & WS_DLGFRAME) != 0)
        border = kFixedFrame;
    else if ((style & WS_BORDER) != 0)
        border = kBorder;
    if ((exStyle & WS_EX_CLIENTEDGE) != 0)
        border += kClientEdge;
    LONG top = border;
    // WS_CAPTION consists of two bits that are border styles by themselves, so both must be set.
    if ((style & WS_CAPTION) == WS_CAPTION)
        top += (exStyle & WS_EX_TOOLWINDOW) != 0 ? kSmallCaption : kCaption;
    if (menu)
        top += kMenu;
    return RECT{-border, -top, border, border};
}

RECT WindowModel::ScreenRectOf(const Window& window) const
{
    RECT rect = window.rect;
    if (window.parent == nullptr)
        return rect;
    // A child's rectangle is relative to its parent's client area, and ClientToScreen comes back
    // here for the parent, up to the top-level window. A child at 10,10 in a client area at
    // 104,123 lies at 114,133.
    POINT origin{0, 0};
    ClientToScreen(window.parent, origin);
    return RECT{rect.left + origin.x, rect.top + origin.y, rect.right + origin.x, rect.bottom + origin.y};
}

POINT WindowModel::ClientOrigin(const Window& window) const
{
    const RECT screen = ScreenRectOf(window);
    const RECT insets = FrameInsets(window.style, window.exStyle, false);
    // Subtracting negative insets moves inwards: 100,100 with -4,-23 gives 104,123.
    return POINT{screen.left - insets.left, screen.top - insets.top};
}

bool WindowModel::WindowRect(HWND window, RECT& rect) const
{
    if (window == kDesktop && listener != nullptr)
    {
        rect = listener->ScreenRect();
        return true;
    }
    const Window* target = Find(window);
    if (target == nullptr)
        return false;
    rect = ScreenRectOf(*target);
    return true;
}

bool WindowModel::ClientRect(HWND window, RECT& rect) const
{
    if (window == kDesktop)
        return WindowRect(window, rect);
    const Window* target = Find(window);
    if (target == nullptr)
        return false;
    const RECT insets = FrameInsets(target->style, target->exStyle, false);
    // SetLong can add a thicker frame without resizing the window, so the difference may fall
    // below zero.
    rect = RECT{0, 0, std::max<LONG>(0, Width(target->rect) - Width(insets)),
                std::max<LONG>(0, Height(target->rect) - Height(insets))};
    return true;
}

bool WindowModel::ScreenToClient(HWND window, POINT& point) const
{
    // Turning 0,0 into screen coordinates yields the client corner to subtract; on failure the
    // point stays unchanged.
    POINT origin{0, 0};
    if (!ClientToScreen(window, origin))
        return false;
    point.x -= origin.x;
    point.y -= origin.y;
    return true;
}

bool WindowModel::ClientToScreen(HWND window, POINT& point) const
{
    if (window == kDesktop)
        return true;
    const Window* target = Find(window);
    if (target == nullptr)
        return false;
    const POINT origin = ClientOrigin(*target);
    point.x += origin.x;
    point.y += origin.y;
    return true;
}

HDC WindowModel::GetDC(HWND window)
{
    if (window != nullptr && !IsWindow(window))
        return nullptr;
    // Each call makes a new context, to be released with the same window, or null, that it was
    // asked for.
    const HDC context = NewHandle<HDC>();
    deviceContexts.emplace(Key(context), window);
    return context;
}

bool WindowModel::ReleaseDC(HWND window, HDC deviceContext)
{
    const auto it = deviceContexts.find(Key(deviceContext));
    // A second release fails, as the first one removed the entry.
    if (it == deviceContexts.end() || it->second != window)
        return false;
    deviceContexts.erase(it);
    return true;
}

void WindowModel::PostKey(const KeyMessage& key)
{
    // With no focus, the active window gets its keys as system keys, as Windows does.
    const HWND target = focus != nullptr ? focus : foreground;
    if (target == nullptr)
        return;
    // Alt together with Ctrl makes an ordinary key, because AltGr is reported as that pair.
    const bool system = focus == nullptr || (key.altDown && !key.controlDown) || key.virtualKey == VK_F10 ||
                        key.virtualKey == VK_MENU;
    const UINT message = key.down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // Repeat count 1 in the low bits, scan code from bit 16, then Alt, previous state and release
    // in bits 29 to 31. Releasing scan code 0x1E without Alt gives 0xC01E0001.
    std::uint32_t flags = 1u | (std::uint32_t{key.scanCode} << 16);
    if (key.altDown)
        flags |= 1u << 29;
    if (key.wasDown || !key.down)
        flags |= 1u << 30;
    if (!key.down)
        flags |= 1u << 31;
    // The signed cast carries bit 31 into a wider LPARAM, so releases are negative. Only presses
    // take a character along.
    PostInput(target, message, key.virtualKey, static_cast<LPARAM>(static_cast<std::int32_t>(flags)),
              key.down ? key.character : 0);
}

void WindowModel::PostCharacter(std::uint8_t character)
{
    // Unlike keys, characters do not fall back to the foreground window; without a focus they are
    // dropped.
    if (focus != nullptr)
        PostInput(focus, WM_CHAR, character, 1, 0);
}

bool WindowModel::PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND target = MainWindow();
    if (target == nullptr)
        return false;
    // Placed in the input queue, so the command keeps its order among the keys around it.
    PostInput(target, message, wParam, lParam, 0);
    return true;
}

void WindowModel::Notify(HWND window)
{
    const Window* target = Find(window);
    // Windows being destroyed are not reported as changed; the listener gets WindowDestroyed for
    // them.
    if (target == nullptr || listener == nullptr || target->destroying)
        return;
    WindowView view;
    view.handle = window;
    view.parent = target->parent;
    view.windowRect = ScreenRectOf(*target);
    const POINT origin = ClientOrigin(*target);
    RECT client{};
    ClientRect(window, client);
    // ClientRect starts at 0,0, so it is shifted by the client corner; both rectangles in the view
    // are in screen coordinates.
    view.clientRect = RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    view.title = target->title;
    view.visible = (target->style & WS_VISIBLE) != 0;
    view.minimized = (target->style & WS_MINIMIZE) != 0;
    view.maximized = (target->style & WS_MAXIMIZE) != 0;
    view.topmost = (target->exStyle & WS_EX_TOPMOST) != 0;
    view.resizable = (target->style & WS_THICKFRAME) != 0;
    if (const WindowClass* windowClass = ClassOf(*target))
        view.icon = FindIconPicture(windowClass->description.hIcon);
    listener->WindowChanged(view);
}

} // namespace Platform
