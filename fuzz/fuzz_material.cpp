// Material files: the input is read as a material file through the file
// manager; every stage's file names are then expanded (without asking the
// disk), so frame counts and names reach the numbering code.
#include "FuzzGameFolder.h"
#include "FuzzTarget.h"

#include "core/Error.h"
#include "formats/MaterialWriter.h"
#include "render/ShaderDescriptor.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzGameFolder folder("material", "m.nvs");
    folder.Write(data, size);
    try
    {
        const Nerovane::ShaderDescriptor descriptor("m.nvs");
        std::vector<std::string> names;
        for (std::uint32_t stage = 0; stage < descriptor.stageCount; ++stage)
            descriptor.GetStageFileNames(stage, names, [](const std::string&) { return false; });
        Nerovane::DescribeShader(descriptor);
    }
    catch (const Nerovane::Error&)
    {
        // The reader's answer to bad data.
    }
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    using Formats::MaterialRecord;
    using Formats::MaterialStageRecord;
    std::vector<FuzzInput> seeds;
    seeds.push_back(Formats::WriteMaterial(MaterialRecord{}));
    for (std::uint32_t mode = 0; mode <= 4; ++mode)
    {
        MaterialRecord record;
        record.flags = 1;
        record.sourceBlend = 4;
        record.destinationBlend = 5;
        MaterialStageRecord stage;
        stage.mode = mode;
        stage.frameCount = 12;
        stage.speed = 10.0f;
        stage.columns = 4;
        stage.rows = 3;
        stage.colourFile = "fx\\fire00.png";
        stage.opacityFile = mode >= 3 ? "fire_mask00.bmp" : "";
        record.stages.push_back(stage);
        if (mode == 4)
            record.stages.push_back(MaterialStageRecord{});
        seeds.push_back(Formats::WriteMaterial(record));
    }
    return seeds;
}
