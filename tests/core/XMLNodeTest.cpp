/*
 * Checks the XML values and nodes by what callers can see: number and text conversions, lookups by
 * name or path, and who frees a node once trees are taken apart. Trees come from wide text or from
 * a file's bytes, and the tests on ownership, threads and attribute changes use both readers. A
 * child belongs to its parent until it is deleted or moved, while a root handed out by a reader
 * belongs to the caller. The lookup messages need the fixture's published log, and one test needs
 * no log published at all.
 */
#include "core/Error.h"
#include "core/FileBinary.h"
#include "core/FileTextual.h"
#include "core/MessageManager.h"
#include "core/XMLParser.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using GameTools::XMLNode;
using GameTools::XMLValue;

namespace
{

// The text is first given wide, so a narrow read of the value has to convert it.
XMLValue Wide(const std::wstring& text)
{
    XMLValue value;
    value.SetWide(text);
    return value;
}

// A root pointer that already points at a node makes the parser put the top-level elements under
// that node. The tree returned is therefore an unnamed container, and lookups start with its
// children, such as "window".
std::unique_ptr<XMLNode> Parse(const std::wstring& text)
{
    auto container = std::make_unique<XMLNode>();
    XMLNode* root = container.get();
    GameTools::XMLParser().ParseText(root, text);
    return container;
}

// A log that keeps its messages in memory, published for the nodes' reports.
class LogFixture : public ::testing::Test
{
protected:
    // Members are built before this body runs, so the log is complete when published although it
    // is declared further down. The fatal lookup test without a log requires that the published
    // pointer does not outlast the fixture.
    LogFixture() { Nerovane::MessageManager::Publish(&log); }

    // An empty log gives an empty text, as back() may not be called on an empty list.
    std::string LastEntry() const { return log.messages.empty() ? "" : log.messages.back()->text; }

    Nerovane::MessageManager log{"", "xml", "Test", false, false};
};

} // namespace

TEST(XMLValue, TypedReadsOfNarrowAndWideText)
{
    struct Case
    {
        const char* text;
        int asInt;
        float asFloat;
        bool asBool;
    };
    // Leading blanks are skipped and reading stops at the first character that does not fit, so "
    // -7xyz" is -7 and "1.5e2" is 1 as an integer but 150 as a float. A text without a number is
    // 0, which makes even "true" false. Integers too large for the type stop at 2147483647.
    const Case cases[] = {
        {"42", 42, 42.0f, true},      {" -7xyz", -7, -7.0f, true}, {"true", 0, 0.0f, false},
        {"2", 2, 2.0f, true},         {"1.5e2", 1, 150.0f, true},  {"", 0, 0.0f, false},
        {"99999999999", 2147483647, 99999999999.0f, true},
    };
    for (const Case& each : cases)
    {
        const XMLValue narrow{std::string(each.text)};
        const std::string text(each.text);
        // Widening character by character is enough because the texts are plain ASCII.
        const XMLValue wide = Wide(std::wstring(text.begin(), text.end()));
        for (const XMLValue* value : {&narrow, &wide})
        {
            EXPECT_EQ(value->GetInt(), each.asInt) << each.text;
            EXPECT_FLOAT_EQ(value->GetFloat(), each.asFloat) << each.text;
            EXPECT_EQ(value->GetBool(), each.asBool) << each.text;
        }
    }
}

TEST(XMLValue, ConvertsBetweenNarrowAndWideOnceAndOnDemand)
{
    const XMLValue narrow{std::string("abc")};
    EXPECT_EQ(narrow.GetWString(), L"abc");
    EXPECT_EQ(narrow.GetString(), "abc");
    XMLValue wide = Wide(L"xyz");
    EXPECT_EQ(wide.GetString(), "xyz");
    // The narrow form "xyz" has already been read here, so setting a new wide text must discard
    // it; otherwise the next narrow read would still give "xyz".
    wide.SetWide(L"new");
    EXPECT_EQ(wide.GetString(), "new");
    EXPECT_EQ(wide.GetWString(), L"new");
}

TEST(XMLValue, NumberListsSplitOnAnyOtherCharacter)
{
    struct Case
    {
        const wchar_t* text;
        std::array<float, 4> expected;
    };
    // Blanks and punctuation only separate, but a word takes a place as 0: "1e5 abc 3" puts 3
    // third, not second. Places without a number become 0, and a fifth number is dropped.
    const Case cases[] = {
        {L"1 2", {1, 2, 0, 0}},         {L"1,2", {1, 2, 0, 0}},     {L"(1; 2)", {1, 2, 0, 0}},
        {L"1e5 abc 3", {1e5f, 0, 3, 0}}, {L"1 2 3 4 5", {1, 2, 3, 4}}, {L"-.5\t+2", {-0.5f, 2, 0, 0}},
        {L"", {0, 0, 0, 0}},
    };
    for (const Case& each : cases)
        EXPECT_EQ(Wide(each.text).GetVector4(), each.expected) << std::wstring(each.text).size();
    EXPECT_EQ(XMLValue(std::string("3;4")).GetVector2(), (std::array<float, 2>{3, 4}));

    // The -1 filler shows which places are written. A list with fewer numbers than places leaves
    // the rest alone, unlike GetVector4, which gives 0 there.
    int pair[2] = {-1, -1};
    Wide(L"7").GetIntList(pair);
    EXPECT_EQ(pair[0], 7);
    EXPECT_EQ(pair[1], -1);
    // A token that starts with a letter counts as 0 as a whole, so the 12 is not picked out of
    // "x12"; 9.9 is cut to 9.
    Wide(L"x12 9.9").GetIntList(pair);
    EXPECT_EQ(pair[0], 0);
    EXPECT_EQ(pair[1], 9);
    // A very long token converts in linear time.
    EXPECT_EQ(Wide(std::wstring(2000000, L'9')).GetInt(), 2147483647);
    // The number is far beyond a float's range, so the check accepts infinity as well as a largest
    // finite value.
    float one = 0;
    Wide(std::wstring(2000000, L'1')).GetFloats(&one, 1);
    EXPECT_GT(one, 1e30f);
}

// The last argument of a lookup chooses what a missing item does: 0 returns null silently, 1 logs
// a warning, 2 logs an error, and 3 logs a fatal entry and throws. The container has no name, so
// reported paths begin at "/window".
TEST_F(LogFixture, MissingItemsAreReportedAtTheChosenSeverity)
{
    const auto tree = Parse(L"<window><button/></window>");
    const XMLNode* button = tree->GetChild("window", 2)->GetChild("button", 2);
    ASSERT_NE(button, nullptr);
    const std::size_t before = log.messages.size();

    EXPECT_EQ(button->GetAttribute("width", 0), nullptr);
    EXPECT_EQ(button->GetChild("label", 0), nullptr);
    EXPECT_EQ(log.messages.size(), before);

    EXPECT_EQ(button->GetAttribute("width", 1), nullptr);
    EXPECT_EQ(log.messages.back()->level, Nerovane::LevelWarning);
    EXPECT_EQ(LastEntry(), "\nWarning: Failed to find \"width\" attribute in \"/window/button\" node!\n\n");

    EXPECT_EQ(button->GetChild("label", 2), nullptr);
    EXPECT_EQ(log.messages.back()->level, Nerovane::LevelError);
    EXPECT_EQ(LastEntry(), "\nError: Failed to find \"/window/button/label\" node!\n\n");

    // Caught by hand so that the message can be compared: it lacks the severity, the exclamation
    // mark and the line breaks of the log entry.
    try
    {
        button->GetChild("label", 3);
        FAIL() << "a fatal lookup must throw";
    }
    catch (const Nerovane::FatalError& error)
    {
        EXPECT_EQ(error.message, "Failed to find \"/window/button/label\" node");
    }
    EXPECT_EQ(log.messages.back()->level, Nerovane::LevelFatal);
}

TEST(XMLNode, FatalLookupThrowsEvenWithoutALog)
{
    // Without this precondition a log left published by another test would hide the case meant
    // here.
    ASSERT_EQ(Nerovane::MessageManager::Get(), nullptr);
    const XMLNode node("a", nullptr);
    EXPECT_THROW(node.GetAttribute("x", 3), Nerovane::FatalError);
    // An error-level lookup must also cope with having no log to write to, and still return null.
    EXPECT_EQ(node.GetAttribute("x", 2), nullptr);
}

TEST(XMLNode, ChildrenOfEqualNameStayInDocumentOrder)
{
    // Enough children that lookups go through the index, which must follow moves and deletions.
    XMLNode parent;
    std::vector<XMLNode*> items;
    for (int i = 0; i < 20; ++i)
    {
        // Giving the parent to the constructor adds the node to its children, so the parent owns
        // it and the list here merely observes. Even numbers become "item", ten in all.
        XMLNode* child = new XMLNode(i % 2 == 0 ? "item" : "other", std::to_string(i), &parent);
        if (i % 2 == 0)
            items.push_back(child);
    }
    std::vector<XMLNode*> found;
    parent.GetChildren("item", found);
    EXPECT_EQ(found, items);
    EXPECT_EQ(parent.GetChild("item", 0), items.front());

    // Deleting a child directly also takes it out of its parent's list, so the parent does not
    // free it again.
    delete items.front();
    items.erase(items.begin());
    XMLNode other;
    // AddChild takes the node away from its former parent and returns it on success.
    EXPECT_EQ(other.AddChild(items.back()), items.back());
    EXPECT_EQ(items.back()->GetParent(), &other);
    items.pop_back();
    parent.AddChild(new XMLNode("item", "late", nullptr));
    // The vector still holds the ten earlier results; the lookup replaces them, leaving the eight
    // remaining items and the late one.
    parent.GetChildren("item", found);
    ASSERT_EQ(found.size(), items.size() + 1);
    EXPECT_TRUE(std::equal(items.begin(), items.end(), found.begin()));
    EXPECT_EQ(found.back()->GetValue().GetString(), "late");
    // Twenty children, less one deleted and one moved, plus the late one, make 19.
    EXPECT_EQ(parent.GetAllChildren().size(), 19u);
}

TEST(XMLNode, AddChildMovesButNeverMakesACycle)
{
    XMLNode root;
    XMLNode* a = root.CreateChild();
    XMLNode* b = new XMLNode("b", a);
    // b is already below a, so taking a as its child would close a loop. Refusals return null and
    // leave the tree as it was, which the successful move below relies on.
    EXPECT_EQ(b->AddChild(a), nullptr);
    EXPECT_EQ(b->AddChild(b), nullptr);
    EXPECT_EQ(b->AddChild(nullptr), nullptr);
    EXPECT_EQ(root.AddChild(b), b);
    EXPECT_TRUE(a->GetAllChildren().empty());
    EXPECT_EQ(root.GetAllChildren().size(), 2u);
    EXPECT_EQ(a->GetValue().GetString(), "");
}

using Reader = std::function<void(XMLNode*&, const std::string&)>;

// Documents read as wide text and as a file's bytes (whose nodes keep their
// attributes in the document's bytes until first asked for).
const Reader kReaders[] = {
    [](XMLNode*& root, const std::string& text) {
        GameTools::XMLParser().ParseText(root, std::wstring(text.begin(), text.end()));
    },
    [](XMLNode*& root, const std::string& text) {
        // Callers pass temporary strings, so once this reader returns the tree may not depend on
        // the text's own storage.
        Nerovane::FileTextual file(std::make_unique<Nerovane::FileBinary>(
                                       "document.xml", false, 0, static_cast<std::int32_t>(text.size()),
                                       reinterpret_cast<const std::uint8_t*>(text.data())),
                                   Nerovane::FileTextual::ModeRead, Nerovane::EncodingAnsi);
        GameTools::XMLParser().Parse(root, file);
    },
};

// Parsed nodes share their tree's memory: each must stay usable, and be
// freed once, wherever it is moved and whichever owner goes first.
TEST(XMLNode, ParsedNodesKeepTheirOwnershipRulesAcrossTrees)
{
    for (const Reader& read : kReaders)
    {
        XMLNode holder;
        {
            // With a null root the parser hands back the document's element itself, which the
            // caller must then delete.
            XMLNode* parsed = nullptr;
            read(parsed, "<a><b x='a long value, longer than a short string' y='2'><c z='3'/></b><d/><e/></a>");
            std::unique_ptr<XMLNode> root(parsed);
            XMLNode* const b = root->GetChild("b", 0);
            ASSERT_EQ(holder.AddChild(b), b);
            delete root->GetChild("d", 0);
            // Nodes made with new now sit among parsed ones, so freeing the tree has to handle
            // both kinds.
            root->AddChild(new XMLNode("made", nullptr));
            root->CreateChild()->SetAttribute("y", L"2");
            // With b moved out and d deleted, e, the made node and the created one remain, in that
            // order.
            ASSERT_EQ(root->GetAllChildren().size(), 3u);
            EXPECT_EQ(root->GetAllChildren()[0]->GetName(), "e");
            root.reset();
            EXPECT_EQ(b->GetParent(), &holder);
        }
        // The document is gone; the subtree moved out of it still reads.
        const XMLNode* const b = holder.GetChild("b", 0);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->GetAttribute("x", 0)->GetString(), "a long value, longer than a short string");
        EXPECT_EQ(b->GetAllChildren()[0]->GetName(), "c");
        EXPECT_EQ(XMLNode::SelectAttribute("b/c", "z", &holder)->GetInt(), 3);
        // Its lists still grow where they were parsed, past the room they had.
        XMLNode* const moved = holder.GetChild("b", 0);
        for (int i = 0; i < 20; ++i)
        {
            moved->AddChild(new XMLNode("late", nullptr));
            moved->SetAttribute("a" + std::to_string(i), L"v");
        }
        EXPECT_EQ(moved->GetAllChildren().size(), 21u);
        EXPECT_EQ(moved->GetAllChildren()[0]->GetName(), "c");
        // The parsed x and y plus the twenty added attributes make 22; likewise c and twenty late
        // nodes made the 21 children above.
        EXPECT_EQ(moved->GetAttributes().size(), 22u);
        EXPECT_EQ(moved->GetAttribute("a19", 0)->GetString(), "v");
        // Two documents parsed into one container, then freed with it.
        auto container = std::make_unique<XMLNode>();
        XMLNode* into = container.get();
        read(into, "<p q='1'/>");
        // A second document is added after the first in the same container instead of replacing
        // it.
        read(into, "<r/>");
        EXPECT_EQ(container->GetAllChildren().size(), 2u);
        holder.AddChild(container->GetAllChildren()[1].get());
        container.reset();
        EXPECT_EQ(holder.GetAllChildren()[1]->GetName(), "r");
        // Texts and values never read before outlive their document: copied
        // out, or a container's own text once the parsed elements are gone.
        XMLValue text;
        XMLValue value;
        XMLNode top;
        {
            XMLNode* parsed = nullptr;
            read(parsed, "<t v='a value longer than a short string'>a text longer than a short string</t>");
            const std::unique_ptr<XMLNode> owned(parsed);
            // Both are copied before any read has converted them, and the source tree is gone by
            // the time they are compared.
            text = parsed->GetValue();
            value = *parsed->GetAttribute("v", 0);
            XMLNode* into = &top;
            read(into, "<p/>a top-level text longer than a short string<q/>");
            // Each deletion shortens the list itself, so the loop ends and back() is looked up
            // afresh every time.
            while (!top.GetAllChildren().empty())
                delete top.GetAllChildren().back().get();
        }
        EXPECT_EQ(text.GetString(), "a text longer than a short string");
        EXPECT_EQ(value.GetWString(), L"a value longer than a short string");
        EXPECT_EQ(top.GetValue().GetString(), "a top-level text longer than a short string");
    }
}

// Deleted trees leave their memory to the next tree read, on any thread:
// trees read, checked and deleted on several threads at once, most of them
// deleted on a thread other than their reader's, must each read whole.
TEST(XMLNode, TreesReadAndDeletedOnSeveralThreadsAtOnceStayWhole)
{
    constexpr int kThreads = 4;
    constexpr int kItems = 1500;
    std::vector<std::string> documents;
    for (int t = 0; t < kThreads; ++t)
    {
        std::string text = "<list>";
        for (int i = 0; i < kItems; ++i)
            text += "<item n='" + std::to_string(i) + "' of='" + std::to_string(t) + "'/>";
        documents.push_back(text + "</list>");
    }
    std::mutex mutex;
    std::vector<XMLNode*> done;
    std::vector<int> faults(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            const auto thread = static_cast<std::size_t>(t);
            for (int round = 0; round < 20; ++round)
            {
                XMLNode* read = nullptr;
                kReaders[static_cast<std::size_t>(round % 2)](read, documents[thread]);
                const auto& items = read->GetAllChildren();
                // The last item's number shows the list is whole, and "of" shows that it came from
                // this thread's document and not from another's. Each thread counts in its own
                // slot, so no lock is needed.
                if (items.size() != static_cast<std::size_t>(kItems) ||
                    items.back()->GetAttribute("n", 0)->GetInt() != kItems - 1 ||
                    items.front()->GetAttribute("of", 0)->GetInt() != t)
                    ++faults[thread];
                // Leaves its tree to be deleted by whichever thread comes next.
                XMLNode* other = nullptr;
                {
                    // The lock covers just the exchange. Reading and deleting stay outside it, so
                    // they can overlap between threads.
                    const std::lock_guard<std::mutex> lock(mutex);
                    if (!done.empty())
                    {
                        // Taking the waiting tree before leaving the new one means a thread cannot
                        // pick up the tree it has just read. The list therefore holds at most one
                        // tree at a time.
                        other = done.back();
                        done.pop_back();
                    }
                    done.push_back(read);
                }
                // The very first exchange finds nothing waiting, and deleting null does nothing.
                delete other;
            }
        });
    }
    // All threads must have ended before the leftover tree is deleted and the fault counts are
    // read without a lock.
    for (std::thread& thread : threads)
        thread.join();
    for (XMLNode* left : done)
        delete left;
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(faults[static_cast<std::size_t>(t)], 0) << "thread " << t;
}

// A parsed node's attributes, however they are first reached, are its
// document's in order, and changes apply to them.
TEST(XMLNode, ParsedAttributesChangeAndGrowInDocumentOrder)
{
    for (const Reader& read : kReaders)
    {
        XMLNode* parsed = nullptr;
        read(parsed, "<a x='1' y='2' z='3'/>");
        const std::unique_ptr<XMLNode> root(parsed);
        // The change comes before any attribute has been read, so it must find the parsed y and
        // replace it in place instead of adding a second one.
        root->SetAttribute("y", L"changed");
        root->SetAttribute("w", L"new");
        const XMLValue* const x = root->GetAttribute("x", 0);
        std::string names;
        for (const auto& attribute : root->GetAttributes())
            names += attribute->name + "=" + attribute->value.GetString() + " ";
        EXPECT_EQ(names, "x=1 y=changed z=3 w=new ");
        // Listing all attributes must not rebuild them, since callers may keep a pointer from an
        // earlier lookup.
        EXPECT_EQ(root->GetAttribute("x", 0), x);
    }
}

TEST(XMLNode, SetAttributeReplacesOrAppends)
{
    XMLNode node("n", nullptr);
    for (int i = 0; i < 12; ++i)
        node.SetAttribute("k" + std::to_string(i), L"v");
    // Replacing an early and the last attribute keeps the count at 12; an append would make it
    // larger.
    node.SetAttribute("k3", L"changed");
    node.SetAttribute("k11", L"late");
    EXPECT_EQ(node.GetAttributes().size(), 12u);
    EXPECT_EQ(node.GetAttribute("k3", 0)->GetString(), "changed");
    EXPECT_EQ(node.GetAttribute("k11", 0)->GetString(), "late");
}

TEST(XMLNode, PathQueriesSelectInDocumentOrder)
{
    const auto tree = Parse(L"<window id='w1' kind='main'>"
                            L"  <button id='b1' name='ok'/><button id='b2' name='cancel'/>"
                            L"  <panel id='p1'><button id='b3' name='ok' x='a/b'/></panel>"
                            L"</window>"
                            L"<window id='w2'><button id='b4' name='ok' kind='big'/></window>");
    struct Case
    {
        const char* path;
        const char* ids;
    };
    // An empty path or "/" selects the starting node, whose missing id shows as "()". Repeated
    // slashes count as one, so "//window//button" does not reach b3 inside the panel. Empty
    // brackets match every child, names and values compare by case, and a condition needs a name
    // and a quoted value, though a trailing comma or a missing closing bracket is accepted.
    const Case cases[] = {
        {"", "()"},
        {"/", "()"},
        {"window", "w1 w2"},
        {"/window/button", "b1 b2 b4"},
        {"//window//button", "b1 b2 b4"},
        {"window/button[name='ok']", "b1 b4"},
        {"window/button[name=\"ok\" kind='big']", "b4"},
        {"window/button[name='ok', kind='big']", "b4"},
        {"window/button[ name = 'ok' ; kind = 'big' ]", "b4"},
        {"window[id='w1']/panel/button", "b3"},
        {"window[id='w1']/[name='ok']", "b1"},
        {"window[id='w1']/[]", "b1 b2 p1"},
        {"window/button[name='Ok']", ""},
        {"window/button[x='a/b']", ""},
        {"window]/button[", ""},
        {"window/button[name]", ""},
        {"window/button[name='ok' kind]", ""},
        {"window/button[name='ok',]", "b1 b4"},
        {"window/button[name=ok]", ""},
        {"window/button[=ok]", ""},
        {"window/button[name='ok'", "b1 b4"},
        {"missing/button", ""},
    };
    for (const Case& each : cases)
    {
        std::vector<XMLNode*> found;
        XMLNode::SelectNodes(tree.get(), each.path, found);
        std::string ids;
        for (const XMLNode* node : found)
        {
            const XMLValue* id = node->GetAttribute("id", 0);
            ids += (ids.empty() ? "" : " ") + (id != nullptr ? id->GetString() : std::string("()"));
        }
        EXPECT_EQ(ids, each.ids) << "path: " << each.path;
    }
    EXPECT_EQ(XMLNode::SelectNode("window/panel", tree.get())->GetAttribute("id", 0)->GetString(), "p1");
    EXPECT_EQ(XMLNode::SelectNode("nothing", tree.get()), nullptr);
    std::vector<XMLValue*> kinds;
    XMLNode::SelectAttributes("window", "kind", kinds, tree.get());
    // The second window matches the path but has no kind; it is left out and adds no null entry.
    ASSERT_EQ(kinds.size(), 1u);
    EXPECT_EQ(kinds[0]->GetString(), "main");
    // Four buttons carry a name, and the single-result form gives the first match, b1.
    EXPECT_EQ(XMLNode::SelectAttribute("window/button", "name", tree.get())->GetString(), "ok");
    EXPECT_EQ(XMLNode::SelectAttribute("window/button", "none", tree.get()), nullptr);
    // A null starting node is allowed and finds nothing.
    EXPECT_EQ(XMLNode::SelectNode("window", nullptr), nullptr);
}
