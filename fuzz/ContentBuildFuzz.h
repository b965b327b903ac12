// A content folder for the targets of the content builder's readers: the files of one input (the fuzzed
// source among hand-written ones) are written into it, and its manifest is built in process on one thread, as
// nerovane-content builds it but without a cache or a data folder written. A mistake in any source must fail
// the build with its message, never crash, hang or read out of bounds. The folder is removed at exit.
#pragma once

#include "Builders.h"
#include "ContentStore.h"
#include "FuzzTarget.h"
#include "Manifest.h"
#include "RecipeCache.h"
#include "RecipeRunner.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

/// The palette the drawings of the seeds keep to.
inline const char* const kFuzzPalette =
    "<palette><colour name=\"ink\" value=\"#2e2433\"/><colour name=\"coral\" "
    "value=\"#ef7b62\"/><colour name=\"white\" value=\"#ffffff\"/></palette>";

/// A seed of text.
inline FuzzInput TextInput(const std::string& text)
{
    return {text.begin(), text.end()};
}

class ContentBuildFuzz
{
public:
    explicit ContentBuildFuzz(const std::string& target)
        : root("/tmp/nerovane-fuzz-" + target + "-" + std::to_string(getpid()))
    {
    }
    ~ContentBuildFuzz()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    ContentBuildFuzz(const ContentBuildFuzz&) = delete;
    ContentBuildFuzz& operator=(const ContentBuildFuzz&) = delete;

    /// The folder holding the palette and `files` (path below the folder to bytes, the same paths on every
    /// call), "manifest.xml" among them; then the build. True when it succeeded.
    bool Build(const std::map<std::string, std::string>& files)
    {
        Write("style/palette.xml", kFuzzPalette);
        for (const auto& [path, bytes] : files)
            Write(path, bytes);
        try
        {
            const Content::Manifest manifest(root / "manifest.xml");
            Content::ContentStore store("/usr/share/fonts/truetype/dejavu", manifest.ContentFolder());
            // A score's own reading comes before the converter, which here stops every score there.
            store.SetMusicTools({.soundFont = "/nowhere.sf2", .abc2midi = "false", .workFolder = root});
            const Content::RecipeCache noCache("");
            Content::RecipeRunner runner(manifest, Content::Builders(), store, noCache, 1);
            return runner.Run(errors.get());
        }
        catch (const Content::RecipeError&)
        {
            return false;
        }
    }

private:
    void Write(const std::string& path, const std::string& bytes) const
    {
        const std::filesystem::path file = root / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }

    const std::filesystem::path root;
    /// The build's messages go nowhere: a failing build is an answer, not a fault.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> errors{std::fopen("/dev/null", "w"), &std::fclose};
};
