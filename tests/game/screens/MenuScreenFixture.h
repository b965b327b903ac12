/// @file
/// The game's menu screens in process over small descriptions: the menu
/// windows' engine, keeper, audio player and manager, a font table with the
/// fonts the screens switch between, the texts they set, and the café's
/// profile manager over a temporary saved-games folder. A frame runs as the
/// game's does: the screens' updates, then the menu-window manager. Input is
/// scripted by frame: a click on a control's centre, a key, typed letters.
#pragma once

#include "MenuWindowFixture.h"

#include "framework/GUIFrameworkWindow.h"
#include "game/simulation/ProfileManager.h"
#include "gui/GUIWindow.h"
#include "platform/KeyTable.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "tools/GUIControl.h"
#include "tools/TestFontFixture.h"

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace TestSupport
{

class MenuScreens : public MenuWindows
{
protected:
    /// Frames that fade in and out at once: a screen reads its buttons from the frame after its show.
    static constexpr const char* kInstantFaders =
        R"(<faders><fader name="instant" show_speed="0" hide_speed="0"/></faders>)";

    ~MenuScreens() override
    {
        screens.clear();
        profiles.reset();
    }

    /// A description `name` whose frame "window" covers the screen; below it, one per row from the bottom,
    /// each button of `buttons` with a "title" (a path may pass through windows: "area/row"), then, with
    /// `nameBox`, the edit box "name" of at most `maxCharacters`; a "text" in the frame and a "title" on top,
    /// both greeting %PROFILE_NAME%.
    void DescribeScreen(const std::string& name, std::initializer_list<std::string> buttons,
                        bool nameBox = false, int maxCharacters = 20,
                        const std::string& fader = "instant") const
    {
        std::string rows;
        float y = 10.0f;
        for (const std::string& path : buttons)
        {
            rows += NestedButton(path, y, fader);
            y += 45.0f;
        }
        if (nameBox)
            rows += "<edit_box name=\"name\" position=\"10 " + std::to_string(y) +
                    "\" size=\"300 40\" shader=\"white\" font=\"common\" max_character_count=\"" +
                    std::to_string(maxCharacters) +
                    "\" max_text_length=\"2000\" visible_text_width=\"280\"/>";
        Describe(name + ".xml",
                 "<window name=\"" + name +
                     "\" size=\"800 600\"><window name=\"window\" size=\"800 600\" "
                     "shader=\"white\" fader=\"" +
                     fader + "\">" + rows +
                     "<text_label name=\"text\" position=\"400 500\" size=\"300 40\" font=\"common\" "
                     "text=\"'Delete %PROFILE_NAME%?'\"/></window><text_label name=\"title\" "
                     "position=\"400 550\" size=\"300 40\" font=\"common\" "
                     "text=\"'Hello, %PROFILE_NAME%!'\"/></window>");
    }

    /// The engine with the fonts and texts, the menus and an empty profile manager over "saves".
    void StartScreens()
    {
        WriteTestFonts(temp, {"common", "common_0", "common_1", "common_2", "main_menu_0", "main_menu_1",
                              "main_menu_2"});
        temp.Write("data/ui/texts/texts.xml", R"(<texts><common><exit><en text="Exit"/></exit>)"
                                              R"(<cancel><en text="Cancel"/></cancel></common></texts>)");
        Describe("faders_instant.xml", kInstantFaders);
        StartMenus();
        profiles = std::make_unique<Pastrino::ProfileManager>(Saves(), audio.get());
        profiles->LoadProfiles();
    }

    std::string Saves() const { return temp.DrivePath() + "\\saves"; }
    std::filesystem::path SavesPath() const { return temp.Path() / "saves"; }

    /// Adds the profiles in order; the first becomes current.
    void AddProfiles(std::initializer_list<std::wstring> names) const
    {
        for (const std::wstring& name : names)
            profiles->AddProfile(name);
        profiles->SetCurrent(profiles->FindProfile(*names.begin()));
        profiles->SaveList();
    }

    /// A screen made as the game makes it, below no parent, updated by `Step`.
    template <class Screen, class... Arguments> Screen& Make(Arguments&&... arguments)
    {
        auto screen = std::make_unique<Screen>(manager.get(), audio.get(), Data(), tools.get(), nullptr,
                                               std::forward<Arguments>(arguments)...);
        Screen& made = *screen;
        screens.push_back({screen.get(), screen.get()});
        owned.push_back(std::move(screen));
        return made;
    }

    /// One frame: the screens' updates (result 0 first), the manager's, then drawing.
    void Step()
    {
        session.RunMessages();
        engine->Update();
        for (const ScreenParts& screen : screens)
            screen.protocol->Update();
        manager->Update();
        engine->EndFrame();
    }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            Step();
    }

    /// The control at `path` clicked in the next frame (the pointer there, the left button down, up a frame
    /// later): its click is seen in the second frame.
    void Click(const GUITools::GUIWindowBase& screen, const std::string& path)
    {
        const GUITools::GUIControl* control = screen.GetControl(screen.GetName() + path);
        ASSERT_NE(control, nullptr) << path;
        const Nerovane::GUIWindow& window = *control->GetWindow();
        const auto [x, y] = window.GetScreenPosition();
        PointAt(x + window.size[0] / 2.0f, y + window.size[1] / 2.0f);
        Schedule(0, Platform::InputEvent::Button(true, 0));
        Schedule(1, Platform::InputEvent::Button(false, 0));
    }
    /// The pointer to the GUI point (x, y) (y grows upwards) before the next frame.
    void PointAt(float x, float y)
    {
        Schedule(0, Platform::InputEvent::MouseTo(static_cast<std::int32_t>(x),
                                                  static_cast<std::int32_t>(599.0f - y)));
    }
    /// The key goes down before the frame `ahead` frames from now and up a frame later.
    void Press(const char* name, std::uint64_t ahead = 0)
    {
        const Platform::KeyInfo* key = Platform::FindKey(name);
        ASSERT_NE(key, nullptr) << name;
        Schedule(ahead, Platform::InputEvent::Key(true, key->virtualKey, key->scanCode));
        Schedule(ahead + 1, Platform::InputEvent::Key(false, key->virtualKey, key->scanCode));
    }
    void Schedule(std::uint64_t ahead, const Platform::InputEvent& event)
    {
        Platform::HeadlessBackend& backend = session.Backend();
        backend.Schedule(backend.Frame() + ahead, event);
    }

    std::unique_ptr<Pastrino::ProfileManager> profiles;

private:
    struct ScreenParts
    {
        GameFramework::GUIFrameworkWindow* protocol;
        Pastrino::GUIMenuWindow* menu;
    };

    static std::string NestedButton(const std::string& path, float y, const std::string& fader)
    {
        const std::size_t slash = path.find('/');
        if (slash != std::string::npos)
            return "<window name=\"" + path.substr(0, slash) + "\" fader=\"" + fader + "\">" +
                   NestedButton(path.substr(slash + 1), y, fader) + "</window>";
        return "<button name=\"" + path + "\" position=\"10 " + std::to_string(y) +
               "\" size=\"300 40\" shader=\"white\" fader=\"" + fader +
               "\"><text_label name=\"title\" size=\"300 40\" "
               "font=\"common_0\" fader=\"" +
               fader + "\"/></button>";
    }

    std::vector<ScreenParts> screens;
    std::vector<std::unique_ptr<GameFramework::GUIFrameworkWindow>> owned;
};

} // namespace TestSupport
