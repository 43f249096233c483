// One level played headless: its own World with the game scene at the 480 x 800 reference
// screen, driven tick by tick through the real pointer path (press and release at a point on
// the aim line inside the aiming area, a tap on the swap area), and read back as a plain report
// that the replay and autoplay commands print.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/Configurations.h"
#include "data/GlobalData.h"
#include "data/MapData.h"
#include "engine/Math.h"
#include "engine/World.h"

namespace engine {
class Button;
}
class GameplayController;
class GameManager;
class BubbleBoard;
class BubbleBoardEndless;

// One occupied board cell: its column, its row counted as the level file counts it, and what the
// bubble is.
struct SessionCell {
    int x = 0;
    int y = 0;
    int id = 0;
    int sub = 0;
    int data = 0;
    int effect = 0;
};

// Where a session stands: the result, the score and the kids, and the board when asked for.
struct SessionReport {
    std::string result;  // "playing", "win" or "lose"
    int score = 0;
    int stars = 0;
    int kidsRescued = 0;
    int kidsTarget = 0;
    int shotsLeft = 0;
    int64_t frames = 0;
    std::optional<std::vector<SessionCell>> cells;  // in grid order, bottom line first
    // An endless game: the rows its board has made so far.
    bool endless = false;
    int rows = 0;
    // How many shots each lantern put its power on, by lantern number (red, blue, green, yellow).
    std::array<int, 4> lanternUses{};
};

// Booster counts to set for a run, by item.
using BoosterCounts = std::vector<std::pair<Configurations::BoosterItem, int>>;
// Writes the counts into the settings store of the current data folder (a run's scratch folder:
// the command line never gives a run the player's own).
void GiveBoosters(const BoosterCounts& counts);

// Makes loading "GameScene" start `level` in `mode` with the random source seeded (an endless
// game starts at its first stage whatever the level); with `custom` (which must outlive the
// scene), that level is played in its place.
void PrepareGameScene(int level, uint64_t seed, GlobalData::GameMode mode = GlobalData::PUZZLE_MODE,
                      const MapData* custom = nullptr);

// Turns the tutorials on (reading the tutorial list once) or off for the rest of the run.
void UseTutorials(bool on);

class PlaySession {
  public:
    // Plays `level`, or `custom` in its place when given. Seeds the random source with `seed`.
    PlaySession(int level, uint64_t seed, std::optional<MapData> custom = std::nullopt);
    // Plays an endless game.
    struct Endless {};
    PlaySession(Endless, uint64_t seed);
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    // Runs one tick with the given pointer events (screen pixels).
    void Tick(engine::InputFrame frame = {});
    // Ticks until `done` holds or `limit` ticks have run; returns whether it held.
    bool RunUntil(const std::function<bool()>& done, int64_t limit);

    // Play has begun (after the intro and the ready-go banner).
    bool Started() const;
    // The level has been won or lost; its end sequence may still be running.
    bool Ended() const;
    // The level's end sequence has finished and its popup is up.
    bool Finished() const;
    // A shot can be aimed and released now.
    bool ReadyForShot() const;
    // Nothing the last shot started is still going: no flight, no pending lists, no pop or
    // drop sequence, no scroll, no swap.
    bool AtRest() const;

    // Presses and releases at a point on the aim line of `angleDegrees` inside the aiming area.
    void Shoot(float angleDegrees);
    // That point in screen pixels (a tool pressing it through a window's own input).
    engine::Vector2 AimPoint(float angleDegrees) const;
    // Whether there is such a point: a low shot's line can run under the lanterns and out of
    // the aiming area, and a player cannot aim it either.
    bool CanAim(float angleDegrees) const;
    // Taps the swap area (after answering a tutorial that holds play).
    void TapSwap();
    // Puts `kind`'s power on the loaded bubble as a full lantern's tap would, without the
    // lantern (benchmarks, the harness and the pictures of the blasts); nothing when no bubble
    // is loaded.
    void LoadPower(int kind);
    // Waits until a lantern may be tapped, then taps the lantern of `colour` (0 blue, 1 red,
    // 2 yellow, 3 green) where a player would. True when the tap put its power on the loaded
    // bubble; false when the lantern is not shown, not full (its refill is offered) or already
    // on this shot.
    bool TapLantern(int colour);
    // Uses one booster of the bar the way a player would; true when it acted.
    // Taps the booster bar's button of `item` as a player would, once a shot could be taken.
    // True when the booster took effect: its stored count fell by one.
    bool UseBooster(Configurations::BoosterItem item);
    // Answers a tutorial entry that holds play the way a player would: taps its message, swaps
    // and swaps back, taps the lanterns its arrows point at, opens and closes the purchase it
    // asks for, or waits out its time. Returns once nothing holds play, the level has finished, or
    // `limit` ticks have run.
    void AnswerTutorial(int64_t limit = 4000);
    // Aims, shoots, and waits until the shot has resolved and the board is at rest (or the level
    // has finished). Returns false when it could not shoot within `limit` ticks.
    bool PlayShot(float angleDegrees, int64_t limit = 20000);
    // Waits for play to begin, skipping nothing (the intro runs as a player sees it).
    bool WaitForStart(int64_t limit = 4000);

    // "playing", "win" or "lose".
    std::string Result() const;
    int Stars() const;
    // The board's cells are listed only when `withCells` is set.
    SessionReport Report(bool withCells) const;

    // Told of every tap the session makes, in screen pixels: "shoot", "swap", "tap" (a
    // tutorial's message answered), "lantern" (a lantern or an empty lantern a tutorial points
    // at) or "back"; a script that replays them on a window plays the same game.
    std::function<void(const char* what, engine::Vector2 screen)> onTap;

    int64_t frames() const { return _frames; }
    engine::World& world() { return *_world; }
    GameplayController* controller() const;
    GameManager* manager() const;
    BubbleBoard* board() const;
    BubbleBoardEndless* endlessBoard() const;
    // World point -> screen pixels of the game view.
    engine::Vector2 ToScreen(engine::Vector3 world) const;

  private:
    // Whether a press at world point `q` would tap a shown lantern instead of aiming.
    bool OnLantern(engine::Vector3 q) const;
    // The lanterns and their tap areas, found again after each tick: the bot asks about some two
    // hundred aims between two ticks, several points each.
    struct LanternTap {
        const engine::SceneObject* lantern = nullptr;
        const engine::Button* tap = nullptr;
    };
    const std::array<LanternTap, 4>& LanternTaps() const;
    mutable std::array<LanternTap, 4> _lanternTaps{};
    mutable int64_t _lanternTapsTick = -1;
    void Open();
    void Tap(engine::Vector2 screen, const char* what = "tap");
    void TapSwapArea();
    // The entry of the first shot's moment shows 1.1 s after its release; the session waits
    // for it when the level has one, so that it is answered before the next shot.
    void WaitForFirstThrowTutorial();
    int64_t _releaseFrame = -1;
    std::unique_ptr<engine::World> _world;
    std::unique_ptr<MapData> _custom;
    int64_t _frames = 0;
};
