// The desktop backend's habits, off screen: the window's kept place and its checks, the window
// opened there, fullscreen restored from the settings store and toggled by F11 and Alt+Enter,
// silence while the window is away, keys in the game's words, and a pad (SDL's virtual one,
// through SDL's own controller mapping) whose A button shoots.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/session/PlaySession.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/SettingsStore.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/WindowPlace.h"
#include "play/GameplayController.h"
#include "tests/platform/ScopedEnv.h"
#include "tests/play/PlayFixture.h"

using engine::InputEvent;
using engine::InputEventType;
using engine::Key;
using platform::ScreenRect;
using platform::WindowPlace;

namespace {

class WindowAndPadTest : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        engine::Log::SetQuiet(true);
        audioDriver.Set("dummy");
    }
    void TearDown() override {
        platformUnderTest.reset();
        PlayTest::TearDown();
    }
    engine::SettingsStore& Store() { return engine::SettingsStore::Instance(); }
    // A window that keeps its place, on the first SDL video driver that works here; the art is
    // left out (the atlas is not what these tests look at).
    bool OpenWindow() {
        engine::Sprites::Clear();
        platform::SdlOptions options;
        options.rememberPlace = true;
        options.renderer = platform::RendererChoice::Software;
        for (const char* driver : {"offscreen", "dummy"}) {
            videoDriver.Set(driver);
            platformUnderTest = platform::SdlPlatform::Create(options);
            if (platformUnderTest) return true;
        }
        return false;
    }
    engine::InputFrame Poll() {
        engine::InputFrame frame;
        platformUnderTest->PollEvents(frame);
        return frame;
    }
    static SDL_Event KeyEvent(Uint32 type, SDL_Scancode code, Uint16 mods = KMOD_NONE) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
        e.key.keysym.mod = mods;
        return e;
    }

    ScopedEnv audioDriver{"SDL_AUDIODRIVER"}, videoDriver{"SDL_VIDEODRIVER"};
    std::unique_ptr<platform::SdlPlatform> platformUnderTest;
};

bool HasKey(const engine::InputFrame& frame, InputEventType type, Key key) {
    return std::any_of(frame.events.begin(), frame.events.end(),
                       [&](const InputEvent& e) { return e.type == type && e.key == key; });
}

}  // namespace

TEST_F(WindowAndPadTest, AKeptPlaceIsUsedOnlyWhenItsSizeIsSaneAndItIsOnADisplay) {
    const std::vector<ScreenRect> displays{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    const ScreenRect fallback{0, 0, 480, 800};
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> kept;
        WindowPlace expected;
        const char* problem;  // a fragment of the one log line, or empty
    };
    const WindowPlace centred{false, fallback, false};
    const std::vector<Case> cases = {
        {"nothing kept", {}, centred, ""},
        {"kept on the second display, fullscreen",
         {{"WindowX", 2000},
          {"WindowY", 100},
          {"WindowWidth", 600},
          {"WindowHeight", 1000},
          {"WindowFullscreen", 1}},
         {true, {2000, 100, 600, 1000}, true},
         ""},
        {"a size and no position",
         {{"WindowWidth", 300}, {"WindowHeight", 500}},
         {false, {0, 0, 300, 500}, false},
         ""},
        {"an absurd size",
         {{"WindowX", 10}, {"WindowY", 10}, {"WindowWidth", 5}, {"WindowHeight", 100000}},
         centred,
         "size 5x100000"},
        {"off every display",
         {{"WindowX", -5000}, {"WindowY", 300}, {"WindowWidth", 480}, {"WindowHeight", 800}},
         centred,
         "position -5000,300"},
        {"only a sliver on a display",
         {{"WindowX", 3180}, {"WindowY", 0}, {"WindowWidth", 480}, {"WindowHeight", 800}},
         centred,
         "off every display"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* key :
             {platform::kWindowXKey, platform::kWindowYKey, platform::kWindowWidthKey,
              platform::kWindowHeightKey, platform::kWindowFullscreenKey})
            Store().DeleteKey(key);
        for (const auto& [key, value] : c.kept) Store().SetInt(key, value);
        std::string problem;
        EXPECT_EQ(platform::ReadWindowPlace(Store(), displays, fallback, problem), c.expected);
        if (*c.problem)
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        else
            EXPECT_EQ(problem, "");
    }
}

TEST_F(WindowAndPadTest, FullscreenComesBackFromTheStoreAndF11OrAltEnterTogglesIt) {
    Store().SetInt(platform::kWindowFullscreenKey, 1);
    Store().SetInts({{platform::kWindowWidthKey, 3}, {platform::kWindowHeightKey, 3}});
    engine::LogCapture log;
    if (!OpenWindow()) GTEST_SKIP() << "no SDL video driver works on this machine";
    EXPECT_TRUE(platformUnderTest->fullscreen());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u) << "one line for the absurd size";
    EXPECT_TRUE(log.Contains("size 3x3"));

    // F11 is the window's: the game sees no key, and the store keeps the new state at once.
    SDL_Event f11 = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F11);
    SDL_PushEvent(&f11);
    f11 = KeyEvent(SDL_KEYUP, SDL_SCANCODE_F11);
    SDL_PushEvent(&f11);
    EXPECT_TRUE(Poll().events.empty());
    EXPECT_FALSE(platformUnderTest->fullscreen());
    Store().Reload();
    EXPECT_EQ(Store().GetInt(platform::kWindowFullscreenKey, -1), 0);
    EXPECT_EQ(Store().GetInt(platform::kWindowWidthKey, -1), 480) << "the sane default kept";

    // Alt+Enter too; a plain Enter is the game's.
    SDL_Event altEnter = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT);
    SDL_PushEvent(&altEnter);
    altEnter = KeyEvent(SDL_KEYUP, SDL_SCANCODE_RETURN);
    SDL_PushEvent(&altEnter);
    EXPECT_TRUE(Poll().events.empty());
    EXPECT_TRUE(platformUnderTest->fullscreen());
    SDL_Event enter = KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
    SDL_PushEvent(&enter);
    const engine::InputFrame frame = Poll();
    EXPECT_TRUE(HasKey(frame, InputEventType::KeyDown, Key::Enter));
}

TEST_F(WindowAndPadTest, TheWindowOpensAtItsKeptPlaceAndIsSilentWhileItIsAway) {
    Store().SetInts({{platform::kWindowXKey, 60},
                     {platform::kWindowYKey, 40},
                     {platform::kWindowWidthKey, 400},
                     {platform::kWindowHeightKey, 700},
                     {platform::kWindowFullscreenKey, 0}});
    if (!OpenWindow()) GTEST_SKIP() << "no SDL video driver works on this machine";
    EXPECT_EQ(platformUnderTest->windowRect(), (ScreenRect{60, 40, 400, 700}));
    EXPECT_FALSE(platformUnderTest->fullscreen());

    // Away: muted, and the game is told; back: heard again.
    for (const bool away : {true, false}) {
        SCOPED_TRACE(away ? "focus lost" : "focus gained");
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = away ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
        SDL_PushEvent(&e);
        const engine::InputFrame frame = Poll();
        EXPECT_EQ(platformUnderTest->muted(), away);
        const InputEventType told = away ? InputEventType::FocusLost : InputEventType::FocusGained;
        EXPECT_TRUE(std::any_of(frame.events.begin(), frame.events.end(),
                                [&](const InputEvent& ev) { return ev.type == told; }));
    }
}

TEST_F(WindowAndPadTest, APadsAButtonShootsAndItsStickTurnsWithSomeSlack) {
    // An off-screen window never has the focus, without which SDL holds a pad's events back.
    ScopedEnv background{"SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS"};
    background.Set("1");
    if (!OpenWindow()) GTEST_SKIP() << "no SDL video driver works on this machine";
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr);
    Poll();
    EXPECT_EQ(platformUnderTest->padCount(), 1) << "opened as a game controller";

    // The stick past half its travel holds Left; halfway back it is still held; near the
    // centre it is let go.
    struct Step {
        Sint16 value;
        bool down, up;
    };
    for (const Step& s :
         {Step{-30000, true, false}, Step{-12000, false, false}, Step{-2000, false, true}}) {
        SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, s.value);
        SDL_JoystickUpdate();
        const engine::InputFrame frame = Poll();
        SCOPED_TRACE(s.value);
        EXPECT_EQ(HasKey(frame, InputEventType::KeyDown, Key::Left), s.down);
        EXPECT_EQ(HasKey(frame, InputEventType::KeyUp, Key::Left), s.up);
    }

    // A level ready to shoot; the pad's A, through the platform, throws the loaded bubble.
    PlaySession session(1, 5, LevelFromRows({"rrrrrbBbrrrr"}, 10, 0, 1));
    ASSERT_TRUE(session.WaitForStart());
    ASSERT_TRUE(session.RunUntil([&] { return session.ReadyForShot(); }, 600));
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickUpdate();
    session.Tick(Poll());
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0);
    SDL_JoystickUpdate();
    session.Tick(Poll());
    EXPECT_TRUE(session.RunUntil([&] { return session.controller()->isShooting; }, 60));

    // B is the back key.
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_B, 1);
    SDL_JoystickUpdate();
    const engine::InputFrame back = Poll();
    EXPECT_TRUE(std::any_of(back.events.begin(), back.events.end(),
                            [](const InputEvent& e) { return e.type == InputEventType::Back; }));
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(index);
}
