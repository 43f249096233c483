/*
 * Runs a level from building its board to announcing how it ended. StartGame sets up the field,
 * board, record, first bubbles and arrow, then sets callStarted, without which Update does
 * nothing. Update first polls the board and plays the intro: IntroPhase1 pans the camera,
 * IntroPhase2 finishes the pan, or a tap's shortcut, and sets gameStarted. From then on it feeds
 * the launcher, reads input and moves the arrow, until a pause or gameEnded shuts that branch.
 * Timed steps run as sequences beside it.
 */
#include "play/GameplayController.h"
#include "play/GameplayHelpers.h"

#include <algorithm>
#include <cmath>

#include "ads/MyLog.h"
#include "audio/AudioClipManager.h"
#include "board/BubbleBoard.h"
#include "board/IBubbleBoard.h"
#include "data/Configurations.h"
#include "data/GlobalData.h"
#include "data/MapData.h"
#include "engine/Animation.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/SettingsStore.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "features/BoosterManager.h"
#include "features/Bottle.h"
#include "features/Bubble.h"
#include "features/CannonBubbleManager.h"
#include "features/Kid.h"
#include "features/MovingQueue.h"
#include "features/TutorialController.h"
#include "persistence/Keys.h"
#include "persistence/PlayerPrefs.h"
#include "play/ArrowController.h"
#include "play/GameManager.h"
#include "play/Scoring.h"

using engine::Vector3;

// ---------------------------------------------------------------------------------------------
// Lifecycle

// The launcher cat holds still under the pause menu: a paused level shows nothing moving.
void GameplayController::SetGamePaused(bool paused) {
    // Update checks gamePaused for itself, but the cat's animator has to be stopped through its
    // speed, and given it back on resume.
    gamePaused = paused;
    if (skeAnim) skeAnim->speed = paused ? 0.f : 1.f;
}

// Behind a result popup the cat and the freed kids hold still too, as under the pause menu: the
// popup is what the player reads now, and a scene with nothing moving draws nothing.
void GameplayController::HoldStillBehindPopup() {
    // gamePaused is not touched here, and nothing in this method undoes the stop.
    if (skeAnim) skeAnim->speed = 0.f;
    for (Kid* kid : KitList)
        if (kid)
            for (engine::Animator* visual : kid->Children)
                if (visual) visual->speed = 0.f;
}

void GameplayController::Awake() {
    Instance = this;
    // Keeps Update idle until StartGame has run to its end.
    callStarted = false;
}

void GameplayController::Start() {
    isSuperAim = isAntiBadboon = isAntiDeath = isAntiLaternDrain = false;
    if (txtRemain) txtRemain->sortingOrder = 1;
}

void GameplayController::OnDestroy() {
    // A newer controller's Awake may have replaced the pointer already; clearing it then would
    // unpublish that one.
    if (Instance == this) Instance = nullptr;
}

GameManager* GameplayController::manager() const {
    return GameManager::currentInstance;
}

bool GameplayController::ShopOpen() const {
    return booster && booster->StoreOpen();
}

// An unknown cue, or no audio manager, plays nothing and reports nothing.
void GameplayController::PlayCue(const std::string& cue) {
    auto* audio = AudioClipManager::instance;
    if (!audio) return;
    if (cue == "Throw")
        audio->Throw();
    else if (cue == "Swap")
        audio->Swap();
    else if (cue == "ReadyGo")
        audio->ReadyGo();
    else if (cue == "MamaHappy")
        audio->MamaHappy();
    else if (cue == "MamaSad")
        audio->MamaSad();
    else if (cue == "Win")
        audio->Win();
    else if (cue == "TallyStar")
        audio->TallyStar();
    else if (cue == "Cry")
        audio->Cry();
    else if (cue == "BadBoonLaugh")
        audio->BadBoonLaugh();
    else if (cue == "BadBoonHit")
        audio->BadBoonHit();
    else if (cue == "Fail")
        audio->Fail();
}

IScenePlay* AddGameplay(engine::SceneObject* root) {
    return root->AddComponent<GameplayController>();
}

void GameplayController::StartGame() {
    GameManager* gm = manager();
    // The arrow aims against this controller's board.
    if (_shootArrow) _shootArrow->gameplayController = this;
    // The links are made before ShowBottles and ShowBooster are called further down.
    if (bottles) {
        bottles->gamePlayController = this;
        bottles->booster = booster;
    }
    if (booster) booster->gamePlayController = this;
    if (auto* tutorial = TutorialController::instance) {
        tutorial->list = GlobalData::lstTutorial;
        tutorial->_gamePlayController = this;
    }

    // The play field is as wide as the camera shows; the bubble pitch follows from it.
    auto* cam = engine::Camera::main();
    const float size = cam ? cam->orthographicSize : 5.f;
    // Half the visible width, as orthographicSize is half the height. At 1080 x 1920 and size 5 it
    // is 2.8125: the walls stand at -2.7625 and 2.7625, the bubble pitch is 5.625 / 12 = 0.46875
    // and the scale 0.78125. The casts matter, since whole-number division would give 0 on a
    // portrait screen.
    const float a = static_cast<float>(engine::Screen::width()) /
                    static_cast<float>(engine::Screen::height()) * size;
    LeftWall = 0.05f - a;
    RightWall = a - 0.05f;
    Bubble::BUBBLE_RADIUS = 2 * a / 12;
    Bubble::BUBBLE_SCALE = Bubble::BUBBLE_RADIUS / 0.6f;
    Bubble::BUBBLE_COLLIDE_RADIUS = Bubble::BUBBLE_RADIUS - 0.14f;

    const int level = GlobalData::GetCurrentLevel();
    // A level handed in through LevelOverride skips this check, as it does not come from the
    // numbered levels.
    if (GlobalData::gameMode == GlobalData::PUZZLE_MODE && !LevelOverride &&
        !GlobalData::IsLevelPlayable(level)) {
        // Its file already logged why; the player goes back to the title instead of a dark field.
        engine::Log::Error("Level " + std::to_string(level) +
                           " cannot be played; returning to the title screen");
        // Returning here leaves callStarted false, so Update stays idle even where there is no
        // title scene to load.
        if (world().HasScene("HomeScene")) world().LoadScene("HomeScene");
        return;
    }
    if (GlobalData::gameMode == GlobalData::PUZZLE_MODE && gm) {
        gm->CurrentHighScore = Utilities::PlayerPrefs::GetInt(Keys::LevelHighScore(level), 0);
        gm->CurrentScore = 0;
        gm->RequiredResource = 1;
        auto* boardObject = engine::Templates::Instantiate(ModePuzzlePrefab, BoardAttachPoint);
        _bubbleBoard = boardObject ? boardObject->GetComponent<IBubbleBoard>() : nullptr;
        if (_bubbleBoard) {
            // Only BubbleBoard can take a ready-made map, hence the cast; otherwise the board
            // loads its own through the interface.
            auto* puzzle = dynamic_cast<BubbleBoard*>(_bubbleBoard);
            if (LevelOverride && puzzle)
                puzzle->InitBubbleBoard(*LevelOverride);
            else
                _bubbleBoard->InitBubbleBoard();
        }
        // The map data is read after InitBubbleBoard. The move count and the forced colours are
        // thus in place before InitPoolingBubble and CreateBubbleBullet run below.
        if (MapData* data = _bubbleBoard ? _bubbleBoard->GetMapData() : nullptr) {
            BUBBLE_SHOOT = data->moves;
            gm->bombFill = data->bombFill;
            gm->horzFill = data->horzFill;
            gm->snakeFill = data->snakeFill;
            gm->fireFill = data->fireFill;
            gm->forcedFirstBubble = data->forcedFirstBubble;
            gm->forcedSecondBubble = data->forcedSecondBubble;
            gm->targetKid = data->target;
            gm->StarTargets = data->targets;
        }
        for (int i = 0; i < 3; ++i) {
            auto* mark = StarTargetFlags[static_cast<size_t>(i)];
            if (!mark) continue;
            // Only x follows the star threshold; the mark keeps its height and depth from the
            // layout.
            Vector3 p = mark->localPosition();
            p.x = Scoring::StarMarkX(i, gm->StarTargets);
            mark->SetLocalPosition(p);
        }
        if (txtTarget)
            txtTarget->text = std::to_string(gm->result) + "/" + std::to_string(gm->targetKid);
        if (bottles) bottles->ShowBottles();
        if (booster) booster->ShowBooster();
    }
    if (Endless()) StartEndlessGame();
    strTmp = std::to_string(GlobalData::GetCurrentLevel());
    for (auto* label : txtLevelLabels)
        if (label) label->text = (Endless() ? "Stage " : "Level ") + strTmp;
    UpdateHUD();
    // Clearing these puts Update in its waiting branch, and allLoadingDone being false is what
    // lets the intro start.
    gameStarted = gameEnded = gamePaused = allLoadingDone = false;
    InitPoolingBubble();
    CreateBubbleBullet(-1);
    SetShootDelay(0);
    _usingArrow = false;
    _arrowUpgraded = false;
    if (_shootArrow) _shootArrow->CreateDots();
    // The bubbles were made after the first UpdateHUD, so the remaining count is marked stale and
    // written again.
    needUpdateRemainBubble = true;
    UpdateHUD();
    // Set last, so that Update starts on a level that is completely set up.
    callStarted = true;
}

// ---------------------------------------------------------------------------------------------
// Per-frame work

void GameplayController::Update() {
    if (!callStarted) return;
    // A pause or the end of the game leads here too. Once the intro is over, allLoadingDone and
    // startGamePhase1Ended are both set, so neither arm below fires.
    if (!(gameStarted && !gameEnded && !gamePaused)) {
        if (_bubbleBoard && _bubbleBoard->isDoneLoading() && !allLoadingDone) {
            if (gameSceneController) gameSceneController->ShowGameScene();
            allLoadingDone = true;  // also set by the intro, so this branch runs once
            StartSequence(IntroPhase1());
            UpdateBulletBubbles();
        } else if (allLoadingDone && !startGamePhase1Ended) {
            // A shoot key skips the pan down the board as a tap does.
            bool tapped = engine::Input::GetMouseButtonDown(0) ||
                          engine::Input::GetKeyDown(engine::Key::Space) ||
                          engine::Input::GetKeyDown(engine::Key::Up) ||
                          engine::Input::GetKeyDown(engine::Key::PadA);
            for (int i = 0; i < engine::Input::touchCount() && !tapped; ++i)
                tapped = engine::Input::GetTouch(i).phase == engine::TouchPhase::Began;
            if (tapped) {
                // The flag keeps a second tap from starting IntroPhase2 again. Stopping the
                // sequences ends IntroPhase1, which would otherwise start it once more when its
                // wait ran out.
                startGamePhase1Ended = true;
                StopAllSequences();
                StartSequence(IntroPhase2());
            }
        }
    } else {
        // Counted only in play, so a pause freezes the delay.
        CountShootDelayTick();
        if (!_waitingBubble) CreateBubbleBullet(-1);
        // The waiting bubble moves up only into an empty launcher, with no throw under way and
        // once it has come to rest itself.
        if (!_loadedBubble && _waitingBubble && !isThrowing && !_waitingBubble->isMoving)
            LoadBubbleBullet();
        if (_flyingBubbles.empty() && touchableArea) touchableArea->enabled = true;
        if (NeedUpdateFlyingBubbles) {
            UpdateFlyingBubbles();
            NeedUpdateFlyingBubbles = false;
        }
        if (needUpdateBullet) UpdateBulletBubbles();
        // Eight queued plus the loaded and the waiting bubble make ten left. BigCatState remembers
        // which side of that line the queue is on, so the switch happens once per crossing, and
        // bubbles added later switch it back. SHOOT_COUNT holds the banner back on a level that
        // begins with ten or fewer.
        const size_t queued = lstQueueBubble.size();
        if (queued <= 8 && !isThrowing && BigCatState == 0) {
            BigCatState = 1;
            SetAnimation(BigCatState, stateIdx);
            if (_10moveLeft && SHOOT_COUNT >= 1) StartSequence(TenMovesLeftBanner());
        } else if (queued >= 9 && !isThrowing && BigCatState == 1) {
            BigCatState = 0;
            SetAnimation(BigCatState, stateIdx);
        }
        UpdateTouchInput();
        UpdateKeyInput();
        // After both kinds of input, so that the arrow can follow this frame's aim.
        UpdateArrow();
    }

    // Served outside the play branch, so a request raised by the last shot is still carried out
    // after the game has ended.
    if (NeedExecutingBubbleList) {
        StartSequence(ExecuteBubbleLists());
        NeedExecutingBubbleList = false;
    } else if (((_loadedBubble && _loadedBubble->isMoving) || shootDelay > 0 ||
                (_bubbleBoard && _bubbleBoard->IsMoving())) &&
               booster && _loadedBubble && isSuperAim) {
        StartSequence(SuperAimRecolour(_loadedBubble));
    }
    if (NeedUpdateQuestionBubble) {
        StartSequence(UpdateQuestionMarkBubbles(zeroPointEight));
        NeedUpdateQuestionBubble = false;
    }
    UpdateHUD();
}

engine::Sequence GameplayController::SuperAimRecolour(Bubble* loaded) {
    co_await engine::Wait(1.3f);
    if (booster && loaded && loaded->ShowingPart)
        booster->UpdateColor(loaded->ID, loaded->ShowingPart->name(), loaded->effectID);
}

engine::Sequence GameplayController::TenMovesLeftBanner() {
    co_await engine::Wait(waitToFinishTime + 0.2f);
    if (!_10moveLeft) co_return;
    _10moveLeft->SetActive(true);
    if (auto* anim = _10moveLeft->GetComponent<engine::Animator>()) anim->Play("_10MoveLeftAppear");
}

engine::Sequence GameplayController::IntroPhase1() {
    allLoadingDone = true;
    co_await zeroPointFive;
    const MapData* data = _bubbleBoard ? _bubbleBoard->GetMapData() : nullptr;
    // The pan keeps its pace per row, so a map of 20 rows takes twice as long as one of 10.
    // Reduced motion or a missing map makes it zero, and the camera goes straight to its place.
    camMoveTime =
        reducedMotion ? 0.f : moveTimeARow * static_cast<float>(data ? data->mapSizeY : 0);
    auto* cam = engine::Camera::main();
    MovingQueue* mover = cam ? cam->gameObject()->GetComponent<MovingQueue>() : nullptr;
    if (mover) {
        const Vector3 p = cam->gameObject()->position();
        mover->moveTo({p.x, 0, p.z}, camMoveTime, {});
    }
    // Waits by time instead of asking the mover, so the intro also goes on without a camera or a
    // mover.
    co_await engine::Wait(camMoveTime);
    startGamePhase1Ended = true;
    StartSequence(IntroPhase2());
}

engine::Sequence GameplayController::IntroPhase2() {
    auto* cam = engine::Camera::main();
    MovingQueue* mover = cam ? cam->gameObject()->GetComponent<MovingQueue>() : nullptr;
    float r = 0;
    if (mover) {
        // The pan may be cut off midway here, so isMoving is reset by hand before the next move is
        // given.
        mover->StopAllSequences();
        mover->isMoving = false;
        // The rest of the pan runs 3.5 times as fast: a 7 second pan tapped after 3.5 seconds ends
        // in 1 more. After a full pan nothing is left, and the max keeps a small overshoot from
        // going negative.
        r = std::max(0.f, (camMoveTime - mover->TimeMoved) / 3.5f);
        const Vector3 p = cam->gameObject()->position();
        mover->moveTo({p.x, 0, p.z}, r, {});
    }
    co_await engine::Wait(r);
    if (bottles && !Endless()) bottles->AppearBottles();
    if (booster && !Endless()) {
        // Locked while the boosters move in, and released below once gameStarted is set.
        booster->SetInteractable(false);
        booster->MoveBooster();
    }
    co_await zeroPointSix;
    if (ReadyGoText) {
        ReadyGoText->SetActive(true);
        if (auto* anim = ReadyGoText->GetComponent<engine::Animator>()) anim->Play("ReadyGoAppear");
    }
    PlayCue("ReadyGo");
    co_await oneSecond;
    // From the next Update on, the play branch runs instead of the intro branch.
    gameStarted = true;
    if (gameSceneController) gameSceneController->SetPauseInteractable(true);
    if (booster && !Endless()) booster->SetInteractable(true);
    // After the pause button is given back, so that an entry that holds it keeps it.
    if (TutorialController::instance && !Endless())
        TutorialController::instance->ShowTutorial(GlobalData::GetCurrentLevel(), "afterReadyGo");
}

void GameplayController::UpdateHUD() {
    if (GameManager* gm = manager(); gm && txtScore)
        txtScore->text = Scoring::FormatThousands(gm->CurrentScore);
    if (Endless()) UpdateEndlessHud();
    // The score is written on each call, but the count only when something has marked it stale.
    if (needUpdateRemainBubble) {
        if (txtRemain) txtRemain->text = std::to_string(RemainingBubbles());
        needUpdateRemainBubble = false;
    }
}

// A bubble in flight is no longer counted. With 8 queued, one loaded and one waiting the label
// shows 10.
int GameplayController::RemainingBubbles() const {
    return static_cast<int>(lstQueueBubble.size()) + (_loadedBubble ? 1 : 0) +
           (_waitingBubble ? 1 : 0) + (_postWaitingBubble ? 1 : 0);
}

void GameplayController::UpdateTarget() {
    // The label runs on its own counter, one per call, apart from the manager's `result`.
    ++displayTarget;
    GameManager* gm = manager();
    if (txtTarget)
        txtTarget->text =
            std::to_string(displayTarget) + "/" + std::to_string(gm ? gm->targetKid : 0);
}

void GameplayController::AddKitToKitList(Kid* kid) {
    // A kid reported twice is kept once, and null is ignored.
    if (kid && std::find(KitList.begin(), KitList.end(), kid) == KitList.end())
        KitList.push_back(kid);
}

void GameplayController::InitBubbles() {
    InitPoolingBubble();
    CreateBubbleBullet(-1);
    SetShootDelay(0);
}

// The delay is held in whole ticks and shootDelay is only derived from them. Counting down thus
// lands exactly on zero, which repeated subtraction of a float might miss, and Update tests it
// with `> 0`.
void GameplayController::SetShootDelay(float seconds) {
    _shootDelayTicks = seconds > 0 ? engine::Wait::TicksFor(seconds) : 0;
    shootDelay = static_cast<float>(_shootDelayTicks) / engine::Time::kTicksPerSecond;
}

void GameplayController::CountShootDelayTick() {
    if (_shootDelayTicks > 0) --_shootDelayTicks;
    shootDelay = static_cast<float>(_shootDelayTicks) / engine::Time::kTicksPerSecond;
}

// The middle pose covers 85 to 105, both included, so it reaches 5 degrees to one side of upright
// and 15 to the other: 84 gives 3, 100 gives 2, 106 gives 1.
int GameplayController::GetStateIndex(float angle) {
    if (angle < 85) return 3;
    if (angle <= 105) return 2;
    return 1;
}

void GameplayController::SetAnimation(int animState, int idx) {
    // Asking for the pose already shown does nothing, so its clip is not restarted. The new state
    // is recorded even when there is no animator.
    if (animState == curState && idx == curIdx) return;
    curState = animState;
    curIdx = idx;
    if (!skeAnim) return;
    const std::string n = std::to_string(idx);
    switch (animState) {
        case 0:
            skeAnim->Play("dung im" + n);
            break;
        case 1:
            skeAnim->Play("lolang" + n);
            break;
        case 2:
            skeAnim->Play("nem" + n);
            break;
        case 3:
            skeAnim->Play("nem-lolang" + n);
            break;
        case 4:
            // States 4 and 5 have one clip for every angle, so the index is not appended.
            skeAnim->Play("thua");
            break;
        case 5:
            skeAnim->Play("thang");
            break;
        default:
            break;
    }
}

bool GameplayController::HasAnyChance() const {
    // A last shot still in the air counts as a chance, as do extra bubbles not yet handed out.
    return !_flyingBubbles.empty() || _loadedBubble || _waitingBubble || AddedShootBubble > 0;
}

void GameplayController::AnnounceVictory() {
    // The endless mode has no victory, so the call is ignored there and play goes on.
    if (GlobalData::gameMode == GlobalData::ENDLESS_MODE) return;
    gameEnded = true;
    if (gameSceneController) gameSceneController->SetPauseInteractable(false);
    Vorta::LogEvent("level", "level_win", std::to_string(GlobalData::GetCurrentLevel()));
    // Called directly, ahead of the two sequences, so it does not depend on either of them running
    // on.
    StoreForecastVictory();
    StartSequence(StoreVictoryOnceGiftsOpen());
    StartSequence(StartVictorySequence());
}

void GameplayController::AnnounceDefeated() {
    // Unlike a victory, this has no mode check, so an endless game ends here too. Setting the flag
    // first closes Update's play branch, which stops input and loading while the defeat sequence
    // runs.
    gameEnded = true;
    Vorta::LogEvent("level", "level_lose", std::to_string(GlobalData::GetCurrentLevel()));
    if (gameSceneController) gameSceneController->SetPauseInteractable(false);
    StartSequence(StartDefeatSequence());
}
