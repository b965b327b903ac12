/// @file
/// The build cache's hash.
#include "ContentHash.h"

#include <array>
#include <cstring>
#include <fstream>

namespace Content
{

namespace
{

// Mixes bytes into two 64-bit lanes, eight bytes at a time, and prints both as text. Bytes that do
// not fill a word wait in pending, so a long input can be added in pieces, as OfFile does with its
// buffer. Hex finishes a copy, so adding may go on afterwards.
constexpr std::uint64_t kFirstPrime = 0x9FB21C651E98DF25ull;
constexpr std::uint64_t kSecondPrime = 0xFF51AFD7ED558CCDull;

std::uint64_t Rotate(std::uint64_t value, int bits)
{
    // Bits must lie between 1 and 63, as a shift by 64 is undefined.
    return (value << bits) | (value >> (64 - bits));
}

std::uint64_t Finish(std::uint64_t value)
{
    value ^= value >> 33;
    value *= kSecondPrime;
    value ^= value >> 33;
    value *= kFirstPrime;
    return value ^ (value >> 33);
}

} // namespace

void ContentHash::Word(std::uint64_t word)
{
    first = Rotate(first ^ word, 29) * kFirstPrime;
    // The second lane takes in the first lane's new value, so the order of these two lines is part
    // of the hash.
    second = Rotate(second + word, 31) * kSecondPrime ^ first;
}

ContentHash& ContentHash::Add(std::string_view bytes)
{
    length += bytes.size();
    std::size_t at = 0;
    // Tops up a word begun by an earlier call: with 3 bytes pending, the next 5 complete it.
    while (at < bytes.size() && pendingBytes != 0)
    {
        pending |= std::uint64_t{static_cast<unsigned char>(bytes[at++])} << (8 * pendingBytes);
        if (++pendingBytes == 8)
        {
            Word(pending);
            pending = 0;
            pendingBytes = 0;
        }
    }
    for (; at + 8 <= bytes.size(); at += 8)
    {
        std::uint64_t word = 0;
        // This reads the machine's byte order, which agrees with the packing in pending on
        // little-endian machines.
        std::memcpy(&word, bytes.data() + at, 8);
        Word(word);
    }
    for (; at < bytes.size(); ++at)
        pending |= std::uint64_t{static_cast<unsigned char>(bytes[at])} << (8 * pendingBytes++);
    return *this;
}

ContentHash& ContentHash::AddField(std::string_view text)
{
    const std::uint64_t size = text.size();
    Add(std::string_view(reinterpret_cast<const char*>(&size), sizeof size));
    return Add(text);
}

std::string ContentHash::Hex() const
{
    ContentHash last = *this;
    // At most 7 bytes are pending, so their count fits in the free top byte.
    last.Word(last.pending ^ (std::uint64_t{last.pendingBytes} << 56));
    last.Word(last.length);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint64_t value : {Finish(last.first), Finish(last.second ^ last.first)})
        for (int shift = 60; shift >= 0; shift -= 4)
            hex.push_back(kDigits[(value >> shift) & 0xFu]);
    return hex;
}

std::string ContentHash::OfFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    ContentHash hash;
    std::array<char, 1 << 16> buffer{};
    // The last, short read fails but still delivers bytes, which gcount reports.
    while (in.read(buffer.data(), buffer.size()) || in.gcount() > 0)
        hash.Add(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
    return hash.Hex();
}

} // namespace Content
