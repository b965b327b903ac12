/*
 * Writes a localised and a default text table into a temporary folder, builds a text tool for one
 * language and checks what its keys resolve to. The tool reads its tables while it is constructed,
 * through the globally published file manager, so each test writes its files first and the manager
 * must stay published meanwhile. Lookups go to the localised table and then to the fallback, and
 * end in "UNKNOWN". The log is captured as well, because the way a table fails decides whether the
 * fallback is read at all.
 */
#include "tools/GUITextTool.h"

#include "core/FileManager.h"
#include "support/CapturedLog.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

using GUITools::GUITextTool;

namespace
{

// The byte-order mark tells the reader the file is UTF-8.
const std::string kTexts = "\xEF\xBB\xBF" R"(<?xml version="1.0" encoding="utf-8"?>
<texts>
  <both><en text="localised"/><ru text="russian"/></both>
  <no_text><en/></no_text>
  <menu>
    <item id="1"><en text="first"/></item>
    <item id="2"><en text="second"/></item>
  </menu>
  <wide><en text="Привет, €"/></wide>
</texts>
)";

// "both" competes with the localised table, "only_default" exists here alone, and "no_text" fills
// in for a localised element that has no text attribute.
const char* const kDefaultTexts = R"(<texts>
  <both><en text="fallback"/></both>
  <only_default><en text="default"/><ru text="default russian"/></only_default>
  <no_text><en text="from default"/></no_text>
</texts>
)";

// The members are built in the order log, folder, file manager: the manager needs the folder's
// path, and the log is already there when the other two are made.
class TextTool : public ::testing::Test
{
protected:
    TextTool() { Nerovane::FileManager::Publish(&files); }
    // The global pointer is cleared in the destructor's body, which runs before the members are
    // destroyed, so it never points to a dead manager.
    ~TextTool() override { Nerovane::FileManager::Publish(nullptr); }

    // An empty string writes no file at all. It stands for a missing table, not for an empty one.
    void WriteTexts(const std::string& texts, const std::string& defaults) const
    {
        if (!texts.empty())
            temp.Write("data/ui/texts/texts.xml", texts);
        if (!defaults.empty())
            temp.Write("data/ui/texts/default_texts.xml", defaults);
    }

    TestSupport::CapturedLog log;
    TestSupport::TempFolder temp;
    Nerovane::FileManager files{"data", 0, temp.DrivePath(), false};
};

// A null text means that the key must not be found.
struct LookupCase
{
    const char* language;
    const char* key;
    const wchar_t* text;
};

// A key names the element above the language elements, and the tool adds the language itself. So
// "both" works, while "both/en" would need an "en" inside "en". For "ru" the key "no_text" fails
// in both tables, as each has it in English only.
TEST_F(TextTool, LocalisedTableFirstThenFallbackElseUnknown)
{
    WriteTexts(kTexts, kDefaultTexts);
    const LookupCase cases[] = {
        {"en", "both", L"localised"},
        {"en", "only_default", L"default"},
        {"en", "no_text", L"from default"}, // an element without "text" does not stop the search
        {"en", "missing", nullptr},
        {"en", "menu/item[id='2']", L"second"},
        {"en", "menu/item[id=\"1\"]", L"first"},
        {"en", "menu/item", L"first"},
        {"en", "wide", L"\x041F\x0440\x0438\x0432\x0435\x0442, \x20AC"},
        {"ru", "both", L"russian"},
        {"ru", "only_default", L"default russian"},
        {"ru", "no_text", nullptr},
        {"fr", "both", nullptr},
        // Broken filters and odd keys select nothing.
        {"en", "menu/item[id='2'", nullptr},
        {"en", "menu/item]id='2'[", nullptr},
        {"en", "menu/item[id=2]", nullptr},
        {"en", "", nullptr},
        {"en", "/", nullptr},
        {"en", "both/en", nullptr},
    };
    for (const LookupCase& c : cases)
    {
        const GUITextTool tool(c.language);
        // GetText() answers a failed lookup with the word "UNKNOWN"; FindText() tells the same
        // failure apart from a real text, so both are checked for each key.
        EXPECT_EQ(tool.GetText(c.key), c.text == nullptr ? std::wstring(L"UNKNOWN") : std::wstring(c.text))
            << c.language << " " << c.key;
        EXPECT_EQ(tool.FindText(c.key), c.text != nullptr) << c.language << " " << c.key;
    }
    // The shortened word matches "Error" and "error" alike. Missing keys and broken filters have
    // to fail without logging either.
    EXPECT_FALSE(log.Contains("rror")) << log.Text();
}

// A localised file that is absent also stops the reading of the fallback, so keys that the default
// table holds stay unknown.
TEST_F(TextTool, MissingLocalisedTableSilencesTheFallbackToo)
{
    WriteTexts("", kDefaultTexts);
    const GUITextTool tool("en");
    EXPECT_TRUE(log.HasError("Incorrect \"text file\" format")) << log.Text();
    EXPECT_TRUE(log.Contains("texts.xml")) << log.Text();
    // The name "default_texts.xml" contains "texts.xml", so only this check proves that the name
    // logged above is that of the localised file.
    EXPECT_FALSE(log.Contains("default_texts.xml")) << log.Text();
    EXPECT_EQ(log.Count("Error: "), 2u) << log.Text();
    for (const char* key : {"both", "only_default", "no_text"})
    {
        EXPECT_EQ(tool.GetText(key), L"UNKNOWN") << key;
        EXPECT_FALSE(tool.FindText(key)) << key;
    }
}

// A localised table that is blank or has the wrong document element costs one format error, and
// the fallback still serves. One that breaks off while being read keeps what was read, logs no
// format error, and leaves the fallback unread.
TEST_F(TextTool, BadTablesAreLoggedAndTheReadableOnesServe)
{
    struct Case
    {
        const char* name;
        std::string texts;
        std::string defaults;
        const wchar_t* onlyDefault;
        std::size_t formatErrors;
    };
    // With 20000 levels, code that used a fair amount of stack for each level while reading,
    // searching or freeing the tree could run out of it.
    std::string deep = "<texts>";
    std::string deepKey;
    for (int i = 0; i < 20000; ++i)
    {
        deep += "<a>";
        deepKey += "a/";
    }
    deep += "<en text=\"deep\"/>";
    for (int i = 0; i < 20000; ++i)
        deep += "</a>";
    deep += "</texts>";
    const Case cases[] = {
        {"wrong document element", "<words><both><en text=\"x\"/></both></words>", kDefaultTexts, L"default", 1},
        // What was read before the error serves; the fallback is not read.
        {"malformed localised table", "<texts><both><en text=\"x\"/></texts>", kDefaultTexts, L"UNKNOWN", 0},
        {"empty localised table", " ", kDefaultTexts, L"default", 1},
        {"malformed fallback", kTexts, "<texts><only_default><en text=\"d\"/>", L"d", 0},
        {"missing fallback", kTexts, "", L"UNKNOWN", 1},
        {"deep nesting", deep, kDefaultTexts, L"default", 0},
    };
    for (const Case& c : cases)
    {
        // Each case gets a folder of its own, so a table that is meant to be missing cannot be
        // left over from the case before.
        TestSupport::TempFolder folder;
        Nerovane::FileManager own("data", 0, folder.DrivePath(), false);
        Nerovane::FileManager::Publish(&own);
        folder.Write("data/ui/texts/texts.xml", c.texts);
        if (!c.defaults.empty())
            folder.Write("data/ui/texts/default_texts.xml", c.defaults);
        // The count below must hold this case's messages only.
        log.Clear();
        const GUITextTool tool("en");
        EXPECT_EQ(tool.GetText("only_default"), c.onlyDefault) << c.name;
        EXPECT_EQ(log.Count("Incorrect \"text file\" format"), c.formatErrors) << c.name << "\n" << log.Text();
    }
    // The manager of the last case was destroyed at the end of its round, so the fixture's own has
    // to be published before another tool is built.
    Nerovane::FileManager::Publish(&files);

    temp.Write("data/ui/texts/texts.xml", deep);
    EXPECT_EQ(GUITextTool("en").GetText(deepKey + "en"), L"UNKNOWN");
    // Without its trailing slash the key names the innermost "a", whose "en" child holds the text.
    // The key above ends in "en" itself and so looks one level too deep.
    EXPECT_EQ(GUITextTool("en").GetText(deepKey.substr(0, deepKey.size() - 1)), L"deep");
}

} // namespace
