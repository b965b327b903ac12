/// @file
/// What the café's customers need beside the fixture café: two fonts of
/// block glyphs ("common" of size 16 and, unless left out, "tip" of size 20),
/// the game-logic texts, and (added to a `CafeFixture`) the customer's walk
/// model of 95 frames, the balloon, the smile and its bar, and the particle
/// systems, all written by the project's own writers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

namespace TestSupport
{

class CafeFixture;

struct CustomerFixture
{
    static constexpr float kCommonSize = 16.0f;
    static constexpr float kTipSize = 20.0f;
    /// Every glyph is a block this many times as wide as it is high.
    static constexpr float kGlyphAspect = 0.5f;

    /// Frames of the walk clip, played at 95 a second.
    static constexpr std::uint32_t kWalkFrames = 95;
    /// The walking customer comes in from the left by this much.
    static constexpr float kWalkDistance = 80.0f;
    /// Frames of the smile (three clips of 16) and of the patience bar.
    static constexpr std::uint32_t kSmileFrames = 49;
    static constexpr std::uint32_t kBarFrames = 11;
    static constexpr const char* kResourceList = "data\\game_objects\\customer_resources.xml";
    /// The effects' files below "data\audio\effects", by their ids.
    static constexpr std::pair<std::int32_t, const char*> kEffects[] = {
        {16, "customer_appear"},         {17, "customer_disappear_good"}, {18, "customer_disappear_bad"},
        {20, "cursor_deliver"},          {21, "cursor_bad"},
    };

    /// The smile, its bar and the particles' pictures, as café models (the particle systems take the
    /// material of their own name).
    static void AddTo(CafeFixture& cafe);
    /// After the café is written: its customer models become walks (the café's quad, 80 units to the left
    /// at frame 0), the smile and bar get their frames, the particle systems and `kResourceList`, then the
    /// fonts, the texts and the effects.
    static void Write(const std::filesystem::path& data, const CafeFixture& cafe, bool withTip = true);
    static void WriteEffects(const std::filesystem::path& data);
    /// "data\ui\fonts\fonts_basic.xml" with its font file and picture below `data`.
    static void WriteFonts(const std::filesystem::path& data, bool withTip = true);
    /// "data\ui\texts\texts.xml": "+%money%", the four service verdicts and "tip %MONEY%".
    static void WriteTexts(const std::filesystem::path& data);
};

} // namespace TestSupport
