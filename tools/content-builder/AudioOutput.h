/// @file
/// What the sound and music recipes share: levels (peak, loudness), the
/// scaling that brings a clip to its recipe's loudness under the peak ceiling,
/// seamless loop joints, and the WAV or Ogg Vorbis file by the path's extension.
#pragma once

#include "ContentBuild.h"
#include "Recipe.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Content
{

/// Interleaved samples in [-1, 1].
struct AudioClip
{
    std::vector<float> samples;
    std::uint32_t channels = 1;
    std::uint32_t rate = 22050;

    std::size_t Frames() const { return samples.size() / channels; }
};

/// No built sound peaks above this (dBFS): half a decibel under the -1 dBFS the game's sounds keep to, for
/// the rounding to 16 bits and the Vorbis encoder's ripple.
constexpr double kPeakCeiling = -1.5;

/// The largest absolute sample in dBFS (-infinity for silence).
double PeakLevel(const AudioClip& clip);
/// How loud the clip sounds, in dBFS: the RMS of its loudest 100 ms for a short sound, the RMS of all of it
/// for a long one (`whole`), so effects and tracks are each evened out by the measure that fits them.
double Loudness(const AudioClip& clip, bool whole);
/// Scales the clip to `target` dBFS of Loudness. Throws RecipeError when the peak ceiling keeps it more than
/// half a decibel below the target (the recipe then asks for less) or the clip is silent.
void Normalise(AudioClip& clip, double target, bool whole);
/// Keeps the first `frames` frames and lets the rendered tail after them fade into the start, so the last
/// sample runs on into the first as the sound would have gone on (over `fade` frames).
void CrossfadeLoop(AudioClip& clip, std::size_t frames, std::size_t fade);
/// Cuts the clip to `frames` (silence added when it is shorter), with a short fade before a cut.
void CutTo(AudioClip& clip, std::size_t frames);
/// Writes the clip as the path's type: "wav" (16 bits, or `bits` 8) or "ogg" (the recipe's "quality", else
/// `quality`; a serial number from the path). Throws RecipeError for another extension.
void EmitAudio(const Recipe& recipe, ContentBuild& build, const std::string& path, const AudioClip& clip,
               std::uint32_t bits, float quality);

} // namespace Content
