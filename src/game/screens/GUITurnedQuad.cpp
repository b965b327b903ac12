/// @file
/// Turned quads.
#include "game/screens/GUITurnedQuad.h"

#include "core/Matrix4.h"
#include "gui/GUIModel.h"
#include "gui/GUIWindow.h"
#include "tools/GUIToScene.h"

#include <array>
#include <cmath>
#include <initializer_list>

namespace Pastrino
{

namespace
{

using Point = std::array<float, 2>;

// The offset sits in the last column, so these matrices act on column vectors and the rightmost
// factor of a product works first.
Nerovane::Matrix4 Translation(float x, float y, float z)
{
    Nerovane::Matrix4 matrix = Nerovane::Matrix4::Identity();
    matrix.At(0, 3) = x;
    matrix.At(1, 3) = y;
    matrix.At(2, 3) = z;
    return matrix;
}

Nerovane::Matrix4 Scaling(float x, float y)
{
    Nerovane::Matrix4 matrix = Nerovane::Matrix4::Identity();
    matrix.At(0, 0) = x;
    matrix.At(1, 1) = y;
    return matrix;
}

/// About the screen's normal, counter-clockwise in GUI units (y up).
Nerovane::Matrix4 RotationAboutNormal(float angle)
{
    Nerovane::Matrix4 matrix = Nerovane::Matrix4::Identity();
    matrix.At(0, 0) = std::cos(angle);
    matrix.At(0, 1) = -std::sin(angle);
    matrix.At(1, 0) = std::sin(angle);
    matrix.At(1, 1) = std::cos(angle);
    return matrix;
}

/// The product of the matrices, the first applied last.
Nerovane::Matrix4 Chain(std::initializer_list<Nerovane::Matrix4> matrices)
{
    Nerovane::Matrix4 product = Nerovane::Matrix4::Identity();
    for (const Nerovane::Matrix4& matrix : matrices)
        Nerovane::Matrix4::Multiply(product, matrix, product);
    return product;
}

/// The centre of the model's box with only its base matrix applied.
Point BaseCentre(Nerovane::GUIModel& model)
{
    // This overwrites the model's world matrix and bounds, so the caller has to set both again
    // afterwards.
    model.SetWorld(model.GetBase());
    model.ComputeBounds();
    const Nerovane::GUIBounds bounds = model.GetBounds();
    return {(bounds.minX + bounds.maxX) * 0.5f, (bounds.minY + bounds.maxY) * 0.5f};
}

} // namespace

// The chain reads from right to left: base, centre to the origin, turn, centre back, size, screen
// place. With a centre of (0.5, 0.5), a quarter turn and a size of 100 x 100, the point (1, 0.5)
// goes to (0.5, 0), (0, 0.5), (0.5, 1) and then (50, 100) before the final move.
void PlaceTurnedQuad(const Nerovane::GUIWindow& window, float angle)
{
    Nerovane::GUIModel* quad = window.GetQuad();
    if (quad == nullptr)
        return;
    Nerovane::GUIModel& model = *quad;
    // Taken from the base alone on each call, so the previous turn never builds up in the next
    // one.
    const Point centre = BaseCentre(model);
    const auto [x, y] = window.GetScreenPosition();
    const Nerovane::Vector3 at = GameTools::GUIToScene(x, y);
    model.SetWorld(Chain({Translation(at.x, at.y, at.z), Scaling(window.size[0], window.size[1]),
                          Translation(centre[0], centre[1], 0.0f), RotationAboutNormal(angle),
                          Translation(-centre[0], -centre[1], 0.0f), model.GetBase()}));
    // The bounds still describe the base placement measured by `BaseCentre`, so they are computed
    // again for the final matrix.
    model.ComputeBounds();
}

} // namespace Pastrino
