/// @file
/// A breadth-first spread from every drawn pixel: linear in the pixels.
#include "ColourBleed.h"

#include <deque>
#include <utility>

namespace Content
{

// Queues each pixel whose alpha is above zero, then passes colours on to side neighbours in
// first-in, first-out order, so nearness is counted in steps left, right, up and down, not in a
// straight line. At equal distance the pixel queued earlier wins. A pixel is flagged as done when
// it is queued, so it enters the queue at most once.
void BleedColour(Canvas& canvas)
{
    const std::uint32_t width = canvas.Width();
    const std::uint32_t height = canvas.Height();
    std::vector<bool> done(std::size_t(width) * height, false);
    std::deque<std::pair<std::uint32_t, std::uint32_t>> queue;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            if (canvas.At(x, y)[3] > 0.0f)
            {
                done[std::size_t(y) * width + x] = true;
                queue.emplace_back(x, y);
            }
    while (!queue.empty())
    {
        const auto [x, y] = queue.front();
        queue.pop_front();
        const Colour source = canvas.At(x, y);
        const auto spread = [&](std::uint32_t nx, std::uint32_t ny)
        {
            const std::size_t index = std::size_t(ny) * width + nx;
            if (done[index])
                return;
            done[index] = true;
            canvas.At(nx, ny) = Colour{source[0], source[1], source[2], 0.0f};
            queue.emplace_back(nx, ny);
        };
        // Coordinates are unsigned: x - 1 in column 0 would wrap to a huge number, hence the test
        // before the call.
        if (x > 0)
            spread(x - 1, y);
        if (x + 1 < width)
            spread(x + 1, y);
        if (y > 0)
            spread(x, y - 1);
        if (y + 1 < height)
            spread(x, y + 1);
    }
}

} // namespace Content
