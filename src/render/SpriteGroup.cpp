/// @file
/// Sprite groups: construction, the sprite free queue and the per-frame quads.
#include "render/SpriteGroup.h"

#include "core/MessageManager.h"
#include "render/Camera.h"
#include "render/CameraManager.h"
#include "render/GeometryAccess.h"
#include "render/Model.h"
#include "render/ModelManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Nerovane
{

namespace
{

// Keeps a pool of sprite records and writes the live ones as quads into a single model.
// Construction makes the model, fills its indices and texture coordinates once and queues every
// sprite as free. AddSprite and ReturnSprite move indices out of and back into that queue, with
// the dead flag marking which side a record is on. Update collects the live sprites, sorts them,
// writes their positions and colours to the front of the vertex buffer and cuts the index count to
// match. Quads follow draw order, so quad k need not belong to sprite k.
struct Axes
{
    Vector3 position;
    Vector3 right{1.0f, 0.0f, 0.0f};
    Vector3 up{0.0f, 1.0f, 0.0f};
    Vector3 forward{0.0f, 0.0f, 1.0f};
};

// Without a camera the default world axes are used. Only forward is normalised, because
// RotationAbout needs a unit axis; the lengths of right and up carry through to the size of the
// quads.
Axes AxesOf(const Camera* camera)
{
    if (camera == nullptr)
        return {};
    Axes axes{camera->position, camera->rightAxis, camera->upAxis, camera->forwardAxis};
    axes.forward.SetLength(1.0f);
    return axes;
}

Vector3 Add(const Vector3& a, const Vector3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Vector3 Subtract(const Vector3& a, const Vector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vector3 Scale(const Vector3& v, float s)
{
    return {v.x * s, v.y * s, v.z * s};
}

float Dot(const Vector3& a, const Vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

bool IsFinite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

/// The rotation by `angle` radians about the unit axis `d`, rows applied to column vectors.
std::array<Vector3, 3> RotationAbout(const Vector3& d, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    // For d = (0, 0, 1) and a quarter turn, c is 0 and s is 1, so the row dot products take (1, 0,
    // 0) to (0, 1, 0).
    return {{{c + d.x * d.x * t, d.x * d.y * t - d.z * s, d.x * d.z * t + d.y * s},
             {d.x * d.y * t + d.z * s, c + d.y * d.y * t, d.y * d.z * t - d.x * s},
             {d.x * d.z * t - d.y * s, d.y * d.z * t + d.x * s, c + d.z * d.z * t}}};
}

/// A NaN depth sorts as the nearest, so a sort over it stays a strict ordering.
float SortDepth(float depth)
{
    return std::isnan(depth) ? -std::numeric_limits<float>::infinity() : depth;
}

Camera* CurrentCamera()
{
    const CameraManager* cameras = CameraManager::Get();
    return cameras != nullptr ? cameras->currentCamera : nullptr;
}

// Runs while spriteCount is initialised, so the records and buffers are all sized from the limited
// number. 10922 sprites need 65532 indices; one more would need 65538, past the 16-bit range.
std::uint32_t BoundedCount(std::uint32_t count)
{
    if (count <= SpriteGroup::kMaxSprites)
        return count;
    if (MessageManager* log = MessageManager::Get())
        log->LogWarning("Sprite group of " + std::to_string(count) + " sprites limited to " +
                        std::to_string(SpriteGroup::kMaxSprites));
    return SpriteGroup::kMaxSprites;
}

} // namespace

// The sprites vector is sized from spriteCount, so spriteCount must stay declared before it in the
// class. The model has to exist before WriteIndicesAndTexCoords fills its buffers.
SpriteGroup::SpriteGroup(std::uint32_t count, const ShaderDescriptor& descriptor, bool mipMapping)
    : spriteCount(BoundedCount(count)), sprites(spriteCount), camera(CurrentCamera())
{
    if (ModelManager* models = ModelManager::Get())
        model = models->CreateQuadModel(kModelFlags, 4 * spriteCount, 6 * spriteCount, &descriptor, camera,
                                        mipMapping);
    else
    {
        ownModel = std::make_unique<Model>(4 * spriteCount, &descriptor, kModelFlags, 6 * spriteCount, camera,
                                           mipMapping);
        model = ownModel.get();
    }
    WriteIndicesAndTexCoords();
    Clear();
    drawOrder.reserve(spriteCount);
}

// The records and free queue are copied together, so an index means the same sprite in both
// groups. The draw order is not copied, since Update rebuilds it.
SpriteGroup::SpriteGroup(const SpriteGroup& source)
    : freeSprites(source.freeSprites), spriteCount(source.spriteCount), sprites(source.sprites),
      camera(source.camera), depthSort(source.depthSort), centre(source.centre), colour(source.colour)
{
    if (ModelManager* models = ModelManager::Get())
        model = models->CreateModel(*source.model, nullptr, 0);
    else
    {
        ownModel = std::make_unique<Model>(*source.model, nullptr, 0);
        model = ownModel.get();
    }
    drawOrder.reserve(spriteCount);
}

SpriteGroup::~SpriteGroup()
{
    // A model held by ownModel was never registered and is freed by its unique_ptr.
    if (ownModel != nullptr)
        return;
    // The model is deleted only if the service still held it. If the service is gone or has
    // already dropped it, the pointer is left alone.
    if (ModelManager* models = ModelManager::Get(); models != nullptr && models->models.Remove(model))
        delete model;
}

void SpriteGroup::WriteIndicesAndTexCoords()
{
    IndexBuffer& indices = *model->indexBuffer;
    VertexBuffer& vertices = *model->vertexBuffer;
    indices.Lock(0, 6 * spriteCount);
    vertices.Lock(0, 4 * spriteCount);
    // Two triangles share the edge between corners 1 and 2. Sprite 2 starts at vertex 8 and gets
    // indices 8, 9, 10, 10, 9, 11.
    constexpr std::array<std::uint32_t, 6> kCorners{0, 1, 2, 2, 1, 3};
    constexpr std::array<Vector2, 4> kTexCoords{{{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}}};
    for (std::uint32_t i = 0; i < spriteCount; ++i)
    {
        for (std::uint32_t k = 0; k < kCorners.size(); ++k)
            SetIndex(indices, 6 * i + k, 4 * i + kCorners[k]);
        for (std::uint32_t c = 0; c < kTexCoords.size(); ++c)
            SetVertexTexCoord(vertices, 4 * i + c, kTexCoords[c]);
    }
    vertices.Unlock();
    indices.Unlock();
}

std::uint32_t SpriteGroup::AddSprite(const Vector3& position, float size, const Vector4& spriteColour)
{
    if (freeSprites.empty())
        return 0;
    const std::uint32_t index = freeSprites.back();
    freeSprites.pop_back();
    Sprite& sprite = sprites[index];
    sprite.dead = false;
    sprite.position = position;
    sprite.size = size;
    sprite.rotation = 0.0f;
    // The depth is left as it was because Update computes it before sorting.
    sprite.colour = spriteColour;
    return index;
}

void SpriteGroup::ReturnSprite(std::uint32_t index)
{
    // Queueing an index twice would later give two callers the same record, so a sprite that is
    // already dead is refused.
    if (index >= spriteCount || sprites[index].dead)
        return;
    sprites[index].dead = true;
    freeSprites.push_back(index);
}

void SpriteGroup::Clear()
{
    for (Sprite& sprite : sprites)
        sprite.dead = true;
    freeSprites.clear();
    freeSprites.reserve(spriteCount);
    // The queue is used from the back, so a group of four hands out 3, 2, 1 and then 0.
    for (std::uint32_t i = 0; i < spriteCount; ++i)
        freeSprites.push_back(i);
}

void SpriteGroup::Update()
{
    // A hidden group keeps its centre, draw order and buffers from the last visible update.
    if ((model->flags & ModelVisible) == 0)
        return;
    const Axes axes = AxesOf(camera);
    centre = {};
    drawOrder.clear();
    for (std::uint32_t i = 0; i < spriteCount; ++i)
    {
        Sprite& sprite = sprites[i];
        // A sprite without a finite place or size has no quad to draw.
        if (sprite.dead || !IsFinite(sprite.position) || !std::isfinite(sprite.size))
            continue;
        // With the camera at the origin and forward (0, 0, 1), sprites at z = -10 and z = -2 get
        // depths 10 and 2, and the larger is drawn first.
        if (depthSort)
            sprite.depth = Dot(axes.forward, Subtract(axes.position, sprite.position));
        drawOrder.push_back(i);
    }
    // Equal depths keep index order, so overlapping sprites at the same depth do not swap places
    // between frames.
    if (depthSort)
        std::stable_sort(drawOrder.begin(), drawOrder.end(),
                         [&](std::uint32_t a, std::uint32_t b)
                         { return SortDepth(sprites[a].depth) > SortDepth(sprites[b].depth); });

    const auto live = static_cast<std::uint32_t>(drawOrder.size());
    VertexBuffer& vertices = *model->vertexBuffer;
    vertices.Lock(0, 4 * live);
    const Vector3 right = axes.right;
    const Vector3 up = axes.up;
    // The order must match kTexCoords: -right-up, up-right, right-up, right+up. With unit axes a
    // size of 2 reaches 2 units each way, a square 4 units wide.
    const std::array<Vector3, 4> offsets{Scale(Add(right, up), -1.0f), Subtract(up, right),
                                         Subtract(right, up), Add(right, up)};
    for (std::uint32_t k = 0; k < live; ++k)
    {
        const Sprite& sprite = sprites[drawOrder[k]];
        centre = Add(centre, sprite.position);
        std::array<Vector3, 4> corners;
        for (std::size_t c = 0; c < corners.size(); ++c)
            corners[c] = Add(sprite.position, Scale(offsets[c], sprite.size));
        // Tiny angles skip the matrix work, and a non-finite rotation draws the sprite unturned.
        if (std::isfinite(sprite.rotation) && std::fabs(sprite.rotation) > 0.0001f)
        {
            const std::array<Vector3, 3> m = RotationAbout(axes.forward, sprite.rotation);
            for (Vector3& corner : corners)
            {
                // The offset from the sprite's centre is rotated, so the quad turns in place
                // rather than around the origin.
                const Vector3 d = Subtract(corner, sprite.position);
                corner = Add(sprite.position, {Dot(m[0], d), Dot(m[1], d), Dot(m[2], d)});
            }
        }
        const std::uint32_t packed =
            vertices.RGBAToColor(colour.x * sprite.colour.x, colour.y * sprite.colour.y,
                                 colour.z * sprite.colour.z, colour.w * sprite.colour.w);
        for (std::uint32_t c = 0; c < corners.size(); ++c)
        {
            // Corners beyond float range (or from a broken camera) collapse onto the sprite's place.
            SetVertexPosition(vertices, 4 * k + c, IsFinite(corners[c]) ? corners[c] : sprite.position);
            GeometryLayout::Write(vertices, 4 * k + c, GeometryLayout::kColour, packed);
        }
    }
    vertices.Unlock();
    // With no live sprites the centre stays at zero and the division is skipped.
    if (live > 0)
    {
        const auto count = static_cast<float>(live);
        centre = {centre.x / count, centre.y / count, centre.z / count};
    }

    IndexBuffer& indices = *model->indexBuffer;
    // The fixed indices already address quads from the front, so only the count changes: three
    // live sprites draw 18 indices.
    indices.indexCount = 6 * live;
    indices.rangeStale = true;
}

} // namespace Nerovane
