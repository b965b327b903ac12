/// @file
/// Narrow character classification and case mapping of the C runtime
/// stand-in: each byte is taken as the character it stands for in the code
/// page of the character-type locale (Locale.h), so the narrow and wide forms
/// agree. A value outside 0..255 (EOF, or a char passed without the cast to
/// unsigned char) belongs to no class and is returned unchanged.
#pragma once

namespace Crt
{

int tolower(int byte);
int toupper(int byte);

int isspace(int byte);
int isalpha(int byte);
int isdigit(int byte);
int isalnum(int byte);
int ispunct(int byte);
int iscntrl(int byte);
int isupper(int byte);
int islower(int byte);

} // namespace Crt
