/// @file
/// The one object that lets menu windows appear one at a time: a window
/// holds it from the frame its show starts until its controls have finished
/// hiding, and only the holder (or any window, while it is free) may start a
/// show.
#pragma once

#include <vector>

namespace Pastrino
{

class GameData;
class GUIMenuWindow;

class GUIMenuWindowManager
{
public:
    explicit GUIMenuWindowManager(GameData* dataKeeper);
    /// The windows still listed forget the manager, so none reaches it from its own destructor later.
    virtual ~GUIMenuWindowManager();
    GUIMenuWindowManager(const GUIMenuWindowManager&) = delete;
    GUIMenuWindowManager& operator=(const GUIMenuWindowManager&) = delete;

    /// After every window's own update: first each window not shown, then each shown one, in list order, so a
    /// window that finishes hiding frees the manager before a window waiting to appear asks for it.
    void Update();

    /// Construction order.
    void Add(GUIMenuWindow& window);
    /// A window that goes while holding the manager frees it.
    void Remove(GUIMenuWindow& window);
    void Take(GUIMenuWindow& window);
    void Release();

    bool IsFree() const { return free; }
    GUIMenuWindow* GetCurrent() const { return current; }
    GameData* GetDataKeeper() const { return dataKeeper; }
    const std::vector<GUIMenuWindow*>& GetWindows() const { return windows; }

private:
    GameData* dataKeeper = nullptr;
    std::vector<GUIMenuWindow*> windows;
    bool free = true;
    GUIMenuWindow* current = nullptr;
};

} // namespace Pastrino
