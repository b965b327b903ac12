/*
 * Tests the sound manager and its buffer manager on top of the recording sound system, so that the
 * order of calls can be compared as text. Creating a sound opens a real file in the game folder,
 * while playing and stopping touch only the doubles. The cases cover sharing of buffers, index
 * reuse, the retry after a refused play, queued commands and cleanup. The system must be
 * constructed before the manager and destroyed after it, because sounds and buffers still write to
 * its journal while the manager is taken down.
 */
#include "AudioFixtures.h"
#include "SoundDoubles.h"

#include "audio/SoundBufferManager.h"
#include "audio/SoundManager.h"
#include "core/Error.h"
#include "formats/WavWriter.h"

#include <gtest/gtest.h>

using namespace Nerovane;
using namespace AudioTest;

namespace
{

Bytes Wav8(std::size_t samples)
{
    Formats::WavRecord record;
    record.bitsPerSample = 8;
    // One byte per sample, so the argument is also the size of the data that gets compared with
    // the ring size.
    record.data = PatternBytes(samples);
    return Formats::WriteWav(record);
}

class SoundManagerTest : public ::testing::Test
{
protected:
    SoundManagerTest()
    {
        for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav", "sfx\\click.wav"})
            game.Put(name, Wav8(100));
    }

    SoundDouble* Create(const std::string& name, bool resident = true)
    {
        // The cast holds because the system double makes every sound as a SoundDouble.
        return static_cast<SoundDouble*>(manager.CreateSound(name, resident));
    }
    BufferDouble* BufferOf(const Sound* sound) { return static_cast<BufferDouble*>(sound->GetBuffer()); }
    std::vector<std::string> ActiveNames() const
    {
        std::vector<std::string> names;
        for (const std::uint32_t index : manager.GetActiveIndices())
            names.push_back(manager.GetSoundAt(index)->GetName());
        return names;
    }
    // Hands over the entries and leaves the journal empty, so each check sees only the calls since
    // the last one.
    Journal Take() { return std::exchange(system.journal, {}); }

    GameData game;
    // Declared before the manager, so it is destroyed after it.
    SystemDouble system;
    SoundManager manager;
};

TEST_F(SoundManagerTest, SoundsOfOneFileShareStaticData)
{
    EXPECT_EQ(system.bufferManager, &manager.GetBufferManager());
    SoundDouble* first = Create("Sfx\\Click.wav", true);
    SoundDouble* second = Create("SFX\\CLICK.WAV", false);
    EXPECT_EQ(first->GetName(), "Sfx\\Click.wav");
    EXPECT_EQ(first->GetBuffer()->name, "sfx\\click.wav");
    // "create" shows the spelling the caller used; "duplicate" shows the name stored in the first
    // buffer, which is in lower case. That stored name is what makes the two spellings meet.
    EXPECT_EQ(Take(), (Journal{"create Sfx\\Click.wav", "duplicate sfx\\click.wav"}));
    ASSERT_NE(first->GetBuffer(), second->GetBuffer());
    EXPECT_EQ(BufferOf(second)->source, first->GetBuffer());
    EXPECT_TRUE(second->GetBuffer()->resident) << "a duplicate takes its source's residence";
    ASSERT_NE(second->GetBuffer()->GetReader(), nullptr);
    // Sharing covers the sample data only; each buffer reads through a reader of its own.
    EXPECT_NE(second->GetBuffer()->GetReader(), first->GetBuffer()->GetReader());

    // Each buffer goes with its own sound.
    manager.DestroySound(first);
    EXPECT_EQ(Take(), (Journal{"destroy Sfx\\Click.wav", "release sfx\\click.wav"}));
    EXPECT_EQ(manager.GetBufferManager().GetActiveIndices().size(), 1u);
    // The duplicate must still play after the buffer it was made from is gone.
    EXPECT_TRUE(manager.Play(second, true));
}

TEST_F(SoundManagerTest, StreamsAreNeverShared)
{
    // The limit lies between these two files: one byte over the ring size streams, exactly the
    // ring size stays static and can be duplicated.
    game.Put("long.wav", Wav8(kSoundRingSize + 1));
    game.Put("edge.wav", Wav8(kSoundRingSize));
    Sound* a = Create("long.wav");
    Sound* b = Create("LONG.wav");
    Create("edge.wav");
    Create("Edge.wav");
    EXPECT_TRUE(a->GetBuffer()->streaming);
    EXPECT_FALSE(a->GetBuffer()->resident) << "streams are never resident";
    EXPECT_EQ(BufferOf(b)->source, nullptr);
    EXPECT_EQ(Take(),
              (Journal{"create long.wav", "create LONG.wav", "create edge.wav", "duplicate edge.wav"}));
}

TEST_F(SoundManagerTest, FreedIndicesAreReusedLastFirst)
{
    Sound* a = Create("a.wav");
    Create("b.wav");
    Sound* c = Create("c.wav");
    manager.DestroySound(a);
    manager.DestroySound(c);
    Create("d.wav");
    Create("e.wav");
    // The sounds take 0, 1 and 2, then 0 and 2 are freed in that order. The next one gets 2 and
    // the one after it 0. The active list keeps creation order, not numeric order.
    EXPECT_EQ(manager.GetActiveIndices(), (std::vector<std::uint32_t>{1, 2, 0}));
    EXPECT_EQ(ActiveNames(), (std::vector<std::string>{"b.wav", "d.wav", "e.wav"}));
    EXPECT_EQ(manager.GetBufferManager().GetActiveIndices(), (std::vector<std::uint32_t>{1, 2, 0}));
}

TEST_F(SoundManagerTest, RefusedPlayStopsOneEndingSoundAndRetries)
{
    SoundDouble* looping = Create("a.wav");
    SoundDouble* paused = Create("b.wav");
    SoundDouble* playing = Create("c.wav");
    SoundDouble* music = Create("d.wav");
    looping->SetLoop(true);
    looping->state = SoundState::Playing;
    paused->state = SoundState::Paused;
    playing->state = SoundState::Playing;
    Take();

    music->refusals = 1;
    EXPECT_TRUE(manager.Play(music, true));
    // The looping sound comes first but is passed over; the paused one is the first that may be
    // stopped, and only it is.
    EXPECT_EQ(Take(), (Journal{"play d.wav", "stop b.wav", "play d.wav"}));

    // One retry only; and nothing is stopped when only looping sounds play.
    music->refusals = 2;
    EXPECT_FALSE(manager.Play(music, true));
    EXPECT_EQ(Take(), (Journal{"play d.wav", "stop c.wav", "play d.wav"}));
    // Sound d is still marked Playing from the first round and does not loop, yet it must not be
    // stopped to make room for itself. With b and c stopped, no candidate remains and there is no
    // retry.
    music->refusals = 1;
    EXPECT_FALSE(manager.Play(music, true));
    EXPECT_EQ(Take(), (Journal{"play d.wav"}));
    EXPECT_EQ(looping->state, SoundState::Playing);
}

TEST_F(SoundManagerTest, QueuedCommandsRunInTheRefreshPassInOrder)
{
    game.Put("long.wav", Wav8(kSoundRingSize + 1));
    SoundDouble* a = Create("a.wav");
    SoundDouble* b = Create("b.wav");
    SoundDouble* stream = Create("long.wav");
    Take();
    // With false as second argument the play is only queued, and true means it was accepted, not
    // that anything sounds yet.
    EXPECT_TRUE(manager.Play(b, false));
    manager.QueueCommand(SoundCommandKind::Pause, a);
    manager.QueueCommand(SoundCommandKind::Stop, b);
    EXPECT_TRUE(manager.Play(a, false));
    EXPECT_TRUE(system.journal.empty());
    // The double's Play does not touch the stream state, so it is set by hand; otherwise the
    // refresh would have no playing stream to refill.
    stream->GetBuffer()->streamState = StreamState::Playing;

    manager.Update();
    // Commands run first, then every sound is updated, and streams are refilled last. The play
    // queued after the pause takes effect after it.
    EXPECT_EQ(Take(), (Journal{"play b.wav", "pause a.wav", "stop b.wav", "play a.wav", "update a.wav",
                               "update b.wav", "update long.wav", "unqueue long.wav", "queue 3"}));
    EXPECT_TRUE(manager.GetCommands().empty());
    // A second pass shows that commands run once, while updates and refills repeat.
    manager.Update();
    EXPECT_EQ(Take(),
              (Journal{"update a.wav", "update b.wav", "update long.wav", "unqueue long.wav", "queue 3"}));
}

TEST_F(SoundManagerTest, DestroyedSoundsAreNeverTouchedAgain)
{
    SoundDouble* a = Create("a.wav");
    SoundDouble* b = Create("b.wav");
    manager.Play(a, false);
    manager.Play(b, false);
    manager.QueueCommand(SoundCommandKind::Stop, a);
    // Destroying a sound must also take its queued play and stop out of the queue, or the next
    // refresh would use a dangling pointer. The command for b has to survive that.
    manager.DestroySound(a);
    manager.DestroySound(nullptr);
    // Drops the destroy and release entries, which are not the subject here.
    Take();
    manager.Update();
    EXPECT_EQ(Take(), (Journal{"play b.wav", "update b.wav"}));

    // A sound this manager did not make is left alone.
    SoundBufferManager otherBuffers;
    SoundDouble stranger(otherBuffers, "", true, system.journal);
    manager.DestroySound(&stranger);
    EXPECT_EQ(manager.GetActiveIndices(), (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(ActiveNames(), (std::vector<std::string>{"b.wav"}));
}

TEST_F(SoundManagerTest, FailedCreationLeavesNoTrace)
{
    Create("a.wav");
    game.Put("bad.wav", PatternBytes(64));
    EXPECT_THROW(manager.CreateSound("missing.wav", true), FileError);
    EXPECT_THROW(manager.CreateSound("bad.wav", true), FileError);
    // A duplicate opens its own reader, which fails once the file is gone.
    game.Remove("a.wav");
    // The upper-case name matches the buffer already loaded, so this takes the duplicating path
    // rather than a fresh load.
    EXPECT_THROW(manager.CreateSound("A.WAV", true), FileError);
    EXPECT_EQ(manager.GetActiveIndices(), (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(manager.GetBufferManager().GetActiveIndices(), (std::vector<std::uint32_t>{0}));

    // Getting index 1 shows that the three failed attempts gave their places back.
    Sound* b = Create("b.wav");
    EXPECT_EQ(manager.GetActiveIndices(), (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(manager.GetSoundAt(1), b);
    // Walks the lists once more, where a half-made entry left behind would be touched.
    manager.Update();
}

TEST(SoundManager, DestructorDropsCommandsAndReleasesEverything)
{
    GameData game;
    game.Put("a.wav", Wav8(10));
    SystemDouble system;
    {
        SoundManager manager;
        Sound* a = manager.CreateSound("a.wav", true);
        manager.CreateSound("a.wav", true);
        manager.Play(a, false);
        // Leaves only what the destructor does. The play queued above must not show up, as the
        // manager drops it unrun.
        system.journal.clear();
    }
    // Each sound goes before its own buffer, and a pair is finished before the next begins.
    EXPECT_EQ(system.journal, (Journal{"destroy a.wav", "release a.wav", "destroy a.wav", "release a.wav"}));
    // The system outlives the manager, so its pointer to the buffer manager has to be cleared.
    EXPECT_EQ(system.bufferManager, nullptr);
}

TEST(SoundSystem, ResetListener)
{
    SystemDouble system;
    // Moves the listener off the origin first, so the reset has something to undo.
    system.SetListenerPosition({1, 2, 3});
    system.ResetListener();
    EXPECT_EQ(system.listenerPosition.z, 0.0f);
    EXPECT_EQ(system.listenerFront.z, -1.0f);
    EXPECT_EQ(system.listenerTop.y, 1.0f);
    EXPECT_EQ(system.listenerFront.x + system.listenerFront.y + system.listenerTop.x + system.listenerTop.z,
              0.0f);
}

} // namespace
