// The binary-file string readers: the first byte of the input chooses the
// sequence of ShortString, ShortWString and value reads over the rest, which
// runs until a read fails.
#include "FuzzTarget.h"

#include "core/BinaryValues.h"
#include "core/Error.h"
#include "core/FileBinary.h"
#include "platform/PathTranslation.h"

#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t plan = data[0];
    Nerovane::FileBinary file("input", false, 0, static_cast<std::int32_t>(size - 1), data + 1);
    try
    {
        // A seek may step back over what was read, so the plan runs a bounded number of steps.
        for (std::size_t step = 0; step < 4 * size; ++step)
        {
            switch ((plan >> (2 * (step % 4))) & 3)
            {
            case 0: {
                std::string text;
                file.ReadString(text);
                break;
            }
            case 1: {
                std::wstring text;
                file.ReadWString(text);
                break;
            }
            case 2:
                Nerovane::ReadValue<std::uint32_t>(file);
                break;
            default:
                file.Seek(Nerovane::ReadValue<std::int16_t>(file), Nerovane::FileBinary::FromCurrent);
                Nerovane::ReadValue<std::uint8_t>(file);
                break;
            }
        }
    }
    catch (const Nerovane::Error&)
    {
    }
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    const std::string native = "/tmp/nerovane-fuzz-strings-" + std::to_string(getpid()) + ".bin";
    {
        Nerovane::FileBinary out(Platform::ToDrivePath(native), true);
        // Plan 0b10'01'00'00 read through the values below: two ShortStrings, a ShortWString, a u32.
        Nerovane::WriteValue<std::uint8_t>(out, 0x90);
        out.WriteString("data\\ui\\main.xml");
        out.WriteString("");
        out.WriteWString({L'x', 0xD83D, 0xDE00, 0x00E9});
        Nerovane::WriteValue<std::uint32_t>(out, 0xDEADBEEF);
        out.WriteString(std::string(255, 'n'));
        out.Close();
    }
    std::ifstream in(native, std::ios::binary);
    const FuzzInput seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(native.c_str());
    return {seed};
}
