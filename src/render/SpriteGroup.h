/// @file
/// Many small camera-facing squares (sprites) drawn through one quad model:
/// each frame the live sprites are ordered by depth, farthest first, and
/// written as one four-corner quad each, facing the group's camera and
/// optionally turned in the screen plane. Sprite records are handed out and
/// taken back through a free queue; particle systems draw their particles
/// this way.
#pragma once

#include "core/Vector.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Nerovane
{

class Camera;
class Model;
class ShaderDescriptor;

struct Sprite
{
    bool dead = true;
    float depth = 0.0f;
    Vector3 position;
    /// Half the side of the square.
    float size = 0.0f;
    /// Radians, about the camera's forward axis.
    float rotation = 0.0f;
    /// R, G, B, A.
    Vector4 colour{1.0f, 1.0f, 1.0f, 1.0f};
};

class SpriteGroup
{
public:
    /// Six 16-bit indices per sprite: more sprites would overflow the narrow index buffer the draw reads.
    static constexpr std::uint32_t kMaxSprites = 10922;
    /// Static triangle list with colours, depth-tested without depth writes, in the second draw group,
    /// box recomputed each update, visible.
    static constexpr std::uint32_t kModelFlags = 0x2C84A9;

    /// `count` dead sprites (at most kMaxSprites; more are cut with a logged warning) facing the current
    /// camera, drawn by a new quad model registered in the model service.
    SpriteGroup(std::uint32_t count, const ShaderDescriptor& descriptor, bool mipMapping);
    /// The sprites, free queue, camera and settings of `source`, drawn by a new instance of its model.
    SpriteGroup(const SpriteGroup& source);
    SpriteGroup& operator=(const SpriteGroup&) = delete;
    /// Removes the model from the model service and deletes it.
    virtual ~SpriteGroup();

    /// The next free sprite, made live; 0 (and nothing changed) when every sprite is in use.
    std::uint32_t AddSprite(const Vector3& position, float size, const Vector4& colour);
    /// Marks a live sprite dead and queues its index to be handed out next; anything else is ignored.
    void ReturnSprite(std::uint32_t index);
    /// Every sprite dead and the free queue whole again, handing out indices as a new group does.
    void Clear();
    /// Once per frame while the model is visible: orders the live sprites and writes their quads.
    void Update();

    /// Used last in, first out.
    std::vector<std::uint32_t> freeSprites;
    std::uint32_t spriteCount = 0;
    std::vector<Sprite> sprites;
    /// This frame's live sprites (indices), in draw order.
    std::vector<std::uint32_t> drawOrder;
    /// The camera the sprites face (not owned); the model has its own for the projection.
    Camera* camera = nullptr;
    Model* model = nullptr;
    bool depthSort = true;
    /// Average position of the sprites drawn at the last update.
    Vector3 centre;
    /// R, G, B, A multiplied into every sprite colour.
    Vector4 colour{1.0f, 1.0f, 1.0f, 1.0f};

private:
    void WriteIndicesAndTexCoords();

    /// The model when no model service exists (tools).
    std::unique_ptr<Model> ownModel;
};

} // namespace Nerovane
