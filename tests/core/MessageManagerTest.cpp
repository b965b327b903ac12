/*
 * Checks the log both as an HTML file and as the list of entries kept in memory. A logged message
 * is stored as decorated text and, when a file can be opened, also written there with line breaks
 * turned into tags. The closing banner and tags are written when the manager is destroyed, so
 * tests of the whole file read it after the scope ends. A fatal entry is recorded first and then
 * thrown.
 */
#include "core/Error.h"
#include "core/MessageManager.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <regex>

using Nerovane::MessageManager;

namespace
{

std::string ReadLog(const TestSupport::TempFolder& folder, const std::string& name)
{
    return folder.Read(name + ".html");
}

} // namespace

TEST(MessageManager, FileHoldsHeadBannersColouredEntriesAndNoLineBreaks)
{
    TestSupport::TempFolder folder;
    {
        MessageManager log(folder.DrivePath(), "", "Game", true, false);
        // The message's own break and the one the log adds both appear, hence two break tags after
        // "plain".
        log.LogMessage("plain\n");
        log.LogSuccess("ok");
        log.LogWarning("careful");
        log.LogError("bad");
        EXPECT_THROW(log.LogFatalError("over"), Nerovane::FatalError);
    }
    const std::string html = ReadLog(folder, "Game");
    EXPECT_EQ(html.find('\n'), std::string::npos);
    // The day is matched as a space or digit followed by a digit, because days below 10 are padded
    // with a space.
    const std::regex expected(
        "<HTML><HEAD><TITLE>Game Log</TITLE></HEAD><BODY bgcolor=\"#000000\"><FONT color=\"#FFFFFF\">"
        "<FONT color=\"#FFFFFF\">======== </FONT><FONT color=\"#00FF00\">Game Log: [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d "
        "\\d\\d:\\d\\d:\\d\\d \\d{4}</FONT><FONT color=\"#FFFFFF\"> ========<BR><BR></FONT>"
        "plain<BR><BR>"
        "<FONT color=\"#00FF00\">ok<BR></FONT>"
        "<FONT color=\"#7F7F7F\"><BR>Warning: careful!<BR><BR></FONT>"
        "<FONT color=\"#FF0000\"><BR>Error: bad!<BR><BR></FONT>"
        "<FONT color=\"#FF0000\">PROGRAM ABORTING: over<BR></FONT>"
        "<FONT color=\"#FFFFFF\"><BR>======== </FONT><FONT color=\"#00FF00\">Game Log end: [^<]+</FONT>"
        "<FONT color=\"#FFFFFF\"> ========<BR></FONT></FONT></BODY></HTML>");
    // The whole file has to match, so stray text before, between or after the entries fails the
    // test.
    EXPECT_TRUE(std::regex_match(html, expected)) << html;
}

TEST(MessageManager, EntriesKeepDecoratedTextAndFatalThrowsUndecorated)
{
    MessageManager log("", "", "Game", false, false);
    log.LogMessage("two breaks\n\n");
    // From here plain messages get no break at all. Warnings, errors and fatal entries keep a
    // single one at the end, without the surrounding breaks seen in the file test above.
    log.addLineBreaks = false;
    log.LogWarning("w");
    log.LogError("e");
    log.LogMessage("m");
    try
    {
        log.LogFatalError("fatal text");
        FAIL() << "LogFatalError returned";
    }
    catch (const Nerovane::FatalError& error)
    {
        // The exception carries the bare text; the prefix and the break are only in the stored
        // entry.
        EXPECT_EQ(error.message, "fatal text");
    }
    // Stops the test on a wrong count, since the lines below index into the list.
    ASSERT_EQ(log.messages.size(), 5u);
    EXPECT_EQ(log.messages[0]->text, "two breaks\n\n\n");
    EXPECT_EQ(log.messages[1]->text, "Warning: w!\n");
    EXPECT_EQ(log.messages[2]->text, "Error: e!\n");
    EXPECT_EQ(log.messages[3]->text, "m");
    EXPECT_EQ(log.messages[4]->text, "PROGRAM ABORTING: fatal text\n");
    EXPECT_EQ(log.messages[4]->level, Nerovane::LevelFatal);
    log.ClearMessages();
    EXPECT_TRUE(log.messages.empty());
}

TEST(MessageManager, ReopenModeKeepsTheFileCompleteBetweenWrites)
{
    TestSupport::TempFolder folder;
    MessageManager log(folder.DrivePath(), "reopen", "Game", true, true);
    EXPECT_FALSE(log.IsFileOpen());
    log.LogMessage("first");
    EXPECT_FALSE(log.IsFileOpen());
    // Read while the manager is still alive: the entry must already be on disk, not waiting for
    // the destructor.
    const std::string html = ReadLog(folder, "reopen");
    EXPECT_NE(html.find("first<BR>"), std::string::npos);
}

TEST(MessageManager, MissingFoldersAreCreatedSoTheFirstRunHasALog)
{
    TestSupport::TempFolder folder;
    {
        MessageManager log(folder.DrivePath() + "\\Maker\\Product", "", "Game", true, false);
        EXPECT_TRUE(log.IsFileOpen());
        log.LogMessage("first run");
    }
    EXPECT_NE(folder.Read("Maker/Product/Game.html").find("first run<BR>"), std::string::npos);
}

TEST(MessageManager, UnwritableFolderKeepsMessagesInMemory)
{
    TestSupport::TempFolder folder;
    // A plain file takes the name of the parent folder, so the folder below it cannot be created.
    folder.Write("file", "a file where a folder should be");
    for (const bool reopen : {false, true})
    {
        MessageManager log(folder.DrivePath() + "\\file\\deeper", "", "Game", true, reopen);
        EXPECT_FALSE(log.IsFileOpen());
        log.LogError("still kept");
        // The count of 1 also shows that failing to open the file adds no entry of its own.
        EXPECT_EQ(log.messages.size(), 1u);
    }
}

TEST(MessageManager, ColourTextTruncatesEachChannel)
{
    EXPECT_EQ(Nerovane::ColorToHtml({1.0f, 1.0f, 1.0f}), "#FFFFFF");
    // 0.5 * 255 is 127.5, which is cut to 127, or 7F; rounding would give 80.
    EXPECT_EQ(Nerovane::ColorToHtml({0.5f, 0.5f, 0.5f}), "#7F7F7F");
    EXPECT_EQ(Nerovane::ColorToHtml({0.0f, 0.0f, 0.0f}), "#000000");
}
