/// @file
/// Models made by code: a flat quad, a box animated by key frames (vertex
/// animation) and a bar that bends at a joint (skeleton with skinning).
#include "Builders.h"

#include "formats/ModelWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Content
{

namespace
{

using Formats::Float3;
using Formats::ModelBoxRecord;
using Formats::ModelRecord;
using Formats::ModelVertexRecord;

/// Scene models: triangle lists, lit, depth-tested, in the first draw group, visible.
constexpr std::uint32_t kSceneFlags = 0x8 | 0x40 | 0x80 | 0x200 | 0x40000;

Float3 Vector(const Recipe& recipe, const char* name, const Float3& fallback)
{
    if (!recipe.Has(name))
        return fallback;
    const std::vector<double> v = recipe.Numbers(name, 3);
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

ModelBoxRecord BoxAround(const std::vector<ModelVertexRecord>& vertices, std::size_t first, std::size_t count)
{
    ModelBoxRecord box{{1e5f, 1e5f, 1e5f}, {-1e5f, -1e5f, -1e5f}};
    for (std::size_t i = first; i < first + count; ++i)
        for (int c = 0; c < 3; ++c)
        {
            box.min[c] = std::min(box.min[c], vertices[i].position[c]);
            box.max[c] = std::max(box.max[c], vertices[i].position[c]);
        }
    return box;
}

/// The material a model file finds beside it: the same name with "srf", made by an earlier recipe.
void RequireMaterial(const std::string& path, const ContentBuild& build)
{
    const std::size_t dot = path.rfind('.');
    build.Find(path.substr(0, dot) + ".srf");
}

ModelRecord Quad(const Recipe& recipe)
{
    const float w = static_cast<float>(recipe.Number("width", 1.0)) / 2.0f;
    const float h = static_cast<float>(recipe.Number("height", 1.0)) / 2.0f;
    // GUI layers place a model at the window's position: a full-screen picture is centred on the screen's middle.
    const Float3 c = Vector(recipe, "centre", {});
    return QuadModel({c[0] - w, c[1] - h, c[2]}, {c[0] + w, c[1] + h, c[2]},
                     static_cast<float>(recipe.Number("repeat", 1.0)));
}

/// The 24 vertices of a box around the origin, four per face with its own normal and texture corners.
std::vector<ModelVertexRecord> BoxVertices(const Float3& half)
{
    struct Face
    {
        Float3 normal;
        int corners[4][3];
    };
    static constexpr Face faces[6] = {
        {{0, 0, -1}, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}},
        {{0, 0, 1}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}},
        {{0, -1, 0}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}},
        {{1, 0, 0}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}},
        {{0, 1, 0}, {{1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {1, 1, 1}}},
        {{-1, 0, 0}, {{0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}}},
    };
    static constexpr float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<ModelVertexRecord> vertices;
    for (const Face& face : faces)
        for (int k = 0; k < 4; ++k)
        {
            Float3 position{};
            for (int c = 0; c < 3; ++c)
                position[c] = face.corners[k][c] != 0 ? half[c] : -half[c];
            vertices.push_back({uv[k][0], uv[k][1], face.normal, position});
        }
    return vertices;
}

std::vector<std::uint32_t> BoxIndices()
{
    std::vector<std::uint32_t> indices;
    for (std::uint32_t k = 0; k < 24; k += 4)
        indices.insert(indices.end(), {k, k + 1, k + 2, k + 2, k + 3, k});
    return indices;
}

/// The part of the picture a face shows: u0 v0 u1 v1.
using TextureCell = std::array<float, 4>;
constexpr TextureCell kWholePicture{0, 0, 1, 1};

struct Pose
{
    float frame = 0.0f;
    float turn = 0.0f;
    Float3 move{};
    Float3 scale{1, 1, 1};
    TextureCell cell = kWholePicture;
};

/// `uv="u0 v0 u1 v1"`: the faces show that cell of their picture (models that share one picture of several
/// looks) instead of all of it; without it, `fallback`.
TextureCell CellOf(const Recipe& recipe, const TextureCell& fallback)
{
    if (!recipe.Has("uv"))
        return fallback;
    const std::vector<double> numbers = recipe.Numbers("uv", 4);
    TextureCell cell{};
    for (std::size_t i = 0; i < cell.size(); ++i)
    {
        if (!(numbers[i] >= 0.0 && numbers[i] <= 1.0))
            throw RecipeError("uv \"" + recipe.Text("uv") + "\" is not four numbers from 0 to 1");
        cell[i] = static_cast<float>(numbers[i]);
    }
    return cell;
}

/// The key frames of an animation, in frame order; frames between keys are blended linearly, but for the
/// texture cell, which a key keeps until the next key that names one (a face changes, it never slides).
std::vector<Pose> Keys(const Recipe& recipe, int frameCount)
{
    std::vector<Pose> keys;
    TextureCell cell = CellOf(recipe, kWholePicture);
    for (const Recipe& key : recipe.Children("key"))
    {
        const int frame = key.Integer("frame", 0, 0, frameCount - 1);
        if (!keys.empty() && frame <= keys.back().frame)
            throw RecipeError("key frames must come in increasing frame order");
        cell = CellOf(key, cell);
        keys.push_back({static_cast<float>(frame), static_cast<float>(key.Number("turn", 0.0)),
                        Vector(key, "move", {}), Vector(key, "scale", {1, 1, 1}), cell});
    }
    if (keys.empty())
        throw RecipeError("an animated model needs at least one <key>");
    return keys;
}

Pose PoseAt(const std::vector<Pose>& keys, float frame)
{
    if (frame <= keys.front().frame)
        return keys.front();
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (frame <= keys[i].frame)
        {
            const Pose& a = keys[i - 1];
            const Pose& b = keys[i];
            const float t = (frame - a.frame) / (b.frame - a.frame);
            Pose pose{frame, a.turn + (b.turn - a.turn) * t, {}, {}, frame < b.frame ? a.cell : b.cell};
            for (int c = 0; c < 3; ++c)
            {
                pose.move[c] = a.move[c] + (b.move[c] - a.move[c]) * t;
                pose.scale[c] = a.scale[c] + (b.scale[c] - a.scale[c]) * t;
            }
            return pose;
        }
    return keys.back();
}

/// Scaled, turned about the vertical (z) axis, then moved; normals turned and renormalised; the texture
/// corners within the pose's cell.
ModelVertexRecord Posed(const ModelVertexRecord& vertex, const Pose& pose)
{
    const double angle = pose.turn * std::numbers::pi / 180.0;
    const auto c = static_cast<float>(std::cos(angle));
    const auto s = static_cast<float>(std::sin(angle));
    ModelVertexRecord out = vertex;
    out.u = pose.cell[0] + vertex.u * (pose.cell[2] - pose.cell[0]);
    out.v = pose.cell[1] + vertex.v * (pose.cell[3] - pose.cell[1]);
    const Float3 p{vertex.position[0] * pose.scale[0], vertex.position[1] * pose.scale[1],
                   vertex.position[2] * pose.scale[2]};
    out.position = {c * p[0] - s * p[1] + pose.move[0], s * p[0] + c * p[1] + pose.move[1],
                    p[2] + pose.move[2]};
    const Float3 n{vertex.normal[0] / pose.scale[0], vertex.normal[1] / pose.scale[1],
                   vertex.normal[2] / pose.scale[2]};
    const Float3 turned{c * n[0] - s * n[1], s * n[0] + c * n[1], n[2]};
    const float length = std::sqrt(turned[0] * turned[0] + turned[1] * turned[1] + turned[2] * turned[2]);
    out.normal = {turned[0] / length, turned[1] / length, turned[2] / length};
    return out;
}

ModelRecord AnimatedBox(const Recipe& recipe)
{
    ModelRecord model;
    model.flags = 0x2 | kSceneFlags;
    model.frameCount = static_cast<std::uint32_t>(recipe.Integer("frames", 24, 1, 1000));
    model.framesPerSecond = static_cast<float>(recipe.Number("fps", 12.0));
    const std::vector<Pose> keys = Keys(recipe, static_cast<int>(model.frameCount));
    for (const Pose& key : keys)
        if (key.scale[0] <= 0.0f || key.scale[1] <= 0.0f || key.scale[2] <= 0.0f)
            throw RecipeError("a key scale must be positive");
    const std::vector<ModelVertexRecord> rest = BoxVertices(Vector(recipe, "half", {0.5f, 0.5f, 0.5f}));
    model.vertexCount = static_cast<std::uint32_t>(rest.size());
    model.indices = BoxIndices();
    for (std::uint32_t f = 0; f < model.frameCount; ++f)
    {
        const Pose pose = PoseAt(keys, static_cast<float>(f));
        for (const ModelVertexRecord& vertex : rest)
            model.vertices.push_back(Posed(vertex, pose));
        model.boxes.push_back(BoxAround(model.vertices, std::size_t(f) * rest.size(), rest.size()));
    }
    return model;
}

/// A square bar standing on the origin, `segments` rings high; the lower bone holds the lower half, the upper
/// bone the upper half, and the rings next to the joint are shared between both.
ModelRecord SkinnedBar(const Recipe& recipe)
{
    ModelRecord model;
    model.flags = 0x4 | kSceneFlags;
    model.frameCount = static_cast<std::uint32_t>(recipe.Integer("frames", 16, 1, 1000));
    model.framesPerSecond = static_cast<float>(recipe.Number("fps", 8.0));
    const int segments = recipe.Integer("segments", 8, 2, 64);
    const float height = static_cast<float>(recipe.Number("height", 2.0));
    const float half = static_cast<float>(recipe.Number("thickness", 0.4)) / 2.0f;
    const float joint = height / 2.0f;
    const std::vector<Pose> keys = Keys(recipe, static_cast<int>(model.frameCount));

    model.bones = {{0, "lower", {}, {-half, -half, 0}, {half, half, joint}, 0, 0},
                   {0, "upper", {}, {-half, -half, 0}, {half, half, joint}, 1, 0}};
    for (std::uint32_t f = 0; f < model.frameCount; ++f)
    {
        const double bend = PoseAt(keys, static_cast<float>(f)).turn * std::numbers::pi / 360.0;
        model.keys.push_back({});
        model.keys.push_back({{0, 0, joint},
                              {static_cast<float>(std::sin(bend)), 0, 0, static_cast<float>(std::cos(bend))},
                              {1, 1, 1}});
    }

    static constexpr float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int ring = 0; ring <= segments; ++ring)
    {
        const float z = height * static_cast<float>(ring) / static_cast<float>(segments);
        const float upper =
            std::clamp((z - joint) / (height / static_cast<float>(segments)) + 0.5f, 0.0f, 1.0f);
        for (int k = 0; k < 4; ++k)
        {
            const float x = corners[k][0] * half;
            const float y = corners[k][1] * half;
            const float length = std::sqrt(2.0f);
            const Float3 normal{corners[k][0] / length, corners[k][1] / length, 0};
            Formats::ModelSkinVertexRecord vertex{
                static_cast<float>(k) / 4.0f, static_cast<float>(ring) / static_cast<float>(segments), {}};
            if (upper < 1.0f)
                vertex.influences.push_back({0, 1.0f - upper, normal, {x, y, z}});
            if (upper > 0.0f)
                vertex.influences.push_back({1, upper, normal, {x, y, z - joint}});
            model.skinVertices.push_back(vertex);
        }
    }
    model.vertexCount = static_cast<std::uint32_t>(model.skinVertices.size());
    for (std::uint32_t ring = 0; ring < static_cast<std::uint32_t>(segments); ++ring)
        for (std::uint32_t k = 0; k < 4; ++k)
        {
            const std::uint32_t a = ring * 4 + k;
            const std::uint32_t b = ring * 4 + (k + 1) % 4;
            model.indices.insert(model.indices.end(), {a, b, b + 4, b + 4, a + 4, a});
        }
    model.boxes = {{{-height, -height, -height}, {height, height, height}}};
    return model;
}

} // namespace

ModelRecord QuadModel(const Float3& min, const Float3& max, float repeat)
{
    ModelRecord model;
    model.flags = 0x1 | kSceneFlags;
    model.vertexCount = 4;
    model.vertices = {{0, 0, {0, 0, 1}, {min[0], min[1], min[2]}},
                      {repeat, 0, {0, 0, 1}, {max[0], min[1], min[2]}},
                      {repeat, repeat, {0, 0, 1}, {max[0], max[1], min[2]}},
                      {0, repeat, {0, 0, 1}, {min[0], max[1], min[2]}}};
    model.indices = {0, 1, 2, 2, 3, 0};
    model.boxes = {BoxAround(model.vertices, 0, 4)};
    return model;
}

void BuildModel(const Recipe& recipe, ContentBuild& build)
{
    const std::string path = recipe.Text("out");
    RequireMaterial(path, build);
    const std::string kind = recipe.Text("kind");
    ModelRecord model;
    if (kind == "quad")
        model = Quad(recipe);
    else if (kind == "animated")
        model = AnimatedBox(recipe);
    else if (kind == "skinned")
        model = SkinnedBar(recipe);
    else
        throw RecipeError("model kind \"" + kind + "\" is not quad, animated or skinned");
    build.Emit(recipe, path, Formats::WriteModel(model));
}

} // namespace Content
