/// @file
/// The café's day objects over the food fixture: a day window, a running level
/// timer on the exact 1/32 s clock, the game audio player with the effects
/// the day plays, the console to turn the debug keys on, keys and clicks
/// scheduled by frame, and the frames' played sounds read from the player's
/// instances.
#pragma once

#include "FoodFixture.h"
#include "core/Config.h"
#include "core/MessageManager.h"
#include "core/Timer.h"
#include "core/TimerManager.h"
#include "core/Window.h"
#include "formats/ModelWriter.h"
#include "formats/PngWriter.h"
#include "formats/WavWriter.h"
#include "framework/GameAudio.h"
#include "framework/SoundInstance.h"
#include "gui/Console.h"
#include "gui/GUIManager.h"
#include "gui/GUIWindow.h"
#include "input/Controls.h"
#include "platform/InputEvent.h"
#include "platform/KeyTable.h"
#include "support/ResourceFixtures.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace SimulationTest
{

/// One sound started by the audio player in a frame counted from the fixture's first `Step`.
struct PlayedSound
{
    std::int32_t frame = 0;
    std::int32_t id = 0;
    bool operator==(const PlayedSound&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const PlayedSound& played)
{
    return out << "sound " << played.id << " in frame " << played.frame;
}

/// "room/clock/model" as a key-framed face of 180 x 180 with its top-left corner at (600, 580) and one hand
/// from its centre, turned 2 degrees clockwise a frame from twelve o'clock; dark hand on a pale face.
inline void WriteClockModel(const std::filesystem::path& data, std::uint32_t frames)
{
    constexpr float kLeft = 600.0f;
    constexpr float kBottom = 400.0f;
    constexpr float kSide = 180.0f;
    constexpr float kHandLength = 80.0f;
    constexpr float kHandHalfWidth = 5.0f;
    constexpr float kDegrees = 3.14159265f / 180.0f;
    // The picture's left half is the face, its right half the hand; each vertex samples one texel centre.
    const Formats::ModelVertexRecord face{0.125f, 0.5f, {0, 0, 1}, {}};
    const Formats::ModelVertexRecord hand{0.875f, 0.5f, {0, 0, 1}, {}};
    Formats::ModelRecord model;
    model.flags = Formats::ModelVertexAnimated | Formats::ModelTriangleList;
    model.frameCount = frames;
    model.framesPerSecond = 10.0f;
    model.indices = {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4};
    model.vertexCount = 8;
    const float cx = kLeft + kSide / 2;
    const float cy = kBottom + kSide / 2;
    for (std::uint32_t frame = 0; frame < frames; ++frame)
    {
        const float angle = 2.0f * static_cast<float>(frame) * kDegrees;
        // Along the hand and across it.
        const float ax = std::sin(angle);
        const float ay = std::cos(angle);
        const float bx = ay * kHandHalfWidth;
        const float by = -ax * kHandHalfWidth;
        const float tipX = cx + ax * kHandLength;
        const float tipY = cy + ay * kHandLength;
        const std::array<std::array<float, 2>, 8> corners{{{kLeft, kBottom},
                                                           {kLeft + kSide, kBottom},
                                                           {kLeft + kSide, kBottom + kSide},
                                                           {kLeft, kBottom + kSide},
                                                           {cx - bx, cy - by},
                                                           {cx + bx, cy + by},
                                                           {tipX + bx, tipY + by},
                                                           {tipX - bx, tipY - by}}};
        for (std::size_t i = 0; i < corners.size(); ++i)
        {
            Formats::ModelVertexRecord vertex = i < 4 ? face : hand;
            vertex.position = {corners[i][0], corners[i][1], 0.0f};
            model.vertices.push_back(vertex);
        }
        model.boxes.push_back({{kLeft, kBottom, 0}, {kLeft + kSide, kBottom + kSide, 0}});
    }
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pixels.insert(pixels.end(), x < 2 ? std::initializer_list<std::uint8_t>{240, 240, 220}
                                              : std::initializer_list<std::uint8_t>{30, 30, 60});
    TestSupport::WriteBytes(data, "game_objects/fixture/room_clock_model.nvm", Formats::WriteModel(model));
    TestSupport::WriteBytes(data, "game_objects/fixture/room_clock_model.png",
                            Formats::WritePng(Formats::PictureView{4, 4, 3, pixels.data()}));
}

class DayFixture : public FoodFixture
{
protected:
    /// "cursor_good" and "time_complete".
    static constexpr std::int32_t kTakeSound = 19;
    static constexpr std::int32_t kBellSound = 29;

    DayFixture()
    {
        for (const std::int32_t id : {kTakeSound, kBellSound})
        {
            const std::string file = "audio\\effects\\sound_" + std::to_string(id) + ".wav";
            TestSupport::WriteBytes(
                headless.base.Path() / "data", "audio/effects/sound_" + std::to_string(id) + ".wav",
                Formats::WriteWav(Formats::PcmWav16(std::vector<std::int16_t>(2205, 4000), 1, 22050)));
            audio->LoadSound(id, file, false, 2, true);
        }
        levelTimer->SetTime(0.0f);
    }

    /// One frame as the level runs it: the waiting input, the engine's input pass, the day's objects, then
    /// drawing; its picture at half size. Sounds the update starts are kept in `played`.
    TestSupport::RgbImage Step(const std::function<void()>& update)
    {
        headless.session.RunMessages();
        headless.engine.Update();
        std::map<const GameFramework::SoundInstance*, float> before;
        for (const auto& instance : audio->GetSounds())
            before[instance.get()] = instance->lastStart;
        update();
        for (const auto& instance : audio->GetSounds())
            if (instance->lastStart != before[instance.get()])
                played.push_back({frame, instance->id});
        audio->Update();
        headless.engine.EndFrame();
        ++frame;
        return TestSupport::LastFrameImage(headless.session, 2);
    }

    /// Schedules a key to go down before the frame `ahead` frames from now (0: the next) and up a frame
    /// later.
    void Press(std::uint64_t ahead, const char* name)
    {
        const Platform::KeyInfo* key = Platform::FindKey(name);
        ASSERT_NE(key, nullptr) << name;
        Schedule(ahead, Platform::InputEvent::Key(true, key->virtualKey, key->scanCode));
        Schedule(ahead + 1, Platform::InputEvent::Key(false, key->virtualKey, key->scanCode));
    }

    /// The pointer moves to the GUI point (x, y) (y grows upwards) before the frame `ahead` frames from now.
    void PointAt(std::uint64_t ahead, float x, float y)
    {
        Schedule(ahead, Platform::InputEvent::MouseTo(static_cast<std::int32_t>(x),
                                                      static_cast<std::int32_t>(600 - y)));
    }

    /// The left button goes down before the frame `ahead` frames from now and up a frame later.
    void Click(std::uint64_t ahead)
    {
        Schedule(ahead, Platform::InputEvent::Button(true, 0));
        Schedule(ahead + 1, Platform::InputEvent::Button(false, 0));
    }

    /// Publishes a console (the engine deletes it) whose key toggles it only when `enabled`.
    void PublishConsole(bool enabled)
    {
        const Nerovane::ConsoleServices services{
            *Nerovane::GUIManager::Get(),   *Nerovane::Config::Get(),
            *Nerovane::Controls::Get(),     Nerovane::Window::Get()->GetKeyEvent(),
            *Nerovane::TimerManager::Get(), Nerovane::MessageManager::Get()};
        auto* console = new Nerovane::Console(services, Nerovane::ShaderDescriptor(), "test", -1, "~", 0.5f,
                                              300.0f, 1000.0f);
        console->enabled = enabled;
        Nerovane::Console::Publish(console);
    }

    /// The sounds played with that id, in frame order.
    std::vector<PlayedSound> Played(std::int32_t id) const
    {
        std::vector<PlayedSound> found;
        for (const PlayedSound& sound : played)
            if (sound.id == id)
                found.push_back(sound);
        return found;
    }

    std::unique_ptr<GameFramework::GameAudio> audio = std::make_unique<GameFramework::GameAudio>(1.0f, 1.0f);
    /// Exact 1/32 s steps on the performance counter; the timer manager deletes it.
    Nerovane::Timer* levelTimer = Nerovane::TimerManager::Get()->CreateTimer(true);
    /// The day's game window; the GUI deletes it.
    Nerovane::GUIWindow* dayWindow =
        Nerovane::GUIManager::Get()->CreateWindow(nullptr, Nerovane::kWindowShown);
    std::vector<PlayedSound> played;
    /// Frames run by `Step`.
    std::int32_t frame = 0;

private:
    void Schedule(std::uint64_t ahead, const Platform::InputEvent& event)
    {
        Platform::HeadlessBackend& backend = headless.session.Backend();
        backend.Schedule(backend.Frame() + ahead, event);
    }
};

} // namespace SimulationTest
