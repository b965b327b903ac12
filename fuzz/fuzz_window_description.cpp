// Window descriptions: the input is a file of "data\ui\windows" (beside a
// faders table and a template), read by a fresh GUI tool manager; its
// element's name is built into a screen over one headless engine and one
// resource keeper (key-framed models and a material under "ui/", fallbacks
// for every other name), which is then shown for a frame and hidden for one.
// A malformed description ends in the log's fatal error; nothing else may
// escape.
#include "FuzzKeeperEngine.h"
#include "FuzzTarget.h"

#include "core/Error.h"
#include "core/XMLNode.h"
#include "support/ResourceFixtures.h"
#include "tools/GUIToolManager.h"
#include "tools/GUIWindowBase.h"

#include <memory>
#include <string>

namespace
{

FuzzGameFolder& Folder()
{
    static FuzzGameFolder folder("window_description", "ui/windows/input.xml");
    return folder;
}

/// What every input shares: the engine, and the keeper with the model "ui/panel" (five key frames), "ui/path"
/// (three) and the material "ui/tile"; beside the input, a faders table and a template.
struct Shared
{
    Shared()
    {
        const std::filesystem::path data = Folder().DataFolder();
        TestSupport::WriteQuadModel(data, "ui/models/panel", 5);
        TestSupport::WriteQuadModel(data, "ui/models/path", 3);
        TestSupport::WriteBytes(data, "ui/tile.png", TestSupport::PicturePng(8, 3));
        Write("ui/resources.xml", "<ui><model name=\"panel\" file_name=\"models\\panel.nvm\"/>"
                                  "<model name=\"path\" file_name=\"models\\path.nvm\"/><shader name=\"tile\" "
                                  "diffuse_file_name=\"tile.png\" opacity_file_name=\"32bit\"/></ui>");
        Write("ui/windows/faders.xml",
              "<faders><fader name=\"fade\" show_speed=\"2\" min=\"0.2\" max=\"0.8\" hide_offset=\"0.04\"/>"
              "<fader name=\"follow\" type=\"model_animation\"/><fader name=\"stuck\" hide_speed=\"0\"/></faders>");
        Write("ui/windows/template.xml", "<window name=\"frame\" model=\"panel\" size=\"300 200\" fader=\"fade\">"
                                         "<window name=\"title\" shader=\"tile\"/></window>");
        StartFuzzEngine(Folder(), "data\\ui\\resources.xml", engine, keeper);
    }

    static void Write(const std::string& relative, const std::string& text)
    {
        TestSupport::WriteBytes(Folder().DataFolder(), relative, TestSupport::Bytes(text.begin(), text.end()));
    }

    std::unique_ptr<Nerovane::Engine> engine;
    std::unique_ptr<GameTools::DataKeeper> keeper;
};

Shared& TheShared()
{
    static Shared shared;
    return shared;
}

/// The "name" of the input's element: the description to build.
std::string InputName(const GUITools::GUIToolManager& tools)
{
    const std::vector<std::string>& files = tools.GetDescriptionNames();
    for (std::size_t i = 0; i < files.size(); ++i)
        if (files[i] == "input.xml")
            if (const GameTools::XMLValue* name = tools.GetDescriptions()[i]->GetAttribute("name", GameTools::XMLSilent))
                return name->GetString();
    return "window";
}

/// One frame drawn, as the game runs it.
void Frame(Nerovane::Engine& engine, GUITools::GUIWindowBase& screen)
{
    engine.Update();
    screen.Update();
    engine.EndFrame();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Shared& shared = TheShared();
    Folder().Write(data, size);
    GUITools::GUIToolManager tools("en");
    std::unique_ptr<GUITools::GUIWindowBase> screen;
    try
    {
        screen = std::make_unique<GUITools::GUIWindowBase>(shared.keeper.get(), &tools, nullptr, InputName(tools));
    }
    catch (const Nerovane::FatalError&)
    {
        return 0;
    }
    screen->Show(true);
    Frame(*shared.engine, *screen);
    screen->Show(false);
    Frame(*shared.engine, *screen);
    return 0;
}

std::vector<FuzzInput> FuzzSeeds()
{
    const auto bytes = [](const std::string& text) { return FuzzInput(text.begin(), text.end()); };
    std::string deep;
    for (int i = 0; i < 70; ++i)
        deep += "<window name=\"d" + std::to_string(i) + "\">";
    for (int i = 0; i < 70; ++i)
        deep += "</window>";
    return {
        bytes(R"(<window name="menu" size="800 600" fader="fade">
  <window name="panel" model="panel" shader="tile" position="100 100" size="200 300" uv="2 2" height="2"
          model_start_frame="1" model_end_frame="3" selection_position="10 10" selection_size="50 20">
    <window name="mover" animator_model="path" animator_model_start_frame="0" animator_model_end_frame="2"
            fader="follow" hide_action="show"/>
    <fader name="skipped"/>
  </window>
  <window name="russian" language="ru"/>
  <window name="unknown" model="nowhere" shader="nothing"/>
  <window name="dialog" template="frame" position="5 5"><window name="title" fader="stuck"/></window>
</window>)"),
        bytes(R"(<window name="self" template="self"><window name="a"/></window>)"),
        bytes(R"(<window name="w" template="frame" position="nan inf" size="1e30 -1e30" height="2147483647" uv="nan 1e38"
  model="panel" model_start_frame="-2147483648" model_end_frame="2147483647" animator_model="panel"
  animator_model_start_frame="99" fader="fade"><window name="c" fader="stuck" model="path"/></window>)"),
        bytes(R"(<window name="w"><knob name="k"/></window>)"),
        bytes(R"(<window name="w" fader="missing"/>)"),
        bytes(R"(<faders><fader name="x"/></faders>)"),
        bytes(R"(<window name="w"><window name="a/b"/></window>)"),
        bytes(R"(<window name="w"><window name='q"'/><window/></window>)"),
        bytes(deep),
    };
}
