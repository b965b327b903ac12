/// @file
/// The model service and the two-group draw.
#include "render/ModelManager.h"

#include "core/Error.h"
#include "render/Model.h"
#include "render/RenderSystem.h"

#include <cmath>

namespace Nerovane
{

namespace
{

float SortKey(const Model& model)
{
    // Update refreshes depth, so a sort is valid only after every listed model has been updated
    // for the frame.
    return model.depth + model.depthOffset;
}

bool SameKey(float a, float b)
{
    // The tolerance is absolute: from 16 upwards neighbouring floats lie more than 1e-6 apart, so
    // only identical keys tie there. Ties also do not chain: 0 ties with 0.7e-6 and that with
    // 1.4e-6, yet 0 and 1.4e-6 differ. Serials 3, 2, 1 on those keys give a cycle, which std::sort
    // does not permit as an ordering.
    return std::fabs(a - b) < 1e-6f;
}

/// Whether `a` must be drawn before `b` in the scene group.
bool ScenePrecedes(const Model* a, const Model* b)
{
    const float ka = SortKey(*a);
    const float kb = SortKey(*b);
    if (SameKey(ka, kb))
        return a->Serial() < b->Serial();
    return ka < kb;
}

bool OverlayPrecedes(const Model* a, const Model* b)
{
    const float ka = SortKey(*a);
    const float kb = SortKey(*b);
    if (SameKey(ka, kb))
        return a->Serial() > b->Serial();
    return ka > kb;
}

/// Top-down merge sort of [first, last) through `scratch`; an element of the right half goes first only
/// when it strictly precedes the left one, which keeps the sort stable.
template <typename Precedes>
void MergeSort(std::vector<Model*>& list, std::vector<Model*>& scratch, std::size_t first, std::size_t last,
               Precedes precedes)
{
    if (last - first < 2)
        return;
    // With two or more elements both halves are non-empty, so the recursion ends whatever the
    // predicate answers; three elements split into one and two.
    const std::size_t middle = first + (last - first) / 2;
    MergeSort(list, scratch, first, middle, precedes);
    MergeSort(list, scratch, middle, last, precedes);
    std::size_t left = first;
    std::size_t right = middle;
    std::size_t out = first;
    // Both bounds are tested before the predicate reads either element. For scene keys 3 | 1, 2
    // the right half supplies 1 and 2, then the loop below appends 3.
    while (left < middle && right < last)
        scratch[out++] = precedes(list[right], list[left]) ? list[right++] : list[left++];
    while (left < middle)
        scratch[out++] = list[left++];
    while (right < last)
        scratch[out++] = list[right++];
    // The caller's merge reads its halves from list, so the merged range must be copied back
    // before returning.
    std::copy(scratch.begin() + static_cast<std::ptrdiff_t>(first),
              scratch.begin() + static_cast<std::ptrdiff_t>(last), list.begin() + static_cast<std::ptrdiff_t>(first));
}

template <typename Precedes> void SortModels(std::vector<Model*>& list, Precedes precedes)
{
    // One buffer serves every recursion level; it needs the full list size because merges write at
    // the list's own indices.
    std::vector<Model*> scratch(list.size());
    MergeSort(list, scratch, 0, list.size(), precedes);
}

} // namespace

void SortSceneModels(std::vector<Model*>& list)
{
    SortModels(list, ScenePrecedes);
}

void SortOverlayModels(std::vector<Model*>& list)
{
    SortModels(list, OverlayPrecedes);
}

ModelManager::ModelManager() = default;

// Defined here, where Model is a complete type, because destroying the models member deletes the
// registered models.
ModelManager::~ModelManager() = default;

Model* ModelManager::CreateModel(const Model& source, Camera* camera, std::uint32_t flags)
{
    auto model = std::make_unique<Model>(source, camera, flags);
    // The unique_ptr keeps ownership until registration has succeeded, so an exception from Add
    // does not leak the model.
    models.Add(model.get());
    return model.release();
}

Model* ModelManager::CreateQuadModel(std::uint32_t flags, std::uint32_t vertexCount, std::uint32_t indexCount,
                                     const ShaderDescriptor* descriptor, Camera* camera, bool mipMapping)
{
    // The Model constructor takes these arguments in another order; flags and both counts share
    // one type, so the compiler would not notice a swap.
    auto model = std::make_unique<Model>(vertexCount, descriptor, flags, indexCount, camera, mipMapping);
    models.Add(model.get());
    return model.release();
}

// The result is not registered, so Render neither updates nor draws it; CreateModel makes the
// registered instances.
std::unique_ptr<Model> ModelManager::LoadModel(const std::string& path, std::uint32_t flags, bool mipMapping)
{
    try
    {
        return std::make_unique<Model>(path, flags, mipMapping);
    }
    catch (const FatalError&)
    {
        // Rethrown so that a fatal error reaches the caller instead of being replaced by the
        // fallback box.
        throw;
    }
    catch (const Error&)
    {
        auto box = CreateBoxModel({-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}, flags);
        box->name = path;
        return box;
    }
}

std::unique_ptr<Model> ModelManager::CreateBoxModel(const Vector3& min, const Vector3& max, std::uint32_t flags)
{
    return std::make_unique<Model>(min, max, flags);
}

void ModelManager::Render()
{
    // Reset before the early return, so a frame without a ready renderer reports zeros.
    totalPrimitives = 0;
    drawnPrimitives = 0;
    visibleModels = 0;
    drawnModels = 0;
    RenderSystem* renderer = RenderSystem::Get();
    if (renderer == nullptr || !renderer->ready)
        return;

    const std::vector<Model*>& slots = models.GetSlots();
    sceneList.clear();
    overlayList.clear();
    sceneList.reserve(slots.size());
    overlayList.reserve(slots.size());
    for (Model* model : slots)
    {
        if (model == nullptr)
            continue;
        // Runs before the visibility test, so hidden models keep animating, and it sets the
        // drawCount and depth used below.
        model->Update(true);
        if ((model->flags & ModelVisible) == 0)
            continue;
        totalPrimitives += model->primitiveCount;
        drawnPrimitives += model->drawCount;
        ++visibleModels;
        // A culled model still counts as visible: two visible 12-triangle boxes, one culled, give
        // totals of 24 and 12 primitives, 2 visible and 1 drawn.
        if (model->drawCount == 0)
            continue;
        // The scene flag alone decides the group; a model with neither group flag lands in the
        // overlay list.
        ++drawnModels;
        ((model->flags & ModelSceneGroup) != 0 ? sceneList : overlayList).push_back(model);
    }
    if (!drawing)
        return;
    SortOverlayModels(overlayList);
    SortSceneModels(sceneList);

    renderer->BeginScene();
    for (Model* model : sceneList)
        model->Render(*renderer);
    for (Model* model : overlayList)
        model->Render(*renderer);
    renderer->EndScene();
}

} // namespace Nerovane
