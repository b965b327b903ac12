/*
 * Checks the counting of injected failures and of CoInitialize calls.
 */
#include "platform/FailureInjection.h"
#include "platform/win32/Ole32.h"

#include <gtest/gtest.h>

using Platform::FailureInjection;

TEST(FailureInjection, CountedSkippedAndPermanentFailures)
{
    // Lets one call pass, fails the next two, then passes again.
    FailureInjection::ArmAfter("Call", 1, 2);
    EXPECT_FALSE(FailureInjection::ShouldFail("Call"));
    EXPECT_TRUE(FailureInjection::ShouldFail("Call"));
    EXPECT_TRUE(FailureInjection::ShouldFail("Call"));
    EXPECT_FALSE(FailureInjection::ShouldFail("Call"));

    FailureInjection::ArmList("A,B");
    // Without a count the failure lasts until DisarmAll.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(FailureInjection::ShouldFail("B"));
    FailureInjection::DisarmAll();
    EXPECT_FALSE(FailureInjection::ShouldFail("A"));
}

TEST(Ole32, InitialisationIsCountedAndCanFail)
{
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    CoUninitialize();
    CoUninitialize();
    FailureInjection::Arm("CoInitialize", 1);
    EXPECT_EQ(CoInitialize(nullptr), E_FAIL);
    // S_OK rather than S_FALSE shows that the failed call was not counted.
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
}
