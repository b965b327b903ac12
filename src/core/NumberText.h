/// @file
/// Text-to-number conversions with the C library's atoi / atof / _wtoi /
/// wcstod rules (leading white space, optional sign, longest numeric prefix,
/// 0 when nothing is a number), always with a decimal point whatever the
/// process's locale. Integers beyond the int range clamp to its ends.
#pragma once

namespace Nerovane
{

int TextToInt(const char* text);
int TextToInt(const wchar_t* text);
double TextToDouble(const char* text);
double TextToDouble(const wchar_t* text);

} // namespace Nerovane
