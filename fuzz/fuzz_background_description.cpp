// Background descriptions: the input is "data\bg\input.xml", built into a layered background over one headless
// engine and one resource keeper (a key-framed model, an animator path and a box-emitter particle system under
// "bg/", fallbacks for every other name); its basic and additional layers are made, it fades in over a few
// frames and is deleted. Nothing may escape, and every fade must end.
#include "FuzzKeeperEngine.h"
#include "FuzzTarget.h"

#include "platform/Clock.h"
#include "support/ResourceFixtures.h"
#include "tools/GUIBackgroundBase.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace
{

FuzzGameFolder& Folder()
{
    static FuzzGameFolder folder("background_description", "bg/input.xml");
    return folder;
}

struct Shared
{
    Shared()
    {
        const std::filesystem::path data = Folder().DataFolder();
        TestSupport::WriteQuadModel(data, "bg/sky", 4);
        TestSupport::WritePathModel(data, "bg/path", {{10, 10}, {200, 100}}, 4.0f);
        Formats::ParticleSystemRecord snow;
        snow.particleCount = 8;
        snow.emitterType = 1;
        TestSupport::WriteParticles(data, "bg/snow", snow);
        const std::string list = "<bg><model name=\"sky\" file_name=\"sky.nvm\"/>"
                                 "<model name=\"path\" file_name=\"path.nvm\"/>"
                                 "<particles name=\"snow\" file_name=\"snow.nps\"/></bg>";
        TestSupport::WriteBytes(data, "bg/resources.xml", TestSupport::Bytes(list.begin(), list.end()));
        StartFuzzEngine(Folder(), "data\\bg\\resources.xml", engine, keeper);
    }

    std::unique_ptr<Nerovane::Engine> engine;
    std::unique_ptr<GameTools::DataKeeper> keeper;
};

Shared& TheShared()
{
    static Shared shared;
    return shared;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Shared& shared = TheShared();
    Folder().Write(data, size);
    GUITools::GUIBackgroundBase background("data\\bg\\input.xml", *shared.keeper, nullptr);
    background.LoadBasicLayers();
    background.SetVisible(true, true, 4.0f);
    background.LoadAdditionalLayers();
    // A tenth of a second a frame: the background's fade at speed 4 and every layer's at speed 1 end within
    // eleven frames. Only the last is drawn, which keeps a replay of every seed's variants short.
    for (int frame = 0; frame < 11; ++frame)
    {
        Platform::Clock::Advance(100'000'000);
        shared.engine->Update();
        background.Update();
        if (frame == 10)
            shared.engine->EndFrame();
    }
    for (const auto& layer : background.GetLayers())
        if (layer->IsFading())
            std::abort();
    if (background.IsFading())
        std::abort();
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    const auto bytes = [](const std::string& text) { return FuzzInput(text.begin(), text.end()); };
    return {
        bytes(R"(<background resources_prefix="bg">
  <model name="sky" shader="sky" color="0.5 0.5 1 1" animation_speed="3" animation_loop="0"/>
  <model name="sky" additional="1" random_start_frame="0" animator_model="path"/>
  <particles name="snow" animator_model="path" color="1 1 1 0.5"/>
  <model name=""/>
  <light name="sky"/>
  <model/>
</background>)"),
        bytes(R"(<background><model name="nowhere" shader="nothing" animator_model="none" color="nan inf -1 1e38"
  animation_speed="inf"/><particles name="missing" additional="2147483647" animation_speed="-1e38"/></background>)"),
        bytes(R"(<background resources_prefix=""><particles name=""/><model name="bg/sky" color=""/></background>)"),
    };
}
