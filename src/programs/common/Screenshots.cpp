/// @file
/// Frame captures written as PNG files.
#include "Screenshots.h"

#include "formats/PngWriter.h"
#include "render/Image.h"
#include "render/RenderSystem.h"

#include <cstdio>
#include <fstream>

namespace Programs
{

// Goes through the full list, so several requests for one frame each get their own capture and
// file, and a failed one does not stop the next. A frame nobody asked for returns true.
bool Screenshots::Capture(long long frame)
{
    bool allWritten = true;
    for (const ScreenshotRequest& request : requests)
    {
        if (request.frame != frame)
            continue;
        Nerovane::RenderSystem* renderer = Nerovane::RenderSystem::Get();
        Nerovane::Image image;
        if (renderer != nullptr)
            renderer->TakeScreenshot(image);
        bool ok = !image.empty && image.pixels != nullptr;
        if (ok)
        {
            // The capture's alpha is meaningless for a picture of the screen: write RGB.
            image.ConvertTo(24);
            // Three bytes per pixel, matching the conversion to 24 bits just above. The view
            // borrows the pixels, so `image` must outlive it.
            const Formats::PictureView view{image.width, image.height, 3, image.pixels.get()};
            const std::vector<std::uint8_t> png = Formats::WritePng(view);
            std::ofstream out(request.file, std::ios::binary);
            out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
            // Flushing before the test makes buffered write errors count; a file that failed to
            // open fails here too.
            ok = bool(out.flush());
        }
        if (ok)
        {
            written.push_back(request);
            continue;
        }
        std::fprintf(stderr, "%s: cannot write the screenshot \"%s\"\n", program.c_str(), request.file.c_str());
        // Running total behind AllWritten, whereas `allWritten` covers this frame alone.
        ++failures;
        allWritten = false;
    }
    return allWritten;
}

bool AllReached(const std::string& program, const std::vector<ScreenshotRequest>& requests, long long framesRun)
{
    bool all = true;
    for (const ScreenshotRequest& request : requests)
    {
        // Frames count from 0, so a run of 10 frames reached frame 9, and a request for frame 10
        // is reported.
        if (request.frame < framesRun)
            continue;
        std::fprintf(stderr, "%s: the run ended before frame %lld; \"%s\" was not written\n", program.c_str(),
                     request.frame, request.file.c_str());
        all = false;
    }
    return all;
}

} // namespace Programs
