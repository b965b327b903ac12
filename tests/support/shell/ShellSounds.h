/// @file
/// Sounds for shell tests, made at test time below a base folder's "data",
/// and per-voice taps that show what one engine sound put into the mix.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Nerovane
{
class Sound;
}

namespace TestSupport
{

/// A 16-bit mono 22050 Hz square tone of `seconds` as WAV at data\<name> ("\" separates folders).
void WriteToneWav(const std::filesystem::path& base, const std::string& name, double seconds);
/// A 22050 Hz mono test tone of `seconds` as Ogg Vorbis at data\<name>.
void WriteToneOgg(const std::filesystem::path& base, const std::string& name, double seconds);

/// Starts recording what the sound's device buffer contributes to the mix.
void TapSound(const Nerovane::Sound& sound);
/// The tapped samples (interleaved left, right) mixed since the last call.
std::vector<std::int32_t> TakeTap(const Nerovane::Sound& sound);
/// The largest magnitude among the samples; 0 for none.
std::int32_t Peak(const std::vector<std::int32_t>& samples);
/// How many times the sound starts: runs of non-zero stereo frames after at least `gap` silent frames
/// (or at the beginning).
int CountOnsets(const std::vector<std::int32_t>& samples, std::size_t gap = 32);

} // namespace TestSupport
