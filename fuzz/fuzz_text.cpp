// The text decoder: the first byte chooses narrow lines, wide lines or the
// whole text; the rest is the file, whatever its mark says.
#include "FuzzTarget.h"

#include "core/FileBinary.h"
#include "core/FileTextual.h"
#include "platform/PathTranslation.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Without the first byte there is no plan to read, and size - 1 below would wrap round.
    if (size == 0)
        return 0;
    const std::uint8_t plan = data[0];
    // The file begins after the plan byte, so a one-byte input is an empty file.
    auto file =
        std::make_unique<Nerovane::FileBinary>("input", false, 0, static_cast<std::int32_t>(size - 1), data + 1);
    Nerovane::FileTextual text(std::move(file), Nerovane::FileTextual::ModeRead, Nerovane::EncodingAnsi);
    if (plan % 3 == 0)
    {
        // Ends only when ReadLine returns false, so a decoder that stops advancing shows up as a
        // hang.
        for (std::string line; text.ReadLine(line);)
        {
        }
    }
    else if (plan % 3 == 1)
    {
        for (std::wstring line; text.ReadLine(line);)
        {
        }
    }
    else
    {
        std::wstring all;
        text.ReadAll(all);
    }
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    std::vector<FuzzInput> seeds;
    // The process id keeps fuzzers running side by side from writing the same file.
    const std::string native = "/tmp/nerovane-fuzz-text-" + std::to_string(getpid()) + ".txt";
    const Nerovane::TextEncoding encodings[] = {Nerovane::EncodingAnsi, Nerovane::EncodingUtf8,
                                                Nerovane::EncodingUtf16LittleEndian,
                                                Nerovane::EncodingUtf16BigEndian};
    // The index serves as encoding and as plan byte: 0 reads ANSI as narrow lines, 1 UTF-8 as wide
    // lines, 2 little-endian UTF-16 whole, and 3 big-endian as narrow lines again, since 3 % 3 is
    // 0.
    for (std::uint8_t i = 0; i < 4; ++i)
    {
        {
            Nerovane::FileTextual out(std::make_unique<Nerovane::FileBinary>(Platform::ToDrivePath(native), true),
                                      Nerovane::FileTextual::ModeWrite, encodings[i]);
            out.Write("v_mode 1024x768x32 // remark");
            out.WriteLine();
            out.WriteLine();
            // The literal is split because the b and e of "ber" are hex digits and would be taken
            // into the escape before them.
            out.Write("Caf\xE9 \xFC" "ber\r\x01");
            out.Close();
        }
        std::ifstream in(native, std::ios::binary);
        FuzzInput seed{i};
        seed.insert(seed.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        seeds.push_back(seed);
    }
    std::remove(native.c_str());
    return seeds;
}
