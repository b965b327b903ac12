/// @file
/// Automatic machines in the fixture café on the fake clock of 1/32 s frames,
/// played through the input path: the pointer and its buttons delivered to
/// the headless session, the frame run as a day runs it (input pass,
/// machines, the food on the cursor, drawing). The sounds each frame started
/// are read from the audio player's instances.
///
/// The machines, beside the base café's (the dustbin gets an input place, a
/// 21-frame lower layer and an animation for every group):
/// - "ice_cream": two 20-frame layers, one production (cone into scoop), the
///   lower clip 0 to 19 at 32 frames a second, the upper one 15 back to 5;
/// - "soda": hides its input; glass into cola; a 10-frame lower layer only;
/// - "candyfloss": a layer and a selection, no places and no productions;
/// - "popcorn": places only, no layers and no selection model; its
///   production names no food.
#pragma once

#include "FoodFixture.h"
#include "audio/SoundManager.h"
#include "formats/WavWriter.h"
#include "framework/GameAudio.h"
#include "framework/SoundInstance.h"
#include "framework/Tutorial.h"
#include "game/simulation/AutomaticMachine.h"
#include "game/simulation/CursorFood.h"
#include "game/simulation/OrderManager.h"
#include "game/simulation/ProfileManager.h"
#include "platform/InputEvent.h"
#include "render/AnimationControl.h"
#include "support/ResourceFixtures.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace SimulationTest
{

enum class Press
{
    None,
    Mouse1,
    Mouse2,
};

class MachineFixture : public FoodFixture
{
protected:
    static constexpr std::int32_t kHandOver = 19;
    /// Sound effects the machines play, with the instances the game registers.
    static constexpr std::pair<std::int32_t, std::int32_t> kSounds[] = {
        {19, 2}, {22, 1}, {23, 3}, {24, 3}, {25, 3}, {26, 3}, {27, 1}, {28, 2},
    };

    static inline const std::string kCone = R"(<cone group="ice" cost="2"><x/></cone>)";
    static inline const std::string kScoop = R"(<scoop group="ice" cost="7"><x/><y/></scoop>)";
    /// A cone with a scoop on it: what completes a held scoop with a cone.
    static inline const std::string kDouble = R"(<double group="ice" cost="12"><x/><y/><x/></double>)";
    static inline const std::string kGlass = R"(<glass group="drink" cost="1" can_order="0"><z/></glass>)";
    static inline const std::string kCola = R"(<cola group="drink" cost="4"><z/><y/></cola>)";

    /// The café with the machines above; without "double" a held scoop cannot be completed.
    static TestSupport::CafeFixture MachineCafe(bool withDouble = true)
    {
        std::vector<std::string> foods{kCone, kScoop};
        if (withDouble)
            foods.push_back(kDouble);
        foods.insert(foods.end(), {kGlass, kCola});
        TestSupport::CafeFixture cafe = Cafe(foods);
        AddFoodLayers(cafe);
        AddMachines(cafe);
        return cafe;
    }

    /// Loads the café, then the audio player with the machines' effects, the day's window, the food on the
    /// cursor and the order manager with every food of the tables on offer.
    void Start(const TestSupport::CafeFixture& cafe)
    {
        Stop();
        Load(cafe);
        audio = std::make_unique<GameFramework::GameAudio>(1.0f, 1.0f);
        for (const auto& [id, instances] : kSounds)
        {
            const std::string file = "audio/game/effect_" + std::to_string(id) + ".wav";
            TestSupport::WriteBytes(headless.base.Path() / "data", file, Tone());
            audio->LoadSound(id, "audio\\game\\effect_" + std::to_string(id) + ".wav", false, instances, true);
        }
        gameWindow = Nerovane::GUIManager::Get()->CreateWindow(nullptr, Nerovane::kWindowShown);
        cursor = std::make_unique<Pastrino::CursorFood>(*tables, gameWindow);
        orders = std::make_unique<Pastrino::OrderManager>(*tables, tutorial, 1);
        for (const auto& food : tables->GetFoods())
            orders->AddFood(food->name);
    }

    ~MachineFixture() override { Stop(); }

    /// Everything `Start` made, before the tables go.
    void Stop()
    {
        machines.clear();
        orders.reset();
        cursor.reset();
        if (gameWindow != nullptr)
        {
            Nerovane::GUIManager::Get()->GetWindows().Remove(gameWindow);
            delete gameWindow;
            gameWindow = nullptr;
        }
        audio.reset();
    }

    Pastrino::AutomaticMachine& Make(const std::string& name)
    {
        machines.push_back(std::make_unique<Pastrino::AutomaticMachine>(name, *audio, *tables, *cursor, gameWindow,
                                                                         nullptr, nullptr, *orders));
        return *machines.back();
    }

    /// The pointer at a GUI position (y up, a GUI unit a pixel).
    void PointAt(float x, float y)
    {
        headless.session.Session().Deliver(
            Platform::InputEvent::MouseTo(static_cast<std::int32_t>(x), static_cast<std::int32_t>(599.0f - y)));
    }

    /// One frame as a day runs it, the button pressed in it and released after; answers the sound effects
    /// it started, in id order.
    std::vector<std::int32_t> Frame(Press press = Press::None)
    {
        const std::uint8_t button = press == Press::Mouse2 ? 1 : 0;
        if (press != Press::None)
            headless.session.Session().Deliver(Platform::InputEvent::Button(true, button));
        headless.engine.Update();
        std::map<const GameFramework::SoundInstance*, float> before;
        for (const auto& instance : audio->GetSounds())
            before[instance.get()] = instance->lastStart;
        for (const auto& machine : machines)
            machine->Update();
        cursor->Update();
        headless.engine.EndFrame();
        if (press != Press::None)
            headless.session.Session().Deliver(Platform::InputEvent::Button(false, button));
        std::vector<std::int32_t> started;
        for (const auto& instance : audio->GetSounds())
            if (instance->lastStart != before[instance.get()])
                started.push_back(instance->id);
        return started;
    }

    /// The food onto the cursor, one frame to centre it on the pointer, then a left click: the click frame's
    /// sounds.
    std::vector<std::int32_t> ClickWith(const std::string& food)
    {
        Held().AddRecipe(food);
        Frame();
        return Frame(Press::Mouse1);
    }

    /// Frames until the machine holds a product, at most `limit`; answers how many ran.
    int FramesUntilProduct(const Pastrino::AutomaticMachine& machine, int limit = 100)
    {
        int frames = 0;
        while (machine.GetProduct() == nullptr && frames < limit)
        {
            Frame();
            ++frames;
        }
        return frames;
    }

    /// The last frame's picture at half size.
    TestSupport::RgbImage Picture() { return TestSupport::LastFrameImage(headless.session, 2); }

    Pastrino::Food& Held() const { return cursor->GetFood(); }

    /// The frame a layer's window model shows; -1 without the layer.
    static std::int64_t ShownFrame(const Pastrino::AutomaticMachine::Layer& layer)
    {
        return layer.shown != nullptr ? std::int64_t{layer.shown->frame} : -1;
    }

    std::unique_ptr<GameFramework::GameAudio> audio;
    Nerovane::GUIWindow* gameWindow = nullptr;
    std::unique_ptr<Pastrino::CursorFood> cursor;
    Pastrino::ProfileManager profiles{"Z:\\nowhere\\", nullptr};
    GameFramework::Tutorial tutorial{profiles};
    std::unique_ptr<Pastrino::OrderManager> orders;
    std::vector<std::unique_ptr<Pastrino::AutomaticMachine>> machines;

private:
    static TestSupport::Bytes Tone()
    {
        std::vector<std::int16_t> samples(2205);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = (i / 25) % 2 == 0 ? 8000 : -8000;
        return Formats::WriteWav(Formats::PcmWav16(samples, 1, 22050));
    }

    static void AddFoodLayers(TestSupport::CafeFixture& cafe)
    {
        const TestSupport::CafeColour brown{150, 100, 50};
        cafe.AddLayer("cone", 0, {0, 0}, {60, 20}, brown)
            .AddLayer("scoop", 0, {0, 0}, {60, 20}, brown)
            .AddLayer("scoop", 1, {0, 20}, {60, 40}, brown)
            .AddLayer("double", 0, {0, 0}, {60, 20}, brown)
            .AddLayer("double", 1, {0, 20}, {60, 40}, brown)
            .AddLayer("double", 2, {0, 40}, {60, 60}, brown)
            .AddLayer("glass", 0, {0, 0}, {40, 30}, brown)
            .AddLayer("cola", 0, {10, 0}, {50, 30}, brown)
            .AddLayer("cola", 1, {0, 30}, {60, 50}, brown);
    }

    static void AddMachines(TestSupport::CafeFixture& cafe)
    {
        using TestSupport::CafeFile;
        cafe.Replace(CafeFile::Room, R"(group="dustbin" layer="lower")", R"(group="" layer="lower")");
        cafe.Replace(CafeFile::Room, "  </automatic_machines>\n</room>", R"(    <ice_cream layer="2">
      <productions>
        <production input="cone" output="scoop"/>
      </productions>
      <animations>
        <animation group="ice" layer="lower" start_frame="0" end_frame="19" time="0.59375"/>
        <animation group="ice" layer="upper" start_frame="15" end_frame="5" time="0.3125"/>
      </animations>
    </ice_cream>
    <soda layer="3">
      <productions hide_input="1">
        <production input="glass" output="cola"/>
      </productions>
      <animations>
        <animation group="drink" layer="lower" start_frame="0" end_frame="9" time="0.28125"/>
      </animations>
    </soda>
    <candyfloss>
      <productions>
      </productions>
      <animations>
        <animation group="" layer="lower" start_frame="0" end_frame="0" time="1"/>
      </animations>
    </candyfloss>
    <popcorn>
      <productions>
        <production input="cone" output="ghost"/>
      </productions>
      <animations>
        <animation group="" layer="lower upper" start_frame="0" end_frame="5" time="1"/>
      </animations>
    </popcorn>
  </automatic_machines>
</room>)");
        for (TestSupport::CafeModel& model : cafe.models)
            if (model.name == "room/automatic_machines/dustbin/lower")
                model.frames = 21;
        const TestSupport::CafeList room = TestSupport::CafeList::Room;
        const std::string folder = "room/automatic_machines/";
        cafe.models.insert(
            cafe.models.end(),
            {
                {room, folder + "dustbin/input", {30, 60}, {90, 100}},
                {room, folder + "ice_cream/lower", {200, 200}, {320, 340}, {200, 120, 160}, 20},
                {room, folder + "ice_cream/upper", {200, 340}, {320, 380}, {120, 200, 200}, 20},
                {room, folder + "ice_cream/selection", {200, 200}, {320, 380}},
                {room, folder + "ice_cream/input", {210, 250}, {270, 270}},
                {room, folder + "ice_cream/output", {210, 210}, {270, 250}},
                {room, folder + "soda/lower", {400, 200}, {500, 320}, {90, 160, 90}, 10},
                {room, folder + "soda/selection", {400, 200}, {500, 320}},
                {room, folder + "soda/input", {410, 280}, {450, 310}},
                {room, folder + "soda/output", {420, 210}, {480, 260}},
                {room, folder + "candyfloss/lower", {600, 380}, {700, 480}, {230, 180, 220}},
                {room, folder + "candyfloss/selection", {600, 380}, {700, 480}},
                {room, folder + "popcorn/input", {650, 100}, {690, 120}},
                {room, folder + "popcorn/output", {700, 100}, {760, 140}},
            });
    }
};

} // namespace SimulationTest
