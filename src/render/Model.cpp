/// @file
/// Models: construction, flags, transforms, the per-frame update and the
/// draw. The file reader is in ModelFile.cpp.
#include "render/Model.h"

#include "core/MessageManager.h"
#include "render/AnimationControl.h"
#include "render/Camera.h"
#include "render/CameraManager.h"
#include "render/LightManager.h"
#include "render/RenderMath.h"
#include "render/RenderSystem.h"
#include "render/ShaderDescriptor.h"
#include "render/ShaderManager.h"
#include "render/ShaderUser.h"
#include "render/GeometryAccess.h"

#include <cmath>
#include <cstring>

namespace Nerovane
{

namespace
{

// Builds models from a copy, from empty buffers or as a box, then updates and draws them through
// the renderer's cached state. Update must run before Render: it advances the animation, places
// the bounding box, tests it against the camera and rewrites the vertices when the pose changed.
// Its result is drawCount, and Render draws nothing while that is zero. Render then sends only the
// states that differ from the renderer's cache, unless the renderer forces them. The flags choose
// buffer kinds, animation path and draw states.
constexpr std::uint32_t kCullBits = ModelCullClockwise | ModelTwoSided | ModelCullCounterClockwise;
constexpr std::uint32_t kBoxFlags = ModelStatic | ModelTriangleList | ModelLit | ModelDepthTest | ModelSceneGroup |
                                    ModelCullClockwise | ModelVisible;

std::uint32_t DefaultFlags(std::uint32_t flags)
{
    // Zero flags would name no vertex kind, so they are replaced by the default one.
    return flags != 0 ? flags : ModelVertexKind;
}

std::int32_t IndexKind(std::uint32_t flags)
{
    return (flags & ModelIndexKind) != 0 ? 1 : 0;
}

std::int32_t VertexKind(std::uint32_t flags)
{
    return (flags & ModelVertexKind) != 0 ? 1 : 0;
}

Camera* CurrentCamera()
{
    const CameraManager* cameras = CameraManager::Get();
    return cameras != nullptr ? cameras->currentCamera : nullptr;
}

ShaderUser* CreateUser(const ShaderDescriptor& descriptor, bool mipMapping)
{
    ShaderManager* shaders = ShaderManager::Get();
    return shaders != nullptr ? shaders->CreateShaderUser(descriptor, mipMapping) : nullptr;
}

void ReleaseUser(ShaderUser* user)
{
    if (ShaderManager* shaders = ShaderManager::Get())
        shaders->RemoveShaderUser(user);
}

/// The renderer's buffer copies; without a renderer (tools) plain copies in the same layout.
std::unique_ptr<VertexBuffer> CopyVertices(std::int32_t kind, bool hasColours, const VertexBuffer& source)
{
    if (RenderSystem* renderer = RenderSystem::Get())
        return renderer->CreateVertexBuffer(kind, hasColours, source);
    auto copy = std::make_unique<VertexBuffer_D3D7>(kind, hasColours, source.vertexCount);
    // The requested kind or colours can change the vertex size, and raw bytes fit only a buffer
    // with the same stride.
    if (copy->vertexSize == source.vertexSize)
        std::memcpy(copy->data.get(), source.data.get(), source.ByteSize());
    return copy;
}

std::unique_ptr<IndexBuffer> CopyIndices(std::int32_t kind, const IndexBuffer& source)
{
    if (RenderSystem* renderer = RenderSystem::Get())
        return renderer->CreateIndexBuffer(kind, source);
    auto copy = std::make_unique<IndexBuffer_D3D7>(source.capacity, kind);
    // The number of indices drawn can be below the capacity, so it is carried over separately
    // while the bytes of the whole capacity are copied.
    copy->indexCount = source.indexCount;
    std::memcpy(copy->data.get(), source.data.get(), std::size_t{source.capacity} * source.indexSize);
    return copy;
}

// Sends a state only when it differs from the cached one or the renderer forces it. The cache is
// written first because the update method takes no argument that could carry the new value.
template <typename T> void SendIfChanged(RenderSystem& renderer, T& cached, T wanted, void (RenderSystem::*update)())
{
    if (!renderer.force && cached == wanted)
        return;
    cached = wanted;
    (renderer.*update)();
}

/// A model without a material draws untextured, not with whatever the model before it left bound.
void UnbindTextures(RenderSystem& renderer)
{
    for (std::uint32_t stage = 0; stage < renderer.stageTextures.size(); ++stage)
    {
        // Stages already empty in the cache are skipped, so a run of models without material costs
        // no device calls.
        if (!renderer.force && renderer.stageTextures[stage] == nullptr)
            continue;
        renderer.stageTextures[stage] = nullptr;
        renderer.UpdateTexture(stage);
    }
}

float Dot(const Vector3& a, const Vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

/// Corners of the box's six faces (bit 0 x, bit 1 y, bit 2 z taken from the maximum), normals and
/// texture coordinates, four vertices per face.
struct BoxFace
{
    Vector3 normal;
    std::array<int, 4> corners;
    std::array<Vector2, 4> uv;
};

constexpr Vector2 kUv0{0.0f, 0.0f};
constexpr Vector2 kUv1{1.0f, 0.0f};
constexpr Vector2 kUv2{1.0f, 1.0f};
constexpr Vector2 kUv3{0.0f, 1.0f};

// The corner numbers are bit masks: 0b101 takes x and z from the maximum and y from the minimum.
// The order of the four corners matters, because BuildBox makes both triangles of a face from it.
const std::array<BoxFace, 6> kBoxFaces{{
    {{0.0f, 0.0f, -1.0f}, {0b000, 0b010, 0b011, 0b001}, {kUv1, kUv2, kUv3, kUv0}},
    {{0.0f, 0.0f, 1.0f}, {0b100, 0b101, 0b111, 0b110}, {kUv0, kUv1, kUv2, kUv3}},
    {{0.0f, -1.0f, 0.0f}, {0b000, 0b001, 0b101, 0b100}, {kUv0, kUv1, kUv2, kUv3}},
    {{1.0f, 0.0f, 0.0f}, {0b001, 0b011, 0b111, 0b101}, {kUv0, kUv1, kUv2, kUv3}},
    {{0.0f, 1.0f, 0.0f}, {0b011, 0b010, 0b110, 0b111}, {kUv0, kUv1, kUv2, kUv3}},
    {{-1.0f, 0.0f, 0.0f}, {0b010, 0b000, 0b100, 0b110}, {kUv0, kUv1, kUv2, kUv3}},
}};

} // namespace

std::uint64_t Model::NextSerial()
{
    // One counter serves all callers for the life of the program, so the numbers 0, 1, 2 and so on
    // are not reused.
    static std::uint64_t next = 0;
    return next++;
}

// A list uses three indices for each triangle, and leftovers are dropped: 36 or 37 indices give
// 12. A strip adds one triangle for each index after the second, so 36 give 34. Fewer than two
// indices in a strip give 0 instead of wrapping below zero.
std::uint32_t PrimitivesOf(bool strip, std::uint32_t count)
{
    if (!strip)
        return count / 3;
    return count >= 2 ? count - 2 : 0;
}

Model::Model(const Model& source, Camera* camera_, std::uint32_t flags_)
    : name(source.name), flags(DefaultFlags(source.flags | flags_)), strip(source.strip),
      animation(std::make_unique<AnimationControl>(*source.animation)), worldMatrix(source.worldMatrix),
      baseMatrix(source.baseMatrix), frameBoxes(source.frameBoxes), box(source.box), depth(source.depth),
      depthOffset(source.depthOffset), animateGeometry(source.animateGeometry), poseValid(source.poseValid),
      poseFrame(source.poseFrame), poseNext(source.poseNext), poseBlend(source.poseBlend)
{
    // The skeleton is cloned, so posing the copy does not disturb the source.
    if ((flags & ModelSkeletal) != 0 && source.skeleton != nullptr)
    {
        skeleton = std::make_unique<Skeleton>(*source.skeleton);
        skeletonKeys = source.skeletonKeys;
    }
    vertexBuffer = CopyVertices(VertexKind(flags), source.vertexBuffer->hasColours != 0, *source.vertexBuffer);
    indexBuffer = CopyIndices(IndexKind(flags), *source.indexBuffer);
    // Only the vertex source that the flags select is copied, with vertex animation taking
    // precedence over the skeleton.
    if ((flags & ModelVertexAnimated) != 0)
        vertexFrames = source.vertexFrames;
    else if ((flags & ModelSkeletal) != 0)
        skinRecords = source.skinRecords;
    box.matrix = worldMatrix;
    box.Transform(true);
    const ShaderManager* shaders = ShaderManager::Get();
    const bool mipMapping = shaders != nullptr && shaders->mipMappingMode == MipMappingAlways;
    // The copy gets a shader user of its own, since each model releases its user on destruction. A
    // source without one leads to a default descriptor.
    shaderUser = source.shaderUser != nullptr ? CreateUser(*source.shaderUser, mipMapping)
                                              : CreateUser(ShaderDescriptor(), mipMapping);
    // An explicit camera wins, then the source's, then the current one; the result can still be
    // null.
    camera = camera_ != nullptr ? camera_ : source.camera != nullptr ? source.camera : CurrentCamera();
    UpdatePrimitiveCount();
}

Model::Model(std::uint32_t vertexCount, const ShaderDescriptor* descriptor, std::uint32_t flags_,
             std::uint32_t indexCount, Camera* camera_, bool mipMapping)
    : name("self_made"), flags(DefaultFlags(flags_)), strip((flags & ModelTriangleList) == 0),
      animation(std::make_unique<AnimationControl>(1, AnimationControl::ModeNormal))
{
    MakeBuffers(vertexCount, indexCount);
    shaderUser = descriptor != nullptr ? CreateUser(*descriptor, mipMapping) : CreateUser(ShaderDescriptor(), false);
    camera = camera_ != nullptr ? camera_ : CurrentCamera();
    // The new buffers have no measured geometry yet, so a tiny box around the origin stands in
    // until the real bounds are computed.
    box.localMin = {-0.0001f, -0.0001f, -0.0001f};
    box.localMax = {0.0001f, 0.0001f, 0.0001f};
    box.Transform(false);
    UpdatePrimitiveCount();
}

Model::Model(const Vector3& min, const Vector3& max, std::uint32_t flags_)
    : name("box"), flags(kBoxFlags),
      animation(std::make_unique<AnimationControl>(1, AnimationControl::ModeNormal))
{
    // The caller's flags are merged into the box defaults, so ModelTwoSided, for example, replaces
    // clockwise culling. This must come before BuildBox, which chooses the buffer kinds by the
    // flags.
    SetFlags(flags_);
    strip = (flags & ModelTriangleList) == 0;
    BuildBox(min, max);
    shaderUser = CreateUser(ShaderDescriptor(), false);
    camera = CurrentCamera();
    UpdatePrimitiveCount();
}

Model::~Model()
{
    ReleaseUser(shaderUser);
}

// Reads the kinds and the colour choice from flags, which therefore must be final before the call.
// Without a renderer the buffers are created directly.
void Model::MakeBuffers(std::uint32_t vertexCount, std::uint32_t indexCount)
{
    const bool colours = (flags & ModelColours) != 0;
    if (RenderSystem* renderer = RenderSystem::Get())
    {
        indexBuffer = renderer->CreateIndexBuffer(IndexKind(flags), indexCount);
        vertexBuffer = renderer->CreateVertexBuffer(VertexKind(flags), colours, vertexCount);
        return;
    }
    indexBuffer = std::make_unique<IndexBuffer_D3D7>(indexCount, IndexKind(flags));
    vertexBuffer = std::make_unique<VertexBuffer_D3D7>(VertexKind(flags), colours, vertexCount);
}

void Model::BuildBox(const Vector3& min, const Vector3& max)
{
    // Six faces with four vertices each make 24 rather than 8, because a corner needs a different
    // normal on each of its three faces. Two triangles for each face make 36 indices.
    MakeBuffers(24, 36);
    vertexBuffer->Lock(0, 24);
    indexBuffer->Lock(0, 36);
    std::uint32_t vertex = 0;
    std::uint32_t index = 0;
    for (const BoxFace& face : kBoxFaces)
    {
        const std::uint32_t k = vertex;
        for (int i = 0; i < 4; ++i, ++vertex)
        {
            const int corner = face.corners[i];
            SetVertexPosition(*vertexBuffer, vertex, {(corner & 1) ? max.x : min.x, (corner & 2) ? max.y : min.y,
                                               (corner & 4) ? max.z : min.z});
            SetVertexNormal(*vertexBuffer, vertex, face.normal);
            SetVertexTexCoord(*vertexBuffer, vertex, face.uv[i]);
        }
        // The two triangles share the diagonal from 0 to 2. For the second face k is 4, so the
        // indices are 4, 5, 6, 6, 7, 4.
        for (const std::uint32_t offset : {0u, 1u, 2u, 2u, 3u, 0u})
            SetIndex(*indexBuffer, index++, k + offset);
    }
    indexBuffer->Unlock();
    vertexBuffer->Unlock();
    // The box is measured through the indices, so both buffers must be filled by now.
    ComputeBoundingBox(box);
}

void Model::SetFlags(std::uint32_t bits)
{
    // Bits are added and never replace the whole set; the tests below clear only those that
    // exclude each other. Pass at most one of the two group bits in a call.
    flags |= bits;
    if ((bits & ModelSceneGroup) != 0)
        flags &= ~ModelOverlayGroup;
    if ((bits & ModelOverlayGroup) != 0)
        flags &= ~ModelSceneGroup;
    // One cull bit remains after a change. If several are passed together, clockwise wins, then
    // counter-clockwise, then two-sided.
    if ((bits & ModelCullClockwise) != 0)
        flags &= ~(kCullBits & ~ModelCullClockwise);
    else if ((bits & ModelCullCounterClockwise) != 0)
        flags &= ~(kCullBits & ~ModelCullCounterClockwise);
    else if ((bits & ModelTwoSided) != 0)
        flags &= ~(kCullBits & ~ModelTwoSided);
}

void Model::SetColor(float r, float g, float b, float a)
{
    vertexBuffer->SetColor(r, g, b, a);
}

void Model::SetShader(const ShaderDescriptor& descriptor)
{
    ShaderUser* old = shaderUser;
    // The old user is released last, because the descriptor may refer to that very user.
    shaderUser = CreateUser(descriptor, false);
    ReleaseUser(old);
}

void Model::ScaleTexCoords(float scaleU, float scaleV)
{
    vertexBuffer->Lock(0, vertexBuffer->vertexCount);
    for (std::uint32_t i = 0; i < vertexBuffer->vertexCount; ++i)
    {
        const Vector2 uv = VertexTexCoord(*vertexBuffer, i);
        // The scale is applied to the stored values, so repeated calls multiply. WriteFramePose
        // later overwrites these coordinates from the frames, while WriteSkinnedPose leaves them
        // alone.
        SetVertexTexCoord(*vertexBuffer, i, {uv.x * scaleU, uv.y * scaleV});
    }
    vertexBuffer->Unlock();
}

void Model::ComputeBoundingBox(BoundingBox& target) const
{
    // The bounds start inverted so that the first vertex replaces them, which suits positions
    // within 100000 of the origin. If no index reaches a vertex, the box stays inverted.
    Vector3 low{1e5f, 1e5f, 1e5f};
    Vector3 high{-1e5f, -1e5f, -1e5f};
    const std::uint32_t count = std::min(indexBuffer->indexCount, indexBuffer->capacity);
    // Walking the indices instead of the vertices leaves unused vertices out of the box.
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint32_t vertex = indexBuffer->IndexAt(i);
        // An index beyond the vertices is passed over here, as reading it would leave the buffer.
        if (vertex >= vertexBuffer->vertexCount)
            continue;
        const Vector3 p = VertexPosition(*vertexBuffer, vertex);
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    target.localMin = low;
    target.localMax = high;
    target.Transform(false);
}

void Model::MultiplyTransform(const Matrix4& m)
{
    worldMatrix = MatrixProduct(m, worldMatrix);
    // The box holds its own copy of the matrix, so every change of worldMatrix must be repeated
    // here or culling would test the old place.
    box.matrix = worldMatrix;
    box.Transform(true);
}

void Model::ResetTransform()
{
    // Returns to the model's base matrix, which need not be the identity.
    worldMatrix = baseMatrix;
    box.matrix = baseMatrix;
    box.Transform(true);
}

Matrix4 Model::GetDrawMatrix() const
{
    if (camera == nullptr || !camera->extraTransform)
        return worldMatrix;
    // The camera's extra matrices enclose the world matrix. Update uses the same result for
    // culling, so the box is tested where the model will be drawn.
    return MatrixProduct(MatrixProduct(camera->extraLeft, worldMatrix), camera->extraRight);
}

void Model::UpdatePrimitiveCount()
{
    primitiveCount = PrimitivesOf(strip, std::min(indexBuffer->indexCount, indexBuffer->capacity));
}

void Model::Update(bool cull)
{
    std::uint32_t frame = 0;
    std::uint32_t next = 0;
    float blend = 0.0f;
    if ((flags & (ModelVertexAnimated | ModelSkeletal)) != 0)
    {
        // The animation advances before the visibility test, so a hidden model keeps its time and
        // reappears at the right frame.
        animation->Update();
        frame = animation->frame;
        next = animation->nextFrame;
        blend = animation->blend;
    }
    if ((flags & ModelVisible) == 0)
        return;

    if ((flags & ModelComputeBox) != 0 && (flags & ModelStatic) != 0)
    {
        // With both flags set, the box is measured again at every visible update, which follows
        // changed geometry at the cost of a walk over all indices.
        ComputeBoundingBox(box);
        box.matrix = worldMatrix;
        box.Transform(true);
    }
    // Both frames need a box of their own; otherwise the blend would read past the array.
    if ((flags & ModelVertexAnimated) != 0 && frame < frameBoxes.size() && next < frameBoxes.size())
    {
        LerpBox(box, frameBoxes[frame], frameBoxes[next], blend);
        box.matrix = worldMatrix;
        box.Transform(true);
    }
    else if ((flags & ModelSkeletal) != 0 && skeleton != nullptr)
    {
        skeleton->Pose(skeletonKeys, frame, next, blend);
        // The assignment also replaces the matrix, so the world matrix has to be set again before
        // the box is transformed.
        box = skeleton->box;
        box.matrix = worldMatrix;
        box.Transform(true);
    }

    UpdatePrimitiveCount();
    drawCount = primitiveCount;
    if (cull && camera != nullptr)
    {
        // The test works on a copy, so the camera's extra matrices do not stay in the model's box.
        BoundingBox tested = box;
        if (camera->extraTransform)
        {
            tested.matrix = GetDrawMatrix();
            tested.Transform(true);
        }
        if (!camera->frustum.SphereInFrustum(tested))
            drawCount = 0;
    }
    // A culled model returns before the pose record changes. When it comes back, its new pose is
    // compared with the last one recorded, and the vertices are rewritten if they differ.
    if (drawCount == 0)
        return;
    if ((flags & ModelFixedDepth) == 0 && camera != nullptr)
    {
        const Vector3 toCamera{camera->position.x - box.center.x, camera->position.y - box.center.y,
                               camera->position.z - box.center.z};
        // The vector runs from the box to the camera: with the camera at the origin, a forward
        // axis of (0, 0, 1) and the box centre at z 5, the depth is -5.
        depth = Dot(camera->forwardAxis, toCamera);
    }

    // Frames must match exactly, while the blend may differ by less than 0.0001 before the
    // vertices are written again.
    const bool samePose = poseValid && static_cast<std::int32_t>(frame) == poseFrame &&
                          static_cast<std::int32_t>(next) == poseNext && std::fabs(poseBlend - blend) < 0.0001f;
    poseBlend = blend;
    poseValid = true;
    poseFrame = static_cast<std::int32_t>(frame);
    poseNext = static_cast<std::int32_t>(next);
    if (samePose || !animateGeometry)
        return;
    // The vertex source the reader filled decides, so flags naming several never read unfilled arrays.
    if ((flags & ModelStatic) != 0)
        return;
    if ((flags & ModelVertexAnimated) != 0)
        WriteFramePose(frame, next, blend);
    else if ((flags & ModelSkeletal) != 0)
        WriteSkinnedPose();
}

void Model::WriteFramePose(std::uint32_t frame, std::uint32_t next, float blend)
{
    const std::uint32_t count = vertexBuffer->vertexCount;
    // Frames lie one after another, each with one record for every vertex: 300 records for 100
    // vertices are 3 frames. An empty buffer gives 0 frames and so returns below without dividing
    // by zero.
    const std::size_t frames = count != 0 ? vertexFrames.size() / count : 0;
    if (frame >= frames || next >= frames)
        return;
    const FrameVertex* a = vertexFrames.data() + std::size_t{frame} * count;
    const FrameVertex* b = vertexFrames.data() + std::size_t{next} * count;
    const float keep = 1.0f - blend;
    vertexBuffer->Lock(0, count);
    for (std::uint32_t v = 0; v < count; ++v)
    {
        SetVertexPosition(*vertexBuffer, v, Lerp3(a[v].position, b[v].position, blend));
        SetVertexNormal(*vertexBuffer, v, Lerp3(a[v].normal, b[v].normal, blend));
        SetVertexTexCoord(*vertexBuffer, v, {keep * a[v].u + blend * b[v].u, keep * a[v].v + blend * b[v].v});
    }
    vertexBuffer->Unlock();
}

void Model::WriteSkinnedPose()
{
    if (skeleton == nullptr)
        return;
    // Vertices without a skin record keep their contents, and surplus records are ignored.
    const std::uint32_t count = std::min<std::uint32_t>(vertexBuffer->vertexCount,
                                                        static_cast<std::uint32_t>(skinRecords.size()));
    vertexBuffer->Lock(0, vertexBuffer->vertexCount);
    for (std::uint32_t v = 0; v < count; ++v)
    {
        const SkinRecord& record = skinRecords[v];
        Vector3 position;
        Vector3 normal;
        // The bones must already stand in the current pose, which Update sets before it calls
        // this. Only the first influenceCount entries of the record are passed.
        skeleton->Skin(std::span(record.influences.data(), record.influenceCount), position, normal);
        SetVertexPosition(*vertexBuffer, v, position);
        SetVertexNormal(*vertexBuffer, v, normal);
    }
    vertexBuffer->Unlock();
}

bool Model::IndicesFitVertices()
{
    // The indices are scanned again only when the range is marked stale, so unchanged buffers cost
    // nothing for each draw.
    if (indexBuffer->rangeStale)
        indexBuffer->UpdateIndexRange();
    // This is one past the highest index: lowest 4 with a range of 6 gives 10, so 10 vertices are
    // enough. The sum is taken in 64 bits so that it cannot wrap.
    const std::uint64_t end = std::uint64_t{indexBuffer->lowestIndex} + indexBuffer->rangeCount;
    if (indexBuffer->rangeCount == 0 || end <= vertexBuffer->vertexCount)
        return true;
    if (!badIndicesLogged)
    {
        // The check runs at each draw, so the flag keeps one bad model from filling the log.
        badIndicesLogged = true;
        if (MessageManager* log = MessageManager::Get())
            log->LogError("Model \"" + name + "\": index " + std::to_string(end - 1) + " beyond its " +
                          std::to_string(vertexBuffer->vertexCount) + " vertices, not drawn");
    }
    return false;
}

void Model::Render(RenderSystem& renderer)
{
    if ((flags & ModelVisible) == 0 || drawCount == 0)
        return;
    const std::uint32_t stages = shaderUser != nullptr ? shaderUser->stageCount : 0;
    // A material with more stages than the renderer offers is not drawn at all, rather than with
    // some stages left out.
    if (stages > renderer.stageCount)
        return;
    if ((flags & ModelStencil) != 0 && !renderer.stencilPresent)
        return;
    if (!IndicesFitVertices())
        return;

    const bool bias = (flags & ModelDepthBias) != 0;
    CameraManager* cameras = CameraManager::Get();
    // Successive models with the same camera and bias share one camera setup. Without a camera
    // manager there is no record to compare, so the camera is applied every time.
    if (camera != nullptr &&
        (cameras == nullptr || cameras->lastAppliedCamera != camera || cameras->lastAppliedBias != bias))
    {
        if (cameras != nullptr)
        {
            cameras->lastAppliedCamera = camera;
            cameras->lastAppliedBias = bias;
        }
        if (bias)
            camera->ApplyZBiased();
        else
            camera->Apply();
    }

    const bool lit = (flags & ModelLit) != 0;
    // The light manager goes through the same cached lighting field, so either path skips an
    // unchanged state.
    if (LightManager* lights = LightManager::Get())
        lights->EnableLighting(lit);
    else
        SendIfChanged(renderer, renderer.lighting, lit, &RenderSystem::UpdateLighting);
    // Normalising is tied to lighting because only lit vertices use their normals, and a scaling
    // world matrix would change their length.
    SendIfChanged(renderer, renderer.normalizeNormals, lit, &RenderSystem::UpdatenormalizeNormals);

    const Matrix4 world = GetDrawMatrix();
    // Matrices that are nearly equal count as unchanged, which saves a device call.
    if (renderer.force || !MatrixNearlyEqual(renderer.worldMatrix, world))
    {
        renderer.worldMatrix = world;
        renderer.UpdateWorldMatrix();
    }
    SendIfChanged(renderer, renderer.depthTest, (flags & ModelDepthTest) != 0, &RenderSystem::UpdateZ);
    SendIfChanged(renderer, renderer.depthWrite, (flags & ModelNoDepthWrite) == 0, &RenderSystem::UpdateZWrite);
    SendIfChanged(renderer, renderer.stencil, (flags & ModelStencil) != 0, &RenderSystem::UpdateStencil);

    const bool twoPasses = (flags & ModelTwoSided) != 0;
    std::int32_t cull = 0;
    // A two-sided model is drawn twice, first with mode 2 and then with mode 1, so each pass
    // supplies the faces the other one culls.
    if (twoPasses || (flags & ModelCullCounterClockwise) != 0)
        cull = 2;
    else if ((flags & ModelCullClockwise) != 0)
        cull = 1;
    for (int pass = 0; pass < (twoPasses ? 2 : 1); ++pass)
    {
        SendIfChanged(renderer, renderer.cullMode, pass == 0 ? cull : 1, &RenderSystem::UpdateCullMode);
        if (shaderUser != nullptr)
            shaderUser->Apply(renderer);
        else
            UnbindTextures(renderer);
        // drawCount only decides whether to draw; the number of triangles comes from
        // primitiveCount, which Update made equal to it for a model that was not culled.
        renderer.DrawIndexedPrimitive(strip, *indexBuffer, *vertexBuffer, primitiveCount);
    }
}

} // namespace Nerovane
