// A whole game in one World, every scene registered, driven tick by tick with pointer events at
// screen pixels of the 480 x 800 reference view (y up), for the tests of the scenes around play.
#pragma once

#include <functional>
#include <string>

#include "engine/Application.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "persistence/PlayerPrefs.h"
#include "scenes/SceneRegistry.h"
#include "tests/play/PlayFixture.h"

class SceneTest : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        // The save store reads this test's own data folder.
        Utilities::PlayerPrefs::Unload();
        engine::Application::ResetQuit();
        RegisterGameScenes(world);
    }
    void TearDown() override {
        engine::Application::ResetQuit();
        PlayTest::TearDown();
    }

    void Tick(engine::InputFrame frame = {}) { world.Tick(frame); }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) world.Tick({});
    }
    bool TickUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            world.Tick({});
        }
        return done();
    }
    void Open(const std::string& scene) {
        world.LoadScene(scene);
        Tick();
    }
    void Press(engine::Vector2 at) { Tick({{{engine::InputEventType::PointerDown, at}}}); }
    void Move(engine::Vector2 at) { Tick({{{engine::InputEventType::PointerMove, at}}}); }
    void Release(engine::Vector2 at) { Tick({{{engine::InputEventType::PointerUp, at}}}); }
    void Back() { Tick({{{engine::InputEventType::Back, {}}}}); }
    // A press and a release on a world point of the scene's camera, a few ticks apart.
    void TapWorld(engine::Vector3 at) {
        const engine::Vector3 p = engine::Camera::main()->WorldToScreenPoint(at);
        Press(p.xy());
        Ticks(2);
        Release(p.xy());
    }
    void TapOverlay(engine::Vector3 at) {
        const engine::Vector3 p = engine::OverlayWorldToScreen(at);
        Press(p.xy());
        Ticks(2);
        Release(p.xy());
    }

    engine::World world;
};
