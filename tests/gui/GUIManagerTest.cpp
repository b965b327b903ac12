/*
 * Drives a GUI manager through whole frames of scripted mouse input on simulated desktops and
 * checks what its windows, bars, cursors and fonts make of them. Start() builds the session, the
 * window facts, the input service and the manager in that order. Frame() then places the mouse,
 * polls it, updates the GUI and its visuals, and drops the button presses. Client positions count
 * downwards from the top and GUI positions upwards from the bottom, so with 600 rows a client y
 * becomes 599 - y. Windows that record their input show who was visited, in what order and with
 * which values.
 */
#include "GUIFixture.h"

#include "platform/win32/User32.h"
#include "render/CameraManager.h"
#include "render/Model.h"
#include "support/ResourceFixtures.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace
{

using Nerovane::GUIManager;
using Nerovane::GUIWindow;

// The name serves only the failure messages; the aspect is derived from the width and height.
struct Desktop
{
    const char* name;
    LONG width;
    LONG height;
};

constexpr Desktop kFourByThree{"4:3", 1024, 768};
constexpr Desktop kSixteenByNine{"16:9", 1920, 1080};
constexpr Desktop kFiveByFour{"5:4", 1280, 1024};

/// A window that records every input it is handed, in a log shared by all of them.
class RecordingWindow : public GUIWindow
{
public:
    // One call of HandleInput() with the arguments exactly as the manager passed them.
    struct Input
    {
        const RecordingWindow* window;
        std::pair<float, float> point;
        bool down;
        bool pressed;
    };

    RecordingWindow(Nerovane::GUIModelFactory& models, std::vector<Input>& inputs, std::pair<float, float> position,
                    std::pair<float, float> size)
        : GUIWindow(models, nullptr, nullptr, 0x1, position, size, nullptr, nullptr), log(inputs)
    {
    }

    bool HandleInput(std::pair<float, float> point, bool down, bool pressed) override
    {
        // Recorded before the handler runs, so the log keeps the order of the visits whatever the
        // handler does. The base class is called on this window afterwards, so a handler may
        // delete other windows but not its own.
        log.push_back({this, point, down, pressed});
        if (onInput)
            onInput();
        return GUIWindow::HandleInput(point, down, pressed);
    }

    /// Runs in the window's input, as a game's handler may delete or make windows there.
    std::function<void()> onInput;

private:
    // Refers to the test's list, which therefore has to outlive any input to the window.
    std::vector<Input>& log;
};

class Manager : public GUITesting::GUIFixture
{
protected:
    /// An 800 x 600 client area on the desktop, full screen at (0, 0) or windowed at (100, 50), and a GUI of
    /// 800 x 600 units over it.
    GUIManager& Start(const Desktop& desktop, bool fullScreen)
    {
        // The old manager was given the window and the controls, so it goes before the session and
        // the controls are replaced. This matters to tests that start several times.
        gui.reset();
        Platform::HeadlessConfig config;
        config.desktop.mode = {static_cast<std::uint32_t>(desktop.width), static_cast<std::uint32_t>(desktop.height),
                               32, 60};
        StartSession(config);
        // Kept for Frame(), which has to turn client positions into screen positions.
        origin = fullScreen ? POINT{0, 0} : POINT{100, 50};
        window.facts.handle = session->CreateWindow(WS_POPUP | WS_VISIBLE, 0, origin.x, origin.y, 800, 600);
        window.facts.fullScreen = fullScreen;
        window.facts.width = 800;
        window.facts.height = 600;
        window.facts.desktopAspect = static_cast<float>(desktop.width) / static_cast<float>(desktop.height);
        // The two limits leave a band around 4:3 that is neither wide nor narrow. 16:9 is 1.78 and
        // wide, 5:4 is 1.25 and narrow, and 1024 x 768 is 1.333 and falls between.
        window.facts.wideDesktop = window.facts.desktopAspect > 1.34f;
        window.facts.narrowDesktop = !window.facts.wideDesktop && window.facts.desktopAspect < 1.3266667f;
        Create();
        gui = std::make_unique<GUIManager>(models, window, *controls);
        GUIManager::Publish(gui.get());
        // The GUI has as many units as the client area has pixels, so positions carry over one to
        // one apart from the flipped y.
        gui->SetSize(800.0f, 600.0f);
        return *gui;
    }

    /// One frame of input with the mouse at a client position.
    void Frame(LONG clientX, LONG clientY)
    {
        // The system cursor is set in screen coordinates, hence the added origin.
        SetCursorPos(origin.x + clientX, origin.y + clientY);
        // The order matters: the GUI reads the mouse that the controls have just polled, and the
        // visuals follow the state the GUI has just set. Presses are cleared last, so each is seen
        // in one frame only, while a held button stays down.
        controls->Update();
        gui->Update();
        gui->UpdateVisuals();
        controls->ClearPressed();
    }

    RecordingWindow& Recording(std::pair<float, float> position, std::pair<float, float> size)
    {
        auto* made = new RecordingWindow(models, inputs, position, size);
        // The manager's list holds the window from here on. A test that deletes one takes it off
        // the list first.
        gui->GetWindows().Add(made);
        return *made;
    }

    std::unique_ptr<GUIManager> gui;
    // Holds the calls of all recording windows in the order they came; tests clear it between
    // frames.
    std::vector<RecordingWindow::Input> inputs;
    POINT origin{0, 0};
};

TEST_F(Manager, BarsCoverTheDesktopOutsideTheFourByThreeArea)
{
    struct Case
    {
        Desktop desktop;
        bool fullScreen;
        bool bars;
        bool shown;
        // One x and one y for each of the two bars, which share their width and height.
        float x[2], y[2], width, height;
    };
    // Bars at the sides take half of the extra width plus one unit: 800 * 0.3333 / 2 + 1 = 134.33.
    // Those above and below are reckoned from the missing share of the height: 600 * (1 - 1.25 /
    // 1.3333) / 2 + 1 = 19.75. A windowed GUI on a wide desktop has the bars too, but hidden.
    const float pillar = 800.0f * (1920.0f / 1080.0f / 1.3333334f - 1.0f) * 0.5f + 1.0f;
    const Case cases[] = {
        {kSixteenByNine, true, true, true, {-pillar, 800.0f}, {0.0f, 0.0f}, pillar, 600.0f},
        {kFiveByFour, true, true, true, {0.0f, 0.0f}, {-19.75f, 600.0f}, 800.0f, 19.75f},
        {kSixteenByNine, false, true, false, {-pillar, 800.0f}, {0.0f, 0.0f}, pillar, 600.0f},
        {kFourByThree, true, false, false, {}, {}, 0.0f, 0.0f},
        {kFourByThree, false, false, false, {}, {}, 0.0f, 0.0f},
    };
    EXPECT_NEAR(pillar, 134.33333f, 1e-3f);
    for (const Case& c : cases)
    {
        const std::string name = std::string(c.desktop.name) + (c.fullScreen ? " full screen" : " windowed");
        GUIManager& manager = Start(c.desktop, c.fullScreen);
        // Has to be fatal, since the loop below uses the bar's index in arrays of two.
        ASSERT_EQ(manager.GetBars().size(), c.bars ? 2u : 0u) << name;
        // The quads get their places and flags in a frame's update, not when the bars are made.
        Frame(10, 10);
        for (std::size_t i = 0; i < manager.GetBars().size(); ++i)
        {
            const GUIWindow& bar = *manager.GetBars()[i];
            EXPECT_EQ(bar.IsVisible(), c.shown) << name;
            EXPECT_EQ(bar.position[0], c.x[i]) << name;
            EXPECT_EQ(bar.position[1], c.y[i]) << name;
            EXPECT_EQ(bar.size[0], c.width) << name;
            EXPECT_EQ(bar.size[1], c.height) << name;
            auto& quad = Memory(bar.GetQuad());
            EXPECT_EQ(quad.GetDepthKey(), -31.0f) << name;
            EXPECT_EQ(quad.Vertices()[0].colour, 0xFF000000u) << name;
            EXPECT_EQ((quad.GetFlags() & Nerovane::kModelVisible) != 0, c.shown) << name;
            if (!c.shown)
                continue; // a hidden bar's quad is not placed
            // The bounds have to be computed from the vertices before they are read.
            quad.ComputeBounds();
            EXPECT_EQ(quad.GetBounds().minX, c.x[i]) << name;
            EXPECT_EQ(quad.GetBounds().maxY, c.y[i] + c.height) << name;
        }
    }
}

TEST_F(Manager, HoverFollowsAScriptedMouse)
{
    Start(kFourByThree, false);
    // Covers x 100 to 300 and y 100 to 200; the next window covers x 250 to 450 and y 150 to 250.
    // In the part they share both hover, as neither hides the other from the mouse.
    GUIWindow& left = *gui->CreateWindow(0x1, {100, 100}, {200, 100}, nullptr, nullptr, nullptr);
    GUIWindow& right = *gui->CreateWindow(0x1, {250, 150}, {200, 100}, nullptr, nullptr, nullptr);
    // Covers the whole GUI, so it would hover at each step if invisible windows took part.
    GUIWindow& hidden = *gui->CreateWindow(0x0, {0, 0}, {800, 600}, nullptr, nullptr, nullptr);
    struct Step
    {
        LONG x, y;
        bool left, right;
    };
    // Client y grows downwards; GUI y = 599 - client y.
    const Step script[] = {{150, 449, true, false}, {275, 420, true, true}, {400, 400, false, true},
                           {400, 600 - 260, false, false}, {100, 449, false, false}, {600, 50, false, false}};
    // The second step is at GUI y 599 - 420 = 179, inside both windows. The fourth is at 259, just
    // above the right one. The fifth lies exactly on the left window's edge at x 100, which does
    // not count as inside.
    for (const Step& step : script)
    {
        Frame(step.x, step.y);
        EXPECT_EQ(left.hover, step.left) << step.x << ", " << step.y;
        EXPECT_EQ(right.hover, step.right) << step.x << ", " << step.y;
        EXPECT_FALSE(hidden.hover);
    }
    hidden.SetVisible(true);
    Frame(10, 10);
    EXPECT_TRUE(hidden.hover);
}

TEST_F(Manager, CursorsMapTheClientAreaOntoTheGUISpace)
{
    Start(kFourByThree, false);
    Nerovane::ShaderDescriptor arrow;
    Nerovane::GUICursor& cursor = *gui->CreateCursor(&arrow, 32.0f);
    cursor.visible = true;
    Frame(400, 0);
    EXPECT_EQ(cursor.position[0], 400.0f);
    EXPECT_EQ(cursor.position[1], 599.0f / 600.0f * 600.0f); // the top row never reaches the GUI height
    EXPECT_EQ(gui->GetInputCursor().position[1], cursor.position[1]);
    // The bottom row maps to exactly 0, while the top row gives 599 and not 600.
    Frame(0, 599);
    EXPECT_EQ(cursor.position[0], 0.0f);
    EXPECT_EQ(cursor.position[1], 0.0f);

    Frame(100, 300);
    auto& quad = Memory(cursor.GetQuad());
    EXPECT_EQ(quad.GetFlags(), 0x48C11u);
    EXPECT_FLOAT_EQ(quad.GetDepthKey(), -30.1f);
    quad.ComputeBounds();
    EXPECT_EQ(quad.GetBounds().minX, 100.0f);
    EXPECT_EQ(quad.GetBounds().maxX, 132.0f);
    // The cursor's position is the upper left corner of its picture, which extends 32 units to the
    // right and downwards: from y 299 to 267.
    EXPECT_EQ(quad.GetBounds().minY, 299.0f - 32.0f);
    EXPECT_EQ(quad.GetBounds().maxY, 299.0f);
    cursor.visible = false;
    Frame(100, 300);
    EXPECT_FALSE(quad.GetFlags() & Nerovane::kModelVisible);

    // A minimised window has no client area: the cursors stay where they were.
    window.facts.width = 0;
    window.facts.height = 0;
    // With a client area of 600 rows this would move the cursor to (700, 589).
    Frame(700, 10);
    EXPECT_EQ(cursor.position[0], 100.0f);
    EXPECT_EQ(cursor.position[1], 299.0f);
}

TEST_F(Manager, ModalWindowsTakeTheMouseFirstAndAloneWhileListed)
{
    Start(kFourByThree, false);
    RecordingWindow& first = Recording({0, 0}, {800, 600});
    RecordingWindow& modal = Recording({0, 0}, {800, 600});
    RecordingWindow& unlisted = Recording({0, 0}, {800, 600});
    auto stray = std::make_unique<RecordingWindow>(models, inputs, std::pair{0.0f, 0.0f}, std::pair{800.0f, 600.0f});
    // Holds a listed window, a null entry and a window that is not in the manager's list. Only the
    // first of them can receive input.
    gui->modal = {&modal, nullptr, stray.get()};
    Button(true, 0);
    Frame(400, 300);
    // The stray window would have made a fourth entry.
    ASSERT_EQ(inputs.size(), 3u);
    // Visited first although it was added second.
    EXPECT_EQ(inputs[0].window, &modal);
    EXPECT_EQ(inputs[0].point, (std::pair{400.0f, 299.0f}));
    EXPECT_TRUE(inputs[0].down);
    EXPECT_TRUE(inputs[0].pressed);
    EXPECT_EQ(inputs[1].window, &first);
    // Blocked windows are still called, with a point far outside any of them and the buttons up,
    // so that they can drop their hover.
    EXPECT_EQ(inputs[1].point, (std::pair{-123456.0f, 123456.0f}));
    EXPECT_FALSE(inputs[1].down);
    EXPECT_FALSE(inputs[1].pressed);
    EXPECT_EQ(inputs[2].window, &unlisted);
    EXPECT_TRUE(modal.hover);
    EXPECT_FALSE(first.hover);
    EXPECT_FALSE(stray->hover);

    // A deleted window leaves the modal list; the null entry alone still keeps the others blocked.
    ASSERT_TRUE(gui->GetWindows().Remove(&modal));
    delete &modal;
    // Only the deleted window's entry is gone. The null and the stray entry keep their order.
    EXPECT_EQ(gui->modal, (std::vector<GUIWindow*>{nullptr, stray.get()}));
    inputs.clear();
    Frame(400, 300);
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_FALSE(first.hover);

    gui->modal.clear();
    inputs.clear();
    Frame(400, 300);
    ASSERT_EQ(inputs.size(), 2u);
    // The button is still held from the first frame, but its press was cleared at the end of that
    // frame.
    EXPECT_TRUE(inputs[0].down);
    EXPECT_FALSE(inputs[0].pressed);
    EXPECT_TRUE(first.hover);
    EXPECT_TRUE(unlisted.hover);
}

TEST_F(Manager, AWindowDeletedOrMadeDuringTheInputPassIsNotVisitedInIt)
{
    Start(kFourByThree, false);
    RecordingWindow& first = Recording({0, 0}, {800, 600});
    RecordingWindow* doomed = &Recording({0, 0}, {800, 600});
    RecordingWindow& last = Recording({0, 0}, {800, 600});
    RecordingWindow* made = nullptr;
    // Runs again in the second frame, where the null pointer makes it return at once.
    first.onInput = [&] {
        if (doomed == nullptr)
            return;
        // Made while the doomed window still exists, so the two cannot share an address and be
        // mistaken for each other.
        made = &Recording({0, 0}, {800, 600});
        ASSERT_TRUE(gui->GetWindows().Remove(doomed));
        delete doomed;
        doomed = nullptr;
    };
    Frame(400, 300);
    // Neither the deleted window nor the new one is visited, and the window after the deleted one
    // is not skipped.
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0].window, &first);
    EXPECT_EQ(inputs[1].window, &last);

    inputs.clear();
    Frame(400, 300);
    // The new window joins the first and the last from the next frame on.
    EXPECT_EQ(inputs.size(), 3u);
    EXPECT_TRUE(std::ranges::any_of(inputs, [&](const auto& input) { return input.window == made; }));
}

TEST_F(Manager, WindowsMadeForModelsTestHoverOverTheModelsBox)
{
    Start(kFourByThree, false);
    Nerovane::ShaderDescriptor material;
    // Its quad spans x 300 to 400 and y 200 to 250. The window made for that quad has none of its
    // own and tests the mouse against these bounds, so x 350 hovers and x 250 does not.
    GUIWindow& pictured = *gui->CreateWindow(0x1, {300, 200}, {100, 50}, nullptr, &material, nullptr);
    pictured.UpdateVisual();
    Memory(pictured.GetQuad()).ComputeBounds(); // as the model service does when it updates the model
    GUIWindow& forModel = *gui->CreateWindowForModel(*pictured.GetQuad());
    EXPECT_TRUE(forModel.IsVisible());
    EXPECT_EQ(forModel.GetQuad(), nullptr);
    Frame(350, 599 - 225);
    EXPECT_TRUE(forModel.hover);
    Frame(250, 599 - 225);
    EXPECT_FALSE(forModel.hover);

    GUIWindow& instance = *gui->CreateWindow(0x1 | 0x2, {0, 0}, {10, 10}, pictured.GetQuad(), nullptr, nullptr);
    const std::uint32_t flags = instance.GetQuad()->GetFlags();
    // A window that shows an instance of a model adapts its flags to the GUI: depth test, lighting
    // and the first group are off, the second group and a fixed depth key are on.
    EXPECT_EQ(flags & (Nerovane::kModelDepthTest | Nerovane::kModelLighting | Nerovane::kModelFirstGroup), 0u);
    EXPECT_EQ(flags & (Nerovane::kModelSecondGroup | Nerovane::kModelFixedDepthKey | Nerovane::kModelVisible),
              Nerovane::kModelSecondGroup | Nerovane::kModelFixedDepthKey | Nerovane::kModelVisible);
    EXPECT_TRUE(flags & Nerovane::kModelVertexColours);
}

TEST_F(Manager, AnUnreadableFontIsLoggedAndTheGUIKeepsWorking)
{
    Start(kFourByThree, false);
    WriteBytes("broken.fnt", {1, 2, 3});
    gui->GetFontManager().LoadFont(1, nullptr, "broken.fnt");
    gui->GetFontManager().LoadFont(2, nullptr, "missing.fnt");
    EXPECT_TRUE(Logged("broken.fnt"));
    EXPECT_TRUE(Logged("missing.fnt"));
    GUIWindow& window = *gui->CreateWindow(0x1, {0, 0}, {100, 100}, nullptr, nullptr, nullptr);
    // Text is queued anew in each frame. A count of zero after each one shows that text in a font
    // that failed to load leaves the queue instead of piling up.
    for (int frame = 0; frame < 3; ++frame)
    {
        window.AddText({0, 0}, {}, 0x1 | 0x2, 1, L"Hello");
        window.AddText({0, 0}, {}, 0, 2, L"Hello");
        Frame(50, 550);
        EXPECT_TRUE(window.hover);
        EXPECT_EQ(window.GetQueuedTextCount(), 0);
    }
    EXPECT_TRUE(gui->GetFontManager().GetDepthCopies().empty());
}

TEST_F(Manager, WindowsOfAWrappedModelAreInstancesOfIt)
{
    Start(kFourByThree, false);
    WriteBytes("quad.nvm", TestSupport::KeyFramedQuad(5));
    Nerovane::Model source("quad.nvm", 0u, false);
    const std::unique_ptr<Nerovane::GUIModel> wrapped = gui->WrapModel(source);
    // Counted before the window is made, for the comparison at the end.
    const std::int32_t windowCount = gui->GetWindows().GetCount();
    GUIWindow* window = gui->CreateWindow(0x1 | 0x2, {0, 0}, {1, 1}, wrapped.get(), nullptr, nullptr);
    ASSERT_NE(window->GetQuad(), nullptr);
    ASSERT_NE(window->GetQuad()->GetAnimation(), nullptr);
    EXPECT_EQ(window->GetQuad()->GetAnimation()->frameCount, 5u);
    EXPECT_EQ(Memory(window->GetQuad()).GetName(), "quad.nvm");
    // The manager belongs to the fixture and outlives this test's locals, so the window is removed
    // and deleted before the wrapped model and its source go.
    gui->GetWindows().Remove(window);
    delete window;
    EXPECT_EQ(gui->GetWindows().GetCount(), windowCount);
}

TEST_F(Manager, WithoutAGUICameraTheCameraManagersCurrentCameraServes)
{
    Start(kFourByThree, false);
    EXPECT_EQ(gui->GetCamera(), nullptr);
    {
        Nerovane::CameraManager cameras;
        Nerovane::CameraManager::Publish(&cameras);
        ASSERT_NE(cameras.currentCamera, nullptr);
        EXPECT_EQ(gui->GetCamera(), cameras.currentCamera);
        // Withdrawn before the camera manager leaves its scope, so that no pointer to it stays
        // published. The GUI looks the camera up at each call and has none again afterwards.
        Nerovane::CameraManager::Publish(nullptr);
    }
    EXPECT_EQ(gui->GetCamera(), nullptr);
}

} // namespace
