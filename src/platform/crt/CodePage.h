/// @file
/// The single-byte Windows code pages of the C runtime stand-in: 1252 (Western,
/// the default), 1251 (Cyrillic) and 1250 (Central European). Any other code
/// page degrades: ASCII passes, every other byte reads as "?" and no other
/// character can be written.
#pragma once

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace Crt
{

class CodePage
{
public:
    /// The code page `number`; without a table of its own it degrades to ASCII.
    explicit CodePage(unsigned number);

    unsigned Number() const { return number; }
    /// True when the code page has a table (characters beyond ASCII convert).
    bool HasTable() const { return hasTable; }

    /// The UTF-16 unit of a byte. Bytes the code page leaves undefined (0x81 in
    /// 1252) stand for the C1 control of the same value, so that every byte
    /// survives a round trip through wide text.
    char16_t ToUnicode(unsigned char byte) const { return toUnicode[byte]; }
    /// The byte of a unit, or nothing when the code page lacks the character.
    std::optional<unsigned char> FromUnicode(char16_t unit) const;

    /// Case mapping and class bits (WideCType.h) of a byte: those of its
    /// character, where the case partner exists in the same code page.
    unsigned char ToLower(unsigned char byte) const { return lower[byte]; }
    unsigned char ToUpper(unsigned char byte) const { return upper[byte]; }
    unsigned Classes(unsigned char byte) const { return classes[byte]; }

private:
    unsigned char MapCase(unsigned char byte, char16_t mapped) const;

    unsigned number = 1252;
    bool hasTable = false;
    std::array<char16_t, 256> toUnicode{};
    /// (unit, byte) for every byte above 0x7F, sorted by unit.
    std::vector<std::pair<char16_t, unsigned char>> fromUnicode;
    std::array<unsigned char, 256> lower{};
    std::array<unsigned char, 256> upper{};
    std::array<unsigned, 256> classes{};
};

/// The shared instance of a code page; valid for the whole program.
const CodePage& GetCodePage(unsigned number);

} // namespace Crt
