/*
 * Builds a tool manager over packed and loose window descriptions in a headless engine and checks
 * which files it takes, in what order, and what it logs. The fixture writes the descriptions
 * before it starts the engine, and each test then constructs its own manager, which reads them at
 * once. What was read hangs as children under one nameless root, with the file names and the node
 * pointers listed in the same order.
 */
#include "tools/GUIToolManager.h"

#include "core/MessageManager.h"
#include "core/XMLNode.h"
#include "core/XMLValue.h"
#include "formats/PackWriter.h"
#include "engine/Engine.h"
#include "support/HeadlessSession.h"
#include "support/TempFolder.h"
#include "tools/GUIFontTool.h"
#include "tools/GUITextTool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using GUITools::GUIToolManager;

namespace
{

// Members are destroyed in reverse order, so the engine goes first, then the folder its files lie
// in, and the headless session last.
class ToolManager : public ::testing::Test
{
protected:
    // The default argument makes this the constructor that the test framework calls; a derived
    // fixture passes false to start without descriptions.
    explicit ToolManager(bool withDescriptions = true)
    {
        if (withDescriptions)
            WriteDescriptions();
        StartEngine();
    }

    // Each file stands for one case: packed only, packed and loose under the same name, a wrong
    // extension, a wrong closing tag, no content, a prolog without an element, and a root that is
    // not a window.
    void WriteDescriptions() const
    {
        Formats::PackWriter pack;
        // Packed names use backslashes and leave out the root "data", which the loose paths below
        // include.
        for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
                 {"ui\\windows\\a_menu.xml", R"(<window name="menu" from="pack"/>)"},
                 {"ui\\windows\\both.xml", R"(<window name="both" from="pack"/>)"},
                 {"ui\\windows\\ignored.txt", "<window/>"}})
            pack.Add(name, std::vector<std::uint8_t>(text.begin(), text.end()));
        const std::vector<std::uint8_t> bytes = pack.Build();
        temp.Write("data/windows.pak", std::string(bytes.begin(), bytes.end()));
        // The spelling differs from the packed name only in upper and lower case, and both must
        // count as the same file.
        temp.Write("data/ui/windows/Both.XML", R"(<window name="both" from="loose"/>)");
        temp.Write("data/ui/windows/broken.xml", "<window name=\"broken\"></other>");
        temp.Write("data/ui/windows/c_menu.xml", R"(<window name="menu" from="loose"/>)");
        temp.Write("data/ui/windows/empty.xml", "");
        temp.Write("data/ui/windows/prolog.xml", "<?xml version=\"1.0\"?>\n<!-- nothing -->\n");
        temp.Write("data/ui/windows/z_faders.xml", "<faders><fader name=\"fade\"/></faders>");
    }

    // The configuration file has to be there before the engine is constructed, since the
    // parameters point the engine to this folder.
    void StartEngine()
    {
        temp.Write("Nerovane.ini", "v_mode 800x600x32\r\nv_fullscreen 0\r\n");
        Nerovane::EngineParameters parameters;
        parameters.configFolder = temp.DrivePath();
        parameters.baseFolder = temp.DrivePath();
        parameters.packRoot = "data";
        engine = std::make_unique<Nerovane::Engine>(parameters);
    }

    static std::string Log()
    {
        std::string text;
        for (const auto& entry : Nerovane::MessageManager::Get()->messages)
            text += entry->text;
        return text;
    }

    // A node without the attribute gives an empty string, which is what the "faders" document is
    // expected to return.
    static std::string From(const GameTools::XMLNode* node)
    {
        const GameTools::XMLValue* from = node->GetAttribute("from", GameTools::XMLSilent);
        return from == nullptr ? "" : from->GetString();
    }

    Testing::HeadlessSession headless;
    TestSupport::TempFolder temp;
    std::unique_ptr<Nerovane::Engine> engine;
};

TEST_F(ToolManager, ReadsEveryDescriptionOnceInListingOrderAndSkipsTheUnreadable)
{
    // The messages of the engine's start are dropped, so the searches in the log below see only
    // what reading the descriptions adds.
    Nerovane::MessageManager::Get()->messages.clear();
    const GUIToolManager tools("ru");
    // Packed entries sort before loose paths; the loose copy of "both" replaces the packed one.
    EXPECT_EQ(tools.GetDescriptionNames(),
              (std::vector<std::string>{"a_menu.xml", "both.xml", "c_menu.xml", "z_faders.xml"}));
    const auto& documents = tools.GetDescriptionRoot()->GetAllChildren();
    ASSERT_EQ(documents.size(), 4u);
    const char* const expectedFrom[] = {"pack", "loose", "loose", ""};
    for (std::size_t i = 0; i < documents.size(); ++i)
    {
        // The list of descriptions points to the very nodes that the root owns, in the same order,
        // so one index serves both.
        EXPECT_EQ(tools.GetDescriptions()[i], documents[i].get());
        EXPECT_EQ(From(documents[i].get()), expectedFrom[i]) << i;
    }
    EXPECT_EQ(documents[3]->GetName(), "faders");
    EXPECT_TRUE(tools.GetDescriptionRoot()->GetName().empty());

    // The malformed file is logged as an error; the files without element are skipped silently.
    const std::string logged = Log();
    // The file "broken.xml" opens a window element and closes it as "other", all on its first
    // line.
    const std::string error = "Error: XML format error at line 1: code 2!";
    const std::size_t at = logged.find(error);
    EXPECT_NE(at, std::string::npos) << logged;
    // The second search starts behind the first hit, so it fails if any other file also logged a
    // format error.
    EXPECT_EQ(logged.find("XML format error", at + error.size()), std::string::npos) << logged;

    // Of two roots with the same name, lookups find the one listed first.
    const GameTools::XMLNode* menu = GameTools::XMLNode::SelectNode("/[name=\"menu\"]", tools.GetDescriptionRoot());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(From(menu), "pack");
}

// The language given to the manager is handed on to its text tool.
TEST_F(ToolManager, OwnsTheFontAndTextToolsOfItsLanguage)
{
    const GUIToolManager tools("ru");
    EXPECT_EQ(tools.GetLanguage(), "ru");
    ASSERT_NE(tools.GetTextTool(), nullptr);
    ASSERT_NE(tools.GetFontTool(), nullptr);
    EXPECT_EQ(tools.GetTextTool()->GetLanguage(), "ru");
}

// The framework constructs a fixture without arguments, so the variant without descriptions needs
// a class of its own.
class EmptyToolManager : public ToolManager
{
protected:
    EmptyToolManager() : ToolManager(false) {}
};

TEST_F(EmptyToolManager, AnEmptyFolderGivesAnEmptyRoot)
{
    const GUIToolManager tools("en");
    // The root exists even when nothing was read, so callers can walk its children without a
    // special case.
    EXPECT_TRUE(tools.GetDescriptionRoot()->GetAllChildren().empty());
    EXPECT_TRUE(tools.GetDescriptionNames().empty());
}

} // namespace
