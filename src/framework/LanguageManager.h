/// @file
/// The language the game shows, chosen once at start-up: the installed
/// language from the registry when its font folder exists, else the first
/// language of the table with a font folder, else English. It also sets the C
/// runtime's character and collation locale to that language; numbers keep
/// the decimal point.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace GameFramework
{

struct LanguageRow
{
    /// Two letters; also the name of the language's font folder below "data\ui\fonts\".
    std::string code;
    /// The locale name handed to the C runtime.
    std::string name;
};

class LanguageManager
{
public:
    /// Reads "Language" under `registryKey` and chooses the language; never fails.
    explicit LanguageManager(const std::string& registryKey);
    virtual ~LanguageManager();
    LanguageManager(const LanguageManager&) = delete;
    LanguageManager& operator=(const LanguageManager&) = delete;

    /// The first row whose code equals `code`, both lower-cased; null when none does.
    const LanguageRow* FindLanguage(const std::string& code) const;
    /// The chosen row; never null.
    const LanguageRow* GetCurrent() const { return current; }
    const std::vector<std::unique_ptr<LanguageRow>>& GetLanguages() const { return languages; }

private:
    /// The registry's code when its font folder exists, else the first code of the table with one, else "en".
    std::string ChooseCode(const std::string& registryKey) const;
    void SetLocale() const;

    std::vector<std::unique_ptr<LanguageRow>> languages;
    const LanguageRow* current = nullptr;
};

} // namespace GameFramework
