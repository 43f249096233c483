// Plays the whole game headless with random input for a number of ticks, as a restless player
// would: presses, drags and releases anywhere, quick taps that start and end within one tick,
// fingers, the back key, the keys of keyboard and pad play held for a while or tapped, and the
// window losing and regaining focus, through every scene. Reports a crash by dying (run it in the
// sanitizer build) and a stuck state by exiting 1: a scene in which nothing moves forward for too
// long while the input keeps coming.
//
// Usage: lantern-random-touch [TICKS] [SEED]   (defaults: 1000000 ticks, seed 1)
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>

#include "data/GlobalData.h"
#include "economy/CoinManager.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/SettingsStore.h"
#include "engine/World.h"
#include "features/TutorialController.h"
#include "persistence/Keys.h"
#include "persistence/PlayerPrefs.h"
#include "play/GameManager.h"
#include "play/GameplayController.h"
#include "scenes/CartController.h"
#include "scenes/SceneRegistry.h"

namespace {

using engine::InputEvent;
using engine::InputEventType;
using engine::Vector2;

// Longest stretch without progress before the run counts as stuck: ten minutes of play.
constexpr int64_t kStuckTicks = 60 * 60 * 10;

// What "moving forward" means: a new scene, a shot taken, a point scored, a level ended, the
// store opened or closed, coins spent or earned. A popup that cannot be closed changes none.
struct Progress {
    std::string scene;
    int shotsLeft = -1;
    int score = -1;
    bool ended = false;
    bool storeOpen = false;
    int coins = 0;

    static Progress Of(const engine::World& world) {
        Progress p{world.activeSceneName()};
        if (auto* gc = GameplayController::Instance) {
            p.shotsLeft = gc->RemainingBubbles();
            p.ended = gc->gameEnded || gc->EndPopupShown;
        }
        if (auto* m = GameManager::currentInstance) p.score = m->CurrentScore;
        if (auto* cart = CartController::instance) p.storeOpen = cart->IsOpen();
        p.coins = CoinManager::Balance();
        return p;
    }
    bool operator==(const Progress&) const = default;
};

class RandomPlayer {
  public:
    explicit RandomPlayer(uint32_t seed) : _rng(seed) {}

    engine::InputFrame Next() {
        engine::InputFrame frame;
        Keys(frame);
        if (_holding) {
            if (Chance(0.3)) frame.events.push_back({Move(), _at, _finger});
            if (--_holdLeft <= 0) {
                frame.events.push_back(
                    {_touch ? InputEventType::TouchUp : InputEventType::PointerUp, _at, _finger});
                _holding = false;
            }
            return frame;
        }
        if (Chance(0.002)) frame.events.push_back({InputEventType::Back, {}, 0});
        if (Chance(0.01)) {
            // A quick tap: pressed and released within this one tick.
            const Vector2 p = Point();
            const bool touch = Chance(0.3);
            frame.events.push_back(
                {touch ? InputEventType::TouchDown : InputEventType::PointerDown, p, 3});
            frame.events.push_back(
                {touch ? InputEventType::TouchUp : InputEventType::PointerUp, p, 3});
        } else if (Chance(0.03)) {
            _holding = true;
            _touch = Chance(0.3);
            _finger = _touch ? 1 + static_cast<int>(_rng() % 2) : 0;
            _at = Point();
            _holdLeft = 1 + static_cast<int>(_rng() % 45);
            frame.events.push_back(
                {_touch ? InputEventType::TouchDown : InputEventType::PointerDown, _at, _finger});
        }
        return frame;
    }

  private:
    // A key at a time, held up to two thirds of a second (long enough for the aim to speed up),
    // and now and then the window going away and coming back.
    void Keys(engine::InputFrame& frame) {
        if (_keyLeft > 0 && --_keyLeft == 0) frame.events.push_back(InputEvent::KeyUp(_key));
        if (_keyLeft == 0 && Chance(0.01)) {
            _key = static_cast<engine::Key>(_rng() % engine::kKeyCount);
            _keyLeft = 1 + static_cast<int>(_rng() % 40);
            frame.events.push_back(InputEvent::KeyDown(_key));
        }
        if (Chance(0.0005)) {
            _away = !_away;
            frame.events.push_back(
                {_away ? InputEventType::FocusLost : InputEventType::FocusGained, {}, 0});
        }
    }
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(_rng) < p; }
    // Anywhere on the 480 x 800 view, more often in the play field and on the popup buttons,
    // now and then along the bottom edge where the booster bar is.
    Vector2 Point() {
        std::uniform_real_distribution<float> x(-10.f, 490.f);
        if (Chance(0.1)) return {x(_rng), std::uniform_real_distribution<float>(0.f, 60.f)(_rng)};
        if (Chance(0.6)) return {x(_rng), std::uniform_real_distribution<float>(60.f, 700.f)(_rng)};
        return {x(_rng), std::uniform_real_distribution<float>(-10.f, 810.f)(_rng)};
    }
    InputEventType Move() {
        _at.x += std::uniform_real_distribution<float>(-25.f, 25.f)(_rng);
        _at.y += std::uniform_real_distribution<float>(-25.f, 25.f)(_rng);
        return _touch ? InputEventType::TouchMove : InputEventType::PointerMove;
    }

    std::mt19937 _rng;
    bool _holding = false, _touch = false, _away = false;
    int _finger = 0, _holdLeft = 0, _keyLeft = 0;
    engine::Key _key = engine::Key::Left;
    Vector2 _at;
};

}  // namespace

int main(int argc, char** argv) {
    const int64_t ticks = argc > 1 ? std::atoll(argv[1]) : 1000000;
    const uint32_t seed = argc > 2 ? static_cast<uint32_t>(std::atoll(argv[2])) : 1u;
    if (ticks <= 0) {
        std::cerr << "lantern-random-touch: TICKS must be a positive number\n";
        return 2;
    }
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("lantern-random-touch-" + std::to_string(seed));
    std::filesystem::remove_all(data);
    engine::Application::SetAssetsPath(LR_SOURCE_DIR "/assets");
    engine::Application::SetPersistentDataPath(data.string());
    engine::Sprites::LoadFolder(LR_SOURCE_DIR "/assets/art");
    engine::Random::InitState(seed);
    engine::Log::SetQuiet(true);

    engine::World world;
    RegisterGameScenes(world);
    world.LoadScene(kStartSceneName);
    RandomPlayer player(seed);

    // A few of every booster at each level's start, so that random taps on the bar use them, run
    // them out and reach the store's offer.
    std::string seenScene;
    auto topUpBoosters = [&] {
        if (world.activeSceneName() == seenScene) return;
        seenScene = world.activeSceneName();
        if (seenScene != "GameScene") return;
        for (const Keys::KeySpec& key : Keys::BOOSTER_COUNTS)
            engine::SettingsStore::Instance().SetInt(Keys::Name(key), 2);
    };

    Progress last;
    int64_t lastChange = 0, longest = 0;
    std::map<std::string, int64_t> ticksIn;
    int restarts = 0;
    for (int64_t t = 1; t <= ticks; ++t) {
        topUpBoosters();
        world.Tick(player.Next());
        if (engine::Application::QuitRequested()) {
            // The back key on the title screen quits; a player would start the game again.
            engine::Application::ResetQuit();
            world.LoadScene(kStartSceneName);
            ++restarts;
        }
        const Progress now = Progress::Of(world);
        ++ticksIn[now.scene];
        if (!(now == last)) {
            last = now;
            lastChange = t;
        }
        longest = std::max(longest, t - lastChange);
        if (t - lastChange > kStuckTicks) {
            std::cerr << "Stuck: nothing moved forward for " << (t - lastChange)
                      << " ticks in scene \"" << now.scene << "\" (tick " << t << ", shots left "
                      << now.shotsLeft << ", score " << now.score << ")\n";
            if (auto* gc = GameplayController::Instance)
                std::cerr << "  play: state " << gc->State() << ", flying "
                          << gc->_flyingBubbles.size() << ", shooting " << gc->isShooting
                          << ", throwing " << gc->isThrowing << ", swapping " << gc->bubbleSwapping
                          << ", started " << gc->gameStarted << ", paused " << gc->gamePaused
                          << ", level " << GlobalData::GetCurrentLevel() << "\n";
            if (auto* tc = TutorialController::instance)
                std::cerr << "  tutorial: holds play " << tc->HoldsPlay() << ", click "
                          << tc->isWaitingClick << ", time " << tc->isWaitingTime << ", swap "
                          << tc->isWaitingSwap << ", lanterns " << tc->FillLantern << ", coin "
                          << tc->isWaitingCoin << "\n";
            if (auto* cart = CartController::instance)
                std::cerr << "  store open " << cart->IsOpen() << "\n";
            return 1;
        }
    }
    std::cout << "Ran " << ticks << " ticks of random input (seed " << seed << "); restarts after "
              << "quitting " << restarts << "; longest stretch without progress " << longest
              << " ticks; ticks per scene:";
    for (const auto& [scene, n] : ticksIn) std::cout << " " << scene << " " << n;
    std::cout << "\n";
    Utilities::PlayerPrefs::Unload();
    std::filesystem::remove_all(data);
    return 0;
}
