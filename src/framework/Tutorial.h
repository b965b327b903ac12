/// @file
/// The tutorial state: whether a hint has been asked for, which one, how long
/// until its window shows and how long it has been up. The game's day logic
/// asks for hints (step, delay, pending); the game base counts the delay down
/// and the hint time up, and the tutorial window shows and hides the hint.
#pragma once

#include <cstdint>

namespace GameFramework
{

class ProfileManagerBase;

class Tutorial
{
public:
    explicit Tutorial(ProfileManagerBase& profiles) : profileManager(profiles) {}
    virtual ~Tutorial() = default;
    Tutorial(const Tutorial&) = delete;
    Tutorial& operator=(const Tutorial&) = delete;

    ProfileManagerBase& profileManager;
    /// No hint holds the screen.
    bool idle = true;
    /// A hint has been asked for; it holds the screen until this is cleared.
    bool hintPending = false;
    /// The hint the game's tutorial window shows.
    std::uint32_t step = 0;
    /// Seconds until the hint window shows.
    float hintDelay = 0.0f;
    /// Seconds the hint has been up.
    float hintTime = 0.0f;
    /// Bit 0 is read by the game's tutorial window.
    std::uint32_t stepFlags = 0;
};

} // namespace GameFramework
