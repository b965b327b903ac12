/// @file
/// A dispenser of one ingredient standing in the café (a stack of cups, a
/// bowl of cream). It shows up to ten ready portions; a click hands one
/// portion's ingredient to the food on the cursor when some recipe still
/// takes it, and once the stack is empty it refills, the portions fading in
/// one after another. Its places, layers and optional selection area are
/// the models of its folder "room/distributors/<name>/".
#pragma once

#include "render/AnimationControl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GameFramework
{
class GameAudio;
}

namespace Nerovane
{
class GUIWindow;
}

namespace Pastrino
{

class CursorFood;
class Food;
class GameData;
struct DistributorRecord;

class Distributor
{
public:
    /// Places "input_0" to "input_9"; later numbers are not looked up.
    static constexpr std::uint32_t kMaxPortions = 10;
    /// Refill clock units per second; portion i fades in from clock 0.5 i over one unit.
    static constexpr float kRefillSpeed = 3.0f;
    /// "cursor_good".
    static constexpr std::int32_t kTakeSound = 19;

    /// The windows in `gameWindow` and every portion full; a name the tables lack is fatal.
    Distributor(Nerovane::GUIWindow* gameWindow, const GameData& data, GameFramework::GameAudio& audio,
                CursorFood& cursor, const std::string& name);
    /// Deletes the portions, the layers' controls, then every window.
    virtual ~Distributor();
    Distributor(const Distributor&) = delete;
    Distributor& operator=(const Distributor&) = delete;

    /// Once a frame after the GUI's input pass: refill, taking, then the portions and layers.
    void Update();
    /// Only the dispenser's clickable part then gets the mouse: the selection area, else the last full
    /// portion.
    void AddToModalList() const;

    const std::string& GetName() const { return name; }
    const DistributorRecord& GetRecord() const { return record; }
    Nerovane::GUIWindow* GetRootWindow() const { return root; }
    const std::vector<Nerovane::GUIWindow*>& GetPlaces() const { return places; }
    const std::vector<std::unique_ptr<Food>>& GetPortions() const { return portions; }
    Nerovane::GUIWindow* GetLowerWindow() const { return lower.window; }
    Nerovane::GUIWindow* GetUpperWindow() const { return upper.window; }
    Nerovane::GUIWindow* GetSelectionWindow() const { return selection; }
    bool IsRefilling() const { return refilling; }
    float GetRefillClock() const { return refillClock; }

private:
    /// A picture over or under the portions with its own frame clock.
    struct Layer
    {
        Nerovane::GUIWindow* window = nullptr;
        std::unique_ptr<Nerovane::AnimationControl> control;
    };

    std::string ModelName(const std::string& part) const;
    void CreatePlaces();
    Layer CreateLayer(const std::string& part, std::int32_t order) const;
    void Fill(std::size_t portion);
    void Empty(std::size_t portion);
    std::size_t CountFull() const;
    void StartRefill();
    void AdvanceRefill();
    /// The portion the pointer clicks this frame, or the count when none.
    std::size_t FindTarget(std::size_t full) const;
    void Take(std::size_t full);
    static void UpdateLayer(const Layer& layer);
    static void DeleteLayer(Layer& layer);

    GameFramework::GameAudio& audio;
    const GameData& data;
    CursorFood& cursor;
    std::string name;
    const DistributorRecord& record;
    Nerovane::GUIWindow* root = nullptr;
    std::vector<Nerovane::GUIWindow*> places;
    std::vector<std::unique_ptr<Food>> portions;
    Layer lower;
    Layer upper;
    Nerovane::GUIWindow* selection = nullptr;
    bool refilling = false;
    float refillClock = 0.0f;
};

} // namespace Pastrino
