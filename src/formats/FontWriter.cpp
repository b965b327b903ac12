/// @file
/// The bitmap font file writer.
#include "formats/FontWriter.h"

#include "formats/ByteWriter.h"

namespace Formats
{

// Serialises a font into one growing buffer: header, glyph count, then the glyphs in their given
// order. FinishTotalSize runs last, because the total is known only once every byte is in place.
std::vector<std::uint8_t> WriteFont(const FontRecord& font)
{
    std::vector<std::uint8_t> out;
    PutVersionedHeader(out, "NVFNT", font.version);
    PutU32(out, static_cast<std::uint32_t>(font.glyphs.size()));
    for (const FontGlyphRecord& glyph : font.glyphs)
    {
        PutU16(out, glyph.character);
        for (const float value : {glyph.u, glyph.v, glyph.du, glyph.dv, glyph.aspect})
            PutF32(out, value);
    }
    FinishTotalSize(out);
    return out;
}

} // namespace Formats
