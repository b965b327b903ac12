/// @file
/// Skeleton posing and skinning.
#include "render/Skeleton.h"

#include <algorithm>

namespace Nerovane
{

namespace
{

// Blends per-frame bone keys into matrices and applies those matrices to vertices. Pose checks
// that both frames are present, hands each bone's two keys to PoseBone, which rebuilds that bone's
// matrices and box, and lets UpdateBox merge the bone boxes. Skin only reads the matrices the last
// Pose left, so Pose has to run first for a vertex to follow the current frame. Vectors are
// columns and translation sits in column 3, so the rightmost factor of a product acts first.
Vector3 Lerp3(const Vector3& a, const Vector3& b, float t)
{
    return {(1.0f - t) * a.x + t * b.x, (1.0f - t) * a.y + t * b.y, (1.0f - t) * a.z + t * b.z};
}

Matrix4 TranslationMatrix(const Vector3& v)
{
    Matrix4 m = Matrix4::Identity();
    m.At(0, 3) = v.x;
    m.At(1, 3) = v.y;
    m.At(2, 3) = v.z;
    return m;
}

Matrix4 ScaleMatrix(const Vector3& v)
{
    Matrix4 m = Matrix4::Identity();
    m.At(0, 0) = v.x;
    m.At(1, 1) = v.y;
    m.At(2, 2) = v.z;
    return m;
}

// Supplies the output matrix that Multiply writes to and returns it by value, which lets PoseBone
// nest products.
Matrix4 Product(const Matrix4& a, const Matrix4& b)
{
    Matrix4 out;
    return Matrix4::Multiply(a, b, out);
}

void PoseBone(Bone& bone, const BoneKey& current, const BoneKey& next, float t)
{
    bone.animTranslation = Lerp3(current.translation, next.translation, t);
    bone.scale = Lerp3(current.scale, next.scale, t);
    // q and -q are the same rotation: blend along the shorter arc.
    Vector4 target = next.rotation;
    const Vector4& c = current.rotation;
    if (c.x * target.x + c.y * target.y + c.z * target.z + c.w * target.w < 0.0f)
        target = {-target.x, -target.y, -target.z, -target.w};
    // The blend is not unit length: halfway from (0, 0, 0, 1) to (0, 0, -0.6, 0.8) gives (0, 0,
    // -0.3, 0.9), squared norm 0.9. RotationMatrix divides by the squared norm, so no normalising
    // is needed here.
    bone.animRotation = {(1.0f - t) * c.x + t * target.x, (1.0f - t) * c.y + t * target.y,
                         (1.0f - t) * c.z + t * target.z, (1.0f - t) * c.w + t * target.w};

    bone.pivotMatrix = TranslationMatrix(bone.pivot);
    // With column vectors the right-hand quaternion acts first: the animated rotation, then the
    // rest rotation.
    bone.rotationMatrix = RotationMatrix(QuaternionProduct(bone.restRotation, bone.animRotation));
    const Vector3& rest = bone.restTranslation;
    const Vector3& anim = bone.animTranslation;
    bone.translationMatrix = TranslationMatrix({rest.x + anim.x, rest.y + anim.y, rest.z + anim.z});
    bone.scaleMatrix = ScaleMatrix(bone.scale);
    const Matrix4 rotationScale = Product(bone.rotationMatrix, bone.scaleMatrix);
    bone.normalTransform = Product(rotationScale, bone.pivotMatrix);
    // A vertex is shifted by the pivot, scaled, rotated and then translated. With pivot (-1, 0,
    // 0), scale 2, no rotation and translation (5, 0, 0), the point (1, 0, 0) goes to 0 and ends
    // at (5, 0, 0).
    bone.positionTransform = Product(Product(bone.translationMatrix, rotationScale), bone.pivotMatrix);
    // The matrix has to be in place before Transform; UpdateBox then reads the resulting worldMin
    // and worldMax.
    bone.box.matrix = bone.positionTransform;
    bone.box.Transform(true);
}

} // namespace

Matrix4 RotationMatrix(const Vector4& q)
{
    const float norm = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (norm < 1e-12f)
        return Matrix4::Identity();
    // Dividing by the squared norm makes the length cancel out. For (0, 0, 1, 1) the norm is 2 and
    // s is 1, giving a quarter turn about z that takes x to y.
    const float s = 2.0f / norm;
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Matrix4 m;
    m.At(0, 0) = 1.0f - s * (y * y + z * z);
    m.At(0, 1) = s * (x * y - w * z);
    m.At(0, 2) = s * (x * z + w * y);
    m.At(1, 0) = s * (x * y + w * z);
    m.At(1, 1) = 1.0f - s * (x * x + z * z);
    m.At(1, 2) = s * (y * z - w * x);
    m.At(2, 0) = s * (x * z - w * y);
    m.At(2, 1) = s * (y * z + w * x);
    m.At(2, 2) = 1.0f - s * (x * x + y * y);
    m.At(3, 3) = 1.0f;
    return m;
}

Vector4 QuaternionProduct(const Vector4& a, const Vector4& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Row 3 is ignored and there is no perspective divide, which suits the affine matrices PoseBone
// builds.
Vector3 TransformPoint(const Matrix4& m, const Vector3& v)
{
    return {m.At(0, 0) * v.x + m.At(0, 1) * v.y + m.At(0, 2) * v.z + m.At(0, 3),
            m.At(1, 0) * v.x + m.At(1, 1) * v.y + m.At(1, 2) * v.z + m.At(1, 3),
            m.At(2, 0) * v.x + m.At(2, 1) * v.y + m.At(2, 2) * v.z + m.At(2, 3)};
}

Skeleton::Skeleton(std::uint16_t count) : boneCount(count), bones(count)
{
    box.localMin = {-0.5f, -0.5f, -0.5f};
    box.localMax = {0.5f, 0.5f, 0.5f};
    box.Transform(false);
}

void Skeleton::Pose(std::span<const BoneKey> keys, std::uint32_t frame, std::uint32_t next, float blend)
{
    // Widening before the + 1 keeps the largest frame number from wrapping to 0. With 20 bones,
    // frames 3 and 4 need 5 x 20 = 100 keys.
    const std::uint64_t needed = (static_cast<std::uint64_t>(std::max(frame, next)) + 1) * boneCount;
    if (needed > keys.size())
        return;
    const std::size_t currentBase = static_cast<std::size_t>(frame) * boneCount;
    const std::size_t nextBase = static_cast<std::size_t>(next) * boneCount;
    for (std::size_t b = 0; b < boneCount; ++b)
        PoseBone(bones[b], keys[currentBase + b], keys[nextBase + b], blend);
    UpdateBox();
}

void Skeleton::UpdateBox()
{
    // Starting inverted lets the first included bone replace both corners. If no bone is included,
    // the box keeps these inverted values.
    Vector3 low{1e5f, 1e5f, 1e5f};
    Vector3 high{-1e5f, -1e5f, -1e5f};
    for (const Bone& bone : bones)
    {
        if (bone.boundsExcluded != 0)
            continue;
        low = {std::min(low.x, bone.box.worldMin.x), std::min(low.y, bone.box.worldMin.y),
               std::min(low.z, bone.box.worldMin.z)};
        high = {std::max(high.x, bone.box.worldMax.x), std::max(high.y, bone.box.worldMax.y),
                std::max(high.z, bone.box.worldMax.z)};
    }
    box.localMin = low;
    box.localMax = high;
    box.Transform(false);
}

void Skeleton::Skin(std::span<const SkinInfluence> influences, Vector3& position, Vector3& normal) const
{
    // Cleared first, so no influences means zero vectors. Weights are used as given and the normal
    // is not renormalised: weights 0.75 and 0.25 on x = 4 and x = 8 give x = 5.
    position = {};
    normal = {};
    for (const SkinInfluence& influence : influences)
    {
        if (influence.bone >= bones.size())
            continue;
        const Bone& bone = bones[influence.bone];
        const Vector3 p = TransformPoint(bone.positionTransform, influence.position);
        const Vector3 n = TransformPoint(bone.normalTransform, influence.normal);
        const float w = influence.weight;
        position = {position.x + w * p.x, position.y + w * p.y, position.z + w * p.z};
        normal = {normal.x + w * n.x, normal.y + w * n.y, normal.z + w * n.z};
    }
}

} // namespace Nerovane
