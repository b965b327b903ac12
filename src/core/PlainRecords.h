/// @file
/// Release of vectors of plain records: records without a destructor of their
/// own, allocated one by one with new.
#pragma once

#include <type_traits>
#include <vector>

namespace GameTools
{

/// Frees every element in order (a null element is ignored), runs no
/// destructor, then empties the vector (its capacity stays). Records with a
/// destructor of their own are refused at compile time: freeing them here
/// would silently skip it.
template <typename T>
requires std::is_trivially_destructible_v<T>
void DeleteAll(std::vector<T*>& records)
{
    for (T* record : records)
        delete record;
    records.clear();
}

} // namespace GameTools
