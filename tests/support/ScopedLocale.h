/// @file
/// Sets the emulated C runtime locale for one test and restores the previous
/// one at the end, so that tests do not leak a language into each other.
#pragma once

#include "platform/crt/Locale.h"

#include <clocale>
#include <string>

namespace TestSupport
{

class ScopedLocale
{
public:
    explicit ScopedLocale(const char* name, int category = LC_ALL) : saved(Crt::setlocale(LC_ALL, nullptr))
    {
        Crt::setlocale(category, name);
    }
    ~ScopedLocale() { Crt::setlocale(LC_ALL, saved.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    std::string saved;
};

} // namespace TestSupport
