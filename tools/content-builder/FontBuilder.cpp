/// @file
/// Bitmap fonts baked with FreeType: every character of the chosen ranges in
/// a cell as wide as its advance and as high as the face's line, packed in
/// rows into one picture; a tinted colour picture and a grey opacity picture.
/// An outlined font strokes each glyph with FreeType's stroker and widens
/// every cell by the stroke on each side, so the outline is never cut.
#include "Builders.h"

#include "core/StringUtils.h"
#include "formats/BmpWriter.h"
#include "formats/FontTableWriter.h"
#include "formats/FontWriter.h"
#include "formats/PngWriter.h"
#include "formats/TgaWriter.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>

namespace Content
{

namespace
{

struct LibraryDeleter
{
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter
{
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using Library = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;
struct StrokerDeleter
{
    void operator()(FT_Stroker stroker) const { FT_Stroker_Done(stroker); }
};
struct GlyphDeleter
{
    void operator()(FT_Glyph glyph) const { FT_Done_Glyph(glyph); }
};
using Face = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;
using Stroker = std::unique_ptr<std::remove_pointer_t<FT_Stroker>, StrokerDeleter>;
using GlyphImage = std::unique_ptr<std::remove_pointer_t<FT_Glyph>, GlyphDeleter>;

/// "32-126 160-255": inclusive ranges of UTF-16 characters.
std::vector<std::uint16_t> Characters(const std::string& ranges)
{
    std::vector<std::uint16_t> characters;
    std::istringstream words(ranges);
    for (std::string word; words >> word;)
    {
        unsigned first = 0;
        unsigned last = 0;
        char dash = 0;
        std::istringstream range(word);
        if (!(range >> first >> dash >> last) || dash != '-' || first > last || last > 0xFFFF || !range.eof())
            throw RecipeError("character range \"" + word + "\" is not first-last within 0-65535");
        for (unsigned c = first; c <= last; ++c)
            characters.push_back(static_cast<std::uint16_t>(c));
    }
    std::sort(characters.begin(), characters.end());
    characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
    return characters;
}

/// A glyph's grey coverage, placed by its left and top bearings from the pen on the baseline.
struct Coverage
{
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> pixels;
};

struct Glyph
{
    std::uint16_t character = 0;
    int advance = 0;
    Coverage fill;
    /// The glyph widened by the outline; empty for a font without one.
    Coverage stroke;
    int x = 0;
    int y = 0;
};

Coverage ToCoverage(const FT_Bitmap& bitmap, int left, int top)
{
    Coverage coverage{left, top, static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows), {}};
    for (int row = 0; row < coverage.rows; ++row)
    {
        const std::uint8_t* line = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        coverage.pixels.insert(coverage.pixels.end(), line, line + coverage.width);
    }
    return coverage;
}

/// The loaded glyph's outline widened by the stroker, rendered; empty when the glyph has no outline.
Coverage StrokeCoverage(FT_GlyphSlot slot, FT_Stroker stroker)
{
    FT_Glyph raw = nullptr;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || FT_Get_Glyph(slot, &raw) != 0)
        return {};
    GlyphImage glyph(raw);
    if (FT_Glyph_StrokeBorder(&raw, stroker, false, true) != 0)
        return {};
    glyph.release();
    glyph.reset(raw);
    if (FT_Glyph_To_Bitmap(&raw, FT_RENDER_MODE_NORMAL, nullptr, true) != 0)
        return {};
    glyph.release();
    glyph.reset(raw);
    const auto* bitmap = reinterpret_cast<FT_BitmapGlyph>(raw);
    return ToCoverage(bitmap->bitmap, bitmap->left, bitmap->top);
}

std::vector<Glyph> RenderGlyphs(FT_Face face, FT_Stroker stroker, const std::vector<std::uint16_t>& characters)
{
    std::vector<Glyph> glyphs;
    for (const std::uint16_t character : characters)
    {
        const FT_UInt index = FT_Get_Char_Index(face, character);
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        Glyph glyph{character, static_cast<int>((slot->advance.x + 32) >> 6), {}, {}};
        if (stroker != nullptr)
            glyph.stroke = StrokeCoverage(slot, stroker);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
            continue;
        glyph.fill = ToCoverage(slot->bitmap, slot->bitmap_left, slot->bitmap_top);
        if (glyph.advance > 0)
            glyphs.push_back(std::move(glyph));
    }
    return glyphs;
}

constexpr int kLargestPicture = 4096;

/// A glyph's cell: its advance (and its line) widened by the outline on both sides.
struct CellSize
{
    int pad = 0;
    int lineHeight = 0;

    int Width(const Glyph& glyph) const { return glyph.advance + 2 * pad; }
    int Height() const { return lineHeight + 2 * pad; }
};

/// Places the cells in rows of the given width; returns the picture height, a power of two.
int PlaceCells(std::vector<Glyph>& glyphs, int width, const CellSize& cell)
{
    constexpr int kGap = 2;
    int x = kGap;
    int y = kGap;
    for (Glyph& glyph : glyphs)
    {
        if (cell.Width(glyph) + 2 * kGap > width)
            throw RecipeError("the picture is too narrow for a glyph");
        if (x + cell.Width(glyph) + kGap > width)
        {
            x = kGap;
            y += cell.Height() + kGap;
        }
        glyph.x = x;
        glyph.y = y;
        x += cell.Width(glyph) + kGap;
    }
    int height = 1;
    while (height < y + cell.Height() + kGap)
        height *= 2;
    if (height > kLargestPicture)
        throw RecipeError("the glyphs need a picture over " + std::to_string(kLargestPicture) +
                          " pixels high; choose a wider picture or fewer characters");
    return height;
}

/// RGB pixels and one opacity byte a pixel as RGBA.
std::vector<std::uint8_t> WithAlpha(const std::vector<std::uint8_t>& rgb, const std::vector<std::uint8_t>& alpha)
{
    std::vector<std::uint8_t> rgba;
    rgba.reserve(alpha.size() * 4);
    for (std::size_t i = 0; i < alpha.size(); ++i)
        rgba.insert(rgba.end(), {rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2], alpha[i]});
    return rgba;
}

std::vector<std::uint8_t> Encode(const std::string& path, const Formats::PictureView& picture)
{
    const std::string extension = Nerovane::ToLower(path.substr(path.rfind('.') + 1));
    if (extension == "bmp")
        return Formats::WriteBmp(picture, {picture.channels == 1 ? 8u : 24u, false});
    if (extension == "tga")
        return Formats::WriteTga(picture);
    if (extension == "png")
        return Formats::WritePng(picture);
    throw RecipeError("font picture \"" + path + "\" is not bmp, tga or png");
}

} // namespace

namespace
{

/// Writes a coverage into a picture of `width` pixels (rows bottom-up) at the glyph's cell, cut at the cell.
void Blit(const Coverage& coverage, const Glyph& glyph, const CellSize& cell, int ascender, int width,
          int height, std::vector<std::uint8_t>& picture)
{
    for (int row = 0; row < coverage.rows; ++row)
        for (int column = 0; column < coverage.width; ++column)
        {
            const int x = glyph.x + cell.pad + coverage.left + column;
            const int y = glyph.y + cell.pad + ascender - coverage.top + row;
            if (x < glyph.x || x >= glyph.x + cell.Width(glyph) || y < glyph.y || y >= glyph.y + cell.Height())
                continue;
            std::uint8_t& target = picture[std::size_t(height - 1 - y) * width + x];
            target = std::max(target, coverage.pixels[std::size_t(row) * coverage.width + column]);
        }
}

/// The tint where the glyph is, the outline colour where only its outline is.
std::vector<std::uint8_t> ColourPicture(const std::vector<std::uint8_t>& fill, const Colour& tint,
                                        const Colour& outline)
{
    std::vector<std::uint8_t> colour;
    colour.reserve(fill.size() * 3);
    for (const std::uint8_t coverage : fill)
    {
        const float f = static_cast<float>(coverage) / 255.0f;
        for (int c = 0; c < 3; ++c)
            colour.push_back(static_cast<std::uint8_t>((tint[c] * f + outline[c] * (1.0f - f)) * 255.0f + 0.5f));
    }
    return colour;
}

} // namespace

void BuildFont(const Recipe& recipe, ContentBuild& build)
{
    const std::string faceFile = build.FontFile(recipe.Text("face")).string();
    const int pixels = recipe.Integer("size", 16, 4, 256);
    const int width = recipe.Integer("picture-width", 256, 16, kLargestPicture);
    const int outlinePixels = recipe.Integer("outline", 0, 0, 16);
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0)
        throw RecipeError("FreeType cannot start");
    const Library library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), faceFile.c_str(), 0, &rawFace) != 0)
        throw RecipeError("cannot read the face \"" + faceFile + "\"");
    const Face face(rawFace);
    if (FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(pixels)) != 0)
        throw RecipeError("the face has no size " + std::to_string(pixels));
    Stroker stroker;
    if (outlinePixels > 0)
    {
        FT_Stroker rawStroker = nullptr;
        if (FT_Stroker_New(library.get(), &rawStroker) != 0)
            throw RecipeError("FreeType cannot make a stroker");
        stroker.reset(rawStroker);
        FT_Stroker_Set(rawStroker, outlinePixels * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    }
    const int ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    const CellSize cell{outlinePixels,
                        ascender + static_cast<int>((-face->size->metrics.descender + 63) >> 6)};

    std::vector<Glyph> glyphs =
        RenderGlyphs(face.get(), stroker.get(), Characters(recipe.Text("characters", "32-126")));
    const int height = PlaceCells(glyphs, width, cell);
    std::vector<std::uint8_t> fill(std::size_t(width) * height, 0);
    std::vector<std::uint8_t> opacity(fill.size(), 0);
    Formats::FontRecord font;
    for (const Glyph& glyph : glyphs)
    {
        Blit(glyph.fill, glyph, cell, ascender, width, height, fill);
        Blit(glyph.fill, glyph, cell, ascender, width, height, opacity);
        Blit(glyph.stroke, glyph, cell, ascender, width, height, opacity);
        const float w = static_cast<float>(width);
        const float h = static_cast<float>(height);
        const float cellWidth = static_cast<float>(cell.Width(glyph));
        const float cellHeight = static_cast<float>(cell.Height());
        font.glyphs.push_back({glyph.character, static_cast<float>(glyph.x) / w,
                               static_cast<float>(height - glyph.y - cell.Height()) / h, cellWidth / w,
                               cellHeight / h, cellWidth / cellHeight});
    }

    const Colour tint = recipe.ColourValue("tint", {1, 1, 1, 1});
    // Without an outline the colour is the tint everywhere, so filtering at the glyphs' edges never darkens.
    const Colour outline = outlinePixels > 0 ? recipe.ColourValue("outline-colour", {0, 0, 0, 1}) : tint;
    const std::vector<std::uint8_t> colour = ColourPicture(fill, tint, outline);
    const auto w = static_cast<std::uint32_t>(width);
    const auto h = static_cast<std::uint32_t>(height);
    build.Emit(recipe, recipe.Text("out"), Formats::WriteFont(font));
    const std::string colourPath = recipe.Text("colour");
    if (Nerovane::ToLower(colourPath).ends_with(".png"))
    {
        // The engine takes a PNG's own alpha and passes the opacity picture over: the glyphs' coverage rides in
        // the colour picture too, or every cell would draw as a solid block.
        const std::vector<std::uint8_t> withAlpha = WithAlpha(colour, opacity);
        build.Emit(recipe, colourPath, Encode(colourPath, {w, h, 4, withAlpha.data()}));
    }
    else
        build.Emit(recipe, colourPath, Encode(colourPath, {w, h, 3, colour.data()}));
    build.Emit(recipe, recipe.Text("opacity"), Encode(recipe.Text("opacity"), {w, h, 1, opacity.data()}));
}

namespace
{

/// The "space", "shift" and "virtual-size" attributes, when any is given.
std::optional<Formats::FontPropertiesRecord> Properties(const Recipe& recipe)
{
    Formats::FontPropertiesRecord properties;
    const auto read = [&recipe](const char* attribute, std::optional<float>& out) {
        if (recipe.Has(attribute))
            out = static_cast<float>(recipe.Number(attribute));
    };
    read("space", properties.space);
    read("shift", properties.shift);
    read("virtual-size", properties.virtualSize);
    if (!properties.space && !properties.shift && !properties.virtualSize)
        return std::nullopt;
    return properties;
}

/// A file the table names: built by an earlier recipe, written as the engine names it; empty when an
/// optional one is not given.
std::string TableFile(const Recipe& recipe, const char* attribute, const ContentBuild& build, bool required)
{
    if (!required && !recipe.Has(attribute))
        return {};
    build.Find(recipe.Text(attribute));
    return EnginePath(recipe.Text(attribute));
}

} // namespace

void BuildFontTable(const Recipe& recipe, ContentBuild& build)
{
    std::vector<Formats::FontTableEntry> fonts;
    for (const Recipe& entry : recipe.Children("font"))
    {
        Formats::FontTableEntry font;
        font.name = entry.Text("name");
        font.size = static_cast<float>(entry.Number("size"));
        font.descriptionFile = TableFile(entry, "file", build, true);
        font.colourImage = TableFile(entry, "colour", build, true);
        font.opacityImage = TableFile(entry, "opacity", build, true);
        font.monospace = entry.Flag("monospace", false);
        font.letterCase = entry.Text("case", "");
        font.properties = Properties(entry);
        // A language's own size, glyph files and spacing.
        for (const Recipe& language : entry.Children("language"))
        {
            Formats::FontLanguageRecord record;
            record.code = language.Text("code");
            if (language.Has("size"))
                record.size = static_cast<float>(language.Number("size"));
            record.descriptionFile = TableFile(language, "file", build, false);
            record.colourImage = TableFile(language, "colour", build, false);
            record.opacityImage = TableFile(language, "opacity", build, false);
            record.properties = Properties(language);
            font.languages.push_back(record);
        }
        fonts.push_back(font);
    }
    const std::string text = Formats::WriteFontTable(fonts);
    build.Emit(recipe, recipe.Text("out"), Bytes(text.begin(), text.end()));
}

} // namespace Content
