/// @file
/// Café days over the day harness on a headless session of exact 1/32 s
/// frames; the day's café is written at test time.
#pragma once

#include "game/simulation/GameLogic.h"
#include "support/CafeDay.h"
#include "support/FrameImage.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <memory>

namespace SimulationTest
{

class CafeDayFixture : public ::testing::Test
{
protected:
    /// The harness with the settings (the previous one deleted first).
    TestSupport::CafeDay& Make(TestSupport::CafeDaySettings settings = {})
    {
        day.reset();
        day = std::make_unique<TestSupport::CafeDay>(std::move(settings));
        return *day;
    }

    /// Frames until `done` holds, at most `limit`; true when it held.
    template <typename Done>
    bool RunUntil(Done done, int limit)
    {
        for (int i = 0; i < limit; ++i)
        {
            if (done())
                return true;
            day->Frame();
        }
        return done();
    }

    /// The last frame's picture, every `step`-th pixel.
    TestSupport::RgbImage Picture(int step = 2) { return TestSupport::LastFrameImage(session, step); }

    Testing::HeadlessSession session{Testing::ThirtyTwoFrames()};
    std::unique_ptr<TestSupport::CafeDay> day;
};

} // namespace SimulationTest
