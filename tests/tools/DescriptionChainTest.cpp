#include "tools/DescriptionChain.h"

#include "core/Error.h"
#include "core/XMLNode.h"
#include "core/XMLParser.h"
#include "support/CapturedLog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using GUITools::DescriptionChain;

namespace
{

/// Every top-level element of `xml` as a child of one nameless root, as the tool manager keeps them.
std::unique_ptr<GameTools::XMLNode> Descriptions(const std::wstring& xml)
{
    auto root = std::make_unique<GameTools::XMLNode>();
    GameTools::XMLNode* pointer = root.get();
    GameTools::XMLParser().ParseText(pointer, xml);
    return root;
}

const wchar_t* const kMenu = LR"(
<window name="menu" template="base" position="1 2">
  <button name="start" model="own_start" height="3"><text_label name="own_label"/></button>
  <button name="own_only"/>
</window>
<window name="base" template="frame" size="5 5" position="9 9">
  <button name="start" model="base_start" shader="base_shader" height="1">
    <text_label name="base_label"/><text_label name="own_label" font="base_font"/>
  </button>
  <button name="from_base"/>
</window>
<window name="frame" uv="2 2" position="7 7">
  <button name="from_frame"/>
  <button name="start" uv="3 3"/>
</window>
)";

TEST(DescriptionChain, OwnNodesOverrideTemplatesAttributeByAttributeAndChildrenAreTheUnion)
{
    const auto root = Descriptions(kMenu);
    const DescriptionChain menu(root.get(), {root.get()}, "menu");
    ASSERT_EQ(menu.GetNodes().size(), 3u); // the window, its template, the template's template
    EXPECT_EQ(menu.GetString("position"), "1 2");
    EXPECT_EQ(menu.GetString("size"), "5 5");
    EXPECT_EQ(menu.GetString("uv"), "2 2");
    EXPECT_EQ(menu.GetString("shader", "none"), "none");
    EXPECT_EQ(menu.GetChildNames(), (std::vector<std::string>{"start", "own_only", "from_base", "from_frame"}));

    // A child: its own node, then the same-named child of each template in turn.
    const DescriptionChain start(root.get(), menu.GetNodes(), "start");
    ASSERT_EQ(start.GetNodes().size(), 3u);
    EXPECT_EQ(start.GetElementName(), "button");
    EXPECT_EQ(start.GetString("model"), "own_start");
    EXPECT_EQ(start.GetString("shader"), "base_shader");
    EXPECT_EQ(start.GetString("uv"), "3 3");
    EXPECT_EQ(start.GetInt("height", 1), 3);
    EXPECT_EQ(start.GetInt("model_start_frame", -1), -1);
    EXPECT_EQ(start.GetChildNames(), (std::vector<std::string>{"own_label", "base_label"}));

    const DescriptionChain label(root.get(), start.GetNodes(), "own_label");
    EXPECT_EQ(label.GetNodes().size(), 2u);
    EXPECT_EQ(label.GetString("font"), "base_font");
}

TEST(DescriptionChain, AChildTemplateBringsTheTemplatesNodesAfterItsOwn)
{
    const auto root = Descriptions(LR"(
<window name="screen"><button name="ok" template="wide_button" position="1 1"/></window>
<button name="wide_button" template="plain_button" size="4 1"><text_label name="caption"/></button>
<button name="plain_button" size="1 1" model="button"/>
)");
    const DescriptionChain screen(root.get(), {root.get()}, "screen");
    const DescriptionChain ok(root.get(), screen.GetNodes(), "ok");
    ASSERT_EQ(ok.GetNodes().size(), 3u);
    EXPECT_EQ(ok.GetString("size"), "4 1");
    EXPECT_EQ(ok.GetString("model"), "button");
    EXPECT_EQ(ok.GetChildNames(), std::vector<std::string>{"caption"});
}

std::wstring LongTemplateChain(int length)
{
    std::wstring xml;
    for (int i = 0; i < length; ++i)
        xml += L"<window name=\"t" + std::to_wstring(i) + L"\" template=\"t" + std::to_wstring(i + 1) + L"\"/>\n";
    return xml;
}

TEST(DescriptionChain, UnselectableNamesCyclesAndOverlongChainsAreFatal)
{
    struct Case
    {
        std::wstring xml;
        std::string name;
        std::string message;
    };
    const std::string unknown = "(GUIWindowBase::FindDescriptionChain): Unknown \"";
    const Case cases[] = {
        {L"<window name=\"a\"/>", "missing", unknown + "missing\" description"},
        {L"<window name=\"\"/>", "", unknown + "\" description"},
        {L"<window name=\"a/b\"/>", "a/b", unknown + "a/b\" description"},
        {L"<window name='a\"b'/>", "a\"b", unknown + "a\"b\" description"},
        {L"<window name=\"self\" template=\"self\"/>", "self",
         "(GUIWindowBase::FindDescriptionChain): Template \"self\" leads back to itself"},
        {L"<window name=\"a\" template=\"b\"/><window name=\"b\" template=\"c\"/><window name=\"c\" template=\"a\"/>",
         "a", "(GUIWindowBase::FindDescriptionChain): Template \"a\" leads back to itself"},
        {LongTemplateChain(300), "t0", "(GUIWindowBase::FindDescriptionChain): Too many template nodes for \"t0\""},
    };
    for (const Case& c : cases)
    {
        TestSupport::CapturedLog log;
        const auto root = Descriptions(c.xml);
        try
        {
            const DescriptionChain chain(root.get(), {root.get()}, c.name);
            ADD_FAILURE() << c.name << " gave a chain of " << chain.GetNodes().size();
        }
        catch (const Nerovane::FatalError& error)
        {
            EXPECT_EQ(error.message, c.message);
            EXPECT_TRUE(log.Contains("PROGRAM ABORTING: " + c.message)) << log.Text();
        }
    }
}

TEST(DescriptionChain, AChildWithoutNameIsFatalAndAnUnknownTemplateAddsNothing)
{
    const auto root = Descriptions(LR"(<window name="w" template="nowhere" size="2 2"><button/></window>)");
    const DescriptionChain chain(root.get(), {root.get()}, "w");
    EXPECT_EQ(chain.GetNodes().size(), 1u);
    TestSupport::CapturedLog log;
    try
    {
        chain.GetChildNames();
        ADD_FAILURE() << "a nameless child was accepted";
    }
    catch (const Nerovane::FatalError& error)
    {
        EXPECT_EQ(error.message,
                  "(GUIWindowBase::ParseControls): Failed to find attribute \"name\" in node with \"button\" name");
    }
}

} // namespace
