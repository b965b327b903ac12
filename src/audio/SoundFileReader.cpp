/*
 * Gives the concrete readers their shared start, an opened file under the data folder and a common
 * failure text, and chooses which reader a sound name gets. An empty name or an unknown extension
 * leads to a reader of pure silence, so in those cases the caller still receives something it can
 * play.
 */
#include "audio/SoundFileReader.h"

#include "audio/SoundFileReaderOGG.h"
#include "audio/SoundFileReaderWAV.h"

#include "core/FileBinary.h"
#include "core/FileManager.h"
#include "core/FilePaths.h"
#include "core/MessageManager.h"
#include "core/StringUtils.h"

#include <algorithm>
#include <cstring>

namespace Nerovane
{

SoundFileReader::SoundFileReader() = default;

SoundFileReader::SoundFileReader(const std::string& fileName) : name(fileName), path(AddDataFolder(fileName))
{
    file = FileManager::Get()->OpenFile(path, false);
}

SoundFileReader::~SoundFileReader() = default;

std::string SoundFileReader::FailureText(const std::string& reason) const
{
    return "Failed to load \"" + path + "\" sound file - " + reason;
}

SoundFileReaderEMP::SoundFileReaderEMP()
{
    dataSize = 8;
    bitsPerSample = 8;
    channels = 1;
    sampleRate = 22050;
}

void SoundFileReaderEMP::Read(void* destination, std::uint32_t count, std::uint32_t& got, bool& end)
{
    // Position grows only by what was written, so the subtraction cannot go below zero: reads of 5
    // bytes give 5, then 3 with the end set, then 0.
    got = std::min(count, dataSize - position);
    // Unsigned 8-bit samples rest at 0x80, so zeros here would not be silence.
    if (got > 0)
        std::memset(destination, 0x80, got);
    position += got;
    end = count == 0 || position == dataSize;
}

std::unique_ptr<SoundFileReader> CreateSoundFileReader(const std::string& name)
{
    if (name.empty())
        return std::make_unique<SoundFileReaderEMP>();
    const std::string extension = ToLower(GetFileExtension(name));
    if (extension == "wav")
        return std::make_unique<SoundFileReaderWAV>(name);
    if (extension == "ogg")
        return std::make_unique<SoundFileReaderOGG>(name);
    if (MessageManager* log = MessageManager::Get())
        log->LogError("Failed to load \"" + name + "\" sound file - unknown type");
    return std::make_unique<SoundFileReaderEMP>();
}

} // namespace Nerovane
