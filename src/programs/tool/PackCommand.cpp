/// @file
/// nerovane-tool pack: creates, lists and extracts NVPAK packs, on their own
/// or appended to an executable.
#include "ToolCommand.h"

#include "core/Error.h"
#include "core/FileBinary.h"
#include "core/MessageManager.h"
#include "core/PackFile.h"
#include "formats/PackWriter.h"
#include "platform/PathTranslation.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace fs = std::filesystem;

namespace
{

// Builds, lists and unpacks packs. RunPack publishes a log, turns the words after the action into
// native paths and calls Create, List or Extract. Create collects a folder into a PackWriter and
// writes it alone or behind a copy of an executable; List and Extract open either form through
// OpenPack. Helpers report failure by throwing, and RunPack turns engine and filesystem errors
// into the tool's failure result. The log must be published before an action starts, because
// Reason looks there first.
constexpr const char* kUsage =
    "  pack create <pack> <folder>                      every file below the folder, named relative to it\n"
    "  pack create <output> <folder> --append-to <exe>  a copy of the executable with the pack appended\n"
    "  pack list <pack or executable>                   entry sizes and names\n"
    "  pack extract <pack or executable> <folder>       every entry below the folder";

// Reads the whole file into memory. The stream buffer iterators pass every byte on, whitespace
// included, and an empty file gives an empty buffer.
Formats::Bytes ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Nerovane::Error("cannot read " + path.string());
    return Formats::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Takes a native path and converts it for the engine's file class itself, so callers must not
// convert it first. The size has to fit in 32 bits, the width passed to Write.
void WriteBytes(const std::string& nativePath, const Formats::Bytes& bytes)
{
    Nerovane::FileBinary out(Tool::DrivePath(nativePath), true);
    out.Write(static_cast<std::uint32_t>(bytes.size()), bytes.data());
    out.Close();
}

/// Files below the folder in name order, so that the same folder always gives the same pack.
Formats::PackWriter CollectFolder(const fs::path& folder)
{
    if (!fs::is_directory(folder))
        throw Nerovane::Error(folder.string() + " is not a folder");
    std::vector<fs::path> files;
    // Only regular files are kept, so an empty folder leaves no entry. Paths are made relative to
    // the given folder: data/ui/a.png below data becomes ui/a.png.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(entry.path().lexically_relative(folder));
    // Directory iteration has no specified order, so the sort is what makes the order repeatable.
    std::sort(files.begin(), files.end());
    Formats::PackWriter writer;
    for (const fs::path& file : files)
        writer.Add(file.generic_string(), ReadBytes(folder / file));
    return writer;
}

int Create(const std::vector<std::string>& arguments)
{
    // By position: the output, the folder, the switch and the executable. The switch counts only
    // as the third of exactly four words.
    if (arguments.size() != 2 && !(arguments.size() == 4 && arguments[2] == "--append-to"))
        return Tool::ToolFailure("pack", "create takes <pack> <folder> [--append-to <executable>]");
    const Formats::PackWriter writer = CollectFolder(arguments[1]);
    if (arguments.size() == 2)
        writer.WriteFile(Tool::DrivePath(arguments[0]));
    else
    {
        // Both inputs are fully in memory before WriteBytes opens the output, so an unreadable
        // executable leaves an existing output file untouched.
        WriteBytes(arguments[0], Formats::AppendPack(ReadBytes(arguments[3]), writer.Build()));
        // The copy is written as a new file, which would not carry the execute permission by
        // itself.
        fs::permissions(arguments[0], fs::status(arguments[3]).permissions());
    }
    std::printf("%zu files\n", writer.GetEntryCount());
    return 0;
}

/// The pack in a ".pak" file, or the one appended to an executable.
std::unique_ptr<Nerovane::PackFile> OpenPack(const std::string& nativePath)
{
    const std::string path = Tool::DrivePath(nativePath);
    std::int32_t baseOffset = 0;
    std::uint32_t size = 0;
    // Without an appended pack both values go back to zero, whatever the search left in them, and
    // the file is opened as a pack of its own.
    if (!Nerovane::FindAppendedPack(path, baseOffset, size))
        baseOffset = 0, size = 0;
    return std::make_unique<Nerovane::PackFile>(path, baseOffset, size, 0);
}

// Looks up the entry's size and location, then opens a reader on that memory or stream. The pack
// must stay open until the read is done.
std::string Entry(const Nerovane::PackFile& pack, const std::string& name)
{
    std::uint32_t size = 0;
    Nerovane::PackEntryLocation where;
    pack.GetEntrySize(name, size);
    pack.GetEntryLocation(name, where);
    Nerovane::FileBinary entry(name, false, 0, static_cast<std::int32_t>(size), where.memory, false,
                               where.stream, where.offset);
    // Sized beforehand because Read fills raw memory; an entry of size zero gives an empty string.
    std::string bytes(size, '\0');
    entry.Read(size, bytes.data());
    return bytes;
}

int List(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 1)
        return Tool::ToolFailure("pack", "list takes <pack>");
    const auto pack = OpenPack(arguments[0]);
    for (const std::string& name : pack->GetNames())
    {
        std::uint32_t size = 0;
        pack->GetEntrySize(name, size);
        // Ten columns fit the largest 32-bit size, 4294967295, so the names stay aligned.
        std::printf("%10u  %s\n", size, name.c_str());
    }
    return 0;
}

int Extract(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 2)
        return Tool::ToolFailure("pack", "extract takes <pack> <folder>");
    const auto pack = OpenPack(arguments[0]);
    // Made absolute and normal so that the check below compares two paths of the same form.
    const fs::path folder = fs::absolute(arguments[1]).lexically_normal();
    for (const std::string& name : pack->GetNames())
    {
        std::string relative = name;
        // Outside Windows a backslash is an ordinary character, and "ui\a.png" would become one
        // oddly named file instead of a file in ui.
        std::replace(relative.begin(), relative.end(), '\\', '/');
        // With the folder /work/out, an entry "../x" normalises to /work/x, whose path relative to
        // the folder starts with ".." and is refused below.
        const fs::path target = (folder / relative).lexically_normal();
        // The reader refuses unsafe names already; a name that still leaves the folder is never written.
        if (target.lexically_relative(folder).begin()->string() == "..")
            throw Nerovane::Error("entry \"" + name + "\" leaves the folder");
        // Must come before the write; folders that already exist are no error.
        fs::create_directories(target.parent_path());
        const std::string bytes = Entry(*pack, name);
        WriteBytes(target.string(), Formats::Bytes(bytes.begin(), bytes.end()));
    }
    std::printf("%zu files\n", pack->GetNames().size());
    return 0;
}

/// The first error the engine logged without its decoration ("\nError: text!\n\n"), else the error's own
/// text: readers log their reason and throw an empty error.
std::string Reason(const Nerovane::MessageManager& log, const Nerovane::Error& error)
{
    const std::string prefix = "Error: ";
    for (const auto& entry : log.messages)
    {
        if (entry->level != Nerovane::LevelError)
            continue;
        const std::size_t start = entry->text.find(prefix);
        // Searching from the end keeps exclamation marks inside the message. For "\nError:
        // text!\n\n" start is 1 and end is 12, so 4 characters from position 8 remain: "text".
        const std::size_t end = entry->text.rfind('!');
        if (start != std::string::npos && end != std::string::npos && end > start)
            return entry->text.substr(start + prefix.size(), end - start - prefix.size());
    }
    return error.message;
}

int RunPack(const std::vector<std::string>& arguments)
{
    Nerovane::MessageManager log("", "", "nerovane-tool", false, false);
    Nerovane::MessageManager::Publish(&log);
    // With no arguments the action is empty, matches none of the names and ends in the usage
    // message.
    const std::string action = arguments.empty() ? "" : arguments[0];
    // Every word after the action is a path (or "--append-to"), typed with either separator.
    std::vector<std::string> rest;
    for (std::size_t i = 1; i < arguments.size(); ++i)
        rest.push_back(Platform::ToNativePath(arguments[i]));
    try
    {
        if (action == "create")
            return Create(rest);
        if (action == "list")
            return List(rest);
        if (action == "extract")
            return Extract(rest);
        return Tool::ToolFailure("pack", std::string("unknown action; usage:\n") + kUsage);
    }
    catch (const Nerovane::Error& error)
    {
        return Tool::ToolFailure("pack", Reason(log, error));
    }
    catch (const fs::filesystem_error& error)
    {
        // These come from the standard library and not from the engine's log, so their own text is
        // used directly.
        return Tool::ToolFailure("pack", error.what());
    }
}

const Tool::ToolCommandRegistration registration{{"pack", kUsage, &RunPack}};

} // namespace
