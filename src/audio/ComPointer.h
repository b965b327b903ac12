/// @file
/// Ownership of one COM reference: released once, when reset or destroyed.
#pragma once

#include <memory>

namespace Nerovane
{

struct ComRelease
{
    template <typename T> void operator()(T* object) const { object->Release(); }
};

template <typename T> using ComPointer = std::unique_ptr<T, ComRelease>;

} // namespace Nerovane
