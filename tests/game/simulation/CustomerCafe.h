/// @file
/// The fixture café with its customers' resources (walk, balloon, smile, bar,
/// particles, fonts, texts and effects) over a headless engine on 1/32 s
/// frames, the foods x, y, z and w of the food fixture, and short patience
/// times (4 s to 8 s) so that a whole mood runs in a few hundred frames.
#pragma once

#include "FoodFixture.h"
#include "support/CustomerFixture.h"

namespace SimulationTest
{

class CustomerCafe : public FoodFixture
{
protected:
    static constexpr float kMinMoodTime = 4.0f;
    static constexpr float kMaxMoodTime = 8.0f;

    static TestSupport::CafeFixture Cafe(const std::vector<std::string>& foods)
    {
        TestSupport::CafeFixture cafe = FoodFixture::Cafe(foods);
        cafe.Replace(TestSupport::CafeFile::Customers, R"(min_mood_time="40" max_mood_time="80")",
                     R"(min_mood_time="4" max_mood_time="8")");
        TestSupport::CustomerFixture::AddTo(cafe);
        return cafe;
    }

    /// Writes the café and the customers' files and loads the tables at once (the particles' list unless
    /// left out); then one frame, so that the next frame's step is 1/32 s.
    const Pastrino::GameData& LoadCustomers(const TestSupport::CafeFixture& cafe, bool withTip = true,
                                            bool withParticles = true)
    {
        tables.reset();
        const std::filesystem::path data = headless.base.Path() / "data";
        cafe.Write(data);
        TestSupport::CustomerFixture::Write(data, cafe, withTip);
        tables = std::make_unique<Pastrino::GameData>("en");
        for (const std::string& list : TestSupport::CafeFixture::ResourceLists())
            tables->LoadResourceFile(list, true);
        if (withParticles)
            tables->LoadResourceFile(TestSupport::CustomerFixture::kResourceList, true);
        tables->Load(Pastrino::GameData::kAllAtOnce);
        headless.Frame();
        return *tables;
    }
};

} // namespace SimulationTest
