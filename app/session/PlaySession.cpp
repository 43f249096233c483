/*
 * Plays a level by building a world with the game scene and advancing it tick by tick, turning
 * aims and taps into pointer presses and releases. Ticks run through PlaySession::Tick, so _frames
 * is the clock for each wait and time limit here. A turn runs through PlayShot: wait for a still
 * launcher, answer a tutorial that holds play, press and release, then wait until the board has
 * settled. Game state is read through static instances and statics such as LevelOverride and
 * gameMode, so two sessions alive at once would share and overwrite them.
 */
#include "app/session/PlaySession.h"

#include <cmath>

#include "board/BubbleBoard.h"
#include "board/BubbleBoardEndless.h"
#include "data/GlobalData.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/SettingsStore.h"
#include "features/BoosterManager.h"
#include "features/Bottle.h"
#include "features/Bubble.h"
#include "features/TutorialController.h"
#include "play/GameManager.h"
#include "play/GameplayController.h"
#include "play/Scoring.h"
#include "scenes/CartController.h"
#include "scenes/GameScene.h"

using engine::Vector3;

// Call this before the scene is loaded. Endless mode drops both the level and the custom map:
// level 37 in ENDLESS_MODE gives current level 1 and a null override.
void PrepareGameScene(int level, uint64_t seed, GlobalData::GameMode mode, const MapData* custom) {
    GameplayController::LevelOverride = mode == GlobalData::ENDLESS_MODE ? nullptr : custom;
    GlobalData::SetCurrentLevel(mode == GlobalData::ENDLESS_MODE ? 1 : level);
    GlobalData::gameMode = mode;
    engine::Random::InitState(seed);
}

void UseTutorials(bool on) {
    TutorialController::tutorialsOff = !on;
    if (on) GlobalData::LoadTutorial();
}

PlaySession::PlaySession(int level, uint64_t seed, std::optional<MapData> custom) {
    engine::Screen::SetSize(480, 800);
    PrepareGameScene(level, seed);
    // LevelOverride keeps a bare pointer, so the map moves into the session to live as long as the
    // world does. It must be in place before Open takes its address.
    if (custom) _custom = std::make_unique<MapData>(std::move(*custom));
    Open();
}

PlaySession::PlaySession(Endless, uint64_t seed) {
    engine::Screen::SetSize(480, 800);
    PrepareGameScene(1, seed, GlobalData::ENDLESS_MODE);
    Open();
}

// Sprites are shared by later sessions: the folder is read only while none are loaded, and not at
// all without an assets path.
void PlaySession::Open() {
    if (engine::Sprites::Count() == 0 && !engine::Application::AssetsPath().empty())
        engine::Sprites::LoadFolder(engine::Application::AssetsPath() + "/art");
    // This replaces what PrepareGameScene set, and is null when the session has no custom map.
    GameplayController::LevelOverride = _custom.get();
    _world = std::make_unique<engine::World>();
    RegisterGameScene(*_world);
    _world->LoadScene("GameScene");
    Tick();
    // The bots buy nothing: a lost level goes straight to its lose menu.
    if (auto* cart = CartController::instance) cart->declinesOffers = true;
}

// The world goes first, while the map behind LevelOverride still exists. The members are freed
// after this body, so the pointer must be cleared here or it would dangle. The current level is
// left as it was.
PlaySession::~PlaySession() {
    _world.reset();
    GameplayController::LevelOverride = nullptr;
    GlobalData::gameMode = GlobalData::PUZZLE_MODE;
}

GameplayController* PlaySession::controller() const {
    return GameplayController::Instance;
}

GameManager* PlaySession::manager() const {
    return GameManager::currentInstance;
}

// Null when there is no controller or the board is of another type, so callers must test it.
BubbleBoard* PlaySession::board() const {
    auto* gc = controller();
    return gc ? dynamic_cast<BubbleBoard*>(gc->_bubbleBoard) : nullptr;
}

BubbleBoardEndless* PlaySession::endlessBoard() const {
    auto* gc = controller();
    return gc ? dynamic_cast<BubbleBoardEndless*>(gc->_bubbleBoard) : nullptr;
}

void PlaySession::Tick(engine::InputFrame frame) {
    _world->Tick(frame);
    ++_frames;
}

// The condition is tested before each tick, so one that already holds costs no time. A limit of 3
// gives at most 3 ticks and 4 tests; a limit of 0 or less gives a single test.
bool PlaySession::RunUntil(const std::function<bool()>& done, int64_t limit) {
    for (int64_t i = 0; i < limit; ++i) {
        if (done()) return true;
        Tick();
    }
    return done();
}

bool PlaySession::Started() const {
    auto* gc = controller();
    return gc && gc->gameStarted;
}

bool PlaySession::Ended() const {
    auto* gc = controller();
    return gc && gc->gameEnded;
}

// Differs from Ended, which turns true with gameEnded: this one waits for the end popup, and
// Result reports "playing" until then.
bool PlaySession::Finished() const {
    auto* gc = controller();
    return gc && gc->EndPopupShown;
}

namespace {

// The launcher is still and nothing flies: a shot or a lantern tap may come (a running swap or
// lantern use aside).
bool LauncherStill(const GameplayController* gc, BubbleBoard* board) {
    if (!gc || !gc->gameStarted || gc->gameEnded || gc->gamePaused) return false;
    const Bubble* loaded = gc->_loadedBubble;
    // A loaded bubble is required, but a missing board or waiting bubble does not hold the
    // launcher back.
    return loaded && !loaded->isMoving && !gc->isShooting && !gc->isThrowing &&
           gc->shootDelay <= 0 && !(board && board->IsMoving()) &&
           !(gc->_waitingBubble && gc->_waitingBubble->isMoving);
}

}  // namespace

bool PlaySession::ReadyForShot() const {
    auto* gc = controller();
    return LauncherStill(gc, board()) && !gc->bubbleSwapping;
}

// Asks whether the last shot's effects are over, not whether another can be fired: the loaded
// bubble and shootDelay are not looked at, so PlayShot asks ReadyForShot as well. No controller
// counts as rest.
bool PlaySession::AtRest() const {
    auto* gc = controller();
    if (!gc) return true;
    BubbleBoard* b = board();
    return !gc->isShooting && !gc->isThrowing && gc->_flyingBubbles.empty() &&
           gc->KillList.empty() && gc->DropList.empty() && !gc->NeedExecutingBubbleList &&
           gc->RunningEndings() == 0 && !gc->bubbleSwapping &&
           !(b && (b->IsMoving() || b->needUpdateBoard || BubbleBoard::needUpdateMoving)) &&
           !(endlessBoard() && endlessBoard()->needUpdateBoard);
}

engine::Vector2 PlaySession::ToScreen(Vector3 world) const {
    auto* cam = engine::Camera::main();
    const Vector3 s = cam ? cam->WorldToScreenPoint(world) : world;
    return {s.x, s.y};
}

// Kept for one world tick, because a search for an aim point can ask about the lanterns many times
// in a tick. Lantern n sits in slot n - 1, and a missing one leaves null pointers that OnLantern
// skips.
const std::array<PlaySession::LanternTap, 4>& PlaySession::LanternTaps() const {
    // Objects are made, destroyed and given components only within a tick.
    if (_lanternTapsTick == _world->tickCount()) return _lanternTaps;
    _lanternTapsTick = _world->tickCount();
    _lanternTaps = {};
    auto* gc = controller();
    for (int n = 1; gc && gc->bottles && n <= 4; ++n) {
        const Bottle::Lantern l = gc->bottles->ByNumber(n);
        if (l.bottle)
            _lanternTaps[static_cast<size_t>(n - 1)] = {l.bottle,
                                                        l.bottle->GetComponent<engine::Button>()};
    }
    return _lanternTaps;
}

bool PlaySession::OnLantern(Vector3 q) const {
    // A shown lantern over the field takes a press as its own tap.
    for (const LanternTap& l : LanternTaps())
        if (l.tap && l.lantern->activeInHierarchy() && l.tap->Contains(q.xy())) return true;
    return false;
}

engine::Vector2 PlaySession::AimPoint(float angleDegrees) const {
    auto* gc = controller();
    if (!gc || !gc->LoadedPosition) return {};
    return ToScreen(gc->AimPointFor(angleDegrees, [this](Vector3 q) { return OnLantern(q); }));
}

// Tests the same point that AimPoint would press, but in world units. A missing touchable area
// means no aim is possible, while a missing swap area forbids nothing.
bool PlaySession::CanAim(float angleDegrees) const {
    auto* gc = controller();
    if (!gc || !gc->LoadedPosition) return false;
    const Vector3 q = gc->AimPointFor(angleDegrees, [this](Vector3 p) { return OnLantern(p); });
    const bool inAim = gc->touchableArea && gc->touchableArea->OverlapPoint(q.xy());
    const bool inSwap = gc->swapBubbleArea && gc->swapBubbleArea->OverlapPoint(q.xy());
    return inAim && !inSwap && !OnLantern(q);
}

// Does not check that the launcher is ready; PlayShot does that first. Press and release share one
// point, so the aim does not move between the two ticks.
void PlaySession::Shoot(float angleDegrees) {
    auto* gc = controller();
    if (!gc || !gc->LoadedPosition) return;
    const engine::Vector2 s = AimPoint(angleDegrees);
    if (onTap) onTap("shoot", s);
    Tick({{{engine::InputEventType::PointerDown, s}}});
    // Taken before the tick that carries the release. If the press brings _frames to 101, this
    // stores 101 and the release tick ends at 102.
    _releaseFrame = _frames;
    Tick({{{engine::InputEventType::PointerUp, s}}});
}

void PlaySession::Tap(engine::Vector2 screen, const char* what) {
    if (onTap) onTap(what, screen);
    Tick({{{engine::InputEventType::PointerDown, screen}}});
    Tick({{{engine::InputEventType::PointerUp, screen}}});
}

void PlaySession::TapSwapArea() {
    auto* gc = controller();
    if (!gc || !gc->swapBubbleArea) return;
    Tap(ToScreen(gc->swapBubbleArea->gameObject()->position()), "swap");
}

// Changes the loaded bubble directly, with no tap and no tick, and does nothing if none is loaded.
void PlaySession::LoadPower(int kind) {
    GameplayController* gc = controller();
    if (!gc || !gc->_loadedBubble) return;
    gc->_loadedBubble->UpdateEffectID(kind);
    gc->_loadedBubble->AttachFire2(kind);
}

// The tutorial goes first because it may hold input. TapSwapArea is separate so that
// AnswerTutorial can swap without calling itself.
void PlaySession::TapSwap() {
    AnswerTutorial();
    TapSwapArea();
}

// Each pass answers one thing the tutorial waits for, until it no longer holds play, the level
// ends or the limit is used up. The waits draw on one shared budget through left(), which never
// goes below 0.
void PlaySession::AnswerTutorial(int64_t limit) {
    auto* t = TutorialController::instance;
    const int64_t end = _frames + limit;
    auto* gc = controller();
    auto left = [&] { return std::max<int64_t>(0, end - _frames); };
    while (t && gc && _frames < end && !Ended()) {
        // An entry that has just appeared holds every input for its first 0.8 s.
        RunUntil([&] { return !gc->isShooting || Ended(); }, left());
        if (!t->HoldsPlay() || Ended()) return;
        const auto& targets = t->ArrowTargets();
        if (t->isWaitingClick) {
            // A tap on the message itself: where the arrow points may be a button (a lantern,
            // a booster) that the tap would press.
            Tap(ToScreen(t->MessagePosition()));
        } else if (t->isWaitingSwap) {
            // Swapped and swapped back: the shots to come find the queue as it was.
            for (int i = 0; i < 2; ++i) {
                RunUntil([&] { return !gc->bubbleSwapping && !gc->isThrowing; }, left());
                TapSwapArea();
                RunUntil([&] { return !gc->bubbleSwapping; }, left());
            }
        } else if (t->FillLantern > 0 || t->isWaitingCoin) {
            // A purchase tutorial waits for its offer to open: the session, which declines every
            // other offer, lets this one open and closes it unbought below, as a player would.
            auto* offers = CartController::instance;
            // The earlier setting is remembered and put back after the popup is closed, so that
            // later offers are treated as before.
            const bool declined = offers && offers->declinesOffers;
            if (offers && t->isWaitingCoin) offers->declinesOffers = false;
            for (const Vector3& at : targets) Tap(ToScreen(at), "lantern");
            // The cap keeps one unanswered entry from using the whole budget: with 5000 ticks left
            // it waits at most 600, and the loop then looks again.
            RunUntil([&] { return !t->isWaitingCoin && t->FillLantern <= 0; },
                     std::min<int64_t>(left(), 600));
            // The lanterns offer their next entry 0.4 s after the last use: it is answered too.
            const int64_t offered = _frames + engine::Wait::TicksFor(0.4f) + 1;
            RunUntil([&] { return _frames >= offered; }, left());
            // The purchase is only looked at: the popup is closed as the back key closes it.
            if (auto* cart = CartController::instance; cart && cart->IsOpen()) {
                if (onTap) onTap("back", {});
                Tick({{{engine::InputEventType::Back, {}}}});
                RunUntil([&] { return !cart->IsOpen(); }, left());
            }
            if (offers) offers->declinesOffers = declined;
        } else {
            RunUntil([&] { return !t->isWaitingTime; }, left());
        }
        // Even a pass whose waits were all met at once uses a tick, so the tutorial can move on
        // and the loop is bound to reach its limit.
        Tick();
    }
}

// Applies only after the first counted shot, outside endless mode, and when the level has entries
// for that moment; otherwise it costs no ticks.
void PlaySession::WaitForFirstThrowTutorial() {
    auto* gc = controller();
    auto* t = TutorialController::instance;
    if (!gc || !t || gc->SHOOT_COUNT != 1 || _releaseFrame < 0 || GameplayController::Endless())
        return;
    const int level = GlobalData::GetCurrentLevel();
    if (!t->HasEntries(level, TutorialAppear::afterFirstThrow) &&
        !t->HasEntries(level, TutorialAppear::laternFill))
        return;
    // Release, then 0.2 s + 0.3 s + 0.6 s of the throw before the moment is offered.
    const int64_t offered = _releaseFrame + engine::Wait::TicksFor(1.1f) + 1;
    // With a release at frame 200 and 66 ticks for 1.1 s, offered is 267. If that frame has
    // already passed, the limit is negative and RunUntil only tests once.
    RunUntil([&] { return _frames >= offered || Finished(); }, offered - _frames);
}

// Waits on LauncherStill rather than ReadyForShot, so a running swap does not delay the tap. The
// result comes from the lantern's use counter: a tap that does not raise it within the two ticks
// returns false.
bool PlaySession::TapLantern(int colour) {
    auto* gc = controller();
    if (!gc || !gc->bottles) return false;
    RunUntil([&] { return LauncherStill(controller(), board()) || Finished(); }, 20000);
    const Bottle::Lantern l = gc->bottles->ByColour(colour);
    if (!l.bottle || !l.bottle->activeInHierarchy() || Finished()) return false;
    const int before = gc->bottles->UsesByNumber()[static_cast<size_t>(l.number - 1)];
    const Vector3 at = engine::OverlayWorldToScreen(l.bottle->position());
    Tick({{{engine::InputEventType::PointerDown, {at.x, at.y}}}});
    Tick({{{engine::InputEventType::PointerUp, {at.x, at.y}}}});
    return gc->bottles->UsesByNumber()[static_cast<size_t>(l.number - 1)] > before;
}

// Sets the stored counts instead of adding to them: giving 3 where 5 are stored leaves 3. Items
// not listed keep theirs.
void GiveBoosters(const BoosterCounts& counts) {
    for (const auto& [item, n] : counts)
        engine::SettingsStore::Instance().SetInt(BoosterManager::KeyOf(item), n);
}

bool PlaySession::UseBooster(Configurations::BoosterItem item) {
    auto* gc = controller();
    if (!gc || !gc->booster) return false;
    RunUntil([this] { return ReadyForShot() || Finished(); }, 20000);
    engine::SceneObject* button = gc->booster->ButtonOf(item);
    if (Finished() || !button || !button->activeInHierarchy()) return false;
    const std::string key = BoosterManager::KeyOf(item);
    const int before = engine::SettingsStore::Instance().GetInt(key, 0);
    const Vector3 p = engine::OverlayWorldToScreen(button->position());
    Tick({{{engine::InputEventType::PointerDown, {p.x, p.y}}}});
    Tick({{{engine::InputEventType::PointerUp, {p.x, p.y}}}});
    // The stored count is the proof of use: going from 2 to 1 is success, while an unchanged count
    // means that the tap spent nothing.
    return engine::SettingsStore::Instance().GetInt(key, 0) == before - 1;
}

// Also true when the level has finished, so the caller cannot take true to mean that a shot is
// possible.
bool PlaySession::WaitForStart(int64_t limit) {
    return RunUntil([this] { return Started() || Finished(); }, limit);
}

// False means no shot was sent. True means one was sent, even if the board had not settled when
// the limit ran out. The limit applies to each wait separately, so a call can take longer than it
// in total.
bool PlaySession::PlayShot(float angleDegrees, int64_t limit) {
    if (!RunUntil([this] { return ReadyForShot() || Finished(); }, limit)) return false;
    if (Finished()) return false;
    if (TutorialController::instance && TutorialController::instance->HoldsPlay()) {
        AnswerTutorial();
        // Answering runs ticks and may swap bubbles or use lanterns, so readiness has to be
        // established again.
        if (!RunUntil([this] { return ReadyForShot() || Finished(); }, limit)) return false;
        if (Finished()) return false;
    }
    Shoot(angleDegrees);
    // The throw takes 0.2 s before the bubble leaves; then wait for the turn to settle.
    RunUntil([this] { return controller()->isShooting || Finished(); }, 60);
    WaitForFirstThrowTutorial();
    RunUntil(
        [this] {
            auto* gc = controller();
            // Once the game has ended ReadyForShot stays false, so the popup is the thing to wait
            // for.
            if (gc->gameEnded) return Finished();
            // With no chance left a next shot may never become ready, so rest alone ends the turn.
            return AtRest() && (ReadyForShot() || !gc->HasAnyChance());
        },
        limit);
    return true;
}

// Once the popup is shown, every state other than 5 is reported as "lose".
std::string PlaySession::Result() const {
    auto* gc = controller();
    if (!gc || !gc->EndPopupShown) return "playing";
    return gc->State() == 5 ? "win" : "lose";
}

// Before a win, stars are the targets reached so far: a score of 2500 against 1000, 2000 and 3000
// gives 2. Targets of 0 are skipped, or a score of 0 would earn them.
int PlaySession::Stars() const {
    auto* gm = manager();
    if (!gm) return 0;
    if (Result() == "win") return Scoring::StarsFor(gm->CurrentScore, gm->StarTargets);
    int n = 0;
    for (int t : gm->StarTargets)
        if (gm->CurrentScore >= t && t > 0) ++n;
    return n;
}

SessionReport PlaySession::Report(bool withCells) const {
    SessionReport report;
    auto* gc = controller();
    auto* gm = manager();
    report.result = Result();
    report.score = gm ? gm->CurrentScore : 0;
    report.stars = Stars();
    report.kidsRescued = gm ? gm->result : 0;
    report.kidsTarget = gm ? gm->targetKid : 0;
    report.shotsLeft = gc ? gc->RemainingBubbles() : 0;
    report.frames = _frames;
    if (gc && gc->bottles) report.lanternUses = gc->bottles->UsesByNumber();
    if (BubbleBoardEndless* e = endlessBoard()) {
        report.endless = true;
        report.rows = e->_currentRowCount;
    }
    if (!withCells) return report;
    // Created before the board is checked, so a caller who asked for cells gets an empty list when
    // there is no board, and no list at all when they were not asked for.
    auto& cells = report.cells.emplace();
    BubbleBoard* b = board();
    if (!b) return report;
    for (int r = 0; r < b->lengthY; ++r)
        for (int x = 0; x < BubbleBoard::COLUMNS; ++x) {
            // The array is stored row by row: with 11 columns, row 2 and column 3 would be index
            // 25.
            Bubble* cell = b->_bubblesArray[static_cast<size_t>(r * BubbleBoard::COLUMNS + x)];
            if (!cell || !cell->gameObject()->activeInHierarchy()) continue;
            // Rows are counted the other way in the report: with mapSizeY 20, array row 0 becomes
            // 20 and row 3 becomes 17.
            cells.push_back({x, b->mapData.mapSizeY - r, cell->ID, cell->subID, cell->dataValue,
                             cell->effectID});
        }
    return report;
}
