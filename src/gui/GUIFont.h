/// @file
/// A bitmap font: the glyph table of an "NVFNT" file (where each UTF-16
/// character lies in the font's texture and how wide it is) and one batch
/// model into which every text drawn at one depth in a frame is written as
/// glyph quads. A loaded font owns its table; a depth copy borrows its
/// source's table and has its own batch.
#pragma once

#include "gui/GUIModel.h"
#include "render/RenderSystem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Nerovane
{

struct GUIGlyph
{
    float u = 0.0f;
    /// The bottom coordinate, used at the glyph's baseline corners.
    float v = 0.0f;
    float du = 0.0f;
    float dv = 0.0f;
    /// Glyph width divided by glyph height.
    float aspect = 0.0f;
};

/// Horizontal bits are tested in the order centre, left, right; vertical ones centre, top, bottom.
enum GUITextAlignment : std::int32_t
{
    kAlignCentreX = 0x1,
    kAlignCentreY = 0x2,
    kAlignLeft = 0x4,
    kAlignRight = 0x8,
    kAlignTop = 0x10,
    kAlignBottom = 0x20,
};

/// How the font table folds letter case (see UseUpperCaseForLower / UseLowerCaseForUpper).
enum class GUIFontCaseMode : std::int32_t
{
    None = 0,
    UpperForLower = 1,
    LowerForUpper = 2,
};

class GUIFont
{
public:
    static constexpr std::uint32_t kVersion = 201;
    static constexpr std::int32_t kMaxQuads = 1024;
    static constexpr std::size_t kCharacterCount = 65536;
    static constexpr float kBatchDepth = -9.0f;

    /// Loads `fileName` (under "data\" unless it holds ':'). A file that cannot be read is logged as an error;
    /// the font keeps the glyphs read so far.
    GUIFont(GUIModelFactory& models, const std::string& fileName, const ShaderDescriptor* material);
    /// A depth copy of a loaded font, drawing at `depth`.
    GUIFont(GUIModelFactory& models, GUIFont& source, float depth);
    virtual ~GUIFont();
    GUIFont(const GUIFont&) = delete;
    GUIFont& operator=(const GUIFont&) = delete;

    /// Writes the text's glyph quads into the batch; line feeds do not start a new line.
    void DrawText(std::pair<float, float> origin, float angle, const ColourRGBA& colour, const std::wstring& text);
    /// Width and height of the text; a negative advance size means the font's size.
    std::pair<float, float> MeasureText(const std::wstring& text, float angle, float advanceSize = -1.0f) const;

    void UseUpperCaseForLower();
    void UseLowerCaseForUpper();

    /// The glyph of a UTF-16 unit, or null.
    const GUIGlyph* GetGlyph(wchar_t character) const;
    std::size_t GetGlyphCount() const;
    /// The height of one line of text: size x height factor.
    float GetLineHeight() const { return size * heightFactor; }
    float GetAdvanceFactor() const { return advanceFactor; }
    float GetHeightFactor() const { return heightFactor; }
    GUIFontCaseMode GetCaseMode() const { return caseMode; }
    float GetWidestAspect() const { return widestAspect; }
    GUIFont* GetSource() const { return source; }
    GUIModel* GetBatch() const { return batch.get(); }
    std::int32_t GetQuadCount() const { return quadCount; }

    /// End of the frame's batch: an empty batch draws nothing; the vertex buffer is unlocked.
    void FinishFrame();

    float size = 1.0f;
    float spaceWidth = 1.0f;
    float advanceFactor = 1.0f;
    float heightFactor = 1.0f;
    std::int32_t monospace = 0;

private:
    void CreateBatch(GUIModelFactory& models, const ShaderDescriptor* material);
    void Load(const std::string& fileName);
    void AddGlyph(wchar_t character, std::pair<float, float> position, float angle, std::uint32_t colour);
    void CopyCaseForms(bool lowerTakesUpper);
    void TakeSourceSettings();

    GUIFont* source = nullptr;
    /// The own table of a loaded font (plain records, freed with GameTools::DeleteAll); a copy reads its
    /// source's.
    std::vector<GUIGlyph*> ownGlyphs;
    const std::vector<GUIGlyph*>* glyphs = nullptr;
    std::unique_ptr<GUIModel> batch;
    std::span<GUIVertex> lockedVertices;
    float widestAspect = 0.0f;
    GUIFontCaseMode caseMode = GUIFontCaseMode::None;
    std::int32_t quadCount = 0;
};

/// Prefixes "data\" unless the name holds ':'.
std::string FontFilePath(const std::string& fileName);

} // namespace Nerovane
