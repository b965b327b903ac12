/// @file
/// nerovane-tool particles: prints a particle system file's summary as the
/// engine reads it (a file the engine cannot read prints its error and exits
/// with 1 instead of showing the default system the engine would use), and
/// its material's stage count ("material default" when it has none).
#include "ToolCommand.h"

#include "core/Error.h"
#include "core/FileManager.h"
#include "core/FilePaths.h"
#include "core/MessageManager.h"
#include "platform/PathTranslation.h"
#include "render/ParticleSystem.h"
#include "render/ShaderDescriptor.h"

#include <cstdio>
#include <filesystem>

namespace
{

double D(float value)
{
    return static_cast<double>(value);
}

template <typename Keys> void PrintKeys(const char* name, const Keys& keys)
{
    std::printf("%s", name);
    for (const float key : keys)
        std::printf(" %g", D(key));
    std::printf("\n");
}

void PrintSummary(const Nerovane::ParticleSystem& system)
{
    const Nerovane::ParticleSystemParameters& p = system.parameters;
    const char* const emitters[] = {"point", "box", "points"};
    std::printf("particles %u\n", system.particleCount);
    std::printf("duration %g%s\n", D(p.duration), p.duration > 0.0f ? "" : " (never emits)");
    std::printf("emission %s\n", p.interpolateKeys ? "blended" : "stepped");
    PrintKeys("rate", p.emissionRate);
    PrintKeys("lifetime", p.lifetime);
    PrintKeys("lifetime spread", p.lifetimeSpread);
    PrintKeys("speed", p.speed);
    PrintKeys("speed spread", p.speedSpread);
    PrintKeys("size", p.size);
    for (std::size_t k = 0; k < Nerovane::kParticleKeys; ++k)
        std::printf("key %zu direction %g %g %g spread %g %g %g colour %g %g %g %g\n", k, D(p.direction[k].x),
                    D(p.direction[k].y), D(p.direction[k].z), D(p.directionSpread[k].x),
                    D(p.directionSpread[k].y), D(p.directionSpread[k].z), D(p.colour[k].x), D(p.colour[k].y),
                    D(p.colour[k].z), D(p.colour[k].w));
    std::printf("gravity %s %g\n", p.gravityEnabled ? "on" : "off", D(p.gravity));
    std::printf("floor %s at %g, bounce %g\n", p.floorEnabled ? "on" : "off", D(p.floorHeight), D(p.bounce));
    std::printf("rest below %g%s\n", D(p.restSpeed), p.dieAtRest ? ", then dies" : "");
    std::printf("emitter %s (%u)\n", system.emitterType < 3 ? emitters[system.emitterType] : "point",
                system.emitterType);
    const Nerovane::BoundingBox& box = system.box;
    std::printf("box %g %g %g to %g %g %g\n", D(box.worldMin.x), D(box.worldMin.y), D(box.worldMin.z),
                D(box.worldMax.x), D(box.worldMax.y), D(box.worldMax.z));
}

/// The companion material as the system reads it: the file of the same name with the extension "srf".
void PrintMaterial(const std::string& path)
{
    std::string materialPath = path;
    Nerovane::ChangeFileExtension("srf", materialPath);
    try
    {
        const Nerovane::ShaderDescriptor material(materialPath);
        std::printf("material stages %u\n", material.stageCount);
    }
    catch (const Nerovane::Error&)
    {
        std::printf("material default\n");
    }
}

int RunParticles(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 1)
        return Tool::ToolFailure("particles", "expects one particle system file");
    // The engine's file layer takes Windows paths; a drive path stays out of the data folder.
    const std::string path = Tool::DrivePath(arguments[0]);
    const std::string here = Platform::ToDrivePath(std::filesystem::current_path().string());
    Nerovane::MessageManager log("", "", "nerovane-tool", false, false);
    Nerovane::MessageManager::Publish(&log);
    log.addLineBreaks = false;
    Nerovane::FileManager files("data", 0, here, false);
    Nerovane::FileManager::Publish(&files);
    try
    {
        const Nerovane::ParticleSystem system(path, false);
        PrintSummary(system);
        PrintMaterial(path);
        for (const auto& entry : log.messages)
            if (entry->level == Nerovane::LevelWarning)
                std::printf("%s\n", entry->text.c_str());
        return 0;
    }
    catch (const Nerovane::Error& error)
    {
        return Tool::ToolFailure("particles", error.message);
    }
}

const Tool::ToolCommandRegistration registration{
    {"particles", "  particles <file>                                 a particle system file's summary",
     &RunParticles}};

} // namespace
