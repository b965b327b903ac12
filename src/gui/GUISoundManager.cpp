/// @file
/// GUI sound names over the sound manager's deferred commands.
#include "gui/GUISoundManager.h"

#include "audio/SoundManager.h"

namespace Nerovane
{

GUISoundManager::~GUISoundManager()
{
    SoundManager* const sounds = SoundManager::Get();
    if (sounds == nullptr)
        return;
    for (const auto& entry : entries)
        sounds->DestroySound(entry->sound);
}

Sound* GUISoundManager::AddSound(const std::string& name, const std::string& fileName, bool resident)
{
    SoundManager* const sounds = SoundManager::Get();
    if (sounds == nullptr)
        return nullptr;
    // The sound first: an entry without a sound would be queued and played later.
    Sound* const sound = sounds->CreateSound(fileName, resident);
    auto entry = std::make_unique<GUISoundEntry>();
    entry->name = name;
    entry->sound = sound;
    entries.push_back(std::move(entry));
    return sound;
}

bool GUISoundManager::Play(const std::string& name)
{
    SoundManager* const sounds = SoundManager::Get();
    if (sounds == nullptr)
        return false;
    GUISoundEntry* chosen = nullptr;
    for (const auto& entry : entries)
        if (entry->name == name && (chosen == nullptr || entry->playCount < chosen->playCount))
            chosen = entry.get();
    if (chosen == nullptr)
        return false;
    sounds->QueueCommand(SoundCommandKind::Play, chosen->sound);
    ++chosen->playCount;
    return true;
}

} // namespace Nerovane
