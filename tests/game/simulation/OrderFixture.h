/// @file
/// Order managers over the fixture café with a menu of six groups (their
/// foods in registration order below) and a current profile whose tutorial
/// flags each test sets; customer kinds are made in the tests.
#pragma once

#include "FoodFixture.h"
#include "framework/Tutorial.h"
#include "game/simulation/GameRecords.h"
#include "game/simulation/OrderManager.h"
#include "game/simulation/Profile.h"
#include "game/simulation/ProfileManager.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace SimulationTest
{

class OrderFixture : public FoodFixture
{
public:
    /// Groups 0 to 5 with their foods, as a day registers them.
    static std::vector<std::pair<std::string, std::vector<std::string>>> Menu()
    {
        return {{"cake", {"cake_07", "cake_13", "cake_with_cream_02", "sponge_cake"}},
                {"coffee", {"coffee_black", "coffee_latte"}},
                {"soda", {"soda_cola", "soda_lime"}},
                {"icecream", {"ice_mint", "ice_vanilla", "ice_with_cream_berry"}},
                {"cookie", {"cookie_plain", "cookie_with_cream_choc"}},
                {"candy", {"candy_floss"}}};
    }

    /// Kind item groups: (group, must order).
    static Pastrino::CustomerRecord Kind(const std::vector<std::pair<std::string, bool>>& items)
    {
        Pastrino::CustomerRecord kind;
        kind.name = "fixture";
        for (const auto& [group, must] : items)
        {
            kind.itemGroups.push_back(group);
            kind.mustOrder.push_back(must);
        }
        return kind;
    }

protected:
    OrderFixture()
    {
        profiles.SetCurrent(&profile);
        // A day sets bit 0 on every frame.
        SetFlags(1);
    }

    /// The café with every food of the menu (the base ones stay as they are) and `places` balloon places;
    /// `extra` elements are added as they are.
    void LoadMenu(std::uint32_t places = 4, const std::vector<std::string>& extra = {})
    {
        TestSupport::CafeFixture cafe = Cafe({});
        for (const auto& [group, foods] : Menu())
            for (const std::string& food : foods)
                if (food != "cake_07" && food != "sponge_cake" && food != "coffee_black")
                    cafe.AddFood("<" + food + " group=\"" + group + "\" cost=\"5\"><cup/></" + food + ">");
        for (const std::string& element : extra)
            cafe.AddFood(element);
        cafe.balloonPlaces.clear();
        for (std::uint32_t place = 0; place < places; ++place)
            cafe.balloonPlaces.push_back(place);
        Load(cafe);
    }

    /// A manager made now (its one draw taken) with the foods of `groups` registered in menu order.
    std::unique_ptr<Pastrino::OrderManager> Manager(const std::vector<std::string>& groups,
                                                    std::uint32_t daysPlayed = 1)
    {
        auto manager = std::make_unique<Pastrino::OrderManager>(*tables, tutorial, daysPlayed);
        for (const auto& [group, foods] : Menu())
            if (std::find(groups.begin(), groups.end(), group) != groups.end())
                for (const std::string& food : foods)
                    manager->AddFood(food);
        return manager;
    }

    void SetFlags(std::uint32_t flags) { profile.SetTutorialFlags(static_cast<std::int32_t>(flags)); }

    /// The generator's seed after `draws` more steps from `seed`.
    static std::uint32_t SeedAfter(std::uint32_t seed, std::uint32_t draws)
    {
        for (std::uint32_t i = 0; i < draws; ++i)
            seed = seed * 1664525u + 1013904223u;
        return seed;
    }

    static bool IsCream(const std::string& name) { return name.find("_with_cream_") != std::string::npos; }

    Pastrino::Profile profile{L"Ada", headless.base.DrivePath() + "\\saves"};
    Pastrino::ProfileManager profiles{headless.base.DrivePath() + "\\saves", nullptr};
    GameFramework::Tutorial tutorial{profiles};
};

} // namespace SimulationTest
