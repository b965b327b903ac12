/// @file
/// nerovane-tool model: prints a model file's summary as the engine reads it.
#include "ToolCommand.h"

#include "core/Error.h"
#include "core/FileManager.h"
#include "platform/PathTranslation.h"
#include "render/AnimationControl.h"
#include "render/Model.h"
#include "render/GeometryAccess.h"

#include <cstdio>
#include <filesystem>

namespace
{

// Loads one model file with the engine's reader and prints its counts, bones and bounds. RunModel
// publishes a file manager, builds the model and passes it to PrintSummary, which only reads it.
// PrintSummary expects the animation and both buffers to be present, while the skeleton may be
// null. An engine error during this becomes a tool failure.
void PrintSummary(const Nerovane::Model& model)
{
    const Nerovane::BoundingBox& box = model.box;
    std::printf("flags 0x%X\n", model.flags);
    std::printf("frames %u at %g per second\n", model.animation->frameCount,
                static_cast<double>(model.animation->speed));
    std::printf("bones %u\n", model.skeleton != nullptr ? model.skeleton->boneCount : 0u);
    // The null test sits in the loop condition, so a model without a skeleton prints "bones 0" and
    // no bone lines.
    for (std::size_t i = 0; model.skeleton != nullptr && i < model.skeleton->bones.size(); ++i)
    {
        const Nerovane::Bone& bone = model.skeleton->bones[i];
        std::printf("bone %zu \"%s\" pivot %g %g %g%s\n", i, bone.name.c_str(), static_cast<double>(bone.pivot.x),
                    static_cast<double>(bone.pivot.y), static_cast<double>(bone.pivot.z),
                    bone.boundsExcluded != 0 ? " outside the box" : "");
    }
    std::printf("indices %u (%s)\n", model.indexBuffer->indexCount, model.indexBuffer->wide ? "32-bit" : "16-bit");
    std::printf("vertices %u%s\n", model.vertexBuffer->vertexCount,
                model.vertexBuffer->hasColours ? " with colours" : "");
    // The layout is printed beside the count because it changes how indices relate to triangles:
    // 12 indices make 4 triangles as a list, but up to 10 as a strip.
    std::printf("triangles %u (%s)\n", model.primitiveCount, model.strip ? "strip" : "list");
    std::printf("box %g %g %g to %g %g %g\n", static_cast<double>(box.worldMin.x),
                static_cast<double>(box.worldMin.y), static_cast<double>(box.worldMin.z),
                static_cast<double>(box.worldMax.x), static_cast<double>(box.worldMax.y),
                static_cast<double>(box.worldMax.z));
}

int RunModel(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 1)
        return Tool::ToolFailure("model", "expects one model file");
    // The engine's file layer takes Windows paths; a drive path stays out of the data folder.
    const std::string path = Tool::DrivePath(arguments[0]);
    const std::string here = Platform::ToDrivePath(std::filesystem::current_path().string());
    // Published before the model is built, since the engine's file layer is reached through it. It
    // is declared outside the try block and so outlives the model.
    Nerovane::FileManager files("data", 0, here, false);
    Nerovane::FileManager::Publish(&files);
    try
    {
        const Nerovane::Model model(path, 0, false);
        PrintSummary(model);
        return 0;
    }
    catch (const Nerovane::Error& error)
    {
        // Only engine errors are handled here; an exception of another type passes on to the
        // caller.
        return Tool::ToolFailure("model", error.message);
    }
}

// Constructed during static initialisation, it hands over the command's name, usage line and
// function; nothing else here refers to RunModel.
const Tool::ToolCommandRegistration registration{
    {"model", "  model <file>                                     a model file's summary", &RunModel}};

} // namespace
