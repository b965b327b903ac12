/// @file
/// The HTML log. Every message goes to the optional HTML file and to an
/// in-memory list that the console echoes once per frame.
#pragma once

#include "core/GlobalPointerHolder.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Nerovane
{

enum LogLevel : int
{
    LevelMessage = 0,
    LevelSuccess = 1,
    LevelWarning = 2,
    LevelError = 3,
    LevelFatal = 4,
};

struct LogEntry
{
    int level = LevelMessage;
    /// The decorated text exactly as written to the file, line breaks included.
    std::string text;
};

struct LogColor
{
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
};

/// "#RRGGBB" with each channel times 255 truncated.
std::string ColorToHtml(const LogColor& color);
LogColor LevelColor(int level);

class MessageManager : public GlobalPointerHolder<MessageManager>
{
public:
    MessageManager(const std::string& logFolder, const std::string& logName, const std::string& title, bool logToFile,
                   bool reopenPerMessage);
    virtual ~MessageManager();

    void LogMessage(const std::string& text);
    void LogSuccess(const std::string& text);
    void LogWarning(const std::string& text);
    /// Logs and returns; only LogFatalError throws.
    void LogError(const std::string& text);
    /// Logs "PROGRAM ABORTING: " + text, then throws FatalError carrying the undecorated text.
    [[noreturn]] void LogFatalError(const std::string& text);
    void WriteEntry(const std::string& text, int level);
    void ClearMessages();

    const std::string& FilePath() const { return filePath; }
    bool IsFileOpen() const { return file != nullptr; }

    std::string title;
    /// Cleared by callers for a few messages to log them without the surrounding blank lines.
    bool addLineBreaks = true;
    bool logToFile = false;
    bool reopenPerMessage = false;
    /// Messages logged since the list was last cleared, oldest first.
    std::vector<std::unique_ptr<LogEntry>> messages;

private:
    void Open(const char* mode);
    void Close();
    void WriteHtml(const std::string& text);
    void WriteColored(const LogColor& color, const std::string& text);
    void WriteBanner(const char* open, const char* label, const char* close);

    std::string filePath;
    std::FILE* file = nullptr;
};

} // namespace Nerovane
