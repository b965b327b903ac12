/// @file
/// Loading, laying out, measuring and batching of bitmap-font text.
#include "gui/GUIFont.h"

#include "core/BinaryValues.h"
#include "core/Error.h"
#include "core/FileBinary.h"
#include "core/FileManager.h"
#include "core/MessageManager.h"
#include "core/PlainRecords.h"
#include "core/VersionedFileHeader.h"
#include "gui/GUITextMeasure.h"
#include "platform/crt/WideCType.h"
#include "render/RenderSystem_D3D7.h"

#include <algorithm>
#include <cmath>

namespace Nerovane
{

namespace
{

// Turns strings into textured quads that collect in one vertex batch per font, using glyph records
// read from a file. A loaded font fills its own glyph table, while a depth copy points at that
// table and so must not outlive the loaded font. Drawing walks a pen along the baseline and
// appends one quad for each visible glyph. The first quad locks the vertex buffer, and the lock
// and the quad count then last until FinishFrame, which has to close each frame's text.
constexpr std::uint32_t kBatchFlags = kModelStaticMesh | kModelTriangleList | kModelVertexColours |
                                      kModelSecondGroup | kModelFixedDepthKey | kModelBoxEachUpdate |
                                      kModelVisible | kModelDefault;
// Two bytes of character code followed by five four-byte floats: 2 + 5 * 4 = 22.
constexpr std::uint32_t kGlyphRecordSize = 22;

// Offset from the text's origin, advanced along the rotated baseline. With c = 0 and s = 1, a
// quarter turn, a distance of 5 changes only y.
struct Pen
{
    float x = 0.0f;
    float y = 0.0f;

    void Move(float c, float s, float distance)
    {
        x += c * distance;
        y += s * distance;
    }
};

/// A glyph whose values are all finite and not negative; others would spread NaN or mirrored boxes.
bool IsUsableGlyph(const GUIGlyph& glyph)
{
    // The finite test is needed besides the sign test, because NaN < 0 is false and would pass.
    for (const float value : {glyph.u, glyph.v, glyph.du, glyph.dv, glyph.aspect})
        if (!std::isfinite(value) || value < 0.0f)
            return false;
    return true;
}

} // namespace

std::string FontFilePath(const std::string& fileName)
{
    return fileName.find(':') == std::string::npos ? "data\\" + fileName : fileName;
}

GUIFont::GUIFont(GUIModelFactory& models, const std::string& fileName, const ShaderDescriptor* material)
    : ownGlyphs(kCharacterCount, nullptr), glyphs(&ownGlyphs)
{
    CreateBatch(models, material);
    Load(fileName);
}

// The argument has to be a loaded font: a copy's own table is empty, so a copy of a copy would
// have nothing to look characters up in. The pointer goes to the table itself, not to its glyphs,
// so glyphs replaced later by the case folding show up in copies too.
GUIFont::GUIFont(GUIModelFactory& models, GUIFont& from, float depth)
    : size(from.size), spaceWidth(from.spaceWidth), advanceFactor(from.advanceFactor),
      heightFactor(from.heightFactor), monospace(from.monospace), source(&from), glyphs(&from.ownGlyphs),
      widestAspect(from.widestAspect), caseMode(from.caseMode)
{
    if (from.batch)
    {
        batch = models.CreateInstance(*from.batch, true, nullptr);
        batch->SetVisible(true);
        // Nothing is drawn until AddGlyph has written a quad and raised the index count.
        batch->SetIndexCount(0);
        batch->SetDepthKey(depth);
    }
}

GUIFont::~GUIFont()
{
    // A depth copy's own table is empty, so this frees glyphs only for a loaded font.
    GameTools::DeleteAll(ownGlyphs);
}

// Prepares everything that stays the same from frame to frame: the indices of all quads, the plane
// z = 0 and the normals. AddGlyph then writes only position, texture coordinates and colour.
void GUIFont::CreateBatch(GUIModelFactory& models, const ShaderDescriptor* material)
{
    batch = models.CreateQuadModel(kBatchFlags, kMaxQuads * 4, kMaxQuads * 6, material, "font_model");
    const std::span<std::uint32_t> indices = batch->Indices();
    for (std::uint32_t quad = 0; quad < kMaxQuads && quad * 6 + 5 < indices.size(); ++quad)
    {
        const std::uint32_t first = quad * 4;
        // Two triangles sharing the edge between corners 1 and 2, matching the corner order in
        // AddGlyph. Quad 1 starts at vertex 4 and gets 4, 5, 6 and 6, 5, 7.
        const std::uint32_t pattern[6] = {first, first + 1, first + 2, first + 2, first + 1, first + 3};
        std::copy(pattern, pattern + 6, indices.begin() + quad * 6);
    }
    for (GUIVertex& vertex : batch->LockVertices())
    {
        vertex.z = 0.0f;
        vertex.nx = 0.0f;
        vertex.ny = 0.0f;
        vertex.nz = 1.0f;
    }
    batch->UnlockVertices();
    batch->SetIndexCount(0);
    batch->SetDepthKey(kBatchDepth);
}

// File errors end here and are only logged, so construction still succeeds, possibly with an empty
// table.
void GUIFont::Load(const std::string& fileName)
{
    try
    {
        const std::string path = FontFilePath(fileName);
        FileManager* const files = FileManager::Get();
        // Without a file manager the path is opened directly.
        const std::unique_ptr<FileBinary> file =
            files != nullptr ? files->OpenFile(path, false) : std::make_unique<FileBinary>(path, false);
        ReadVersionedFileHeader(*file, "NVFNT", kVersion, fileName);
        const auto count = ReadValue<std::uint32_t>(*file);
        // Records are read one by one: a count the file cannot hold ends in the read error, keeping the
        // glyphs read so far.
        for (std::uint32_t i = 0; i < count; ++i)
        {
            std::uint8_t record[kGlyphRecordSize];
            file->Read(kGlyphRecordSize, record);
            const auto character = DecodeValue<std::uint16_t>(record);
            GUIGlyph glyph;
            float* const fields[5] = {&glyph.u, &glyph.v, &glyph.du, &glyph.dv, &glyph.aspect};
            for (std::size_t field = 0; field < 5; ++field)
                *fields[field] = DecodeValue<float>(record + 2 + field * 4);
            // The first usable record of a character wins; later duplicates and unusable records
            // are skipped. The 16-bit code cannot exceed the table's 65536 entries.
            if (ownGlyphs[character] != nullptr || !IsUsableGlyph(glyph))
                continue;
            ownGlyphs[character] = new GUIGlyph(glyph);
            widestAspect = std::max(widestAspect, glyph.aspect);
        }
    }
    catch (const FileError& error)
    {
        if (MessageManager* const log = MessageManager::Get())
            log->LogError(error.message);
    }
}

const GUIGlyph* GUIFont::GetGlyph(wchar_t character) const
{
    // The cast keeps the index inside the table whatever the width or sign of wchar_t.
    return (*glyphs)[static_cast<std::uint16_t>(character)];
}

std::size_t GUIFont::GetGlyphCount() const
{
    return static_cast<std::size_t>(
        std::count_if(glyphs->begin(), glyphs->end(), [](const GUIGlyph* glyph) { return glyph != nullptr; }));
}

// A copy takes these values over before each text, so a change on the loaded font reaches copies
// that already exist, and values set on the copy itself are overwritten.
void GUIFont::TakeSourceSettings()
{
    if (source == nullptr)
        return;
    size = source->size;
    spaceWidth = source->spaceWidth;
    advanceFactor = source->advanceFactor;
    heightFactor = source->heightFactor;
}

void GUIFont::DrawText(std::pair<float, float> origin, float angle, const ColourRGBA& colour,
                       const std::wstring& text)
{
    TakeSourceSettings();
    const std::uint32_t packed = PackColour(colour);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Pen pen;
    for (const wchar_t character : text)
    {
        const GUIGlyph* const glyph = GetGlyph(character);
        const std::pair<float, float> at{origin.first + pen.x, origin.second + pen.y};
        if (monospace == 0)
        {
            AddGlyph(character, at, angle, packed);
            // A character without a glyph advances by the space width, which the advance factor
            // does not scale. A blank that has a glyph advances by that glyph's width although
            // AddGlyph draws nothing for it.
            pen.Move(c, s, glyph != nullptr ? glyph->aspect * size * advanceFactor : size * spaceWidth);
            continue;
        }
        if (glyph == nullptr)
        {
            pen.Move(c, s, widestAspect * size * advanceFactor);
            continue;
        }
        // Centres the glyph in a cell as wide as the widest glyph. With widest aspect 0.8, glyph
        // aspect 0.4, size 10 and factor 1, the pen moves 2, draws, then moves 4 and 2: 8 in all,
        // the same as for a missing glyph.
        const float half = (widestAspect - glyph->aspect) * size * advanceFactor * 0.5f;
        pen.Move(c, s, half);
        AddGlyph(character, {origin.first + pen.x, origin.second + pen.y}, angle, packed);
        pen.Move(c, s, size * glyph->aspect * advanceFactor);
        pen.Move(c, s, half);
    }
}

void GUIFont::AddGlyph(wchar_t character, std::pair<float, float> position, float angle, std::uint32_t colour)
{
    // A full batch drops further glyphs without an error, while DrawText still moves its pen.
    if (quadCount >= kMaxQuads || !batch)
        return;
    const GUIGlyph* const glyph = GetGlyph(character);
    if (glyph == nullptr || IsBlankCharacter(character))
        return;
    // Locked once for the first glyph of a frame; later glyphs write through the same span until
    // FinishFrame unlocks it.
    if (!batch->VerticesLocked())
        lockedVertices = batch->LockVertices();
    const std::size_t first = static_cast<std::size_t>(quadCount) * 4;
    if (first + 4 > lockedVertices.size())
        return;
    const float h = size;
    const float w = glyph->aspect * h;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // The up vector is the baseline direction turned by a quarter, so glyphs stay upright relative
    // to a rotated line.
    const float upX = -s * h;
    const float upY = c * h;
    const float rightX = c * w;
    const float rightY = s * w;
    const auto [x, y] = position;
    // Corner order is top left, bottom left, top right, bottom right, as the index pattern
    // expects. The position is the bottom left corner.
    const float corners[4][4] = {{x + upX, y + upY, glyph->u, glyph->v + glyph->dv},
                                 {x, y, glyph->u, glyph->v},
                                 {x + rightX + upX, y + rightY + upY, glyph->u + glyph->du, glyph->v + glyph->dv},
                                 {x + rightX, y + rightY, glyph->u + glyph->du, glyph->v}};
    for (std::size_t corner = 0; corner < 4; ++corner)
    {
        GUIVertex& vertex = lockedVertices[first + corner];
        vertex.x = corners[corner][0];
        vertex.y = corners[corner][1];
        vertex.u = corners[corner][2];
        vertex.v = corners[corner][3];
        vertex.colour = colour;
    }
    ++quadCount;
    batch->SetIndexCount(static_cast<std::uint32_t>(quadCount) * 6);
}

std::pair<float, float> GUIFont::MeasureText(const std::wstring& text, float angle, float advanceSize) const
{
    GUITextMeasure measure(*this, angle, size, advanceSize < 0.0f ? size : advanceSize);
    measure.Add(text);
    return measure.GetSize();
}

// Replaces glyphs in place with copies of their case partner, so each entry keeps its own
// allocation to delete. With lowerTakesUpper, 'a' gets the glyph of 'A', while 'A' and '1' are
// left alone. The widest aspect needs no update, since the copied glyph was already counted on
// loading.
void GUIFont::CopyCaseForms(bool lowerTakesUpper)
{
    for (std::size_t i = 0; i < kCharacterCount; ++i)
    {
        const auto character = static_cast<wint_t>(i);
        const bool hasOwnForm = lowerTakesUpper ? Crt::towlower(character) == character
                                                : Crt::towupper(character) == character;
        const wint_t partner = lowerTakesUpper ? Crt::towupper(character) : Crt::towlower(character);
        if (!hasOwnForm || partner == character || partner >= kCharacterCount)
            continue;
        const GUIGlyph* const partnerGlyph = ownGlyphs[partner];
        if (partnerGlyph == nullptr)
            continue;
        delete ownGlyphs[i];
        ownGlyphs[i] = new GUIGlyph(*partnerGlyph);
    }
}

void GUIFont::UseUpperCaseForLower()
{
    // A copy has no table of its own to change; the folding belongs on the loaded font.
    if (source != nullptr)
        return;
    CopyCaseForms(true);
    caseMode = GUIFontCaseMode::UpperForLower;
}

void GUIFont::UseLowerCaseForUpper()
{
    if (source != nullptr)
        return;
    CopyCaseForms(false);
    caseMode = GUIFontCaseMode::LowerForUpper;
}

void GUIFont::FinishFrame()
{
    if (!batch)
        return;
    // Clears the index count left from an earlier frame, which would otherwise keep drawing old
    // text.
    if (quadCount == 0)
        batch->SetIndexCount(0);
    // The next frame's first glyph overwrites the batch from vertex 0. The index count of a batch
    // with text stays, so its quads can still be drawn.
    quadCount = 0;
    if (batch->VerticesLocked())
        batch->UnlockVertices();
    lockedVertices = {};
}

} // namespace Nerovane
