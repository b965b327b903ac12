/// @file
/// nerovane-tool material: prints a material file's descriptor, as the engine
/// reads it, and each stage's texture files per frame.
#include "ToolCommand.h"

#include "core/Error.h"
#include "core/FileManager.h"
#include "platform/PathTranslation.h"
#include "render/ShaderDescriptor.h"

#include <cstdio>
#include <filesystem>

namespace
{

int RunMaterial(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 1)
        return Tool::ToolFailure("material", "expects one material file");
    // The engine's file layer takes Windows paths; a drive path stays out of the data folder.
    const std::string path = Tool::DrivePath(arguments[0]);
    const std::string here = Platform::ToDrivePath(std::filesystem::current_path().string());
    Nerovane::FileManager files("data", 0, here, false);
    Nerovane::FileManager::Publish(&files);
    try
    {
        const Nerovane::ShaderDescriptor descriptor(path);
        std::fputs(Nerovane::DescribeShader(descriptor).c_str(), stdout);
        std::vector<std::string> names;
        for (std::uint32_t stage = 0; stage < descriptor.stageCount; ++stage)
        {
            descriptor.GetStageFileNames(stage, names);
            for (std::size_t i = 0; i + 1 < names.size(); i += 2)
                std::printf("stage %u frame %zu: \"%s\" \"%s\"\n", stage, i / 2, names[i].c_str(),
                            names[i + 1].c_str());
        }
        return 0;
    }
    catch (const Nerovane::Error& error)
    {
        return Tool::ToolFailure("material", error.message);
    }
}

const Tool::ToolCommandRegistration registration{
    {"material",
     "  material <file>                                  a material file's descriptor and textures",
     &RunMaterial}};

} // namespace
