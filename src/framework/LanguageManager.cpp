/// @file
/// The language table, the choice of language and the C runtime locale.
#include "framework/LanguageManager.h"

#include "core/FileManager.h"
#include "core/StringUtils.h"
#include "platform/crt/Locale.h"
#include "tools/RegistryReaders.h"

#include <array>
#include <clocale>

namespace GameFramework
{

namespace
{

// Picks one row of a fixed table and sets the C runtime's locale from it. The constructor copies
// the table into `languages`, chooses a code by looking for font folders, resolves it to a row and
// applies that row's name. The order of the table matters, because it decides which language wins
// when the registry gives no usable one.
constexpr std::array<std::array<const char*, 2>, 8> kTable{{{"en", "english"},
                                                            {"ru", "russian"},
                                                            {"ge", "german"},
                                                            {"fr", "french"},
                                                            {"it", "italian"},
                                                            {"sp", "spanish"},
                                                            {"jp", "japanese"},
                                                            {"cz", "czech"}}};

constexpr const char* kFontFolder = "data\\ui\\fonts\\";

bool HasFontFolder(const std::string& code)
{
    const Nerovane::FileManager* files = Nerovane::FileManager::Get();
    return files != nullptr && files->PathExists(kFontFolder + code);
}

} // namespace

LanguageManager::LanguageManager(const std::string& registryKey)
{
    // Each row is allocated on its own, so `current` can point at one without depending on where
    // the vector keeps its elements.
    for (const auto& [code, name] : kTable)
        languages.push_back(std::make_unique<LanguageRow>(LanguageRow{code, name}));
    current = FindLanguage(ChooseCode(registryKey));
    // A folder that exists for a language the table does not know.
    if (current == nullptr)
        current = FindLanguage("en");
    SetLocale();
}

LanguageManager::~LanguageManager() = default;

const LanguageRow* LanguageManager::FindLanguage(const std::string& code) const
{
    // Case is ignored, so a registry value of "RU" still finds the row "ru".
    const std::string wanted = Nerovane::ToLower(code);
    for (const std::unique_ptr<LanguageRow>& row : languages)
        if (Nerovane::ToLower(row->code) == wanted)
            return row.get();
    return nullptr;
}

std::string LanguageManager::ChooseCode(const std::string& registryKey) const
{
    std::string value;
    // The value is tested only for its folder, not against the table; the constructor handles a
    // code that has no row.
    if (GameTools::ReadRegistryString(registryKey, value, "Language") && HasFontFolder(value))
        return value;
    for (const std::unique_ptr<LanguageRow>& row : languages)
        if (HasFontFolder(row->code))
            return row->code;
    return "en";
}

void LanguageManager::SetLocale() const
{
    // `LC_ALL` has to come first, as it resets every category and would undo the two calls below.
    // Numbers therefore stay English.
    Crt::setlocale(LC_ALL, "english");
    Crt::setlocale(LC_CTYPE, current->name.c_str());
    Crt::setlocale(LC_COLLATE, current->name.c_str());
    // Takes the multibyte code page from the current locale, so it must follow the `LC_CTYPE`
    // call.
    Crt::_setmbcp(Crt::MbCpLocale);
}

} // namespace GameFramework
