/// @file
/// The café as a day assembles it from its classes, for pastrino-preview:
/// the content tables over the café's lists, the room's background with the
/// placeholders of the installed machines switched off, the clock, every
/// dispenser, the dustbin and the first machines of the shop, and on demand
/// a customer at every place walking in. Nothing is clicked and no time
/// passes on the day's clock: each frame only plays what the classes play
/// on their own (the background, the walks).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace GameFramework
{
class GameAudio;
}

namespace GUITools
{
class GUIToolManager;
}

namespace Pastrino
{
class AutomaticMachine;
class Background;
class Clock;
class Customer;
class Distributor;
class GameData;
class Order;
} // namespace Pastrino

namespace Preview
{

struct PreviewCafeDay;

class PreviewCafe
{
public:
    /// Reads the tables (fatal as in the game when they cannot be read) and builds the café with the first
    /// `boughtMachines` machines of the shop (at most every one) and, with `customers`, a customer at every
    /// place: the kinds in turn, each ordering the first groups it may order, as many as the balloon holds.
    PreviewCafe(std::uint32_t boughtMachines, bool customers);
    /// The day's objects, then the tables.
    ~PreviewCafe();
    PreviewCafe(const PreviewCafe&) = delete;
    PreviewCafe& operator=(const PreviewCafe&) = delete;

    /// Once per frame after the engine's input pass, in a day's order.
    void Update();

private:
    void AddCustomers();

    std::unique_ptr<GUITools::GUIToolManager> tools;
    std::unique_ptr<GameFramework::GameAudio> audio;
    std::unique_ptr<Pastrino::GameData> data;
    std::unique_ptr<Pastrino::Background> background;
    std::unique_ptr<PreviewCafeDay> day;
    std::unique_ptr<Pastrino::Clock> clock;
    std::vector<std::unique_ptr<Pastrino::Distributor>> distributors;
    std::vector<std::unique_ptr<Pastrino::AutomaticMachine>> machines;
    std::vector<std::unique_ptr<Pastrino::Order>> orders;
    std::vector<std::unique_ptr<Pastrino::Customer>> customers;
};

} // namespace Preview
