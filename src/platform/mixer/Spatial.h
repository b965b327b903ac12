/// @file
/// The 3-D model of the mixer, for mono voices: a listener pose and a source
/// position give a distance attenuation (inverse distance beyond a minimum
/// distance of 1 unit, rolloff 1) and a side pan (the far ear loses up to
/// 20 dB as the source moves to the side). Both are whole hundredths of a
/// decibel, computed once per change, never per sample.
#pragma once

namespace Platform
{

struct Vector3f
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

/// Left-handed, as the 3-D calls give it: front +z, top +y means right is +x.
struct ListenerPose
{
    Vector3f position;
    Vector3f front{0.0f, 0.0f, 1.0f};
    Vector3f top{0.0f, 1.0f, 0.0f};
};

struct SpatialMix
{
    int attenuation = 0;
    int sidePan = 0;
};

constexpr int kMaxSidePan = 2000;

SpatialMix Spatialise(const ListenerPose& listener, const Vector3f& source);

} // namespace Platform
