/// @file
/// The camera service.
#include "render/CameraManager.h"

#include "core/Window.h"
#include "render/Camera.h"
#include "render/RenderSystem.h"

#include <algorithm>

namespace Nerovane
{

CameraManager::CameraManager()
{
    currentCamera = CreateCamera(false);
}

CameraManager::~CameraManager()
{
    // This takes the default camera's slot out of activeCameras, so the loop below meets only the
    // others. The loop leaves the list itself unchanged, which keeps its iteration valid.
    DestroyCamera(currentCamera);
    for (const std::uint32_t slot : activeCameras)
        slots[slot].reset();
}

Camera* CameraManager::CreateCamera(bool orthographic)
{
    std::uint32_t slot = static_cast<std::uint32_t>(slots.size());
    if (freeSlots.empty())
        slots.emplace_back();
    else
    {
        // After slots 2 and 5 are freed in that order, the next camera gets 5.
        slot = freeSlots.back();
        freeSlots.pop_back();
    }
    activeCameras.push_back(slot);
    RenderSystem* renderer = RenderSystem::Get();
    slots[slot] = renderer != nullptr ? renderer->CreateCamera(orthographic) : std::make_unique<Camera>(orthographic);
    // The camera lives on the heap, so this pointer survives growth of the slot vector and holds
    // until DestroyCamera.
    return slots[slot].get();
}

void CameraManager::DestroyCamera(Camera* camera)
{
    if (camera == nullptr)
        return;
    const auto active = std::find_if(activeCameras.begin(), activeCameras.end(),
                                     [&](std::uint32_t slot) { return slots[slot].get() == camera; });
    if (active == activeCameras.end())
        return;
    // Copied first, because erasing invalidates the iterator.
    const std::uint32_t slot = *active;
    activeCameras.erase(active);
    slots[slot].reset();
    freeSlots.push_back(slot);
    if (currentCamera == camera)
        currentCamera = nullptr;
    // A later camera could be allocated at the same address and pass for the one already applied.
    if (lastAppliedCamera == camera)
        lastAppliedCamera = nullptr;
}

void CameraManager::Update()
{
    const Window* window = Window::Get();
    if (window == nullptr)
    {
        // Without a window the last viewport size is kept.
        Update(viewportWidth, viewportHeight);
        return;
    }
    // A negative size would turn into a huge unsigned one.
    Update(static_cast<std::uint32_t>(std::max(window->width, 0)),
           static_cast<std::uint32_t>(std::max(window->height, 0)));
}

void CameraManager::Update(std::uint32_t width, std::uint32_t height)
{
    viewportX = 0;
    viewportY = 0;
    viewportWidth = width;
    viewportHeight = height;
    // A zero height would divide by zero, so the aspect falls back to 1.
    const float aspect = height != 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    for (const std::uint32_t slot : activeCameras)
        slots[slot]->UpdateProjection(aspect);
    // The projections are new, so even the camera applied last has to be sent again.
    lastAppliedCamera = nullptr;
}

} // namespace Nerovane
