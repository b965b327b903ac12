/// @file
/// A camera: its view volume (perspective or orthographic), the engine and
/// device projection matrices, the view matrix, its axes and frustum, and two
/// extra matrices its owner may have the model draw apply. Engine camera
/// matrices map points as rows (translation in the last row).
#pragma once

#include "core/Matrix4.h"
#include "core/Vector.h"
#include "render/Frustum.h"

namespace Nerovane
{

struct ViewBounds
{
    float top = 1.0f;
    float bottom = -1.0f;
    float left = -1.0f;
    float right = 1.0f;
};

class Camera
{
public:
    explicit Camera(bool orthographic);
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;
    virtual ~Camera() = default;

    /// Recomputes bounds (letterbox-adjusted for a full-screen window with bars), the engine matrices, the
    /// view, the axes and the frustum, then the device matrices from the fresh adjusted bounds.
    virtual void UpdateProjection(float aspect);
    /// Sends the device projection and, when it differs from the renderer's cached one, the view.
    virtual void Apply();
    /// The same with the depth-biased projection.
    virtual void ApplyZBiased();

    bool orthographic = false;
    float nearPlane = 1.0f;
    float farPlane = 1000.0f;
    /// Radians.
    float fieldOfView = 1.5707964f;
    float orthoWidth = 1.0f;
    float orthoHeight = 1.0f;
    /// Quaternion x, y, z, w.
    Vector4 orientation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector3 position;
    Matrix4 projection = Matrix4::Identity();
    /// The projection with the far plane one unit further.
    Matrix4 projectionZBiased = Matrix4::Identity();
    Matrix4 view = Matrix4::Identity();
    ViewBounds bounds;
    ViewBounds adjustedBounds;
    Vector3 rightAxis{1.0f, 0.0f, 0.0f};
    Vector3 upAxis{0.0f, 1.0f, 0.0f};
    Vector3 forwardAxis{0.0f, 0.0f, 1.0f};
    Frustum frustum;
    /// When set the model draw uses extraLeft x world x extraRight.
    bool extraTransform = false;
    Matrix4 extraRight = Matrix4::Identity();
    Matrix4 extraLeft = Matrix4::Identity();
    Matrix4 deviceProjection = Matrix4::Identity();
    Matrix4 deviceProjectionZBiased = Matrix4::Identity();

protected:
    /// The view, when forced or when it differs from the renderer's cached one.
    void SendView() const;

private:
    void UpdateBounds();
    void UpdateEngineMatrices();
    void UpdateView();
    void UpdateDeviceMatrices();
    void Send(const Matrix4& deviceMatrix) const;
};

} // namespace Nerovane
