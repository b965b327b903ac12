/// @file
/// String helpers of the engine's two string types: narrow strings (bytes in
/// the current ANSI code page) and wide strings (UTF-16 units). Case, white
/// space and conversions follow the C runtime locale of platform/crt.
#pragma once

#include <string>

namespace Nerovane
{

/// Full path of the running executable in drive form, cut before its last "\".
std::string GetExecutableDirectory();

// Case. The lower-cased copy is the key of every name lookup in the engine.
void ToLowerInPlace(std::string& text);
void ToLowerInPlaceW(std::wstring& text);
std::string ToLower(std::string text);
std::wstring ToLowerW(std::wstring text);
void ToUpperInPlace(std::wstring& text);
std::string ToUpper(std::string text);

// Trimming of white space (isspace / iswspace of the current locale).
void TrimLeftInPlace(std::string& text);
void TrimLeftInPlaceW(std::wstring& text);
/// Removes every leading "\" (typed console lines).
void TrimLeadingBackslashes(std::string& text);
std::wstring TrimLeft(std::wstring text);
void TrimRightInPlace(std::string& text);
void TrimRightInPlaceW(std::wstring& text);
std::string TrimRight(std::string text);
std::wstring TrimRightW(std::wstring text);
std::wstring Trim(std::wstring text);

// Replacing, left to right; inserted text is never searched again, and an
// empty search text changes nothing.
/// Always returns -1.
int ReplaceAll(std::string& text, const std::string& search, const std::string& replacement);
void ReplaceAllW(std::wstring& text, const std::wstring& search, const std::wstring& replacement);
std::wstring ReplaceAllCopyW(std::wstring text, const std::wstring& search, const std::wstring& replacement);
/// Finds the search text without regard to case; inserts the replacement as given.
void ReplaceAllNoCaseW(std::wstring& text, const std::wstring& search, const std::wstring& replacement);
std::wstring ReplaceAllNoCaseCopyW(std::wstring text, const std::wstring& search,
                                   const std::wstring& replacement);
void RemoveAll(std::string& text, const std::string& search);
std::wstring RemoveAllCopyW(std::wstring text, const std::wstring& search);

// Booleans.
/// True when atoi of the text is not 0 ("1", " 1", "-1"; not "yes").
bool StringToBool(const std::string& text);
std::string BoolToString(bool value);

// Numbers, always with a decimal point, at most 63 characters.
/// At least `width` digits, zero-padded after the sign; width 0: as many as needed.
std::string IntToString(int value, unsigned width);
std::string UIntToString(unsigned value, unsigned width);
/// Always 8 upper-case hexadecimal digits.
std::string UIntToHexString(unsigned value);
std::string FloatToString(float value, int decimals);
std::wstring IntToWString(int value);
std::wstring UIntToWString(unsigned value);
/// Always one decimal.
std::wstring FloatToWString(float value);

// Narrow and wide, through the current code page; both stop at a 0 character.
/// A unit the code page lacks produces nothing.
void WideToNarrow(const std::wstring& in, std::string& out);
std::string ToNarrow(const std::wstring& text);
/// Every byte converts (see Crt::CodePage).
void NarrowToWide(const std::string& in, std::wstring& out);
std::wstring ToWide(const std::string& text);

} // namespace Nerovane
