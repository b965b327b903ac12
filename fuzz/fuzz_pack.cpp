// Pack directories: the input is a ".pak" file, or a file with a pack appended
// (trailer "APC"). Every entry found is read whole, from memory and from the
// stream, and the directory queries run over the index.
#include "FuzzTarget.h"

#include "core/Error.h"
#include "core/FileBinary.h"
#include "core/PackFile.h"
#include "formats/PackWriter.h"
#include "platform/PathTranslation.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{

/// The one file each input is written to (the reader opens packs by path), removed at exit.
class InputFile
{
public:
    ~InputFile() { std::remove(native.c_str()); }

    std::string Write(const std::uint8_t* data, std::size_t size) const
    {
        std::ofstream(native, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return Platform::ToDrivePath(native);
    }

private:
    const std::string native = "/tmp/nerovane-fuzz-pack-" + std::to_string(getpid()) + ".pak";
};

void ReadEveryEntry(const Nerovane::PackFile& pack)
{
    for (const std::string& name : pack.GetNames())
    {
        std::uint32_t size = 0;
        Nerovane::PackEntryLocation where;
        if (!pack.GetEntrySize(name, size) || !pack.GetEntryLocation(name, where))
            continue;
        Nerovane::FileBinary entry(name, false, 64, static_cast<std::int32_t>(size), where.memory, false,
                                   where.stream, where.offset);
        std::string bytes(size, '\0');
        entry.Read(size, bytes.data());
    }
    std::vector<std::string> listed;
    pack.ListDirectory("*.x?l", "ui", listed);
    pack.HasDirectory("ui");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const InputFile input;
    const std::string path = input.Write(data, size);
    std::int32_t baseOffset = 0;
    std::uint32_t packSize = 0;
    if (!Nerovane::FindAppendedPack(path, baseOffset, packSize))
        baseOffset = 0, packSize = 0;
    for (const std::uint32_t threshold : {0u, 1u << 20})
    {
        try
        {
            const Nerovane::PackFile pack(path, baseOffset, packSize, threshold);
            ReadEveryEntry(pack);
        }
        catch (const Nerovane::Error&)
        {
        }
    }
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    Formats::PackWriter writer;
    writer.Add("ui\\windows\\Main.xml", {'<', 'm', '/', '>'});
    writer.Add("ui/empty.xml", {});
    writer.Add("sounds\\click.wav", Formats::Bytes(40, 0x55));
    const Formats::Bytes pack = writer.Build();
    Formats::PackWriter single;
    single.Add("a", {'x'});
    return {pack, Formats::AppendPack({'E', 'X', 'E'}, pack), single.Build(), Formats::PackWriter().Build()};
}
