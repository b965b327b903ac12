/// @file
/// Narrow (ANSI) and wide (UTF-16 unit) character conversion of the C runtime
/// stand-in, in the code page of the character-type locale (Locale.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Crt
{

/// The most bytes one character takes in the current code page (MB_CUR_MAX):
/// always 1, since every code page served is single-byte.
int MbCurMax();

/// One narrow character to a wide one: 0 for the terminating NUL (or a null
/// `text`), -1 when `size` is 0, else 1 byte used. Every byte converts.
int mbtowc(wchar_t* unit, const char* text, std::size_t size);

/// One wide unit to narrow: 1 byte written, or -1 when the code page lacks the
/// character (nothing written). A null `text` gives 0 (no shift state).
int wctomb(char* text, wchar_t unit);

/// The checked form: 0 with *count = bytes written; EILSEQ with *count = -1
/// for a character the code page lacks; ERANGE when `size` is 0; EINVAL for a
/// null buffer with a non-zero size. A null buffer with size 0 gives 0 and 0.
int wctomb_s(int* count, char* buffer, std::size_t size, wchar_t unit);

/// Narrow text in the current code page to UTF-8 (for the host system's
/// window titles and messages).
std::string AnsiToUtf8(std::string_view text);

/// UTF-8 (typed text from the host system) to the current code page; a
/// character the code page lacks, or a malformed sequence, becomes "?".
std::string Utf8ToAnsi(std::string_view text);

} // namespace Crt
