/// @file
/// The engine-wide model service: makes templates from files, instances,
/// quads and boxes, keeps the registered models, and once per frame updates
/// them all and draws the visible ones in two depth-sorted groups: scene
/// models nearest first, then GUI quads and sprites farthest first. Equal
/// depths keep creation order (never memory order), so every run draws a
/// frame the same way.
#pragma once

#include "core/GlobalPointerHolder.h"
#include "core/ObjectManager.h"
#include "core/Vector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Nerovane
{

class Camera;
class Model;
class ShaderDescriptor;

class ModelManager : public GlobalPointerHolder<ModelManager>
{
public:
    ModelManager();
    ModelManager(const ModelManager&) = delete;
    ModelManager& operator=(const ModelManager&) = delete;
    /// Deletes every model still registered.
    virtual ~ModelManager();

    /// A registered instance of a template.
    Model* CreateModel(const Model& source, Camera* camera, std::uint32_t flags);
    /// A registered quad whose buffers the caller fills.
    Model* CreateQuadModel(std::uint32_t flags, std::uint32_t vertexCount, std::uint32_t indexCount,
                           const ShaderDescriptor* descriptor, Camera* camera, bool mipMapping);
    /// A template read from a model file, owned by the caller; a file that cannot be read gives a box from
    /// (-1, -1, -1) to (1, 1, 1) named after the file (the reason is in the log).
    std::unique_ptr<Model> LoadModel(const std::string& path, std::uint32_t flags, bool mipMapping);
    /// A box owned by the caller.
    std::unique_ptr<Model> CreateBoxModel(const Vector3& min, const Vector3& max, std::uint32_t flags);

    /// The frame's pass: nothing while the renderer cannot draw; else every model's Update, the two groups
    /// sorted and drawn between BeginScene and EndScene (unless `drawing` is off).
    void Render();

    /// Off: every model is still updated as for a drawn frame, but nothing is drawn, so a long scripted run
    /// pays for pictures only on the frames it keeps.
    bool drawing = true;

    ObjectManager<Model> models;
    std::vector<Model*> sceneList;
    std::vector<Model*> overlayList;
    std::uint32_t totalPrimitives = 0;
    std::uint32_t drawnPrimitives = 0;
    std::uint32_t visibleModels = 0;
    std::uint32_t drawnModels = 0;
};

/// Depths closer than 1e-6 are equal; equal depths go in creation order (scene group: older first) or its
/// reverse (overlay group: newer first). A stable merge sort: the tolerance is no strict ordering.
void SortSceneModels(std::vector<Model*>& list);
void SortOverlayModels(std::vector<Model*>& list);

} // namespace Nerovane
