/// @file
/// Camera view volumes and matrices.
#include "render/Camera.h"

#include "core/Window.h"
#include "render/RenderMath.h"
#include "render/RenderSystem.h"
#include "render/Skeleton.h"

#include <cmath>

namespace Nerovane
{

namespace
{

// The reference shape: bounds are first computed for 4:3 and then extended for the bars.
constexpr float kFourThirds = 1.3333334f;

enum class Bars
{
    None,
    Sides,
    TopAndBottom,
};

/// Bars show only in full screen on a desktop of another shape; their size follows the desktop's aspect.
Bars WindowBars(float& aspect)
{
    // The aspect is left alone unless the window is full screen, so the caller must pass in a
    // usable default.
    const Window* window = Window::Get();
    if (window == nullptr || !window->fullScreen)
        return Bars::None;
    aspect = window->desktopAspect;
    if (window->wideDesktop)
        return Bars::Sides;
    if (window->narrowDesktop)
        return Bars::TopAndBottom;
    return Bars::None;
}

Matrix4 Zero()
{
    return Matrix4{};
}

} // namespace

Camera::Camera(bool orthographic_) : orthographic(orthographic_)
{
}

// The parameter is ignored; the shape comes from the ortho size or 4:3 and from the desktop.
// UpdateBounds runs first because the projections read its results, and the frustum needs both the
// new view and the new projection.
void Camera::UpdateProjection(float /*aspect*/)
{
    UpdateBounds();
    UpdateEngineMatrices();
    UpdateView();
    frustum.BuildFrustum(view, projection);
    // From the bounds just computed, so the device draws the volume the frustum culls with.
    UpdateDeviceMatrices();
}

void Camera::UpdateBounds()
{
    float aspect = kFourThirds;
    const Bars bars = WindowBars(aspect);
    if (orthographic)
    {
        // In the order top, bottom, left, right: the orthographic volume has its origin in the
        // lower left corner, with y growing upwards.
        bounds = {orthoHeight, 0.0f, 0.0f, orthoWidth};
        adjustedBounds = bounds;
        if (bars == Bars::Sides)
        {
            // Half of the extra width goes to each side. With a width of 800 on a 16:9 desktop the
            // ratio is 1.333, so d is about 133 and the volume runs from -133 to 933.
            const float d = (aspect / kFourThirds - 1.0f) * orthoWidth * 0.5f;
            adjustedBounds.left = -d;
            adjustedBounds.right = orthoWidth + d;
        }
        else if (bars == Bars::TopAndBottom)
        {
            const float d = (1.0f - aspect / kFourThirds) * orthoHeight * 0.5f;
            adjustedBounds.top = orthoHeight + d;
            adjustedBounds.bottom = -d;
        }
        return;
    }
    // The vertical half angle is a third of fieldOfView. The default 90 degrees gives 30, so at a
    // near plane of 1 h is about 0.577 and the half width about 0.770.
    const float h = nearPlane * std::tan(fieldOfView * kFourThirds * 0.25f);
    bounds = {h, -h, -h * kFourThirds, h * kFourThirds};
    adjustedBounds = bounds;
    if (bars == Bars::Sides)
    {
        // The edges lie symmetrically around zero, so scaling both widens the view without
        // shifting it: on 16:9, 0.770 grows to about 1.026.
        adjustedBounds.left *= aspect / kFourThirds;
        adjustedBounds.right *= aspect / kFourThirds;
    }
    else if (bars == Bars::TopAndBottom)
    {
        adjustedBounds.top *= kFourThirds / aspect;
        adjustedBounds.bottom *= kFourThirds / aspect;
    }
}

// Both branches map depth to -1 at z = -n and to 1 at z = -f. They describe the unadjusted volume;
// the extension for bars enters only the device matrices.
void Camera::UpdateEngineMatrices()
{
    const float n = nearPlane;
    const float f = farPlane;
    const ViewBounds& b = bounds;
    projection = Zero();
    if (orthographic)
    {
        // With the -1 in m[12] this maps x from 0..orthoWidth to -1..1: at a width of 800, x = 400
        // lands on 0.
        projection.m[0] = 2.0f / orthoWidth;
        projection.m[5] = 2.0f / orthoHeight;
        projection.m[10] = -2.0f / (f - n);
        projection.m[12] = -1.0f;
        projection.m[13] = -1.0f;
        projection.m[14] = -(f + n) / (f - n);
        projection.m[15] = 1.0f;
        projectionZBiased = projection;
        // Only the depth terms change. A further far plane gives the same point a slightly smaller
        // depth, so biased geometry wins over unbiased geometry at the same place.
        projectionZBiased.m[10] = -2.0f / (f + 1.0f - n);
        projectionZBiased.m[14] = -(f + 1.0f + n) / (f + 1.0f - n);
        return;
    }
    projection.m[0] = 2.0f * n / (b.right - b.left);
    projection.m[5] = 2.0f * n / (b.top - b.bottom);
    projection.m[8] = (b.left + b.right) / (b.right - b.left);
    projection.m[9] = (b.top + b.bottom) / (b.top - b.bottom);
    projection.m[10] = -(f + n) / (f - n);
    projection.m[11] = -1.0f;
    projection.m[14] = -2.0f * f * n / (f - n);
    projectionZBiased = projection;
    projectionZBiased.m[10] = -(f + 1.0f + n) / (f + 1.0f - n);
    projectionZBiased.m[14] = -2.0f * (f + 1.0f) * n / (f + 1.0f - n);
}

void Camera::UpdateView()
{
    Matrix4 placement = RotationMatrix(orientation);
    TransposeInPlace(placement);
    Matrix4 translation = Matrix4::Identity();
    // The translation sits in the last column while the product is formed; the closing transpose
    // moves it to the last row, where camera matrices keep it.
    translation.At(0, 3) = -position.x;
    translation.At(1, 3) = -position.y;
    translation.At(2, 3) = -position.z;
    view = MatrixProduct(placement, translation);
    TransposeInPlace(view);
    // Points are rows, so each view coordinate is a dot product with a column; the columns are
    // therefore the camera's axes in world space.
    rightAxis = {view.m[0], view.m[4], view.m[8]};
    upAxis = {view.m[1], view.m[5], view.m[9]};
    forwardAxis = {view.m[2], view.m[6], view.m[10]};
    forwardAxis.SetLength(1.0f);
}

void Camera::UpdateDeviceMatrices()
{
    const float n = nearPlane;
    const ViewBounds& b = adjustedBounds;
    // The far plane is the only parameter, so the plain and biased matrices cannot differ in
    // anything else. Depth runs from 0 to 1 here: between z = n and z = f in perspective, between
    // z = -n and z = -f in orthographic.
    const auto build = [&](float f) {
        Matrix4 m = Zero();
        if (orthographic)
        {
            m.At(0, 0) = 2.0f / (b.right - b.left);
            m.At(1, 1) = 2.0f / (b.top - b.bottom);
            m.At(2, 2) = 1.0f / (n - f);
            // Recentres the volume: 0..800 gives -1, and -133..933 with side bars gives -0.75.
            m.At(3, 0) = -(b.right + b.left) / (b.right - b.left);
            m.At(3, 1) = -(b.bottom + b.top) / (b.top - b.bottom);
            m.At(3, 2) = n / (n - f);
            m.At(3, 3) = 1.0f;
            return m;
        }
        m.At(0, 0) = 2.0f * n / (b.right - b.left);
        m.At(1, 1) = 2.0f * n / (b.top - b.bottom);
        m.At(2, 0) = (b.right + b.left) / (b.left - b.right);
        m.At(2, 1) = (b.bottom + b.top) / (b.bottom - b.top);
        m.At(2, 2) = f / (f - n);
        m.At(2, 3) = 1.0f;
        m.At(3, 2) = f * n / (n - f);
        return m;
    };
    deviceProjection = build(farPlane);
    deviceProjectionZBiased = build(farPlane + 1.0f);
}

void Camera::Send(const Matrix4& deviceMatrix) const
{
    RenderSystem* renderer = RenderSystem::Get();
    if (renderer == nullptr)
        return;
    renderer->projectionMatrix = deviceMatrix;
    renderer->UpdateProjectionMatrix();
    SendView();
}

void Camera::SendView() const
{
    RenderSystem* renderer = RenderSystem::Get();
    // The force flag bypasses the comparison, so the view is sent even when the cached one
    // matches.
    if (renderer == nullptr || (!renderer->force && MatrixNearlyEqual(renderer->viewMatrix, view)))
        return;
    renderer->viewMatrix = view;
    renderer->UpdateViewMatrix();
}

// Uses the matrices of the last UpdateProjection; changed camera fields have no effect until that
// runs again.
void Camera::Apply()
{
    Send(deviceProjection);
}

void Camera::ApplyZBiased()
{
    Send(deviceProjectionZBiased);
}

} // namespace Nerovane
