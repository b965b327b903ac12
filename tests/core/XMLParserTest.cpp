/*
 * Checks the XML parser on wide strings, on raw file bytes and on files opened by name. The
 * helpers at the top turn a parse into something easy to compare: an owned tree, an error text or
 * a one-line description. Two modes run through the tests: a null root receives the document's
 * single root element and stays null on error, while a caller's container collects top-level
 * content and keeps what was built before an error. Tests that expect particular code page bytes
 * set the locale first, and the last one also publishes a log and a file manager before it parses
 * by name.
 */
#include "core/Error.h"
#include "core/FileBinary.h"
#include "core/FileManager.h"
#include "core/FileTextual.h"
#include "core/MessageManager.h"
#include "core/StringUtils.h"
#include "core/XMLParser.h"
#include "formats/PackWriter.h"
#include "support/ScopedLocale.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using GameTools::XMLNode;
using GameTools::XMLParser;

namespace
{

// Parses into a nameless container, as the game's readers do.
std::unique_ptr<XMLNode> ParseIntoContainer(const std::wstring& text)
{
    // The container owns the tree throughout, so whatever was built is freed even when ParseText
    // throws.
    auto container = std::make_unique<XMLNode>();
    XMLNode* root = container.get();
    XMLParser().ParseText(root, text);
    return container;
}

// Parses with a null root: the document's root element comes back.
std::unique_ptr<XMLNode> ParseDocument(const std::wstring& text)
{
    XMLNode* root = nullptr;
    XMLParser().ParseText(root, text);
    // Ownership is taken only once the parse has returned. Nothing leaks on a throw, because the
    // parser leaves a null root null when it fails.
    return std::unique_ptr<XMLNode>(root);
}

// Parses a file's bytes (no mark: the code page) with a null root; the error's text, or "" with the root.
std::string ErrorOfBytes(const std::wstring& text, std::unique_ptr<XMLNode>* tree = nullptr)
{
    // A block of the exact size, so that a read past its end is caught.
    auto bytes = std::make_unique<std::uint8_t[]>(text.size());
    // Each wide unit becomes one byte, so only units up to 0xFF come through unchanged.
    // L"\xEF\xBB\xBF" therefore turns into the three bytes of a UTF-8 mark.
    std::copy(text.begin(), text.end(), bytes.get());
    Nerovane::FileTextual file(std::make_unique<Nerovane::FileBinary>(
                                   "hostile.xml", false, 0, static_cast<std::int32_t>(text.size()), bytes.get()),
                               Nerovane::FileTextual::ModeRead, Nerovane::EncodingAnsi);
    XMLNode* root = nullptr;
    try
    {
        XMLParser().Parse(root, file);
    }
    catch (const Nerovane::FileError& error)
    {
        // A root that was set in spite of the error gives a text that matches no expected message,
        // so each error check also proves that the root stayed null.
        return root == nullptr ? error.message : "root kept";
    }
    // Frees the tree at return when the caller did not ask for it.
    std::unique_ptr<XMLNode> owned(root);
    if (tree != nullptr)
        *tree = std::move(owned);
    return "";
}

std::string ErrorOf(const std::wstring& text, bool intoContainer = false)
{
    try
    {
        if (intoContainer)
            ParseIntoContainer(text);
        else
            ParseDocument(text);
    }
    catch (const Nerovane::FileError& error)
    {
        return error.message;
    }
    // Differs from the parser's messages, so malformed input that parses after all fails the
    // comparison instead of passing unnoticed.
    return "no error";
}

std::string Narrow(const XMLNode* node, const std::string& attribute)
{
    const GameTools::XMLValue* value = node->GetAttribute(attribute, 0);
    return value == nullptr ? "<missing>" : value->GetString();
}

// The tree as one line of wide text: names, attributes and texts, in order.
std::wstring Describe(const XMLNode& node)
{
    // Names are held as narrow text while values can be read as wide, so names are widened here to
    // join them in one string.
    const auto wide = [](const std::string& narrow)
    {
        std::wstring text;
        Nerovane::NarrowToWide(narrow, text);
        return text;
    };
    std::wstring out = wide(node.GetName()) + L"{";
    for (const auto& attribute : node.GetAttributes())
        out += wide(attribute->name) + L"=" + attribute->value.GetWString() + L";";
    out += L"#" + node.GetValue().GetWString() + L";";
    // Recurses once per level, so use it on shallow trees only; the nesting of 300000 levels
    // tested below would exhaust the stack. An element with no attributes, text or children comes
    // out as "item{#;}".
    for (const auto& child : node.GetAllChildren())
        out += Describe(*child);
    return out + L"}";
}

} // namespace

TEST(XMLParser, ReadsEveryConstructOfTheSubset)
{
    // Markup characters inside quotes, either kind of quote inside the other and a line break in a
    // value must all reach the tree unchanged. Entities are not decoded: "&amp;" stays five
    // characters.
    const auto root = ParseDocument(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                    L"<!-- a comment with a \"quoted > sign\" -->\r\n"
                                    L"<gui a=\"double 'x'\" b='single \"y\"' c = \"<&amp;/>=\"\r\n"
                                    L"     d=\"first\r\nsecond\">\r\n"
                                    L"  <window id='w1'>Title &amp; more</window>\r\n"
                                    L"  <empty/>\r\n"
                                    L"  <spaced x='1' />\r\n"
                                    L"  <window id='w2'><!-- inner --></window>\r\n"
                                    L"</gui>\r\n");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "gui");
    EXPECT_EQ(Narrow(root.get(), "a"), "double 'x'");
    EXPECT_EQ(Narrow(root.get(), "b"), "single \"y\"");
    EXPECT_EQ(Narrow(root.get(), "c"), "<&amp;/>=");
    EXPECT_EQ(Narrow(root.get(), "d"), "first\r\nsecond");
    const auto& children = root->GetAllChildren();
    // Four children for four elements: comments and the blank runs between tags create no nodes.
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0]->GetName(), "window");
    EXPECT_EQ(children[0]->GetValue().GetString(), "Title &amp; more");
    EXPECT_EQ(children[1]->GetName(), "empty");
    EXPECT_EQ(children[2]->GetName(), "spaced");
    EXPECT_EQ(Narrow(children[2].get(), "x"), "1");
    EXPECT_EQ(Narrow(children[3].get(), "id"), "w2");
    EXPECT_EQ(children[3]->GetParent(), root.get());
}

TEST(XMLParser, LaterTextRunReplacesEarlierAndBlankRunsNeverDo)
{
    struct Case
    {
        const wchar_t* document;
        const char* rootText;
    };
    // In the sixth row the two blanks after <c/> are held across </b> and join the two before "y",
    // which gives four. In the last row the blanks before the comment are dropped, so only the two
    // after it remain. In the second row the closing blank run does not replace "keep me".
    const Case cases[] = {
        {L"<a>text<b/>more</a>", "more"},
        {L"<a>\r\n  keep me \r\n<b/>\r\n  </a>", "\r\n  keep me \r\n"},
        // A blank run after a closing tag is held and joins the text that follows.
        {L"<a><b>x</b>  y</a>", "  y"},
        // So is one before a closing tag, and held blanks go at an opening tag or a comment.
        {L"<a><b><c/> </b> <d/>\r\n<e>z </e> y</a>", " y"},
        {L"<a><b><c/>\r\n  </b>\r\n</a>", ""},
        {L"<a><b>x<c/>  </b>  y</a>", "    y"},
        {L"<a><b/>  <!-- note -->  y</a>", "  y"},
    };
    for (const Case& each : cases)
    {
        // Each document is read both as wide text and as bytes, since the two routes must agree on
        // blanks. The assertion stops the test on an error, so the loop below never dereferences
        // an empty pointer.
        std::unique_ptr<XMLNode> fromBytes;
        ASSERT_EQ(ErrorOfBytes(each.document, &fromBytes), "") << "document: " << each.document;
        for (const auto& root : {ParseDocument(each.document), std::move(fromBytes)})
            EXPECT_EQ(root->GetValue().GetString(), each.rootText) << "document: " << each.document;
    }
    // A child's own text stays its own.
    EXPECT_EQ(ParseDocument(L"<a><b>x</b>  y</a>")->GetAllChildren()[0]->GetValue().GetString(), "x");
}

TEST(XMLParser, CallerContainerTakesEveryTopLevelElementAndText)
{
    // With a null root this input would fail, because text or a second element after the root is
    // refused there. A container takes both, and the loose text becomes its own value.
    const auto container = ParseIntoContainer(L"<a/> top text <b><c/></b>");
    const auto& children = container->GetAllChildren();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0]->GetName(), "a");
    EXPECT_EQ(children[1]->GetName(), "b");
    EXPECT_EQ(children[1]->GetAllChildren()[0]->GetName(), "c");
    EXPECT_EQ(container->GetValue().GetString(), " top text ");
}

TEST(XMLParser, CallerContainerKeepsThePartialTreeOnError)
{
    auto container = std::make_unique<XMLNode>();
    XMLNode* root = container.get();
    // The tag </b> arrives while <c> is still open. That <c> is nevertheless found under <b> shows
    // that nodes are attached to their parent when they open, not when they close.
    EXPECT_THROW(XMLParser().ParseText(root, L"<a/><b><c></b>"), Nerovane::FileError);
    EXPECT_EQ(root, container.get());
    const auto& children = container->GetAllChildren();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[1]->GetAllChildren()[0]->GetName(), "c");
}

TEST(XMLParser, ClosingTheCallersOwnNamedRootIsRefused)
{
    XMLNode parent;
    // The parent takes ownership of the new node, so it is not deleted here.
    XMLNode* named = new XMLNode("list", &parent);
    XMLNode* root = named;
    try
    {
        // The name in </list> matches the caller's node, yet the result is code 0, as for a
        // closing tag with nothing open: the parser closes only elements it opened itself. Were
        // the tag accepted, <stray/> could end up in the parent, which the two size checks below
        // rule out.
        XMLParser().ParseText(root, L"<item/></list><stray/>");
        FAIL() << "expected an error";
    }
    catch (const Nerovane::FileError& error)
    {
        EXPECT_EQ(error.message, "XML format error at line 1: code 0");
    }
    EXPECT_EQ(parent.GetAllChildren().size(), 1u);
    EXPECT_EQ(named->GetAllChildren().size(), 1u);
}

TEST(XMLParser, ReportsEachMalformationWithItsCodeAndLine)
{
    struct Case
    {
        const wchar_t* text;
        const char* message;
    };
    const Case cases[] = {
        {L"</a>", "XML format error at line 1: code 0"},
        {L"<a>\n<>\n</a>", "XML format error at line 2: code 1"},
        {L"<a>\n</ >", "XML format error at line 2: code 1"},
        {L"<a>\n\n<b></B></a>", "XML format error at line 3: code 2"},
        {L"<a><b></a></b>", "XML format error at line 1: code 2"},
        {L"<a =\"1\"/>", "XML format error at line 1: code 4"},
        {L"<a x='1'/b>", "XML format error at line 1: code 5"},
        {L"<a x='1' / >", "XML format error at line 1: code 5"},
        {L"<a x/>", "XML format error at line 1: code 6"},
        {L"<a x='1'\n x=\"2\"/>", "XML format error at line 2: code 7"},
        {L"<a x=1/>", "XML format error at line 1: code 8"},
        {L"<a x>", "XML format error at line 1: code 10"},
        {L"<a x=>", "XML format error at line 1: code 11"},
        {L"<a x='1>", "XML format error at line 1: code 14"},
        {L"<a/>\n<b/>", "XML format error at line 2: code 12"},
        {L"<a/>\n<!-- late -->", "XML format error at line 2: code 12"},
        {L"<a/>\n\nx", "XML format error at line 3: code 13"},
        {L"stray<a/>", "XML format error at line 1: code 13"},
        {L"<a>\n<b", "XML format error at line 2: code 14"},
        {L"<a>\n</a", "XML format error at line 2: code 14"},
        {L"<?xml version='1.0'", "XML format error at line 1: code 14"},
        {L"", "XML format error at line 1: code 15"},
        {L"  \r\n <!-- only a comment -->\r\n", "XML format error at line 3: code 15"},
        // A comment needs a blank after "!--"; without one it is an element that never closes.
        {L"<a><!--x--></a>", "XML format error at line 1: code 2"},
        // The declaration's skip stops at the first ">", quoted or not.
        {L"<?x a=\">\"?><a/>", "XML format error at line 1: code 13"},
        // An apostrophe in a comment keeps the tag open until a matching one.
        {L"<a><!-- it's --></a>", "XML format error at line 1: code 14"},
    };
    for (const Case& each : cases)
        EXPECT_EQ(ErrorOf(each.text), each.message) << "input: " << std::wstring(each.text).size();
}

TEST(XMLParser, OpenElementsAtTheEndAndUnpairedSurrogatesAreAccepted)
{
    // Input may end between tags with elements still open; only an end inside a tag is an error.
    const auto open = ParseDocument(L"<a><b x='1'>text");
    EXPECT_EQ(open->GetAllChildren()[0]->GetName(), "b");
    const std::wstring surrogates = std::wstring(L"<a x='") + wchar_t(0xD800) + L"'>" + wchar_t(0xDC00) + L"t</a>";
    const auto lone = ParseDocument(surrogates);
    EXPECT_EQ(lone->GetAttribute("x", 0)->GetWString(), std::wstring(1, wchar_t(0xD800)));
    EXPECT_EQ(lone->GetValue().GetWString(), std::wstring(1, wchar_t(0xDC00)) + L"t");
}

TEST(XMLParser, SurvivesHostileInput)
{
    // Deep nesting: building and deleting must not recurse per level.
    std::wstring deep;
    // The elements are never closed, which the parser accepts at the end of input. The inner scope
    // below makes the deletion of the tree part of the test.
    const int depth = 300000;
    for (int i = 0; i < depth; ++i)
        deep += L"<n>";
    {
        const auto root = ParseDocument(deep);
        EXPECT_EQ(root->GetName(), "n");
    }
    // Many attributes: duplicate checks must not be quadratic.
    std::wstring wide = L"<a";
    // Comparing each name with all earlier ones would take about 5 billion comparisons. The
    // repeated k99999 matches the last name added, so a check that covers only part of the list
    // would miss it.
    for (int i = 0; i < 100000; ++i)
        wide += L" k" + std::to_wstring(i) + L"='v'";
    EXPECT_EQ(ParseDocument(wide + L"/>")->GetAttributes().size(), 100000u);
    EXPECT_EQ(ErrorOf(wide + L" k99999='again'/>"), "XML format error at line 1: code 7");
    // The same from a file's bytes, which the reader scans without decoding.
    std::unique_ptr<XMLNode> tree;
    EXPECT_EQ(ErrorOfBytes(deep, &tree), "");
    EXPECT_EQ(tree->GetAllChildren()[0]->GetName(), "n");
    EXPECT_EQ(ErrorOfBytes(wide + L"/>", &tree), "");
    EXPECT_EQ(tree->GetAttributes().size(), 100000u);
    EXPECT_EQ(ErrorOfBytes(wide + L" k99999='again'/>"), "XML format error at line 1: code 7");
    EXPECT_EQ(ErrorOfBytes(L"<a>\n<b x='\n\n"), "XML format error at line 4: code 14");
    EXPECT_EQ(ErrorOfBytes(L"<a>\r\n<!-- never\r\n closed"), "XML format error at line 3: code 14");
    // UTF-8 cut inside a character at the very end: the cut character is dropped.
    EXPECT_EQ(ErrorOfBytes(L"\xEF\xBB\xBF<a>\xE2\x82", &tree), "");
    EXPECT_EQ(tree->GetName(), "a");
    tree.reset();
    // Unterminated everything.
    EXPECT_EQ(ErrorOf(L"<a x='"), "XML format error at line 1: code 14");
    EXPECT_EQ(ErrorOf(L"<!-- never closed"), "XML format error at line 1: code 14");
    EXPECT_EQ(ErrorOf(L"<", true), "XML format error at line 1: code 14");
    // Binary garbage: any outcome but a crash, and the null root stays null on error.
    std::wstring garbage;
    // A fixed start value gives the same garbage on each run, so a failure can be repeated.
    std::uint32_t state = 7;
    for (int i = 0; i < 20000; ++i)
    {
        state = state * 1664525u + 1013904223u;
        // Takes bits 8 to 23, as the lowest bits of such a generator repeat quickly. The first
        // state is 1025555898, which gives 0x20BD. Surrogates can occur too.
        garbage.push_back(static_cast<wchar_t>((state >> 8) & 0xFFFF));
    }
    XMLNode* root = nullptr;
    try
    {
        XMLParser().ParseText(root, garbage);
        delete root;
    }
    catch (const Nerovane::FileError&)
    {
        EXPECT_EQ(root, nullptr);
    }
}

TEST(XMLParser, NamesAndValuesBeyondAsciiFollowTheCodePage)
{
    // The narrow results below hold only under code page 1252, where the euro sign is the byte
    // 0x80.
    const TestSupport::ScopedLocale locale("English_United States.1252");
    const auto root = ParseDocument(L"<caf\u00E9 prix='\u20AC5'>\u00E0 la carte</caf\u00E9>");
    EXPECT_EQ(root->GetName(), "caf\xE9");
    // The literal is split because "\x805" would be read as one escape.
    EXPECT_EQ(root->GetAttribute("prix", 0)->GetString(), "\x80" "5");
    EXPECT_EQ(root->GetAttribute("prix", 0)->GetWString(), L"\u20AC5");
    EXPECT_EQ(root->GetValue().GetString(), "\xE0 la carte");
}

TEST(XMLParser, FilesInEveryEncodingAndInPacksReadToTheSameTree)
{
    const TestSupport::ScopedLocale locale("English_United States.1252");
    const TestSupport::TempFolder temp;
    Nerovane::MessageManager log("", "", "Test", false, false);
    Nerovane::MessageManager::Publish(&log);
    // Line ends of every kind: the reader sees each as CR LF.
    const std::string document = "<?xml version='1.0'?>\r\n<menu title='Caf\xE9'>\n  <item price='\x80 5'>Cr\xE8me\r"
                                 "br\xFBl\xE9" "e</item>\n  <item/>\n</menu>";
    const Nerovane::TextEncoding encodings[] = {Nerovane::EncodingAnsi, Nerovane::EncodingUtf8,
                                                Nerovane::EncodingUtf16LittleEndian,
                                                Nerovane::EncodingUtf16BigEndian};
    std::vector<std::string> names;
    for (const Nerovane::TextEncoding encoding : encodings)
    {
        // The encoding's numeric value goes into the file name, and the read of "menu3.xml" below
        // relies on that numbering.
        names.push_back(temp.DrivePath() + "\\menu" + std::to_string(encoding) + ".xml");
        Nerovane::FileTextual text(std::make_unique<Nerovane::FileBinary>(names.back(), true),
                                   Nerovane::FileTextual::ModeWrite, encoding);
        text.Write(document);
        text.Close();
    }
    Formats::PackWriter pack;
    const std::string utf8 = temp.Read("menu3.xml");
    pack.Add("ui/menu.xml", Formats::Bytes(utf8.begin(), utf8.end()));
    const Formats::Bytes packed = pack.Build();
    temp.Write("data/ui.pak", std::string(packed.begin(), packed.end()));
    // The pack's entry "ui/menu.xml" is reached as if it were a loose file under the data folder.
    names.push_back("data\\ui\\menu.xml");

    // The pack is already on disk here, so finding it does not depend on when the manager looks
    // for it.
    Nerovane::FileManager files("data", 0, temp.DrivePath(), true);
    Nerovane::FileManager::Publish(&files);
    std::wstring first;
    for (const std::string& name : names)
    {
        XMLNode* root = nullptr;
        XMLParser().ParseFile(name, root);
        const std::unique_ptr<XMLNode> tree(root);
        const std::wstring described = Describe(*tree);
        // A description always contains braces, so this is true for the first file only, which
        // becomes the reference for the others. The literal after the loop catches the case where
        // they all agree on a wrong tree.
        if (first.empty())
            first = described;
        EXPECT_EQ(described, first) << name;
    }
    EXPECT_EQ(first, L"menu{title=Caf\u00E9;#;item{price=\u20AC 5;#Cr\u00E8me\r\nbr\u00FBl\u00E9e;}item{#;}}");

    // Errors count the lines of the file as read; a missing file gives the open message.
    temp.Write("bad.xml", "<a>\r\n\n<b></a>");
    const auto errorOf = [](const std::string& name)
    {
        XMLNode* root = nullptr;
        try
        {
            XMLParser().ParseFile(name, root);
        }
        catch (const Nerovane::FileError& error)
        {
            return root == nullptr ? error.message : "root kept";
        }
        delete root;
        // The type is spelled out because the lambda's return statements must all deduce the same
        // one.
        return std::string("no error");
    };
    EXPECT_EQ(errorOf("bad.xml"), "XML format error at line 3: code 2");
    EXPECT_EQ(errorOf("missing.xml"), "Failed to open \"" + temp.DrivePath() + "\\missing.xml\" file");
}
