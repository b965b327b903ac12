/// @file
/// One global pointer per single-instance service class.
#pragma once

namespace Nerovane
{

/// Base of every single-instance service T. Whoever creates the instance
/// publishes it; the slot is cleared when that instance is destroyed, so a
/// second engine built later in the same process never sees a dangling pointer.
template <typename T>
class GlobalPointerHolder
{
public:
    static T* Get() { return slot; }
    static void Publish(T* instance) { slot = instance; }

protected:
    GlobalPointerHolder() = default;
    ~GlobalPointerHolder()
    {
        if (slot != nullptr && static_cast<GlobalPointerHolder*>(slot) == this)
            slot = nullptr;
    }
    GlobalPointerHolder(const GlobalPointerHolder&) = delete;
    GlobalPointerHolder& operator=(const GlobalPointerHolder&) = delete;

private:
    static inline T* slot = nullptr;
};

} // namespace Nerovane
