/// @file
/// Foods over a headless engine on a fake clock of 1/32 s frames (exact in
/// float) and the fixture café with a small menu of its own: ingredients x, y,
/// z and w (which no recipe takes) of costs 1, 10, 100 and 1000, and the
/// foods each test adds.
#pragma once

#include "HeadlessEngine.h"
#include "game/simulation/Food.h"
#include "game/simulation/GameData.h"
#include "support/CafeFixture.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace SimulationTest
{

class FoodFixture : public ::testing::Test
{
protected:
    static constexpr float kFrame = 1.0f / 32.0f;

    /// The fixture café with the ingredients x, y, z and w, and the foods (in that order, before the base
    /// ones).
    static TestSupport::CafeFixture Cafe(const std::vector<std::string>& foods)
    {
        TestSupport::CafeFixture cafe;
        cafe.AddIngredient("x", 1, 60.0f, 20.0f, {200, 60, 60})
            .AddIngredient("y", 10, 60.0f, 20.0f, {230, 210, 160})
            .AddIngredient("z", 100, 40.0f, 30.0f, {60, 60, 200})
            .AddIngredient("w", 1000, 20.0f, 20.0f, {200, 200, 60});
        for (const std::string& food : foods)
            cafe.AddFood(food);
        return cafe;
    }

    /// Writes the café (then `alsoWrite` below the same data folder) and loads its tables at once (the
    /// previous ones freed first); then one frame, so that the next frame's step is 1/32 s.
    const Pastrino::GameData& Load(const TestSupport::CafeFixture& cafe,
                                   const std::function<void(const std::filesystem::path&)>& alsoWrite = {})
    {
        tables.reset();
        cafe.Write(headless.base.Path() / "data");
        if (alsoWrite)
            alsoWrite(headless.base.Path() / "data");
        tables = std::make_unique<Pastrino::GameData>("en");
        for (const std::string& list : TestSupport::CafeFixture::ResourceLists())
            tables->LoadResourceFile(list, true);
        tables->Load(Pastrino::GameData::kAllAtOnce);
        headless.Frame();
        return *tables;
    }

    /// A food placed at `position` in a top-level window, as an owner makes it.
    std::unique_ptr<Pastrino::Food> MakeFood(std::pair<float, float> position = {0.0f, 0.0f})
    {
        auto food = std::make_unique<Pastrino::Food>(*tables, nullptr);
        food->GetWindow()->position[0] = position.first;
        food->GetWindow()->position[1] = position.second;
        return food;
    }

    /// One frame as the game runs it: the input pass, the owner's update, then drawing; its picture at half
    /// size.
    TestSupport::RgbImage Frame(Pastrino::Food& food)
    {
        headless.engine.Update();
        food.Update();
        headless.engine.EndFrame();
        return TestSupport::LastFrameImage(headless.session, 2);
    }


    HeadlessEngine headless{Testing::ThirtyTwoFrames()};
    /// Published after the engine's own log, so it receives every line.
    TestSupport::CapturedLog log;
    std::unique_ptr<Pastrino::GameData> tables;
};

} // namespace SimulationTest
