/// @file
/// The model file reader ("NVMLF", versions 201 and 202). Every count is
/// checked in 64 bits against the bytes left before anything is allocated,
/// and every index against what it indexes, so a bad file ends in the
/// logged format error (and the caller's fallback box), never in a read
/// outside the data.
#include "render/Model.h"

#include "core/BinaryValues.h"
#include "core/Error.h"
#include "core/FileManager.h"
#include "core/FilePaths.h"
#include "core/MessageManager.h"
#include "core/VersionedFileHeader.h"
#include "render/AnimationControl.h"
#include "render/CameraManager.h"
#include "render/ShaderManager.h"
#include "render/GeometryAccess.h"

namespace Nerovane
{

namespace
{

constexpr std::uint32_t kMemoryThreshold = 0x800000;
/// Fewest bytes a bone record takes: flag, empty name, box, two words (and a pivot from version 202).
constexpr std::uint64_t kMinBoneBytes = 1 + 1 + 24 + 4;
constexpr std::uint64_t kKeyBytes = 40;
constexpr std::uint64_t kVertexBytes = 32;
/// u, v and the influence count of a skinned vertex; each influence adds 32.
constexpr std::uint64_t kSkinVertexBytes = 10;
constexpr std::uint64_t kInfluenceBytes = 32;
constexpr std::uint64_t kBoxBytes = 24;

std::uint64_t BytesLeft(const FileBinary& file)
{
    return static_cast<std::uint64_t>(file.GetSize()) - static_cast<std::uint64_t>(file.GetPosition());
}

/// The format error unless `count` records of `size` bytes fit in what is left of the file.
void RequireBytes(const FileBinary& file, std::uint64_t count, std::uint64_t size, const std::string& path)
{
    if (count * size > BytesLeft(file))
        throw FileError(HeaderFormatMessage(path));
}

/// u, v, normal, position: the 32-byte vertex record.
FrameVertex ReadFrameVertex(FileBinary& file)
{
    FrameVertex vertex;
    vertex.u = ReadValue<float>(file);
    vertex.v = ReadValue<float>(file);
    vertex.normal = ReadVector3(file);
    vertex.position = ReadVector3(file);
    return vertex;
}

void ReadBoxInto(FileBinary& file, BoundingBox& box)
{
    box.localMin = ReadVector3(file);
    box.localMax = ReadVector3(file);
    box.Transform(false);
}

} // namespace

Model::Model(const std::string& path, std::uint32_t flags_, bool mipMapping)
    : name(path), flags(flags_)
{
    try
    {
        ReadFile(path);
    }
    catch (const FileError& error)
    {
        if (MessageManager* log = MessageManager::Get())
            log->LogError(error.message);
        throw Error(error.message);
    }
    std::string materialPath = path;
    ChangeFileExtension("srf", materialPath);
    if (ShaderManager* shaders = ShaderManager::Get())
        shaderUser = shaders->LoadShaderUser(materialPath, mipMapping);
    const CameraManager* cameras = CameraManager::Get();
    camera = cameras != nullptr ? cameras->currentCamera : nullptr;
    strip = (flags & ModelTriangleList) == 0;
    primitiveCount = PrimitivesOf(strip, indexBuffer->indexCount);
}

void Model::ReadFile(const std::string& path)
{
    FileManager* files = FileManager::Get();
    if (files == nullptr)
        throw FileError(OpenErrorMessage(path));
    const std::unique_ptr<FileBinary> file = files->OpenFile(AddDataFolder(path), false, kMemoryThreshold);
    const VersionedFileHeader header = ReadVersionedFileHeaderAnyVersion(*file, "NVMLF", path);
    if (header.version != kFileVersion && header.version != kOldFileVersion)
        throw FileError(HeaderVersionMessage(path, kFileVersion));

    flags |= ReadValue<std::uint32_t>(*file);
    if (flags == 0)
        flags = ModelVertexKind;
    std::uint32_t frameCount = 1;
    float framesPerSecond = 0.0f;
    if ((flags & (ModelVertexAnimated | ModelSkeletal)) != 0)
    {
        frameCount = ReadValue<std::uint32_t>(*file);
        framesPerSecond = ReadValue<float>(*file);
        // Animated data needs a frame to show, and animation frames are indexed from 0.
        if (frameCount == 0)
            throw FileError(HeaderFormatMessage(path));
    }
    if ((flags & ModelSkeletal) != 0)
        ReadBones(*file, header.version, frameCount, path);
    ReadVertices(*file, frameCount, path);
    ReadBoxes(*file, frameCount, path);
    file->Close();

    if (skeleton != nullptr)
    {
        skeleton->Pose(skeletonKeys, 0, 0, 0.0f);
        box = skeleton->box;
    }
    animation = std::make_unique<AnimationControl>(frameCount, AnimationControl::ModeNormal);
    animation->speed = framesPerSecond;
}

void Model::ReadBones(FileBinary& file, std::uint32_t version, std::uint32_t frameCount, const std::string& path)
{
    const std::uint16_t boneCount = ReadValue<std::uint16_t>(file);
    RequireBytes(file, boneCount, kMinBoneBytes + (version >= kFileVersion ? 12 : 0), path);
    skeleton = std::make_unique<Skeleton>(boneCount);
    for (Bone& bone : skeleton->bones)
    {
        bone.boundsExcluded = ReadValue<std::uint8_t>(file);
        file.ReadString(bone.name);
        if (version >= kFileVersion)
            bone.pivot = ReadVector3(file);
        ReadBoxInto(file, bone.box);
        bone.fileWord0 = ReadValue<std::uint16_t>(file);
        bone.fileWord1 = ReadValue<std::uint16_t>(file);
    }
    const std::uint64_t keyCount = std::uint64_t{boneCount} * frameCount;
    RequireBytes(file, keyCount, kKeyBytes, path);
    skeletonKeys.resize(keyCount);
    for (BoneKey& key : skeletonKeys)
    {
        key.translation = ReadVector3(file);
        key.rotation = ReadVector4(file);
        key.scale = ReadVector3(file);
    }
}

void Model::ReadVertices(FileBinary& file, std::uint32_t frameCount, const std::string& path)
{
    const std::uint32_t indexCount = ReadValue<std::uint32_t>(file);
    const std::uint32_t vertexCount = ReadValue<std::uint32_t>(file);
    const std::uint64_t indexSize = indexCount > 0xFFFF ? 4 : 2;
    RequireBytes(file, indexCount, indexSize, path);
    // One vertex source is read, the first of static, frames, skin the flags name; its record size bounds the
    // vertex count by the bytes after the indices. A file without vertex records still pays 32 bytes a vertex,
    // so its buffer stays no larger than the file.
    const bool framesRead = (flags & (ModelStatic | ModelVertexAnimated)) == ModelVertexAnimated;
    const bool skinRead = (flags & (ModelStatic | ModelVertexAnimated | ModelSkeletal)) == ModelSkeletal;
    std::uint64_t perVertex = kVertexBytes;
    if (framesRead)
        perVertex = kVertexBytes * frameCount;
    else if (skinRead)
        perVertex = kSkinVertexBytes;
    const std::uint64_t indexBytes = std::uint64_t{indexCount} * indexSize;
    if (vertexCount > (BytesLeft(file) - indexBytes) / perVertex)
        throw FileError(HeaderFormatMessage(path));

    MakeBuffers(vertexCount, indexCount);
    file.Read(static_cast<std::uint32_t>(indexCount * indexSize), indexBuffer->data.get());
    for (std::uint32_t i = 0; i < indexCount; ++i)
        if (indexBuffer->IndexAt(i) >= vertexCount)
            throw FileError(HeaderFormatMessage(path));

    if (framesRead)
        vertexFrames.resize(std::uint64_t{vertexCount} * frameCount);
    else if (skinRead)
        skinRecords.resize(vertexCount);

    if ((flags & ModelStatic) != 0)
    {
        for (std::uint32_t v = 0; v < vertexCount; ++v)
        {
            const FrameVertex vertex = ReadFrameVertex(file);
            SetVertexPosition(*vertexBuffer, v, vertex.position);
            SetVertexNormal(*vertexBuffer, v, vertex.normal);
            SetVertexTexCoord(*vertexBuffer, v, {vertex.u, vertex.v});
        }
        return;
    }
    if (framesRead)
    {
        for (FrameVertex& vertex : vertexFrames)
            vertex = ReadFrameVertex(file);
        return;
    }
    if (!skinRead)
        return;
    bool extraLogged = false;
    for (std::uint32_t v = 0; v < vertexCount; ++v)
    {
        Vector2 uv;
        uv.x = ReadValue<float>(file);
        uv.y = ReadValue<float>(file);
        SetVertexTexCoord(*vertexBuffer, v, uv);
        const std::uint16_t influences = ReadValue<std::uint16_t>(file);
        RequireBytes(file, influences, kInfluenceBytes, path);
        SkinRecord& record = skinRecords[v];
        for (std::uint16_t i = 0; i < influences; ++i)
        {
            SkinInfluence influence;
            influence.bone = ReadValue<std::uint16_t>(file);
            ReadValue<std::uint16_t>(file);
            influence.weight = ReadValue<float>(file);
            influence.normal = ReadVector3(file);
            influence.position = ReadVector3(file);
            if (influence.bone >= skeleton->boneCount)
                throw FileError(HeaderFormatMessage(path));
            if (i < SkinRecord::kMaxInfluences)
                record.influences[i] = influence;
        }
        record.influenceCount = std::min(influences, SkinRecord::kMaxInfluences);
        if (influences > SkinRecord::kMaxInfluences && !extraLogged)
        {
            extraLogged = true;
            if (MessageManager* log = MessageManager::Get())
                log->LogWarning("\"" + path + "\": influences beyond the fourth on a vertex are dropped");
        }
    }
}

void Model::ReadBoxes(FileBinary& file, std::uint32_t frameCount, const std::string& path)
{
    if ((flags & ModelVertexAnimated) == 0)
    {
        ReadBoxInto(file, box);
        return;
    }
    RequireBytes(file, frameCount, kBoxBytes, path);
    frameBoxes.resize(frameCount);
    for (BoundingBox& frameBox : frameBoxes)
        ReadBoxInto(file, frameBox);
    box = frameBoxes[0];
}

} // namespace Nerovane
