/// @file
/// The engine-wide camera service: owns every camera in reusable slots (the
/// most recently freed first), keeps the default perspective camera that
/// models made without a camera use, refreshes the projections each frame and
/// remembers the camera last applied, so consecutive models with the same
/// camera do not send it again.
#pragma once

#include "core/GlobalPointerHolder.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Nerovane
{

class Camera;

class CameraManager : public GlobalPointerHolder<CameraManager>
{
public:
    /// Makes the default perspective camera.
    CameraManager();
    CameraManager(const CameraManager&) = delete;
    CameraManager& operator=(const CameraManager&) = delete;
    /// The default camera first, then every other camera still registered.
    virtual ~CameraManager();

    /// A camera made by the renderer (a plain camera without one).
    Camera* CreateCamera(bool orthographic);
    /// Null or a camera the manager does not hold: nothing.
    void DestroyCamera(Camera* camera);
    /// Per frame: the viewport from the main window, every projection, and no camera applied yet.
    void Update();
    /// The viewport as the main window gives it.
    void Update(std::uint32_t width, std::uint32_t height);

    std::uint32_t viewportX = 0;
    std::uint32_t viewportY = 0;
    std::uint32_t viewportWidth = 0;
    std::uint32_t viewportHeight = 0;
    /// Used last in, first out.
    std::vector<std::uint32_t> freeSlots;
    /// Slot indices in creation order.
    std::vector<std::uint32_t> activeCameras;
    std::vector<std::unique_ptr<Camera>> slots;
    Camera* currentCamera = nullptr;
    const Camera* lastAppliedCamera = nullptr;
    bool lastAppliedBias = false;
};

} // namespace Nerovane
