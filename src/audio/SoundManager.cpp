/*
 * Keeps sounds in a table of reusable slots and carries out the play, pause and stop requests made
 * for them, either at once or from a queue that Update empties. The slots, the free indices and
 * the active list describe the same sounds and must change together: creation fills a slot and
 * lists its index, destruction empties the slot and gives the index back.
 */
#include "audio/SoundManager.h"

#include "audio/Sound.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundBufferManager.h"
#include "audio/SoundSystem.h"

#include <algorithm>
#include <utility>

namespace Nerovane
{

SoundManager::SoundManager() : bufferManager(std::make_unique<SoundBufferManager>())
{
    SoundSystem::Get()->bufferManager = bufferManager.get();
}

SoundManager::~SoundManager()
{
    commands.clear();
    freeIndices.clear();
    // Sounds are deleted while the buffer manager still exists and the sound system can still
    // reach it.
    for (const std::uint32_t index : activeIndices)
        slots[index].reset();
    slots.clear();
    activeIndices.clear();
    // The system may already be gone or hold another manager's pointer, so only this manager's own
    // pointer is cleared.
    if (SoundSystem* system = SoundSystem::Get();
        system != nullptr && system->bufferManager == bufferManager.get())
        system->bufferManager = nullptr;
    bufferManager.reset();
}

Sound* SoundManager::CreateSound(const std::string& name, bool resident)
{
    // Made before an index is taken, so a failure leaves the tables as they were.
    std::unique_ptr<Sound> sound(SoundSystem::Get()->CreateSound(name, resident));
    Sound* const made = sound.get();
    const std::uint32_t index = TakeSlotIndex(freeIndices, nextIndex);
    // An index equal to nextIndex is new and advances the counter. With slots 0 to 2 filled and 1
    // destroyed, the next sound takes 1 and nextIndex stays 3.
    if (index == nextIndex)
        ++nextIndex;
    if (index == slots.size())
        slots.push_back(std::move(sound));
    else
        slots[index] = std::move(sound);
    activeIndices.push_back(index);
    return made;
}

void SoundManager::DestroySound(Sound* sound)
{
    if (sound == nullptr)
        return;
    const auto found = std::find_if(activeIndices.begin(), activeIndices.end(),
                                    [&](std::uint32_t index) { return slots[index].get() == sound; });
    if (found == activeIndices.end())
        return;
    const std::uint32_t index = *found;
    // Commands still queued for it would touch a deleted sound in the next update.
    std::erase_if(commands, [&](const SoundCommand& command) { return command.sound == sound; });
    slots[index].reset();
    FreeSlotIndex(activeIndices, freeIndices, index);
}

bool SoundManager::Play(Sound* sound, bool immediately)
{
    if (!immediately)
    {
        QueueCommand(SoundCommandKind::Play, sound);
        return true;
    }
    if (sound == nullptr)
        return false;
    if (sound->Play())
        return true;
    // Make room by stopping one sound that would end by itself anyway; looping ones are kept.
    for (const std::uint32_t index : activeIndices)
    {
        Sound* const other = slots[index].get();
        if (other == sound || other->GetState() == SoundState::Stopped || other->GetLoop())
            continue;
        other->Stop();
        return sound->Play();
    }
    return false;
}

void SoundManager::QueueCommand(SoundCommandKind kind, Sound* sound)
{
    // Null is accepted here and dropped in Update, so RunCommand can dereference the sound without
    // a check.
    commands.push_back(SoundCommand{kind, sound});
}

void SoundManager::RunCommand(const SoundCommand& command)
{
    switch (command.kind)
    {
    case SoundCommandKind::Play:
        // Passing false would queue the command again in each update, and the sound would never
        // start.
        Play(command.sound, true);
        break;
    case SoundCommandKind::Pause:
        command.sound->Pause();
        break;
    case SoundCommandKind::Stop:
        command.sound->Stop();
        break;
    }
}

void SoundManager::Update()
{
    // The queue is emptied before the first command runs, so commands added meanwhile wait for the
    // next update and cannot disturb this loop.
    for (const SoundCommand& command : std::exchange(commands, {}))
        if (command.sound != nullptr)
            RunCommand(command);
    for (const std::uint32_t index : activeIndices)
        slots[index]->Update();
    for (const std::uint32_t index : bufferManager->GetActiveIndices())
        bufferManager->GetBufferAt(index)->Update();
}

} // namespace Nerovane
