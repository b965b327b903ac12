/// @file
/// Material instances: per-stage animation and applying the material to the
/// renderer's state cache.
#include "render/ShaderUser.h"

#include "render/RenderSystem.h"
#include "render/Shader.h"
#include "render/Texture2D.h"
#include "render/TextureImage.h"

#include <algorithm>

namespace Nerovane
{

namespace
{

/// An atlas cell is sampled this far inside its edges (as a fraction of the full atlas width scaled by it).
constexpr float kCellInset = 0.0005f;
// One minus twice the inset, which leaves equal margins on both sides of a cell: 0.0005 + 0.999 +
// 0.0005 = 1.
constexpr float kCellScale = 0.999f;

void SetAtlasCell(ShaderStage& stage, std::uint32_t frame)
{
    // Columns or rows of 0 from a file mean one.
    const std::uint32_t columns = std::max(stage.columns, 1u);
    const std::uint32_t rows = std::max(stage.rows, 1u);
    // Frames run left to right, then down: in a 4 x 2 atlas frame 5 is column 1, row 1.
    const std::uint32_t column = frame % columns;
    const std::uint32_t row = frame / columns;
    stage.scaleU = kCellScale / static_cast<float>(columns);
    stage.scaleV = kCellScale / static_cast<float>(rows);
    // Dividing by kCellScale turns the scale back into 1 / columns. For column 1 of 4 the offset
    // is 1.0005 / 4 = 0.250125, and with a scale of 0.24975 the cell ends at 0.499875, just inside
    // 0.25 to 0.5.
    stage.offsetU = (kCellInset + static_cast<float>(column)) * stage.scaleU / kCellScale;
    // Rows count from the top of the picture, V from its bottom.
    const float rowFromBottom = static_cast<float>(rows) - static_cast<float>(row) - 1.0f;
    stage.offsetV = (kCellInset + rowFromBottom) * stage.scaleV / kCellScale;
    // The whole atlas is one texture, so the frame index stays 0 and only the transform selects
    // the cell.
    stage.currentFrame = 0;
}

} // namespace

// Copies the descriptor, so the frames and transforms that Update writes belong to this instance
// alone while the textures are shared. One animation is added per stage, in stage order, because
// Update uses the same index for both.
ShaderUser::ShaderUser(const ShaderDescriptor& descriptor, Shader* sharedShader)
    : ShaderDescriptor(descriptor), shader(sharedShader), registeredHash(descriptor.hash)
{
    for (std::uint32_t i = 0; i < stageCount; ++i)
    {
        const ShaderStage& stage = stages[i];
        // Cyclic, so a looping stage shows its last frame for as long as the others before it wraps to the
        // first (in the normal mode the wrap comes as the last frame is reached, and it is never seen).
        auto animation =
            std::make_unique<AnimationControl>(std::max(stage.frameCount, 1u), AnimationControl::ModeCyclic);
        animation->repeat = true;
        animation->speed = stage.speed;
        if ((stage.flags & ShaderStageRandomStart) != 0)
            animation->RandomizeStart();
        else
            animation->position = 0.0f;
        animation->Restart();
        animations.push_back(std::move(animation));
    }
    if (shader != nullptr)
        ++shader->useCount;
}

// Undoes the count taken in the constructor; the last instance deletes the Shader, which releases
// its textures.
ShaderUser::~ShaderUser()
{
    if (shader != nullptr && --shader->useCount == 0)
        delete shader;
}

void ShaderUser::Update()
{
    Update(FrameTime());
}

void ShaderUser::Update(float deltaTime)
{
    for (std::uint32_t i = 0; i < stageCount; ++i)
    {
        ShaderStage& stage = stages[i];
        if (stage.mode == ShaderAnimationNone)
        {
            stage.currentFrame = 0;
            continue;
        }
        AnimationControl& animation = *animations[i];
        animation.Update(deltaTime);
        const std::uint32_t frame = animation.frame;
        // An atlas stage has its scale and offset replaced on each update, while numbered stages
        // keep theirs and switch textures. A mode above 4 changes neither.
        if (stage.mode == ShaderAnimationAtlas)
            SetAtlasCell(stage, frame);
        else if (stage.mode <= ShaderAnimationNumberedBoth)
            stage.currentFrame = frame;
    }
}

void ShaderUser::Apply() const
{
    if (RenderSystem* renderer = RenderSystem::Get())
        Apply(*renderer);
}

// Compares each state with the renderer's cached value and sends only the differences, or
// everything when force is set. The cached field is written before its Update call, since that
// call is not given the new value.
void ShaderUser::Apply(RenderSystem& renderer) const
{
    const bool force = renderer.force;
    const bool blended = (flags & 1) != 0;
    if (force || renderer.alphaBlend != blended)
    {
        renderer.alphaBlend = blended;
        renderer.UpdateAlphaBlend();
    }
    const auto source = static_cast<std::int32_t>(sourceBlend);
    const auto destination = static_cast<std::int32_t>(destinationBlend);
    // The factors are left alone while blending is off, so the cache keeps the earlier pair until
    // a blended material needs another.
    if (blended && (force || renderer.blendSource != source || renderer.blendDestination != destination))
    {
        renderer.blendSource = source;
        renderer.blendDestination = destination;
        renderer.UpdateBlend();
    }

    // Limits the loop to stages that both the material and the renderer have, as the index is used
    // on both sides.
    const std::uint32_t used = std::min(stageCount, renderer.stageCount);
    for (std::uint32_t j = 0; j < used; ++j)
    {
        const ShaderStage& stage = stages[j];
        Texture2D* texture = shader != nullptr ? shader->GetTexture(j, stage.currentFrame) : nullptr;
        if (force || renderer.stageTextures[j] != texture)
        {
            renderer.stageTextures[j] = texture;
            renderer.UpdateTexture(j);
        }
        // An empty stage needs no filter, address mode or transform, so the cached ones stay as
        // they were.
        if (texture == nullptr)
            continue;
        texture->idleFrames = 0;
        // Follows the image's own mipMapping value and not the one requested for this instance; a
        // texture without an image gets plain linear filtering.
        const std::int32_t filter = texture->image != nullptr && texture->image->mipMapping
                                        ? TextureFilterMipLinear
                                        : TextureFilterLinear;
        if (force || renderer.stageFilters[j] != filter)
        {
            renderer.stageFilters[j] = filter;
            renderer.UpdateTextureFilter(j);
        }
        if (force || renderer.stageAddressU[j] != static_cast<std::int32_t>(stage.addressU))
        {
            renderer.stageAddressU[j] = static_cast<std::int32_t>(stage.addressU);
            renderer.UpdateTextureAdressU(j);
        }
        if (force || renderer.stageAddressV[j] != static_cast<std::int32_t>(stage.addressV))
        {
            renderer.stageAddressV[j] = static_cast<std::int32_t>(stage.addressV);
            renderer.UpdateTextureAdressV(j);
        }
        // Passed on at every Apply without a comparison here, unlike the states above.
        renderer.SetTextureTransform(j, stage.scaleU, stage.scaleV, stage.offsetU, stage.offsetV);
    }
    // Clears what an earlier material left behind: after a two-stage material, a one-stage
    // material would otherwise still be drawn with the old second texture.
    for (std::uint32_t j = used; j < renderer.stageCount; ++j)
    {
        if (force || renderer.stageTextures[j] != nullptr)
        {
            renderer.stageTextures[j] = nullptr;
            renderer.UpdateTexture(j);
        }
    }
}

} // namespace Nerovane
