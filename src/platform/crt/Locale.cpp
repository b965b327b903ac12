/// @file
/// Locale names, their code pages and the process-wide locale state.
#include "platform/crt/Locale.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <clocale>
#include <optional>
#include <string>
#include <string_view>

namespace Crt
{

namespace
{

// A row supplies whatever a locale name leaves out. For example, "ru" matches on isoCode, takes
// its country and code page from the row, and becomes "Russian_Russia.1251".
struct Language
{
    std::string_view name;
    std::string_view isoCode;
    std::string_view country;
    unsigned codePage;
};

// The languages a Windows C runtime knows by name, with their default country
// and ANSI code page; code pages without a table degrade to ASCII.
constexpr std::array<Language, 27> languages{{
    {"English", "en", "United States", 1252}, {"Russian", "ru", "Russia", 1251},
    {"German", "de", "Germany", 1252},        {"French", "fr", "France", 1252},
    {"Italian", "it", "Italy", 1252},         {"Spanish", "es", "Spain", 1252},
    {"Japanese", "ja", "Japan", 932},         {"Czech", "cs", "Czechia", 1250},
    {"Polish", "pl", "Poland", 1250},         {"Hungarian", "hu", "Hungary", 1250},
    {"Slovak", "sk", "Slovakia", 1250},       {"Slovenian", "sl", "Slovenia", 1250},
    {"Croatian", "hr", "Croatia", 1250},      {"Romanian", "ro", "Romania", 1250},
    {"Ukrainian", "uk", "Ukraine", 1251},     {"Bulgarian", "bg", "Bulgaria", 1251},
    {"Belarusian", "be", "Belarus", 1251},    {"Portuguese", "pt", "Brazil", 1252},
    {"Dutch", "nl", "Netherlands", 1252},     {"Swedish", "sv", "Sweden", 1252},
    {"Danish", "da", "Denmark", 1252},        {"Norwegian", "nb", "Norway", 1252},
    {"Finnish", "fi", "Finland", 1252},       {"Greek", "el", "Greece", 1253},
    {"Turkish", "tr", "Turkey", 1254},        {"Chinese", "zh", "China", 936},
    {"Korean", "ko", "Korea", 949},
}};

constexpr unsigned AnsiCodePage = 1252;
constexpr unsigned OemCodePage = 850;
constexpr std::string_view ClassicName = "C";

/// The categories a Windows C runtime has, in the order of its LC_ALL text.
struct Category
{
    int id;
    std::string_view name;
};

constexpr std::array<Category, 5> categories{{
    {LC_COLLATE, "LC_COLLATE"},
    {LC_CTYPE, "LC_CTYPE"},
    {LC_MONETARY, "LC_MONETARY"},
    {LC_NUMERIC, "LC_NUMERIC"},
    {LC_TIME, "LC_TIME"},
}};

// Must stay the position of LC_CTYPE in `categories`: Apply uses it to pick the entry whose code
// page drives character conversion, so reordering the table means changing this too.
constexpr std::size_t CtypeIndex = 1;

// The code page is kept beside the name because "C" carries no number to read it back from.
struct LocaleName
{
    std::string name;
    unsigned codePage = AnsiCodePage;
};

struct State
{
    std::array<LocaleName, categories.size()> current{{
        {std::string(ClassicName)},
        {std::string(ClassicName)},
        {std::string(ClassicName)},
        {std::string(ClassicName)},
        {std::string(ClassicName)},
    }};
    // Follows the LC_CTYPE entry of `current`; Apply sets the two together, and changing one alone
    // would make conversions disagree with the reported name.
    const CodePage* ctype = &GetCodePage(AnsiCodePage);
    // Independent of `ctype`: setlocale leaves it alone and only _setmbcp writes it.
    int multibyteCodePage = static_cast<int>(AnsiCodePage);
    // Owns the text behind the pointer setlocale returns, so the next successful call or query
    // overwrites it. A failed call leaves it as it was.
    std::string answer;
};

// The function-local static is built on first use, so calls made during static initialisation
// elsewhere still find a complete state. Later reads and writes take no lock.
State& GetState()
{
    static State state;
    return state;
}

// The four-iterator form of std::equal also compares lengths, so a mere prefix such as "Eng" does
// not match "English".
bool EqualNoCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) {
                          // tolower is undefined for negative values other than EOF, hence the
                          // casts for bytes from 0x80 up where char is signed.
                          return std::tolower(static_cast<unsigned char>(x)) ==
                                 std::tolower(static_cast<unsigned char>(y));
                      });
}

// Takes the language part alone, without country or code page, and returns a pointer into the
// constant table, or null for empty or unknown text.
const Language* FindLanguage(std::string_view text)
{
    const auto found =
        std::find_if(languages.begin(), languages.end(),
                     [text](const Language& language)
                     { return EqualNoCase(text, language.name) || EqualNoCase(text, language.isoCode); });
    return found == languages.end() ? nullptr : &*found;
}

std::optional<unsigned> ParseCodePage(std::string_view text)
{
    // The result is fixed and does not depend on the language, so "Russian.ACP" gives 1252 and not
    // 1251.
    if (EqualNoCase(text, "ACP"))
        return AnsiCodePage;
    if (EqualNoCase(text, "OCP"))
        return OemCodePage;
    if (EqualNoCase(text, "utf8") || EqualNoCase(text, "utf-8"))
        return 65001u;
    unsigned number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The number must use up the whole text: "1251x", an empty text, "0" and "65536" are all
    // refused.
    if (error != std::errc() || end != text.data() + text.size() || number == 0 || number > 0xFFFF)
        return std::nullopt;
    return number;
}

/// "language[_country][.codepage]", ".codepage", "xx[-YY]", "C" or "" (the
/// user's default, English here).
std::optional<LocaleName> ParseName(std::string_view text)
{
    // This match is exact. "c" and "C.1251" go on to the language lookup and fail there.
    if (text == ClassicName)
        return LocaleName{std::string(ClassicName), AnsiCodePage};
    const std::size_t dot = text.find('.');
    const std::string_view place = text.substr(0, dot);
    std::optional<unsigned> codePage;
    if (dot != std::string_view::npos)
    {
        // A dot promises a code page, so "English." fails instead of falling back to the
        // language's default.
        codePage = ParseCodePage(text.substr(dot + 1));
        if (!codePage)
            return std::nullopt;
    }
    const std::size_t separator = place.find_first_of("_-");
    // An empty place means the first table row, so that row must stay English: "" becomes
    // "English_United States.1252" and ".1250" becomes "English_United States.1250".
    const Language* language = place.empty() ? &languages[0] : FindLanguage(place.substr(0, separator));
    if (language == nullptr)
        return std::nullopt;
    // The country is not checked against the table but kept as written: "ru-RU" becomes
    // "Russian_RU.1251".
    const std::string_view country =
        separator == std::string_view::npos ? language->country : place.substr(separator + 1);
    if (country.empty())
        return std::nullopt;
    const unsigned chosen = codePage.value_or(language->codePage);
    // The name is rebuilt from the table's spelling, whatever case or short form came in. Parsing
    // the result again gives the same name, which lets callers save an answer and restore it
    // later.
    return LocaleName{std::string(language->name) + "_" + std::string(country) + "." + std::to_string(chosen),
                      chosen};
}

// LC_ALL is not in the table, so an empty result means either LC_ALL or an unknown id; setlocale
// tells the two apart.
std::optional<std::size_t> FindCategory(int id)
{
    for (std::size_t index = 0; index < categories.size(); ++index)
    {
        if (categories[index].id == id)
            return index;
    }
    return std::nullopt;
}

std::string AllNames(const State& state)
{
    const auto& current = state.current;
    // Once LC_CTYPE alone is set to "ru", the names differ and the answer starts
    // "LC_COLLATE=C;LC_CTYPE=Russian_Russia.1251;LC_MONETARY=C".
    const bool same = std::all_of(current.begin(), current.end(),
                                  [&](const LocaleName& entry) { return entry.name == current[0].name; });
    if (same)
        return current[0].name;
    std::string text;
    for (std::size_t index = 0; index < categories.size(); ++index)
    {
        if (index > 0)
            text += ';';
        text += std::string(categories[index].name) + "=" + current[index].name;
    }
    return text;
}

/// Reads "LC_COLLATE=...;LC_CTYPE=...;..." into `names`; false when malformed.
bool ParseComposite(std::string_view text, std::array<LocaleName, categories.size()>& names)
{
    // Categories the text does not mention keep the value already in `names`, and a repeated one
    // takes its last value. Entries may already be overwritten when a later item fails, so callers
    // pass a copy.
    while (!text.empty())
    {
        const std::size_t end = std::min(text.find(';'), text.size());
        const std::string_view item = text.substr(0, end);
        // Skips the item and its semicolon. The last item may have no semicolon, and the min then
        // keeps the prefix within the text.
        text.remove_prefix(std::min(end + 1, text.size()));
        const std::size_t equals = item.find('=');
        if (equals == std::string_view::npos)
            return false;
        const auto found =
            std::find_if(categories.begin(), categories.end(),
                         [&](const Category& category) { return category.name == item.substr(0, equals); });
        const auto parsed = ParseName(item.substr(equals + 1));
        if (found == categories.end() || !parsed)
            return false;
        names[static_cast<std::size_t>(found - categories.begin())] = *parsed;
    }
    return true;
}

// Takes the text by value, so the stored answer shares nothing with the category names and
// survives as its own string.
const char* Answer(State& state, std::string text)
{
    state.answer = std::move(text);
    return state.answer.c_str();
}

void Apply(State& state, const std::array<LocaleName, categories.size()>& names)
{
    state.current = names;
    state.ctype = &GetCodePage(names[CtypeIndex].codePage);
}

} // namespace

const char* setlocale(int category, const char* locale)
{
    State& state = GetState();
    const std::optional<std::size_t> index = FindCategory(category);
    // From here on an empty `index` can only mean LC_ALL.
    if (category != LC_ALL && !index)
        return nullptr;
    if (locale == nullptr)
        return Answer(state, index ? state.current[*index].name : AllNames(state));

    // All parsing works on this copy, and Apply runs only after it succeeds, so a bad name leaves
    // the state untouched.
    std::array<LocaleName, categories.size()> names = state.current;
    const std::string_view text(locale);
    if (category == LC_ALL && text.find('=') != std::string_view::npos)
    {
        if (!ParseComposite(text, names))
            return nullptr;
    }
    else
    {
        const auto parsed = ParseName(text);
        if (!parsed)
            return nullptr;
        if (index)
            names[*index] = *parsed;
        else
            names.fill(*parsed);
    }
    Apply(state, names);
    return Answer(state, index ? state.current[*index].name : AllNames(state));
}

// A caller that holds the reference through a loop keeps that page, since setlocale redirects the
// pointer and does not alter the page.
const CodePage& CurrentCodePage()
{
    return *GetState().ctype;
}

int _setmbcp(int codePage)
{
    State& state = GetState();
    switch (codePage)
    {
    case MbCpLocale:
        // Copies the number as it is now; a later setlocale does not change the multibyte code
        // page with it.
        state.multibyteCodePage = static_cast<int>(state.ctype->Number());
        return 0;
    case MbCpAnsi:
        state.multibyteCodePage = static_cast<int>(AnsiCodePage);
        return 0;
    case MbCpOem:
        state.multibyteCodePage = static_cast<int>(OemCodePage);
        return 0;
    default:
        // MbCpSbcs (0) passes this test and is stored as 0. Other negative codes, such as -1, are
        // refused with the old value kept.
        if (codePage < 0 || codePage > 0xFFFF)
            return -1;
        state.multibyteCodePage = codePage;
        return 0;
    }
}

int _getmbcp()
{
    return GetState().multibyteCodePage;
}

} // namespace Crt
