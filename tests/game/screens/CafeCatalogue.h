/// @file
/// The café's machines in the shop's catalogue order, as the built data holds them, then two names it does not
/// hold; for hub tests that give a profile its first machines.
#pragma once

namespace TestSupport
{

constexpr const char* kCatalogueMachines[] = {"coffee",
                                              "soda",
                                              "ice_cream_vanilla",
                                              "cream",
                                              "popcorn",
                                              "ice_cream_chocolate",
                                              "candyfloss",
                                              "coffee_2",
                                              "soda_2",
                                              "cream_2",
                                              "popcorn_2",
                                              "ice_cream_vanilla_2",
                                              "candyfloss_2",
                                              "ice_cream_chocolate_2",
                                              "coffee_3",
                                              "extra_1",
                                              "extra_2"};

} // namespace TestSupport
