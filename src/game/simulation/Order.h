/// @file
/// What one customer ordered: food names in the order the balloon shows them.
/// The order manager owns every order of the day; customers borrow theirs.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Pastrino
{

class Order
{
public:
    Order() = default;
    explicit Order(std::vector<std::string> names) : items(std::move(names)) {}
    virtual ~Order() = default;

    std::vector<std::string> items;
};

} // namespace Pastrino
