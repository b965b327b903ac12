/// @file
/// The bones of a skinned model, posed from the model file's keys: per bone
/// translation, rotation (quaternions) and scale interpolated between two
/// frames, giving the two transforms that skinning applies to vertices.
#pragma once

#include "core/BoundingBox.h"
#include "core/Matrix4.h"
#include "core/Vector.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Nerovane
{

/// One bone's pose in one frame, as model files store it (40 bytes).
struct BoneKey
{
    Vector3 translation;
    /// Quaternion x, y, z, w.
    Vector4 rotation;
    Vector3 scale;
};

static_assert(sizeof(BoneKey) == 40);

struct Bone
{
    /// Non-zero keeps the bone's box out of the skeleton's box.
    std::uint8_t boundsExcluded = 0;
    std::string name;
    /// The bone's local box from the file; its matrix is the bone's position transform.
    BoundingBox box;
    /// Read from the model file and kept, never interpreted.
    std::uint16_t fileWord0 = 0;
    std::uint16_t fileWord1 = 0;
    Vector3 pivot;
    Vector4 animRotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 restRotation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector3 animTranslation;
    Vector3 restTranslation;
    Vector3 scale{1.0f, 1.0f, 1.0f};
    Matrix4 pivotMatrix = Matrix4::Identity();
    Matrix4 translationMatrix = Matrix4::Identity();
    Matrix4 rotationMatrix = Matrix4::Identity();
    Matrix4 scaleMatrix = Matrix4::Identity();
    Matrix4 normalTransform = Matrix4::Identity();
    Matrix4 positionTransform = Matrix4::Identity();
};

/// One bone's share of a skinned vertex: position and normal in the bone's space.
struct SkinInfluence
{
    std::uint32_t bone = 0;
    float weight = 0.0f;
    Vector3 position;
    Vector3 normal;
};

class Skeleton
{
public:
    /// Bones at rest; the box is the unit cube around the origin.
    explicit Skeleton(std::uint16_t boneCount);
    Skeleton(const Skeleton&) = default;
    Skeleton& operator=(const Skeleton&) = default;
    virtual ~Skeleton() = default;

    /// Poses every bone between frames `frame` and `next` (`blend` is the weight of `next`) from frame-major
    /// keys (bone b of frame f at f x boneCount + b), then rebuilds the skeleton's box. Frames whose keys the
    /// array does not hold leave the pose as it was.
    void Pose(std::span<const BoneKey> keys, std::uint32_t frame, std::uint32_t next, float blend);

    /// The skinned position and normal: the weighted sum over the influences of each bone's position and
    /// normal transforms. Influences naming a bone the skeleton lacks add nothing.
    void Skin(std::span<const SkinInfluence> influences, Vector3& position, Vector3& normal) const;

    std::uint16_t boneCount = 0;
    std::vector<Bone> bones;
    /// Encloses the world boxes of the bones not excluded from it.
    BoundingBox box;

private:
    void UpdateBox();
};

/// The rotation matrix of a quaternion (x, y, z, w) of any length; a quaternion too short to give a rotation
/// (squared norm below 1e-12) gives the identity.
Matrix4 RotationMatrix(const Vector4& q);
/// The Hamilton product a * b.
Vector4 QuaternionProduct(const Vector4& a, const Vector4& b);
/// m applied to (x, y, z, 1), its 3x4 part.
Vector3 TransformPoint(const Matrix4& m, const Vector3& v);

} // namespace Nerovane
