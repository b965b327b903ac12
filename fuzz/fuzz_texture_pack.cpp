// Texture packs: the input is read as a pack file through the versioned file
// reader and the pack's table reader, without the material a pack also loads.
// Also read as a plain versioned file of another version, so the header checks
// alone meet every input.
#include "FuzzGameFolder.h"
#include "FuzzTarget.h"

#include "core/Error.h"
#include "formats/TexturePackWriter.h"
#include "formats/VersionedFileWriter.h"
#include "tools/TexturePack.h"
#include "tools/VersionedFile.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzGameFolder folder("texture_pack", "ui.tpf");
    folder.Write(data, size);
    try
    {
        GameTools::TexturePack::ReadTable("ui.tpf");
    }
    catch (const Nerovane::Error&)
    {
        // The reader's answer to bad data.
    }
    try
    {
        GameTools::VersionedFile file("GFTPF", 100);
        file.Open(GameTools::VersionedFile::Reading, "data\\ui.tpf");
        file.Close();
    }
    catch (const Nerovane::Error&)
    {
    }
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    using Formats::TexturePackTextureRecord;
    const std::vector<TexturePackTextureRecord> textures = {
        {"ui/buttons/play", {{0, {{0, 0}, {0.5f, 0.25f}, {0, 0}}}, {1, {{0.5f, 0}, {1, 0.25f}, {2, -2}}}}},
        {"ui/empty", {}},
        {std::string("zero\0inside", 11), {{7, {{1, 1}, {1, 1}, {1, 1}}}}},
    };
    std::vector<FuzzInput> seeds = {
        Formats::WriteTexturePack(textures),
        Formats::WriteTexturePack({{"single", {{0, {{0, 0}, {1, 1}, {0, 0}}}}}}),
        Formats::WriteTexturePack({}),
        Formats::WriteTexturePack({{"twice", {}}, {"twice", {}}}),
        Formats::WriteVersionedFile({"GFTPF", 100, {1, 2, 3}}),
    };
    return seeds;
}
