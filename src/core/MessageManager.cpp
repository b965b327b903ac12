/// @file
/// The HTML log: head, banners, coloured entries, the in-memory list.
#include "core/MessageManager.h"

#include "core/Error.h"
#include "core/FilePaths.h"
#include "core/StringUtils.h"
#include "platform/PathLayer.h"

#include <cmath>
#include <ctime>

namespace Nerovane
{

namespace
{

// Builds an HTML page piece by piece: the constructor picks the path and writes the head and a
// start banner, the Log methods decorate their text and pass it to WriteEntry, and the destructor
// adds an end banner and the closing tags. WriteEntry sends the text to the file, coloured by
// level, and appends it to the in-memory list whether or not a file is in use. These steps share
// one file handle: with reopenPerMessage it is open only around a write, otherwise from
// construction to destruction. While the handle is null, file output is silently skipped.
const LogColor kWhite{1.0f, 1.0f, 1.0f};
const LogColor kGreen{0.0f, 1.0f, 0.0f};
const LogColor kBlack{0.0f, 0.0f, 0.0f};

// White is the colour the constructor leaves switched on for the page body, so WriteEntry writes
// such text without a font tag of its own. The tolerance absorbs float rounding in computed
// colours.
bool IsWhite(const LogColor& color)
{
    return std::fabs(color.r - 1.0f) < 0.0001f && std::fabs(color.g - 1.0f) < 0.0001f &&
           std::fabs(color.b - 1.0f) < 0.0001f;
}

std::string ColorTag(const LogColor& color) { return "<FONT color=\"" + ColorToHtml(color) + "\">"; }

/// The local date in ctime's form without its final line break.
std::string DateText()
{
    const std::time_t now = std::time(nullptr);
    char buffer[64] = {};
    std::tm local{};
    localtime_r(&now, &local);
    // A result of 0 means the text did not fit and the buffer's content is unspecified, so the
    // date is left empty.
    if (std::strftime(buffer, sizeof buffer, "%a %b %e %H:%M:%S %Y", &local) == 0)
        return {};
    return buffer;
}

// Looks only at the second character: "D:\Logs" is used as it stands, while "Logs" is placed below
// the executable's directory.
bool IsAbsolute(const std::string& folder) { return folder.size() > 1 && folder[1] == ':'; }

} // namespace

std::string ColorToHtml(const LogColor& color)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text = "#";
    for (const float channel : {color.r, color.g, color.b})
    {
        // Limiting the channel first keeps the value within two hex digits. 0.5 gives 127.5,
        // truncated to 127, which is written as "7F"; a NaN becomes 0.
        const float scaled = std::fmin(std::fmax(channel, 0.0f), 1.0f) * 255.0f;
        const int value = static_cast<int>(scaled);
        text += kDigits[(value >> 4) & 0xF];
        text += kDigits[value & 0xF];
    }
    return text;
}

LogColor LevelColor(int level)
{
    switch (level)
    {
    case LevelSuccess:
        return kGreen;
    case LevelWarning:
        return LogColor{0.5f, 0.5f, 0.5f};
    case LevelError:
    case LevelFatal:
        return LogColor{1.0f, 0.0f, 0.0f};
    default:
        return kWhite;
    }
}

MessageManager::MessageManager(const std::string& logFolder, const std::string& logName, const std::string& title_,
                               bool logToFile_, bool reopenPerMessage_)
    : title(title_), logToFile(logToFile_), reopenPerMessage(reopenPerMessage_)
{
    if (!logToFile)
        return;
    const std::string baseName = logName.empty() ? title : logName;
    if (logFolder.empty())
        filePath = GetExecutableDirectory() + "\\" + baseName + ".html";
    else if (IsAbsolute(logFolder))
        filePath = logFolder + "\\" + baseName + ".html";
    else
        filePath = GetExecutableDirectory() + "\\" + logFolder + "\\" + baseName + ".html";

    // On a first run the user folder may not exist yet; without it the first log would be lost.
    CreateDirectories(filePath);
    // Starts an empty log in place of an earlier one; later reopenings use "at" so that they add
    // to it.
    Open("wt");
    if (file == nullptr)
        return;
    WriteHtml("<HTML>");
    WriteHtml("<HEAD>");
    WriteHtml("<TITLE>" + title + " Log</TITLE>");
    WriteHtml("</HEAD>");
    WriteHtml("<BODY bgcolor=\"" + ColorToHtml(kBlack) + "\">");
    // This tag stays open for the whole body and is closed by the destructor's last line.
    WriteHtml(ColorTag(kWhite));
    WriteBanner("======== ", " Log: ", " ========\n\n");
    if (reopenPerMessage)
        Close();
}

MessageManager::~MessageManager()
{
    if (logToFile)
    {
        // In this mode the handle is null between messages, so the end banner needs the file
        // opened once more.
        if (reopenPerMessage)
            Open("at");
        if (file != nullptr)
        {
            WriteBanner("\n======== ", " Log end: ", " ========\n");
            WriteHtml("</FONT></BODY></HTML>");
            Close();
        }
    }
    ClearMessages();
}

void MessageManager::LogMessage(const std::string& text) { WriteEntry(addLineBreaks ? text + "\n" : text, LevelMessage); }

void MessageManager::LogSuccess(const std::string& text) { WriteEntry(addLineBreaks ? text + "\n" : text, LevelSuccess); }

void MessageManager::LogWarning(const std::string& text)
{
    WriteEntry(addLineBreaks ? "\nWarning: " + text + "!\n\n" : "Warning: " + text + "!\n", LevelWarning);
}

void MessageManager::LogError(const std::string& text)
{
    WriteEntry(addLineBreaks ? "\nError: " + text + "!\n\n" : "Error: " + text + "!\n", LevelError);
}

void MessageManager::LogFatalError(const std::string& text)
{
    // The entry has to be written before the throw, since nothing after it runs.
    WriteEntry("PROGRAM ABORTING: " + text + "\n", LevelFatal);
    throw FatalError(text);
}

void MessageManager::WriteEntry(const std::string& text, int level)
{
    if (logToFile)
    {
        if (reopenPerMessage)
            Open("at");
        if (file != nullptr)
        {
            const LogColor color = LevelColor(level);
            if (IsWhite(color))
                WriteHtml(text);
            else
                WriteColored(color, text);
        }
        if (reopenPerMessage)
            Close();
    }
    // Runs even when the file could not be opened, so the list still receives the message.
    messages.push_back(std::make_unique<LogEntry>(LogEntry{level, text}));
}

void MessageManager::ClearMessages() { messages.clear(); }

void MessageManager::Open(const char* mode)
{
    // Drops a handle that is still open, which would otherwise leak when it is overwritten.
    Close();
    file = Platform::PathLayer::OpenFile(filePath.c_str(), mode);
}

void MessageManager::Close()
{
    if (file == nullptr)
        return;
    std::fclose(file);
    file = nullptr;
}

void MessageManager::WriteHtml(const std::string& text)
{
    if (file == nullptr)
        return;
    std::string html;
    html.reserve(text.size() + 16);
    for (const char c : text)
    {
        // Only line breaks are translated. Angle brackets pass unchanged, which lets the page's
        // own tags go through this method too.
        if (c == '\n')
            html += "<BR>";
        else
            html += c;
    }
    std::fwrite(html.data(), 1, html.size(), file);
}

void MessageManager::WriteColored(const LogColor& color, const std::string& text)
{
    WriteHtml(ColorTag(color) + text + "</FONT>");
}

// The date is taken at the moment of the call, so the start and end banners each carry their own
// time.
void MessageManager::WriteBanner(const char* open, const char* label, const char* close)
{
    WriteColored(kWhite, open);
    WriteColored(kGreen, title + label + DateText());
    WriteColored(kWhite, close);
}

} // namespace Nerovane
