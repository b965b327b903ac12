/*
 * Checks how the game picks its language and what that choice does to text conversion. Each test
 * describes a machine through LanguageSetting, with a registry value, font folders or a pack, and
 * then calls Choose, which builds the file service and the language manager on top. The choice
 * switches the code page of the whole process, so each test first creates a ScopedLocale to put
 * the old one back. The later tests use that code page to convert letters, fold case, and read and
 * write numbers.
 */
#include "framework/LanguageManager.h"

#include "core/Config.h"
#include "core/FileManager.h"
#include "core/StringUtils.h"
#include "core/XMLValue.h"
#include "formats/PackWriter.h"
#include "platform/crt/Locale.h"
#include "support/CapturedLog.h"
#include "support/HeadlessSession.h"
#include "support/ScopedLocale.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using GameFramework::LanguageManager;

namespace
{

// The same key is used to store the test value and to construct the manager; if they differed, the
// value would not be found.
constexpr const char* kKey = "SOFTWARE\\Vantor Games\\Pastrino";

/// A registry, a base folder and its file service for one language choice.
class LanguageSetting
{
public:
    // Without a value nothing is written, which is a different case from an empty value.
    explicit LanguageSetting(const std::optional<std::string>& registry)
    {
        if (registry)
            session.Session().Registry().SetString(Platform::RegistryRoot::LocalMachine, kKey, "Language",
                                                   *registry);
    }
    // The global pointer is cleared before the members go, so it does not outlast the file service
    // it points to.
    ~LanguageSetting() { Nerovane::FileManager::Publish(nullptr); }

    /// A folder below "data\ui\fonts\".
    void AddFontFolder(const std::string& name) const
    {
        std::filesystem::create_directories(temp.Path() / "data" / "ui" / "fonts" / name);
    }
    // Call this after the folders and packs are in place, since the file service is created here
    // and not in the constructor.
    std::unique_ptr<LanguageManager> Choose()
    {
        files = std::make_unique<Nerovane::FileManager>("data", 0, temp.DrivePath(), true);
        Nerovane::FileManager::Publish(files.get());
        return std::make_unique<LanguageManager>(kKey);
    }

    Testing::HeadlessSession session;
    TestSupport::CapturedLog log;
    TestSupport::TempFolder temp;
    std::unique_ptr<Nerovane::FileManager> files;
};

struct ChoiceCase
{
    const char* name;
    std::optional<std::string> registry;
    std::vector<std::string> folders;
    std::string code;
};

TEST(Languages, RegistryValueWithFontFolderElseFirstFolderOfTheTableElseEnglish)
{
    const TestSupport::ScopedLocale restore(nullptr);
    // A registry value whose folder exists ends the search, even if the table does not know it:
    // "pl" gives English although "fr" has a folder. A value without its folder is ignored, and
    // the first table row that has one wins. The name "../../x" creates "data/x", so that value
    // passes the folder test and also ends in English.
    const ChoiceCase cases[] = {
        {"registry with its folder", "ru", {"ru", "en"}, "ru"},
        {"no value, folders fr and en: en comes first", std::nullopt, {"fr", "en"}, "en"},
        {"no value, no folder", std::nullopt, {}, "en"},
        {"value in no table, with its folder", "pl", {"pl", "fr"}, "en"},
        {"upper-case value matches", "RU", {"ru"}, "ru"},
        {"value without a folder is dropped", "ru", {"fr"}, "fr"},
        {"no value, one folder", std::nullopt, {"cz"}, "cz"},
        {"path characters get only the folder test", "..\\..\\x", {"../../x", "fr"}, "en"},
        {"path characters without a folder", "..\\..\\y", {"sp"}, "sp"},
    };
    for (const ChoiceCase& c : cases)
    {
        LanguageSetting setting(c.registry);
        for (const std::string& name : c.folders)
            setting.AddFontFolder(name);
        const auto languages = setting.Choose();
        ASSERT_NE(languages->GetCurrent(), nullptr) << c.name;
        EXPECT_EQ(languages->GetCurrent()->code, c.code) << c.name;
        // Leaving out the first letter matches both "Error" and "error".
        EXPECT_FALSE(setting.log.Contains("rror")) << c.name << "\n" << setting.log.Text();
    }
}

TEST(Languages, AFontFolderInsideAPackCounts)
{
    const TestSupport::ScopedLocale restore(nullptr);
    LanguageSetting setting("ru");
    Formats::PackWriter pack;
    // There is no such folder on disk, so the entry's path alone has to count as one; its three
    // bytes are not a real font.
    pack.Add("ui/fonts/ru/common.nvf", {1, 2, 3});
    std::filesystem::create_directories(setting.temp.Path() / "data");
    pack.WriteFile(setting.temp.DrivePath() + "\\data\\x.pak");
    EXPECT_EQ(setting.Choose()->GetCurrent()->code, "ru");
}

TEST(Languages, FindLanguageIgnoresCaseAndKnowsTheTableInOrder)
{
    const TestSupport::ScopedLocale restore(nullptr);
    LanguageSetting setting(std::nullopt);
    const auto languages = setting.Choose();
    std::vector<std::string> rows;
    for (const auto& row : languages->GetLanguages())
        rows.push_back(row->code + " " + row->name);
    // The order is part of the behaviour, because without a usable registry value the first row
    // with a folder is chosen.
    EXPECT_EQ(rows, (std::vector<std::string>{"en english", "ru russian", "ge german", "fr french", "it italian",
                                              "sp spanish", "jp japanese", "cz czech"}));
    EXPECT_EQ(languages->FindLanguage("Cz"), languages->GetLanguages().back().get());
    EXPECT_EQ(languages->FindLanguage("pl"), nullptr);
    EXPECT_EQ(languages->FindLanguage(""), nullptr);
}

// Gives an empty string for a file that cannot be opened, so a search in the result fails.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(Languages, RussianConvertsCyrillicButNumbersKeepTheDecimalPoint)
{
    const TestSupport::ScopedLocale restore(nullptr);
    LanguageSetting setting("ru");
    setting.AddFontFolder("ru");
    const auto languages = setting.Choose();
    ASSERT_EQ(languages->GetCurrent()->code, "ru");
    EXPECT_EQ(Crt::CurrentCodePage().Number(), 1251u);
    EXPECT_EQ(Crt::_getmbcp(), 1251);
    // A null locale only asks for the current setting. Numbers stay with the English rules, since
    // Russian ones would use a decimal comma.
    EXPECT_STREQ(Crt::setlocale(LC_NUMERIC, nullptr), "English_United States.1252");

    // A capital Cyrillic A widens to its letter, folds to the small one and narrows back.
    EXPECT_EQ(Nerovane::ToWide("\xC0"), L"\x0410");
    EXPECT_EQ(Nerovane::ToLowerW(L"\x0410"), L"\x0430");
    EXPECT_EQ(Nerovane::ToLower("\xC0"), "\xE0");
    EXPECT_EQ(Nerovane::ToNarrow(L"\x0430"), "\xE0");

    GameTools::XMLValue value;
    value.SetNarrow("2.5");
    EXPECT_EQ(value.GetFloat(), 2.5f);
    {
        // The inner block destroys the configuration before its file is read below.
        Nerovane::Config config("800x600x32", "Game", setting.temp.DrivePath(), false, false, false);
        float volume = 0.25f;
        config.RegisterVariable("0.25", "g_volume", Nerovane::ConsoleVariableType::Float, true, &volume);
        config.Save();
    }
    // The variable must be saved with a point, or the value would not survive the next load under
    // the same rules.
    EXPECT_NE(ReadFile(setting.temp.Path() / "Game.ini").find("g_volume 0.25"), std::string::npos);
}

TEST(Languages, JapaneseDegradesNarrowTextBeyondAsciiToQuestionMarks)
{
    const TestSupport::ScopedLocale restore(nullptr);
    LanguageSetting setting("jp");
    setting.AddFontFolder("jp");
    // The manager is a temporary and gone after this statement, but the code page it set remains
    // for the checks below.
    ASSERT_EQ(setting.Choose()->GetCurrent()->code, "jp");
    EXPECT_EQ(Crt::CurrentCodePage().Number(), 932u);
    EXPECT_EQ(Nerovane::ToWide("a\xC0"), L"a?");
    // Lower-casing changes the ASCII letter and passes the other byte through, while widening
    // above replaced it with a question mark.
    EXPECT_EQ(Nerovane::ToLower("A\xC0"), "a\xC0");
}

} // namespace
