/// @file
/// Page packs: shelf packing, the padded cells and the pack file.
#include "formats/PagePackWriter.h"

#include "core/Error.h"
#include "core/StringUtils.h"
#include "formats/ByteWriter.h"
#include "formats/JpegWriter.h"
#include "formats/VersionedFileWriter.h"

#include <algorithm>
#include <bit>
#include <numeric>

namespace Formats
{

namespace
{

// Packs pictures onto shared pages and produces the page JPEGs and the file that locates each
// picture. WritePagePack turns the pictures into padded cells, has ShelfPacker place them, then
// draws them on PageCanvas objects and encodes those. Placement finishes before a canvas exists,
// because the page size, and with it the texture coordinates, depends on all the cells of a page.
// Cells, placements and entries stay in the pictures' order, so one index serves them all.
struct Cell
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The corner of the cell, gutter included; the picture itself starts kPagePackGutter pixels
// further in on both axes.
struct Placement
{
    std::uint32_t page = 0;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
};

// A horizontal strip of a page. The cell that opens it fixes its height, and shorter cells leave
// the space above them unused.
struct Shelf
{
    std::uint32_t page = 0;
    std::uint32_t y = 0;
    std::uint32_t height = 0;
    /// Where the next cell goes.
    std::uint32_t x = 0;
};

/// The used extent of a page while packing.
struct PageExtent
{
    std::uint32_t width = 0;
    std::uint32_t top = 0;
};

// Rounds up to a multiple of the block: 108 becomes 112, and 112 stays 112.
std::uint32_t WholeBlocks(std::uint32_t pixels)
{
    return (pixels + kPagePackBlock - 1) / kPagePackBlock * kPagePackBlock;
}

Cell CellOf(const PagePackPicture& picture)
{
    if (picture.width == 0 || picture.height == 0)
        throw Nerovane::Error("page pack: picture \"" + picture.name + "\" is empty");
    // Draw indexes the pixels without a check of its own and relies on this match.
    if (picture.pixels.size() != std::size_t(picture.width) * picture.height * 4)
        throw Nerovane::Error("page pack: picture \"" + picture.name + "\" has pixels of another size");
    // Both gutters are added before rounding: a width of 100 becomes 108, then 112. The largest
    // side that still fits is 1016, which fills a page with its gutters.
    const Cell cell{WholeBlocks(picture.width + 2 * kPagePackGutter),
                    WholeBlocks(picture.height + 2 * kPagePackGutter)};
    if (cell.width > kPagePackMaxSide || cell.height > kPagePackMaxSide)
        throw Nerovane::Error("page pack: picture \"" + picture.name + "\" does not fit a page");
    return cell;
}

class ShelfPacker
{
public:
    // Tries the shelves in the order they were opened, then the first page with enough height
    // left, then a new page. The cell must not exceed kPagePackMaxSide, as CellOf ensures, because
    // a new page is used without testing the fit.
    Placement Place(const Cell& cell)
    {
        for (Shelf& shelf : shelves)
            if (cell.height <= shelf.height && shelf.x + cell.width <= kPagePackMaxSide)
                return PlaceOn(shelf, cell);
        std::uint32_t page = 0;
        while (page < pages.size() && pages[page].top + cell.height > kPagePackMaxSide)
            ++page;
        if (page == pages.size())
            pages.emplace_back();
        // The shelf takes the page's current top before that top rises. If a shelf of height 112
        // is full and a cell of 64 comes next, its shelf starts at y 112 and the top becomes 176.
        shelves.push_back({page, pages[page].top, cell.height, 0});
        pages[page].top += cell.height;
        return PlaceOn(shelves.back(), cell);
    }

    const std::vector<PageExtent>& Pages() const { return pages; }

private:
    Placement PlaceOn(Shelf& shelf, const Cell& cell)
    {
        // The position is taken before x moves on, so the shelf's x stays the next free column.
        const Placement placement{shelf.page, shelf.x, shelf.y};
        shelf.x += cell.width;
        pages[shelf.page].width = std::max(pages[shelf.page].width, shelf.x);
        return placement;
    }

    std::vector<Shelf> shelves;
    std::vector<PageExtent> pages;
};

/// An RGBA page being filled, rows bottom-up.
struct PageCanvas
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;

    /// Fills the cell with the picture at the gutter's offset, repeating its edge pixels outwards.
    void Draw(const PagePackPicture& picture, const Placement& at, const Cell& cell)
    {
        // Runs over the whole cell, not just the picture, so the rounding slack is filled with
        // edge pixels as well as the gutter.
        for (std::uint32_t row = 0; row < cell.height; ++row)
        {
            const std::uint32_t sourceRow = Clamped(row, picture.height);
            for (std::uint32_t column = 0; column < cell.width; ++column)
            {
                const std::uint32_t sourceColumn = Clamped(column, picture.width);
                const std::uint8_t* source =
                    &picture.pixels[(std::size_t(sourceRow) * picture.width + sourceColumn) * 4];
                std::uint8_t* target = &pixels[(std::size_t(at.y + row) * width + at.x + column) * 4];
                std::copy_n(source, 4, target);
            }
        }
    }

    // Maps a cell pixel to a picture pixel. For a size of 10, cell pixels 0 to 3 give 0, 4 to 13
    // give 0 to 9, and later ones stay at 9. The size must not be 0, or size - 1 would wrap.
    static std::uint32_t Clamped(std::uint32_t cellPixel, std::uint32_t size)
    {
        if (cellPixel < kPagePackGutter)
            return 0;
        return std::min(cellPixel - kPagePackGutter, size - 1);
    }

    // JPEG holds no alpha, so the RGBA pixels are split into a colour and a grey picture. Both
    // keep the page's full size, so one set of coordinates fits both.
    PagePackPage Encode(int quality) const
    {
        const std::size_t count = std::size_t(width) * height;
        std::vector<std::uint8_t> colour(count * 3);
        std::vector<std::uint8_t> opacity(count);
        for (std::size_t i = 0; i < count; ++i)
        {
            std::copy_n(&pixels[i * 4], 3, &colour[i * 3]);
            opacity[i] = pixels[i * 4 + 3];
        }
        return {width, height, WriteJpeg({width, height, 3, colour.data()}, quality),
                WriteJpeg({width, height, 1, opacity.data()}, quality)};
    }
};

// Rounds up to a power of two, at least one block: 10 gives 16, 17 gives 32 and 1000 gives 1024.
// The packer never uses more than 1024, so the result stays within the page limit.
std::uint32_t PageSide(std::uint32_t used)
{
    return std::bit_ceil(std::max(used, kPagePackBlock));
}

} // namespace

std::string PagePackPageFileName(std::uint32_t page, bool opacity)
{
    return "texture_pack_" + std::to_string(page) + (opacity ? "_opacity.jpg" : "_diffuse.jpg");
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> PagePack::Files() const
{
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files{{"texture_pack.tpf", file}};
    // The index is the page number in the file names and matches the page field of the entries.
    for (std::uint32_t i = 0; i < pages.size(); ++i)
    {
        files.emplace_back(PagePackPageFileName(i, false), pages[i].diffuse);
        files.emplace_back(PagePackPageFileName(i, true), pages[i].opacity);
    }
    return files;
}

PagePack WritePagePack(const std::vector<PagePackPicture>& pictures, int quality)
{
    // Measuring all the cells first rejects a bad picture before any packing or drawing is done.
    std::vector<Cell> cells;
    for (const PagePackPicture& picture : pictures)
        cells.push_back(CellOf(picture));
    std::vector<std::size_t> order(pictures.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Only indices are sorted. Going from tall to short means a cell is never taller than a shelf
    // already open, so width alone decides whether it fits there. The stable sort keeps equal
    // heights in their given order.
    std::stable_sort(order.begin(), order.end(),
                     [&cells](std::size_t a, std::size_t b) { return cells[a].height > cells[b].height; });

    ShelfPacker packer;
    std::vector<Placement> placements(pictures.size());
    for (const std::size_t i : order)
        placements[i] = packer.Place(cells[i]);

    std::vector<PageCanvas> canvases;
    for (const PageExtent& extent : packer.Pages())
    {
        const std::uint32_t width = PageSide(extent.width);
        const std::uint32_t height = PageSide(extent.top);
        // The pixels start at zero, so the parts of a page that no cell covers are black with zero
        // opacity.
        canvases.push_back({width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)});
    }

    PagePack pack;
    PagePackFileRecord record{static_cast<std::uint32_t>(canvases.size()), std::nullopt, {}};
    for (std::size_t i = 0; i < pictures.size(); ++i)
    {
        const Placement& at = placements[i];
        PageCanvas& canvas = canvases[at.page];
        canvas.Draw(pictures[i], at, cells[i]);
        // The rectangle leaves out the gutter. A picture 100 wide in a cell at x 112 on a
        // 256-pixel page has left 116, so umin is 116 / 256 = 0.453 and umax is 216 / 256 = 0.844.
        const float left = float(at.x + kPagePackGutter);
        const float bottom = float(at.y + kPagePackGutter);
        const float width = float(canvas.width);
        const float height = float(canvas.height);
        record.entries.push_back({Nerovane::ToLower(pictures[i].name), at.page, left / width, bottom / height,
                                  (left + float(pictures[i].width)) / width,
                                  (bottom + float(pictures[i].height)) / height});
    }
    for (const PageCanvas& canvas : canvases)
        pack.pages.push_back(canvas.Encode(quality));
    pack.entries = record.entries;
    pack.file = WritePagePackFile(record);
    return pack;
}

std::vector<std::uint8_t> WritePagePackBody(const PagePackFileRecord& record)
{
    std::vector<std::uint8_t> out;
    PutU32(out, record.pageCount);
    // The count is written as given even if it differs from the entries that follow; each entry
    // takes 21 bytes plus its name.
    PutU32(out, record.entryCount.value_or(static_cast<std::uint32_t>(record.entries.size())));
    for (const PagePackEntry& entry : record.entries)
    {
        PutShortString(out, entry.name);
        PutU32(out, entry.page);
        for (const float value : {entry.umin, entry.vmin, entry.umax, entry.vmax})
            PutF32(out, value);
    }
    return out;
}

std::vector<std::uint8_t> WritePagePackFile(const PagePackFileRecord& record)
{
    // The remaining fields of the versioned file keep their defaults, so only the body can be made
    // to lie here.
    return WriteVersionedFile({"GFTPF", 100, WritePagePackBody(record)});
}

} // namespace Formats
