/// @file
/// The food the player is assembling or carrying: it follows the pointer,
/// dispensers add to it, machines and customers take it. The cursor always
/// holds exactly one food, empty when the player holds nothing; while it
/// holds anything the system pointer is hidden, so the food is the pointer.
#pragma once

#include <cstdint>
#include <memory>

namespace Nerovane
{
class GUIWindow;
}

namespace Pastrino
{

class Food;
class GameData;

class CursorFood
{
public:
    /// Above everything else of the day.
    static constexpr std::int32_t kLayerOrder = 1000;

    /// The cursor window in the day's game window, and a new empty food in it.
    CursorFood(const GameData& data, Nerovane::GUIWindow* gameWindow);
    /// Deletes the held food, then removes and deletes the cursor window.
    virtual ~CursorFood();
    CursorFood(const CursorFood&) = delete;
    CursorFood& operator=(const CursorFood&) = delete;

    /// Once a frame after the customers: the food centred on the GUI cursor and updated, then the system
    /// pointer hidden while the food has an ingredient and shown while it has none, in this frame.
    void Update();
    /// Hands the held food to its new owner and takes a new empty one.
    std::unique_ptr<Food> Reset();
    /// Deletes the held food and takes a new empty one, which it answers.
    Food& TakeFood();
    /// Whether the button went down this frame; false while input is blocked.
    bool IsMouse1Pressed() const;
    bool IsMouse2Pressed() const;

    Food& GetFood() const { return *food; }
    Nerovane::GUIWindow* GetWindow() const { return window; }

private:
    std::unique_ptr<Food> NewFood() const;

    const GameData& data;
    Nerovane::GUIWindow* window = nullptr;
    std::unique_ptr<Food> food;
};

} // namespace Pastrino
