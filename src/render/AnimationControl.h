/// @file
/// The frame-range animation clock of models, material stages and game-side
/// animations: turns elapsed time into two frames and a blend factor within a
/// named range, with repetition, a repetition limit, random pauses between
/// passes and reversed ranges. Callers set the playback fields directly.
#pragma once

#include <cstdint>
#include <map>

namespace Nerovane
{

struct FrameRange
{
    std::uint32_t first = 0;
    /// first > last plays the range backwards.
    std::uint32_t last = 0;
};

class AnimationControl
{
public:
    enum Mode : std::int32_t
    {
        ModeNormal = 0,
        /// While looping continuously the range gets one extra step that blends its last frame into its first.
        ModeCyclic = 1,
    };

    /// Adds range -1 over every frame.
    AnimationControl(std::uint32_t frameCount, std::int32_t mode);
    AnimationControl(const AnimationControl&) = default;
    AnimationControl& operator=(const AnimationControl&) = default;
    virtual ~AnimationControl() = default;

    /// An existing range is never replaced.
    void AddRange(std::int32_t id, std::uint32_t first, std::uint32_t last);
    /// Advances by the frame clock's frame time.
    void Update();
    /// Advances by `deltaTime` seconds and recomputes frame, nextFrame and blend.
    void Update(float deltaTime);
    /// Plays from the current position: repeats counted from 0, a fresh pause drawn.
    void Restart();
    /// Starts at a random pause, or at a random position when the pause drawn is none.
    void RandomizeStart();

    std::int32_t mode = ModeNormal;
    std::uint32_t frameCount = 0;
    /// Frames per second.
    float speed = 0.0f;
    /// Position within the current range in frames, counted from the range's lower end.
    float position = 0.0f;
    bool repeat = false;
    /// Passes before stopping; 0 = no limit.
    std::uint32_t repeatLimit = 0;
    std::uint32_t repeatsDone = 0;
    /// Bounds of the random pause between passes, seconds.
    float pauseMin = 0.0f;
    float pauseMax = 0.0f;
    float pauseLeft = 0.0f;
    /// When false the blend output is always 0.
    bool interpolate = true;
    bool playing = false;
    std::map<std::int32_t, FrameRange> ranges;
    std::int32_t currentRange = -1;

    /// Outputs of Update: the two frames to blend and the weight of nextFrame, in [0, 1).
    std::uint32_t frame = 0;
    std::uint32_t nextFrame = 0;
    float blend = 0.0f;

private:
    /// The current range; an id without one gets the range {0, 0}.
    const FrameRange& CurrentRange();
    bool LoopsContinuously() const;
    void WrapContinuous(std::uint64_t span);
    void StopAtEnd(std::uint64_t span);
};

/// The frame clock's frame time in seconds; 0 without a timer manager.
float FrameTime();

} // namespace Nerovane
