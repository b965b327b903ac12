/*
 * Checks how Crt::setlocale resolves Windows-style names, which code page results, and what a
 * query reports afterwards. A successful call changes the state that later queries,
 * CurrentCodePage and _getmbcp read, so each test begins from a ScopedLocale of known value. The
 * last test also looks at the host's own C locale, which has to stay as it was.
 */
#include "platform/crt/Locale.h"
#include "platform/crt/Multibyte.h"
#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

using TestSupport::ScopedLocale;

TEST(Locale, WindowsNamesSelectTheirCodePage)
{
    struct Case
    {
        const char* name;
        const char* result;
        unsigned codePage;
    };
    // Missing parts are filled in: "russian" gains a country and page, while ".1250" keeps the
    // default language and replaces just the page.
    const Case cases[] = {
        {"english", "English_United States.1252", 1252},
        {"russian", "Russian_Russia.1251", 1251},
        {"Russian_Russia.1251", "Russian_Russia.1251", 1251},
        {"czech", "Czech_Czechia.1250", 1250},
        {"german", "German_Germany.1252", 1252},
        {"JAPANESE", "Japanese_Japan.932", 932},
        {".1250", "English_United States.1250", 1250},
        {"English_United Kingdom.ACP", "English_United Kingdom.1252", 1252},
        {"ru-RU", "Russian_RU.1251", 1251},
        {"", "English_United States.1252", 1252},
        {"C", "C", 1252},
    };
    for (const Case& c : cases)
    {
        ScopedLocale scoped("C");
        const char* result = Crt::setlocale(LC_CTYPE, c.name);
        ASSERT_NE(result, nullptr) << c.name;
        EXPECT_STREQ(result, c.result);
        EXPECT_EQ(Crt::CurrentCodePage().Number(), c.codePage) << c.name;
        // The maximum is 1 for page 932 too: each character is handled as one byte.
        EXPECT_EQ(Crt::MbCurMax(), 1);
    }
}

TEST(Locale, UnknownNamesAndCategoriesChangeNothing)
{
    ScopedLocale scoped("russian");
    for (const char* name : {"klingon", "russian_", "English.abc", ".0", "english.70000"})
        EXPECT_EQ(Crt::setlocale(LC_ALL, name), nullptr) << name;
    EXPECT_EQ(Crt::setlocale(LC_MESSAGES, "english"), nullptr);
    // One unknown category rejects the whole composite, so its valid LC_CTYPE part must not take
    // effect either.
    EXPECT_EQ(Crt::setlocale(LC_ALL, "LC_CTYPE=English;LC_FOO=C"), nullptr);
    EXPECT_STREQ(Crt::setlocale(LC_ALL, nullptr), "Russian_Russia.1251");
    EXPECT_EQ(Crt::CurrentCodePage().Number(), 1251u);
}

TEST(Locale, LanguageSetUpOfTheFrameworkKeepsNumbersWithADecimalPoint)
{
    ScopedLocale scoped("C");
    ASSERT_NE(Crt::setlocale(LC_ALL, "english"), nullptr);
    ASSERT_NE(Crt::setlocale(LC_CTYPE, "russian"), nullptr);
    ASSERT_NE(Crt::setlocale(LC_COLLATE, "russian"), nullptr);
    EXPECT_EQ(Crt::_setmbcp(Crt::MbCpLocale), 0);
    EXPECT_EQ(Crt::_getmbcp(), 1251);

    // Copied into a string because a later setlocale call may overwrite the returned text.
    const std::string all = Crt::setlocale(LC_ALL, nullptr);
    EXPECT_EQ(all, "LC_COLLATE=Russian_Russia.1251;LC_CTYPE=Russian_Russia.1251;"
                   "LC_MONETARY=English_United States.1252;LC_NUMERIC=English_United States.1252;"
                   "LC_TIME=English_United States.1252");
    EXPECT_STREQ(Crt::setlocale(LC_NUMERIC, nullptr), "English_United States.1252");

    char text[32] = {};
    std::snprintf(text, sizeof text, "%f", 0.5);
    EXPECT_STREQ(text, "0.500000");
    EXPECT_DOUBLE_EQ(std::atof("2.25"), 2.25);
    // Crt reports English for LC_NUMERIC, yet the host locale stays "C"; that keeps the decimal
    // point in snprintf and atof.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");

    // The composite answer is accepted back whole.
    ASSERT_NE(Crt::setlocale(LC_ALL, "C"), nullptr);
    ASSERT_STREQ(Crt::setlocale(LC_ALL, all.c_str()), all.c_str());
    EXPECT_EQ(Crt::CurrentCodePage().Number(), 1251u);
}
