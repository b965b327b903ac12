/// @file
/// Drawing on a picture.
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace Content
{

float CoverageFromDistance(float distance)
{
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

Canvas::Canvas(std::uint32_t width, std::uint32_t height)
    : width(width), height(height), pixels(std::size_t(width) * height, Colour{0.0f, 0.0f, 0.0f, 0.0f})
{
}

Canvas Canvas::Opacity() const
{
    Canvas grey(width, height);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        grey.pixels[i] = Colour{pixels[i][3], pixels[i][3], pixels[i][3], 1.0f};
    return grey;
}

void Canvas::Fill(const Colour& colour)
{
    std::fill(pixels.begin(), pixels.end(), colour);
}

void Canvas::Paint(const Colour& colour, const std::function<float(float, float)>& coverage)
{
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
        {
            const float a = colour[3] * coverage(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            if (a <= 0.0f)
                continue;
            Colour& target = At(x, y);
            const float keep = target[3] * (1.0f - a);
            const float alpha = a + keep;
            for (int c = 0; c < 3; ++c)
                target[c] = (colour[c] * a + target[c] * keep) / alpha;
            target[3] = alpha;
        }
}

std::vector<std::uint8_t> Canvas::Bytes(std::uint32_t channels) const
{
    const auto byte = [](float value)
    { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); };
    std::vector<std::uint8_t> out;
    out.reserve(pixels.size() * channels);
    for (std::uint32_t row = 0; row < height; ++row)
        for (std::uint32_t x = 0; x < width; ++x)
        {
            const Colour& p = At(x, height - 1 - row);
            if (channels == 1)
            {
                out.push_back(byte((p[0] + p[1] + p[2]) / 3.0f));
                continue;
            }
            for (std::uint32_t c = 0; c < channels; ++c)
                out.push_back(byte(p[c]));
        }
    return out;
}

Canvas Canvas::Halved() const
{
    Canvas half(std::max(1u, width / 2), std::max(1u, height / 2));
    for (std::uint32_t y = 0; y < half.height; ++y)
        for (std::uint32_t x = 0; x < half.width; ++x)
        {
            Colour sum{};
            for (std::uint32_t dy = 0; dy < 2; ++dy)
                for (std::uint32_t dx = 0; dx < 2; ++dx)
                {
                    const Colour& p = At(std::min(2 * x + dx, width - 1), std::min(2 * y + dy, height - 1));
                    for (int c = 0; c < 4; ++c)
                        sum[c] += p[c];
                }
            for (int c = 0; c < 4; ++c)
                half.At(x, y)[c] = sum[c] / 4.0f;
        }
    return half;
}

void Canvas::WhiteSilhouette()
{
    for (Colour& p : pixels)
        p = Colour{1.0f, 1.0f, 1.0f, p[3]};
}

void Canvas::BleedColour()
{
    // Breadth first from the visible pixels: each ring of transparent pixels takes the mean of its
    // neighbours of the rings before it, so every pixel is visited once.
    constexpr float kVisible = 0.5f / 255.0f;
    std::vector<bool> coloured(pixels.size());
    std::vector<std::size_t> ring;
    for (std::size_t i = 0; i < pixels.size(); ++i)
        coloured[i] = pixels[i][3] >= kVisible;
    const auto forNeighbours = [&](std::size_t i, const auto& visit)
    {
        const std::uint32_t x = static_cast<std::uint32_t>(i % width);
        const std::uint32_t y = static_cast<std::uint32_t>(i / width);
        for (std::uint32_t ny = y == 0 ? 0 : y - 1; ny <= std::min(y + 1, height - 1); ++ny)
            for (std::uint32_t nx = x == 0 ? 0 : x - 1; nx <= std::min(x + 1, width - 1); ++nx)
                if (nx != x || ny != y)
                    visit(std::size_t(ny) * width + nx);
    };
    std::vector<bool> queued = coloured;
    for (std::size_t i = 0; i < pixels.size(); ++i)
        if (!coloured[i])
            forNeighbours(i,
                          [&](std::size_t n)
                          {
                              if (coloured[n] && !queued[i])
                              {
                                  queued[i] = true;
                                  ring.push_back(i);
                              }
                          });
    while (!ring.empty())
    {
        for (const std::size_t i : ring)
        {
            Colour sum{};
            float count = 0.0f;
            forNeighbours(i,
                          [&](std::size_t n)
                          {
                              if (!coloured[n])
                                  return;
                              for (int c = 0; c < 3; ++c)
                                  sum[c] += pixels[n][c];
                              count += 1.0f;
                          });
            for (int c = 0; c < 3; ++c)
                pixels[i][c] = sum[c] / count;
        }
        std::vector<std::size_t> next;
        for (const std::size_t i : ring)
            coloured[i] = true;
        for (const std::size_t i : ring)
            forNeighbours(i,
                          [&](std::size_t n)
                          {
                              if (!queued[n])
                              {
                                  queued[n] = true;
                                  next.push_back(n);
                              }
                          });
        ring = std::move(next);
    }
}

float Canvas::RoundedRectangle(float px, float py, float x, float y, float w, float h, float radius)
{
    const float r = std::clamp(radius, 0.0f, std::min(w, h) / 2.0f);
    const float qx = std::abs(px - (x + w / 2.0f)) - (w / 2.0f - r);
    const float qy = std::abs(py - (y + h / 2.0f)) - (h / 2.0f - r);
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    const float inside = std::min(std::max(qx, qy), 0.0f);
    return CoverageFromDistance(outside + inside - r);
}

float Canvas::Segment(float px, float py, float x1, float y1, float x2, float y2, float halfWidth)
{
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    const float lengthSquared = dx * dx + dy * dy;
    const float t = lengthSquared > 0.0f
                        ? std::clamp(((px - x1) * dx + (py - y1) * dy) / lengthSquared, 0.0f, 1.0f)
                        : 0.0f;
    return CoverageFromDistance(std::hypot(px - (x1 + t * dx), py - (y1 + t * dy)) - halfWidth);
}

} // namespace Content
