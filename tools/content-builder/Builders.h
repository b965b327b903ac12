/// @file
/// One builder per recipe kind of the manifest. Each reads its recipe and
/// records the files it makes in the build; a mistake throws RecipeError.
#pragma once

#include "Canvas.h"
#include "ContentBuild.h"
#include "ContentXml.h"
#include "Recipe.h"

#include "core/XMLNode.h"
#include "formats/ModelWriter.h"

#include <map>
#include <memory>
#include <string>

namespace Content
{

/// Builds one recipe kind: reads the recipe and records the files it makes in the build.
using Builder = void (*)(const Recipe& recipe, ContentBuild& build);

/// The builder of each recipe kind, by the manifest element's name.
const std::map<std::string, Builder>& Builders();

/// <picture>: shapes drawn by code, written as PNG, JPEG, TGA, BMP or DDS by the output's extension.
void BuildPicture(const Recipe& recipe, ContentBuild& build);
/// <material>: a material file naming pictures.
void BuildMaterial(const Recipe& recipe, ContentBuild& build);
/// <model>: a quad, a vertex-animated object or a skinned object.
void BuildModel(const Recipe& recipe, ContentBuild& build);
/// A flat quad facing +z from `min` to `max` (z taken from `min`), its picture repeated `repeat` times.
Formats::ModelRecord QuadModel(const Formats::Float3& min, const Formats::Float3& max, float repeat = 1.0f);
/// <food-places>: the provisions' resource list with each ingredient's quad and each food layer's place.
void BuildFoodPlaces(const Recipe& recipe, ContentBuild& build);
/// <particles>: a particle system file.
void BuildParticles(const Recipe& recipe, ContentBuild& build);
/// <font>: a bitmap font file with its colour and opacity pictures, baked from a TrueType face, optionally
/// outlined ("outline" pixels in "outline-colour").
void BuildFont(const Recipe& recipe, ContentBuild& build);
/// <font-table>: the tools layer's list of fonts.
void BuildFontTable(const Recipe& recipe, ContentBuild& build);
/// <sound>: notes and envelopes synthesised into WAV or Ogg Vorbis.
void BuildSound(const Recipe& recipe, ContentBuild& build);
/// <music>: a score in ABC notation rendered with the General MIDI sound font into WAV or Ogg Vorbis; a looping
/// track is exactly its bars long and joins its end to its start without a seam.
void BuildMusic(const Recipe& recipe, ContentBuild& build);
/// <document>: a hand-written XML file of the content folder ("source"), checked by the engine's reader.
void BuildDocument(const Recipe& recipe, ContentBuild& build);
/// <text-table>: the text keys each area keeps ("source" files of "texts" documents) merged into the text
/// table ("out") and its fallback ("default-out"), the same keys in both; a key given twice stops the build
/// naming both files.
void BuildTextTable(const Recipe& recipe, ContentBuild& build);
/// <scene>: a picture, material and flat model per named group of one SVG drawing, and a model per marker
/// rectangle (see content/README-scenes.md).
void BuildScene(const Recipe& recipe, ContentBuild& build);
/// <page-pack>: every named group of one SVG drawing as a picture of a page pack (the pack file and its pages
/// in the folder "out").
void BuildPagePack(const Recipe& recipe, ContentBuild& build);
/// <house-upgrades>: the house upgrades file ("out") placing every picture that a page pack at one texel per
/// unit cuts from the drawing ("svg") where it was drawn, the layer named as the picture.
void BuildHouseUpgrades(const Recipe& recipe, ContentBuild& build);
/// <pose-sheet>: the frames of one pose of a cut-out character ("svg"), each part drawn under its key's
/// transform, laid out as the cells of an atlas animation read row by row from the top.
void BuildPoseSheet(const Recipe& recipe, ContentBuild& build);
/// The canvas as a PNG with alpha.
Bytes PngOf(const Canvas& canvas);
/// The drawing a recipe names ("svg"), once it has passed the palette's check; throws RecipeError naming it.
std::filesystem::path CheckedDrawing(const Recipe& recipe, const ContentBuild& build);
/// <pack>: a pack of every earlier file that names it with "into", written beside the data folder.
void BuildPack(const Recipe& recipe, ContentBuild& build);

/// A data path as the engine's files name it, with "\\" separators.
std::string EnginePath(std::string path);
/// The bytes of a hand-written file the recipe names; throws RecipeError when it cannot be read.
std::string ReadSourceText(const ContentBuild& build, const std::string& source);

} // namespace Content
