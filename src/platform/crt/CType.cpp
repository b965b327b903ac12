/// @file
/// Narrow classification through the current code page's tables.
#include "platform/crt/CType.h"

#include "platform/crt/Locale.h"
#include "platform/crt/WideCType.h"

namespace Crt
{

namespace
{

// Answers character questions by looking a byte up in the current code page, which is fetched on
// each call and not kept here. The range check comes first because the lookups take an unsigned
// char, and a wider value would be cut down to some other character.
bool IsByte(int value)
{
    return value >= 0 && value <= 0xFF;
}

int Has(int byte, unsigned classes)
{
    // One matching bit is enough, so isalnum can pass two classes at once; the result is 0 or 1.
    return IsByte(byte) && (CurrentCodePage().Classes(static_cast<unsigned char>(byte)) & classes) != 0;
}

} // namespace

int tolower(int byte)
{
    return IsByte(byte) ? CurrentCodePage().ToLower(static_cast<unsigned char>(byte)) : byte;
}

int toupper(int byte)
{
    return IsByte(byte) ? CurrentCodePage().ToUpper(static_cast<unsigned char>(byte)) : byte;
}

int isspace(int byte)
{
    return Has(byte, ClassSpace);
}
int isalpha(int byte)
{
    return Has(byte, ClassAlpha);
}
int isdigit(int byte)
{
    return Has(byte, ClassDigit);
}
int isalnum(int byte)
{
    return Has(byte, ClassAlpha | ClassDigit);
}
int ispunct(int byte)
{
    return Has(byte, ClassPunct);
}
int iscntrl(int byte)
{
    return Has(byte, ClassControl);
}
int isupper(int byte)
{
    return Has(byte, ClassUpper);
}
int islower(int byte)
{
    return Has(byte, ClassLower);
}

} // namespace Crt
