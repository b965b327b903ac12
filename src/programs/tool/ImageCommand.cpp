/// @file
/// The "image" command of nerovane-tool.
#include "ImageCommand.h"
#include "ToolCommand.h"

#include "core/Error.h"
#include "core/MessageManager.h"
#include "core/StringUtils.h"
#include "formats/PngWriter.h"
#include "platform/PathTranslation.h"
#include "render/FileDDS.h"
#include "render/Image.h"

#include <cstdio>
#include <fstream>

namespace
{

// Turns one picture file into a PNG file. The registered RunImage rebuilds a C-style argument
// array for RunImageCommand, which publishes a log, lets Decode fill an image and writes the
// encoded pixels. Decode picks the reader by IsDds, which ignores case and needs a character
// before the extension: "a.DDS" passes, ".dds" alone does not. A wrong argument count gives exit
// code 2, a failed decode or write gives 1.
bool IsDds(const std::string& path)
{
    return path.size() > 4 && Nerovane::ToLower(path.substr(path.size() - 4)) == ".dds";
}

// Gives both readers one way to fail: a FileError from the DDS reader becomes a log entry and
// false. The log must already be published, because the handler fetches it through Get.
bool Decode(const std::string& path, Nerovane::Image& image)
{
    if (!IsDds(path))
        return image.LoadFromFile(path, true);
    try
    {
        // No DXT format offered: the blocks are decoded to pixels.
        Nerovane::FileDDS dds(path, 0);
        return dds.ReadLevel(image, 0);
    }
    catch (const Nerovane::FileError& error)
    {
        Nerovane::MessageManager::Get()->LogError(error.message);
        return false;
    }
}

void PrintLog(const Nerovane::MessageManager& log)
{
    for (const auto& entry : log.messages)
        std::fprintf(stderr, "%s\n", entry->text.c_str());
}

} // namespace

int RunImageCommand(int argc, char** argv)
{
    // The count includes the program and command names, so exactly two paths are expected, at
    // argv[2] and argv[3].
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: nerovane-tool image FILE OUT.png\n");
        return 2;
    }
    Nerovane::MessageManager log("", "", "nerovane-tool", false, false);
    Nerovane::MessageManager::Publish(&log);
    log.addLineBreaks = false;
    Nerovane::Image image;
    // A successful decode is not enough: the view below takes the raw pixel pointer, so an image
    // that is empty or has no pixels stops here.
    if (!Decode(Tool::DrivePath(argv[2]), image) || image.empty || !image.pixels)
    {
        PrintLog(log);
        return 1;
    }
    const Formats::PictureView view{image.width, image.height, image.BytesPerPixel(), image.pixels.get()};
    const std::vector<std::uint8_t> png = Formats::WritePng(view);
    std::ofstream out(Platform::ToNativePath(argv[3]), std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Stream errors stick, so this one test after the flush covers a failed open, a failed write
    // and bytes still buffered.
    if (!out.flush())
    {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    std::printf("%s: %ux%u, %u bits per pixel\n", argv[2], image.width, image.height, image.bitsPerPixel);
    return 0;
}

namespace
{

int RunImage(const std::vector<std::string>& arguments)
{
    // The two names fill slots 0 and 1 so that the paths land at 2 and 3. The pointers refer to
    // the caller's strings, which outlive the call.
    std::vector<char*> argv = {const_cast<char*>("nerovane-tool"), const_cast<char*>("image")};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    return RunImageCommand(static_cast<int>(argv.size()), argv.data());
}

const Tool::ToolCommandRegistration registration{
    {"image", "  image <file> <out.png>                           a BMP, TGA, JPEG, PNG or DDS picture decoded and written as PNG", &RunImage}};

} // namespace
