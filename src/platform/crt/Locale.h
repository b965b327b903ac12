/// @file
/// The C runtime's locale, emulated: Windows-style locale names ("English",
/// "russian", "Russian_Russia.1251", ".1250", "C", "") select a code page for
/// the character-type category; the other categories only keep their names.
/// The real C library's locale is never changed, so numbers are always read
/// and written with a decimal point. The categories are those of <clocale>
/// (LC_ALL, LC_COLLATE, LC_CTYPE, LC_MONETARY, LC_NUMERIC, LC_TIME).
/// Like the C runtime's, the locale is process-wide state: change it from one
/// thread while no other converts characters.
#pragma once

#include "platform/crt/CodePage.h"

namespace Crt
{

/// Sets the locale of `category` to `locale` and returns its new name, or
/// returns the current name when `locale` is null. An unknown name or category
/// gives null and changes nothing. LC_ALL answers with one name when every
/// category has the same, else with "LC_COLLATE=...;LC_CTYPE=...;..." which
/// it also accepts back. The result is valid until the next call.
const char* setlocale(int category, const char* locale);

/// The code page of the character-type category (1252 at start and for "C").
const CodePage& CurrentCodePage();

/// Codes of _setmbcp besides a code-page number.
constexpr int MbCpSbcs = 0;
constexpr int MbCpOem = -2;
constexpr int MbCpAnsi = -3;
constexpr int MbCpLocale = -4;

/// Chooses the multibyte code page (MbCpLocale: the one of the character-type
/// category); 0 on success, -1 for a negative code it does not know. In the C
/// runtime only the _mbs functions follow it, and the engine uses none, so it
/// is recorded for _getmbcp only.
int _setmbcp(int codePage);
int _getmbcp();

} // namespace Crt
