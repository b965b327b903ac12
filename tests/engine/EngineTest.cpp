#include "engine/Engine.h"
#include "core/MessageManager.h"
#include "core/FileManager.h"
#include "core/Random.h"
#include "support/TempFolder.h"
#include "platform/Clock.h"
#include "platform/FailureInjection.h"
#include "platform/win32/Ole32.h"
#include "audio/SoundManager.h"
#include "audio/SoundBufferManager.h"
#include "audio/SoundSystem.h"

#include <gtest/gtest.h>

using Nerovane::Engine;
using Nerovane::EngineParameters;

TEST(Engine, TitleShowsVersionAsMajorAndTwoDigitMinor)
{
    const struct
    {
        std::string title;
        int version;
        const char* expected;
    } cases[] = {
        {"", 5, "Nerovane 0.67"}, // an empty title forces version 67
        {"Game", 100, "Game 1.00"},
        {"Game", 5, "Game 0.05"},
        {"Game", 1234, "Game 12.34"},
    };
    for (const auto& c : cases)
    {
        EngineParameters parameters;
        parameters.title = c.title;
        parameters.version = c.version;
        const Engine engine(parameters);
        EXPECT_EQ(engine.GetTitle(), c.expected);
    }
}

TEST(Engine, SecondEngineInOneProcessFindsNoStaleServices)
{
    {
        const Engine first{EngineParameters{}};
        EXPECT_NE(Nerovane::MessageManager::Get(), nullptr);
    }
    EXPECT_EQ(Nerovane::MessageManager::Get(), nullptr);
    const Engine second{EngineParameters{}};
    ASSERT_NE(Nerovane::MessageManager::Get(), nullptr);
    EXPECT_EQ(Nerovane::MessageManager::Get()->title, "Nerovane");
}

TEST(Engine, FailedComInitialisationIsNotUndone)
{
    Platform::FailureInjection::Arm("CoInitialize", 1);
    {
        const Engine engine{EngineParameters{}};
    }
    // The failed initialisation was not balanced by an uninitialise: the next one is again the first.
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
}

TEST(Engine, SeedsTheRandomSequenceFromTheTickCount)
{
    Platform::Clock::UseFake(16'666'667, 5'000'000'000);
    const Engine engine{EngineParameters{}};
    EXPECT_EQ(Nerovane::GetRandomSeed(), 5001u);
    Platform::Clock::UseReal();
}

TEST(Engine, CreatesTheFileManagerFromItsParameters)
{
    const TestSupport::TempFolder temp;
    temp.Write("Data/Notes.TXT", "loose");
    {
        EngineParameters parameters;
        parameters.baseFolder = temp.DrivePath();
        parameters.packRoot = "Data";
        const Engine engine(parameters);
        ASSERT_NE(Nerovane::FileManager::Get(), nullptr);
        EXPECT_EQ(Nerovane::FileManager::Get()->GetBaseFolder(), temp.DrivePath());
        EXPECT_TRUE(Nerovane::FileManager::Get()->FileExists("data\\notes.txt"));
    }
    EXPECT_EQ(Nerovane::FileManager::Get(), nullptr);
}

TEST(Engine, RunsSilentlyWhenSoundCannotStart)
{
    Platform::FailureInjection::Arm("DirectSoundCreate", 1);
    Engine engine{EngineParameters{}};
    EXPECT_EQ(Nerovane::SoundSystem::Get(), nullptr);
    EXPECT_EQ(Nerovane::SoundManager::Get(), nullptr);
    std::string log;
    for (const auto& entry : Nerovane::MessageManager::Get()->messages)
        log += entry->text;
    EXPECT_NE(log.find("Failed to create a device"), std::string::npos);
    EXPECT_NE(log.find("DirectSound system destroying:"), std::string::npos);
    engine.Update();
    engine.EndFrame();
}

TEST(Engine, CreatesTheSoundServicesAndReleasesThemFirst)
{
    {
        Engine engine{EngineParameters{}};
        ASSERT_NE(Nerovane::SoundSystem::Get(), nullptr);
        ASSERT_NE(Nerovane::SoundManager::Get(), nullptr);
        EXPECT_EQ(Nerovane::SoundSystem::Get()->bufferManager, &Nerovane::SoundManager::Get()->GetBufferManager());
        engine.Update();
        engine.EndFrame();
    }
    EXPECT_EQ(Nerovane::SoundSystem::Get(), nullptr);
    EXPECT_EQ(Nerovane::SoundManager::Get(), nullptr);
}
