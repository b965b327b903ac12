/// @file
/// The story screens' characters and balloons in a headless engine at 60
/// frames a second (steps read from the performance counter, so every frame
/// is the same 1/60 s), over small data: the owner's model and two poses, his
/// balloon models of kinds 0 and 2, the fonts "common" and "common_0" to
/// "common_2" (size 20, glyphs half as wide as the size, a blank as wide as
/// it), a text table and the audio player with the effect "balloon". Each
/// frame runs the owners' updates between the engine's update and drawing,
/// as the screens do, and notes whether the balloon sound started in it.
#pragma once

#include "tools/DescribedWindowFixture.h"
#include "tools/TestFontFixture.h"

#include "core/TimerManager.h"
#include "formats/WavWriter.h"
#include "framework/GameAudio.h"
#include "framework/SoundInstance.h"
#include "game/screens/GameSounds.h"
#include "platform/InputEvent.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TestSupport
{

class StoryScreens : public DescribedWindows
{
protected:
    /// Where the owner's model and his balloons lie on the 800 x 600 screen.
    static constexpr Corners kOwner{100.0f, 100.0f, 300.0f, 400.0f};
    static constexpr Corners kLeftBalloon{80.0f, 380.0f, 310.0f, 480.0f};
    static constexpr Corners kRightBalloon{490.0f, 360.0f, 720.0f, 460.0f};
    /// The game's effect "balloon".
    static constexpr std::int32_t kBalloonEffect = 13;

    StoryScreens() : DescribedWindows(SixtyFrames()) {}
    ~StoryScreens() override { audio.reset(); }

    static Platform::HeadlessConfig SixtyFrames()
    {
        Platform::HeadlessConfig config = Config();
        config.frameStepNanoseconds = 16'666'667;
        config.failures = "timeGetDevCaps";
        return config;
    }

    /// Writes the data, starts the engine and plays one frame, so that the next frames are whole steps.
    void StartStory()
    {
        WriteTestFonts(temp, {"common", "common_0", "common_1", "common_2"});
        temp.Write("data/ui/texts/texts.xml", R"(<texts>
            <common><hit_mouse_button><en text="Click"/></hit_mouse_button></common>
            <story><hello><en text="Hello"/></hello></story></texts>)");
        Picture("characters/owner_hello", 3);
        Picture("characters/owner_look", 5);
        Rectangle("characters/owner", kOwner);
        Rectangle("characters/owner_balloon_left_small", kLeftBalloon);
        Rectangle("characters/owner_balloon_right_small", kRightBalloon);
        const Pastrino::GameSoundEffect& effect = Pastrino::kGameSoundEffects.at(static_cast<std::size_t>(kBalloonEffect));
        const std::vector<std::int16_t> tone(2205, 8000);
        WriteBytes(temp.Path() / "data", std::string("audio/") + effect.group + "/" + effect.name + ".wav",
                   Formats::WriteWav(Formats::PcmWav16(tone, 1, 22050)));
        Start();
        audio = std::make_unique<GameFramework::GameAudio>(1.0f, 1.0f);
        audio->LoadSound(kBalloonEffect, GameFramework::GameAudio::MakeSoundPath(effect.name, effect.group), false, 1,
                         true);
        Frame();
    }

    /// A still rectangle model "ui/<name>" in screen units.
    void Rectangle(const std::string& name, const Corners& corners)
    {
        Model(name, KeyFramedRectangle(1, [corners](std::uint32_t) { return corners; }));
    }

    void Frame()
    {
        session.RunMessages();
        engine->Update();
        for (const std::function<void()>& update : updates)
            update();
        engine->EndFrame();
        ++frame;
        const float start = audio->GetSounds().at(0)->lastStart;
        if (start != lastStart)
            plays.push_back(frame);
        lastStart = start;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    /// The step the last frame's update measured.
    static float FrameTime() { return Nerovane::TimerManager::Get()->frameTime; }

    /// Input that arrives at the start of the next frame; `y` counts from the bottom as GUI units do.
    void MouseTo(int x, int y) { Schedule(Platform::InputEvent::MouseTo(x, 599 - y)); }
    void MouseButton(bool down, int button = 0) { Schedule(Platform::InputEvent::Button(down, button)); }
    void Schedule(const Platform::InputEvent& event)
    {
        session.Backend().Schedule(session.Backend().Frame(), event);
    }

    std::unique_ptr<GameFramework::GameAudio> audio;
    /// The owners' updates, in order, once a frame.
    std::vector<std::function<void()>> updates;
    int frame = 0;
    /// The frames in which the balloon sound started.
    std::vector<int> plays;

private:
    float lastStart = GameFramework::SoundInstance::kNeverStarted;
};

} // namespace TestSupport
