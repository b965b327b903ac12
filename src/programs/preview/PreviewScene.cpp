/// @file
/// Building the preview's windows.
#include "PreviewScene.h"

#include "gui/GUIManager.h"
#include "gui/GUIModel.h"
#include "gui/GUIWindow.h"
#include "render/AnimationControl.h"
#include "tools/DataKeeper.h"
#include "tools/GUIBackgroundBase.h"

namespace Preview
{

PreviewScene::PreviewScene(const PreviewOptions& options)
    : keeper(std::make_unique<GameTools::DataKeeper>("en"))
{
    Nerovane::GUIManager& gui = *Nerovane::GUIManager::Get();
    gui.SetSize(800.0f, 600.0f);
    for (const std::string& list : options.lists)
        keeper->LoadResourceFile(list, true);
    if (!options.background.empty())
    {
        background = std::make_unique<GUITools::GUIBackgroundBase>(options.background, *keeper, nullptr);
        background->LoadBasicLayers();
        background->LoadAdditionalLayers();
        background->SetVisible(true, false, 0.0f);
    }
    // Over the background, as the game's objects are.
    Nerovane::GUIWindow* parent = background ? background->GetFrontWindow() : nullptr;
    for (const std::string& name : options.models)
    {
        const std::unique_ptr<Nerovane::GUIModel> model = gui.WrapModel(*keeper->GetModel(name));
        Nerovane::GUIWindow* window = gui.CreateWindow(Nerovane::kWindowShown, {0.0f, 0.0f}, {1.0f, 1.0f},
                                                       model.get(), nullptr, parent);
        // Held at the frame: the animation is set once and never played.
        if (Nerovane::GUIModel* quad = window->GetQuad(); quad != nullptr && quad->GetAnimation() != nullptr)
        {
            quad->GetAnimation()->playing = false;
            quad->SetAnimationPosition(options.frame);
            quad->GetAnimation()->Update(0.0f);
        }
        windows.push_back(window);
    }
}

void PreviewScene::Update()
{
    if (background)
        background->Update();
}

PreviewScene::~PreviewScene()
{
    // The windows go before the keeper whose models they show.
    Nerovane::GUIManager* gui = Nerovane::GUIManager::Get();
    for (Nerovane::GUIWindow* window : windows)
    {
        if (gui != nullptr)
            gui->GetWindows().Remove(window);
        delete window;
    }
}

} // namespace Preview
