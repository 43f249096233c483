#include "play/GameplayController.h"

#include <algorithm>
#include <cmath>

#include "ads/MyAds.h"
#include "audio/AudioClipManager.h"
#include "board/BubbleBoard.h"
#include "board/IBubbleBoard.h"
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
#include "features/TutorialController.h"
#include "persistence/Keys.h"
#include "persistence/PlayerPrefs.h"
#include "play/ArrowController.h"
#include "play/Configurations.h"
#include "play/GameManager.h"
#include "play/MovingQueue.h"
#include "play/Scoring.h"
#include "scenes/GameSceneController.h"
#include "scenes/LevelSelectController.h"

using engine::Vector3;

namespace {

Vector3 SlotPosition(engine::SceneObject* slot) {
    return slot ? slot->position() : Vector3{};
}

bool Contains(const std::vector<Bubble*>& list, const Bubble* b) {
    return std::find(list.begin(), list.end(), b) != list.end();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Lifecycle

void GameplayController::Awake() {
    Instance = this;
    callStarted = false;
}

void GameplayController::Start() {
    isSuperAim = isAntiBadboon = isAntiDeath = isAntiLaternDrain = false;
    if (txtRemain) txtRemain->sortingOrder = 1;
}

void GameplayController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

GameManager* GameplayController::manager() const {
    return GameManager::currentInstance;
}

bool GameplayController::ShopOpen() const {
    return booster && booster->shop && booster->shop->activeInHierarchy();
}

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

void GameplayController::StartGame() {
    GameManager* gm = manager();
    if (TutorialController::instance)
        TutorialController::instance->lstTutorial = GlobalData::lstTutorial;

    // The play field is as wide as the camera shows; the bubble pitch follows from it.
    auto* cam = engine::Camera::main();
    const float size = cam ? cam->orthographicSize : 5.f;
    const float a = static_cast<float>(engine::Screen::width()) /
                    static_cast<float>(engine::Screen::height()) * size;
    LeftWall = 0.05f - a;
    RightWall = a - 0.05f;
    Bubble::BUBBLE_RADIUS = 2 * a / 12;
    Bubble::BUBBLE_SCALE = Bubble::BUBBLE_RADIUS / 0.6f;
    Bubble::BUBBLE_COLLIDE_RADIUS = Bubble::BUBBLE_RADIUS - 0.14f;

    const int level = GlobalData::GetCurrentLevel();
    if (GlobalData::gameMode == GlobalData::PUZZLE_MODE && !LevelOverride &&
        !GlobalData::IsLevelPlayable(level)) {
        // Its file already logged why; the player goes back to the title instead of a dark field.
        engine::Log::Error("Level " + std::to_string(level) +
                           " cannot be played; returning to the title screen");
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
            auto* puzzle = dynamic_cast<BubbleBoard*>(_bubbleBoard);
            if (LevelOverride && puzzle)
                puzzle->InitBubbleBoard(*LevelOverride);
            else
                _bubbleBoard->InitBubbleBoard();
        }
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
            Vector3 p = mark->localPosition();
            p.x = Scoring::StarMarkX(i, gm->StarTargets);
            mark->SetLocalPosition(p);
        }
        if (txtTarget)
            txtTarget->text = std::to_string(gm->result) + "/" + std::to_string(gm->targetKid);
        LevelSelectController::NewUnlockedLevel = -1;
        LevelSelectController::needUpdateMoveSquirrelIcon = false;
        if (bottles) bottles->ShowBottles();
        if (booster) booster->ShowBooster();
    }
    strTmp = std::to_string(level);
    for (auto* label : txtLevelLabels)
        if (label) label->text = "Level " + strTmp;
    UpdateHUD();
    gameStarted = gameEnded = gamePaused = allLoadingDone = false;
    InitPoolingBubble();
    CreateBubbleBullet(-1);
    shootDelay = 0;
    _usingArrow = false;
    _arrowUpgraded = false;
    if (_shootArrow) _shootArrow->CreateDots();
    needUpdateRemainBubble = true;
    UpdateHUD();
    callStarted = true;
}

// ---------------------------------------------------------------------------------------------
// Per-frame work

void GameplayController::Update() {
    if (!callStarted) return;
    if (!(gameStarted && !gameEnded && !gamePaused)) {
        if (_bubbleBoard && _bubbleBoard->isDoneLoading() && !allLoadingDone) {
            if (gameSceneController) gameSceneController->ShowGameScene();
            allLoadingDone = true;  // also set by the intro, so this branch runs once
            StartSequence(IntroPhase1());
            UpdateBulletBubbles();
        } else if (allLoadingDone && !startGamePhase1Ended) {
            bool tapped = engine::Input::GetMouseButtonDown(0);
            for (int i = 0; i < engine::Input::touchCount() && !tapped; ++i)
                tapped = engine::Input::GetTouch(i).phase == engine::TouchPhase::Began;
            if (tapped) {
                startGamePhase1Ended = true;
                StopAllSequences();
                StartSequence(IntroPhase2());
            }
        }
    } else {
        shootDelay -= engine::Time::deltaTime();
        if (!_waitingBubble) CreateBubbleBullet(-1);
        if (!_loadedBubble && _waitingBubble && !isThrowing && !_waitingBubble->isMoving)
            LoadBubbleBullet();
        if (_flyingBubbles.empty() && touchableArea) touchableArea->enabled = true;
        if (NeedUpdateFlyingBubbles) {
            UpdateFlyingBubbles();
            NeedUpdateFlyingBubbles = false;
        }
        if (needUpdateBullet) UpdateBulletBubbles();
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
        UpdateArrow();
    }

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
    camMoveTime = moveTimeARow * static_cast<float>(data ? data->mapSizeY : 0);
    auto* cam = engine::Camera::main();
    MovingQueue* mover = cam ? cam->gameObject()->GetComponent<MovingQueue>() : nullptr;
    if (mover) {
        const Vector3 p = cam->gameObject()->position();
        mover->moveTo({p.x, 0, p.z}, camMoveTime, {});
    }
    co_await engine::Wait(camMoveTime);
    startGamePhase1Ended = true;
    StartSequence(IntroPhase2());
}

engine::Sequence GameplayController::IntroPhase2() {
    auto* cam = engine::Camera::main();
    MovingQueue* mover = cam ? cam->gameObject()->GetComponent<MovingQueue>() : nullptr;
    float r = 0;
    if (mover) {
        mover->StopAllSequences();
        mover->isMoving = false;
        r = std::max(0.f, (camMoveTime - mover->TimeMoved) / 3.5f);
        const Vector3 p = cam->gameObject()->position();
        mover->moveTo({p.x, 0, p.z}, r, {});
    }
    co_await engine::Wait(r);
    if (bottles) bottles->AppearBottles();
    if (booster) {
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
    if (TutorialController::instance)
        TutorialController::instance->ShowTutorial(GlobalData::GetCurrentLevel(), "afterReadyGo");
    gameStarted = true;
    if (gameSceneController) gameSceneController->SetPauseInteractable(true);
    if (booster) booster->SetInteractable(true);
}

void GameplayController::UpdateHUD() {
    if (GameManager* gm = manager(); gm && txtScore)
        txtScore->text = Scoring::FormatThousands(gm->CurrentScore);
    if (needUpdateRemainBubble) {
        if (txtRemain) txtRemain->text = std::to_string(RemainingBubbles());
        needUpdateRemainBubble = false;
    }
}

int GameplayController::RemainingBubbles() const {
    return static_cast<int>(lstQueueBubble.size()) + (_loadedBubble ? 1 : 0) +
           (_waitingBubble ? 1 : 0) + (_postWaitingBubble ? 1 : 0);
}

void GameplayController::UpdateTarget() {
    ++displayTarget;
    GameManager* gm = manager();
    if (txtTarget)
        txtTarget->text =
            std::to_string(displayTarget) + "/" + std::to_string(gm ? gm->targetKid : 0);
}

void GameplayController::AddKitToKitList(Kid* kid) {
    if (kid && std::find(KitList.begin(), KitList.end(), kid) == KitList.end())
        KitList.push_back(kid);
}

void GameplayController::InitBubbles() {
    InitPoolingBubble();
    CreateBubbleBullet(-1);
    shootDelay = 0;
}

int GameplayController::GetStateIndex(float angle) {
    if (angle < 85) return 3;
    if (angle <= 105) return 2;
    return 1;
}

void GameplayController::SetAnimation(int animState, int idx) {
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
    return !_flyingBubbles.empty() || _loadedBubble || _waitingBubble || AddedShootBubble > 0;
}

void GameplayController::AnnounceVictory() {
    if (GlobalData::gameMode == GlobalData::ENDLESS_MODE) return;
    gameEnded = true;
    if (gameSceneController) gameSceneController->SetPauseInteractable(false);
    StartSequence(StartVictorySequence());
}

void GameplayController::AnnounceDefeated() {
    gameEnded = true;
    if (gameSceneController) gameSceneController->SetPauseInteractable(false);
    StartSequence(StartDefeatSequence());
}

// ---------------------------------------------------------------------------------------------
// Aiming and shooting

float GameplayController::AngleTo(Vector3 p) const {
    const Vector3 L = SlotPosition(LoadedPosition);
    return std::atan2(p.y - L.y, p.x - L.x) * engine::Mathf::Rad2Deg;
}

engine::SceneObject* GameplayController::ColliderAt(Vector3 p) const {
    // The launcher's two areas answer first: board bubbles with colliders (bumpers) lie inside
    // the aiming area and would otherwise hide it.
    if (swapBubbleArea && swapBubbleArea->enabled &&
        swapBubbleArea->gameObject()->activeInHierarchy() && swapBubbleArea->OverlapPoint(p.xy()))
        return swapBubbleArea->gameObject();
    if (touchableArea && touchableArea->enabled &&
        touchableArea->gameObject()->activeInHierarchy() && touchableArea->OverlapPoint(p.xy()))
        return touchableArea->gameObject();
    auto* c = engine::Physics2D::OverlapPoint(p.xy());
    return c ? c->gameObject() : nullptr;
}

void GameplayController::UpdateTouchInput() {
    if (ShopOpen()) return;
    auto* cam = engine::Camera::main();
    if (!cam) return;
    auto toWorld = [cam](engine::Vector2 screen) {
        Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
        w.z = 0;
        return w;
    };
    if (engine::Input::GetMouseButtonDown(0)) {
        const Vector3 p = toWorld(engine::Input::mousePosition().xy());
        TouchBegan(p);
        MouseLastPosition = p;
    } else if (engine::Input::GetMouseButton(0)) {
        const Vector3 p = toWorld(engine::Input::mousePosition().xy());
        if (p == MouseLastPosition) return;
        TouchMoved(p);
        MouseLastPosition = p;
    } else if (engine::Input::GetMouseButtonUp(0)) {
        TouchEnded(toWorld(engine::Input::mousePosition().xy()));
    } else {
        for (int i = 0; i < engine::Input::touchCount(); ++i) {
            const engine::Touch t = engine::Input::GetTouch(i);
            if (t.phase == engine::TouchPhase::Stationary) continue;
            const Vector3 p = toWorld(t.position);
            if (t.phase == engine::TouchPhase::Began)
                TouchBegan(p);
            else if (t.phase == engine::TouchPhase::Moved)
                TouchMoved(p);
            else if (t.phase == engine::TouchPhase::Ended)
                TouchEnded(p);
            else
                TouchCanceled(p);
            break;
        }
    }
}

void GameplayController::TouchBegan(Vector3 p) {
    if (isShooting) return;
    auto* tutorial = TutorialController::instance;
    if (tutorial && tutorial->isWaitingClick) {
        tutorial->isWaitingClick = false;
        return;
    }
    engine::SceneObject* hit = ColliderAt(p);
    const bool inAim = touchableArea && hit == touchableArea->gameObject();
    if (!inAim || bubbleSwapping) {
        if (swapBubbleArea && hit == swapBubbleArea->gameObject() && !bubbleSwapping &&
            _waitingBubble && _loadedBubble) {
            bubbleSwapping = true;
            StartSequence(SwappingBubble());
        }
        return;
    }
    if (tutorial &&
        (tutorial->isWaitingSwap || tutorial->FillLantern > 0 || tutorial->isWaitingCoin))
        return;
    ++SHOOT_COUNT;
    if (_shootArrow) _shootArrow->gameObject()->SetActive(true);
    _usingArrow = _displayingArrow = true;
    const float theta = AngleTo(p);
    stateIdx = GetStateIndex(theta);
    SetAnimation(BigCatState, stateIdx);
    if (_shootArrow) {
        _shootArrow->gameObject()->SetRotation(theta);
        _shootArrow->UpdateArrow(false);
    }
    if (_shootArrow1 && _shootArrow2) {
        _shootArrow1->gameObject()->SetRotation(GetArrow1Angle(theta));
        _shootArrow1->UpdateArrow(false);
        _shootArrow2->gameObject()->SetRotation(GetArrow2Angle(theta));
        _shootArrow2->UpdateArrow(false);
    }
    needUpdateArrowPosition = true;
    TouchMoved(p);
}

void GameplayController::TouchMoved(Vector3 p) {
    if (!_usingArrow) return;
    _displayingArrow = true;
    const float theta = AngleTo(p);
    stateIdx = GetStateIndex(theta);
    SetAnimation(BigCatState, stateIdx);
    if (_shootArrow) _shootArrow->gameObject()->SetRotation(theta);
    if (_shootArrow1 && _shootArrow2) {
        _shootArrow1->gameObject()->SetRotation(GetArrow1Angle(theta));
        _shootArrow2->gameObject()->SetRotation(GetArrow2Angle(theta));
    }
    engine::SceneObject* hit = ColliderAt(p);
    if (!touchableArea || hit != touchableArea->gameObject())
        _displayingArrow = false;
    else if (_loadedBubble && !_loadedBubble->isMoving)
        needUpdateArrowPosition = true;
}

void GameplayController::TouchEnded(Vector3 p) {
    _displayingArrow = false;
    if (!_loadedBubble || _loadedBubble->isMoving || !_usingArrow || isShooting) return;
    engine::SceneObject* hit = ColliderAt(p);
    if (!touchableArea || hit != touchableArea->gameObject() || bubbleSwapping || ShopOpen()) {
        if (_shootArrow) _shootArrow->gameObject()->SetRotation(90);
        UpdateArrow();
    } else {
        isThrowing = true;
        if (BigCatState == 1)
            SetAnimation(3, stateIdx);
        else if (BigCatState == 0)
            SetAnimation(2, stateIdx);
        StartSequence(WaitThrow(p));
    }
    _usingArrow = false;
}

void GameplayController::UpdateArrow() {
    const bool both = _shootArrow1 && _shootArrow2;
    if (_displayingArrow) {
        if (needUpdateArrowPosition) {
            needUpdateArrowPosition = false;
            if (_shootArrow) _shootArrow->UpdateArrow(_arrowUpgraded);
            if (both) {
                _shootArrow1->UpdateArrow(_arrowUpgraded);
                _shootArrow2->UpdateArrow(_arrowUpgraded);
            }
        }
        if (_shootArrow) _shootArrow->SetHighlightVisible(true);
        if (both) {
            _shootArrow1->SetHighlightVisible(true);
            _shootArrow2->SetHighlightVisible(true);
        }
    } else {
        if (_shootArrow) _shootArrow->SetHighlightVisible(false);
        if (both) {
            _shootArrow1->SetHighlightVisible(false);
            _shootArrow2->SetHighlightVisible(false);
        }
    }
}

engine::Sequence GameplayController::WaitThrow(Vector3 p) {
    co_await zeroPointTwo;
    PlayCue("Throw");
    ShootBubble(p);
    if (_shootArrow) _shootArrow->gameObject()->SetRotation(90);
    UpdateArrow();
    co_await zeroPointThree;
    isThrowing = false;
    SetAnimation(BigCatState, stateIdx);
    if (SHOOT_COUNT == 1) {
        co_await zeroPointSix;
        if (auto* tutorial = TutorialController::instance) {
            tutorial->ShowTutorial(GlobalData::GetCurrentLevel(), "laternFill");
            tutorial->ShowTutorial(GlobalData::GetCurrentLevel(), "afterFirstThrow");
        }
    }
}

void GameplayController::ShootBubble(Vector3 pos) {
    if (!_loadedBubble || _loadedBubble->isMoving || shootDelay > 0 ||
        (_bubbleBoard && _bubbleBoard->IsMoving()))
        return;
    if (touchableArea) touchableArea->enabled = false;
    minusAmount = 0;
    isShooting = true;
    if (bottles) bottles->EffectID = 0;
    if (isSuperAim && booster && _bubbleBoard) {
        StartSequence([](IBubbleBoard* board) -> engine::Sequence {
            co_await engine::NextFrame{};
            if (auto* list = board->GetBubbleList())
                for (Bubble* b : *list) {
                    if (!b || !b->IsBlured() || !b->ShowingPart) continue;
                    engine::SceneObject* part = b->ShowingPart;
                    if ((b->IsChain() || b->IsLock()) && part->childCount() > 0)
                        part = part->GetChild(part->childCount() - 1);
                    if (auto* r = part->GetComponent<engine::SpriteRenderer>())
                        r->color = engine::Color::FromBytes(255, 255, 255, 255);
                    b->IsBlured(false);
                }
        }(_bubbleBoard));
    }
    const float theta = AngleTo(pos);
    if (_shootArrow) _shootArrow->gameObject()->SetRotation(theta);
    const Vector3 v = GetVelocity(theta);
    _loadedBubble->velocity = {v.x, v.y};
    _loadedBubble->isMoving = true;
    auto* bubbleObject = _loadedBubble->gameObject();
    if (!bubbleObject->GetComponent<engine::CircleCollider2D>() &&
        !(ArrowController::punchPosition == Vector3{})) {
        auto* c = bubbleObject->AddComponent<engine::CircleCollider2D>();
        c->offset = {0, -0.01f};
        c->radius = 0.15f;
        c->isTrigger = true;
    }
    _flyingBubbles.push_back(_loadedBubble);
    if (_shootArrow1 && _shootArrow2) {
        const float angles[2] = {GetArrow1Angle(theta), GetArrow2Angle(theta)};
        ArrowController* arrows[2] = {_shootArrow1.Get(), _shootArrow2.Get()};
        for (int i = 0; i < 2; ++i) {
            arrows[i]->gameObject()->SetRotation(angles[i]);
            auto* copyObject = engine::Templates::Instantiate(BubblePrefab, BoardAttachPoint);
            auto* copy = copyObject ? copyObject->GetComponent<Bubble>() : nullptr;
            if (!copy) continue;
            copyObject->SetPosition(bubbleObject->position());
            copyObject->SetLocalScale(bubbleObject->localScale());
            copy->gameplayController = this;
            copy->SetBubbleColor(_loadedBubble->ID, 0, false, 0, -1);
            copy->effectID = _loadedBubble->effectID;
            copy->MotionDelegate([this](Vector3 p, Bubble* b) { return onBubbleMove(p, b); });
            const Vector3 cv = GetVelocity(angles[i]);
            copy->velocity = {cv.x, cv.y};
            copy->isMoving = true;
            _flyingBubbles.push_back(copy);
        }
    }
    _loadedBubble = nullptr;
    needUpdateHUD = needUpdateRemainBubble = true;
    shootDelay = SHOOT_DELAY_TIME;
    DestroyBranchArrow();
    SetState(Configurations::PLAYING);
    NeedUpdateFlyingBubbles = true;
    StartSequence(UpdateSmokeBubble());
    StartSequence(UpdateCannonBubble());
}

Vector3 GameplayController::GetVelocity(float angle) const {
    const float r = (90.f - angle) * engine::Mathf::PI / 180.f;
    return {std::sin(r) / _FlyingSpeedDiv, std::cos(r) / _FlyingSpeedDiv, 0};
}

float GameplayController::GetArrow1Angle(float angle) {
    return std::min(angle + 30.f, 160.f);
}

float GameplayController::GetArrow2Angle(float angle) {
    return std::max(angle - 30.f, 20.f);
}

int GameplayController::onBubbleMove(Vector3 position, Bubble* b) {
    const float R = Bubble::BUBBLE_RADIUS;
    if (position.x < LeftWall + R / 2) return 1;
    if (position.x > RightWall - R / 2) return 2;
    if (position.y > TopWall - R / 2) return 3;
    if (position.y < BotWall - R / 2 && b && b->isBounced) {
        isShooting = false;
        NeedExecutingBubbleList = true;
        b->isMoving = false;
        b->isForceKill = true;
        std::erase(_flyingBubbles, b);
        if (_flyingBubbles.empty())
            if (auto* puzzle = dynamic_cast<BubbleBoard*>(_bubbleBoard))
                puzzle->_lastFlyingBubble = b;
        AddBubbleToKillList(b);
        if (_bubbleBoard) _bubbleBoard->SetNeedUpdateBoard(true);
        return 4;
    }
    return 0;
}

void GameplayController::UpdateFlyingBubbles() {
    for (Bubble* b : _flyingBubbles)
        if (b) StartSequence(b->Move());
}

void GameplayController::CreateBranchArrow() {
    if (!_shootArrow) return;
    DestroyBranchArrow();  // a second pair over the first would leave the first unmanaged
    auto* main = _shootArrow->gameObject();
    const float rotations[2] = {30.f, 0.f};
    engine::ObjectRef<ArrowController>* slots[2] = {&_shootArrow1, &_shootArrow2};
    for (int i = 0; i < 2; ++i) {
        auto* copyObject = main->world().CreateObject(main->name() + "Branch", main->parent());
        copyObject->SetPosition(main->position());
        copyObject->SetLocalScale({1, 1, 1});
        copyObject->SetLocalRotation(rotations[i]);
        auto* parts = copyObject->world().CreateObject("Parts", copyObject);
        auto* ext = copyObject->world().CreateObject("Extender", copyObject);
        auto* arrow = copyObject->AddComponent<ArrowController>();
        arrow->gameplayController = this;
        arrow->partsContainer = parts;
        arrow->extender = ext;
        arrow->lengthNormal = _shootArrow->lengthNormal;
        arrow->LimitLevel = _shootArrow->LimitLevel;
        arrow->colorPack = _shootArrow->colorPack;
        arrow->CreateDots();
        *slots[i] = arrow;
    }
}

void GameplayController::DestroyBranchArrow() {
    for (auto* ref : {&_shootArrow1, &_shootArrow2}) {
        if (*ref) (*ref)->gameObject()->world().Destroy((*ref)->gameObject());
        *ref = engine::ObjectRef<ArrowController>();
    }
}

void GameplayController::PowerUp(int id) {
    if (id == 2) {
        _arrowUpgraded = true;
        return;
    }
    if (id != 0 && id != 1) return;
    Bubble* b = _loadedBubble ? _loadedBubble : _waitingBubble;
    if (b) b->SetBubbleColor(id == 1 ? 26 : 27, 0, false, 0, -1);
}

// ---------------------------------------------------------------------------------------------
// The queue

void GameplayController::InitPoolingBubble() {
    if (BUBBLE_SHOOT <= 0) return;
    lstQueueBubble.clear();
    lstQueueBubble.reserve(static_cast<size_t>(BUBBLE_SHOOT) + 10);
    for (int i = 0; i < BUBBLE_SHOOT; ++i) CreateQueueBubble();
}

Bubble* GameplayController::CreateQueueBubble() {
    auto* object = engine::Templates::Instantiate(BubblePrefab, BoardAttachPoint);
    if (!object) return nullptr;
    auto* b = object->GetComponent<Bubble>();
    if (!b) b = object->AddComponent<Bubble>();
    object->SetLocalScale({Bubble::BUBBLE_SCALE, Bubble::BUBBLE_SCALE, 1});
    object->SetPosition(SlotPosition(WaitingPosition));
    b->gameplayController = this;
    // A queued bubble has no kind yet; it stays out of the scene until it leaves the queue.
    object->SetActive(false);
    lstQueueBubble.push_back(b);
    return b;
}

float GameplayController::SlotScale() const {
    float boardScale = 1.f;
    if (_bubbleBoard) boardScale = _bubbleBoard->gameObject()->localScale().x;
    return boardScale * Bubble::BUBBLE_SCALE;
}

void GameplayController::PrepareSlotBubble(Bubble* b, engine::SceneObject* slot, int kind) {
    auto* object = b->gameObject();
    object->SetActive(true);
    object->SetParent(BoardAttachPoint, true);
    object->SetPosition(SlotPosition(slot));
    const float s = SlotScale();
    object->SetLocalScale({s, s, 1});
    b->MotionDelegate([this](Vector3 p, Bubble* bubble) { return onBubbleMove(p, bubble); });
    b->SetBubbleColor(kind, 0, false, 0, -1);
    b->UpdateEffectID(kind);
    object->SetTag("flyingbubble");
}

void GameplayController::CreateBubbleBullet(int) {
    if (!lstQueueBubble.empty()) {
        GameManager* gm = manager();
        const int n = static_cast<int>(lstQueueBubble.size());
        int k;
        if (n == BUBBLE_SHOOT && gm)
            k = gm->forcedFirstBubble;
        else if (n == BUBBLE_SHOOT - 1 && gm)
            k = gm->forcedSecondBubble;
        else if (_postWaitingBubble)
            k = _postWaitingBubble->ID;
        else
            k = _bubbleBoard ? _bubbleBoard->GetRandomColor() : 0;
        if (k == -1) {
            _waitingBubble = nullptr;
        } else {
            Bubble* b = lstQueueBubble.back();
            lstQueueBubble.pop_back();
            _waitingBubble = b;
            PrepareSlotBubble(b, WaitingPosition, k);
            b->isMoving = true;
            b->moveTo(SlotPosition(WaitingPosition), 0.2f, {});
        }
        if (!lstQueueBubble.empty()) UpdateBarrel();
    }
    needUpdateRemainBubble = needUpdateHUD = true;
}

void GameplayController::UpdateBarrel() {
    if (booster && booster->IsBubbleQueue() && !lstQueueBubble.empty() && _bubbleBoard) {
        Bubble* b = lstQueueBubble.back();
        lstQueueBubble.pop_back();
        _postWaitingBubble = b;
        int k = _bubbleBoard->GetRandomColor();
        for (int tries = 0; k == -1 && tries < 100; ++tries) k = _bubbleBoard->GetRandomColor();
        PrepareSlotBubble(b, PosWaitingPosition, k == -1 ? 0 : k);
    }
    needUpdateRemainBubble = needUpdateHUD = true;
}

void GameplayController::LoadBubbleBullet() {
    if (!_waitingBubble) return;
    const Vector3 arc{0, 2.5f, 0};
    if (booster && booster->IsBubbleQueue() && !lstQueueBubble.empty()) {
        _loadedBubble = _waitingBubble;
        _loadedBubble->moveTo(SlotPosition(LoadedPosition), 0.2f, arc);
        if (_postWaitingBubble) {
            _waitingBubble = _postWaitingBubble;
            _waitingBubble->moveTo(SlotPosition(WaitingPosition), 0.2f, {});
            _postWaitingBubble = nullptr;
            UpdateBarrel();
        } else {
            _waitingBubble = nullptr;
        }
    } else {
        _loadedBubble = _waitingBubble;
        _loadedBubble->moveTo(SlotPosition(LoadedPosition), 0.3f, arc);
        _waitingBubble = nullptr;
        if (!lstQueueBubble.empty()) {
            CreateBubbleBullet(-1);
        } else if (_postWaitingBubble) {
            _waitingBubble = _postWaitingBubble;
            _postWaitingBubble = nullptr;
            _waitingBubble->moveTo(SlotPosition(WaitingPosition), 0.2f, {});
        }
    }
    if (_shootArrow) _shootArrow->UpdateDotColor(_loadedBubble->ID, _loadedBubble->effectID);
    needUpdateBullet = true;
}

bool GameplayController::ExistInBubbleBoard(int ID) const {
    if (!_bubbleBoard) return false;
    auto* list = _bubbleBoard->GetBubbleList();
    if (!list) return false;
    for (Bubble* b : *list)
        if (b && b->ID == ID && !b->markedToKill) return true;
    return false;
}

void GameplayController::UpdateBulletBubbles() {
    if (!_bubbleBoard) return;
    auto* list = _bubbleBoard->GetBubbleList();
    if (!list || list->empty()) return;
    for (Bubble* b : {_postWaitingBubble, _waitingBubble, _loadedBubble})
        if (b && !ExistInBubbleBoard(b->ID))
            b->SetBubbleColor(_bubbleBoard->GetRandomColor(), 0, false, 0, -1);
    if (_shootArrow && _loadedBubble)
        _shootArrow->UpdateDotColor(_loadedBubble->ID, _loadedBubble->effectID);
    needUpdateBullet = false;
}

void GameplayController::SwapShowingPartChild(engine::SceneObject* part) {
    if (!part || !_loadedBubble || !_loadedBubble->ShowingPart) return;
    part->SetActive(true);
    const Vector3 s = part->localScale();
    part->SetParent(_loadedBubble->ShowingPart, false);
    part->SetLocalPosition({0, 0, 0});
    part->SetLocalScale(s);
}

engine::Sequence GameplayController::SwappingBubble() {
    Bubble* W = _waitingBubble;
    Bubble* L = _loadedBubble;
    const bool superSwap = booster && booster->IsBubbleQueue() && !lstQueueBubble.empty();
    if (superSwap) {
        _waitingBubble = _postWaitingBubble;
        _postWaitingBubble = L;
        _loadedBubble = W;
    } else {
        _waitingBubble = L;
        _loadedBubble = W;
    }
    co_await zeroPointTwo;

    if (L->ShowingPart) {
        if (auto* r = L->ShowingPart->GetComponent<engine::SpriteRenderer>()) r->enabled = true;
        for (auto* child : L->ShowingPart->children()) child->SetActive(false);
    }
    const Vector3 up{0, 2.5f, 0}, down{0, -2.5f, 0};
    if (superSwap) {
        if (_waitingBubble) _waitingBubble->moveTo(SlotPosition(WaitingPosition), 0.2f, {});
        _loadedBubble->moveTo(SlotPosition(LoadedPosition), 0.2f, up);
        L->moveTo(SlotPosition(PosWaitingPosition), 0.2f, down);
    } else {
        L->moveTo(SlotPosition(WaitingPosition), 0.12f, down);
        W->moveTo(SlotPosition(LoadedPosition), 0.12f, up);
    }
    PlayCue("Swap");
    const Vector3 lScale = L->gameObject()->localScale();
    L->gameObject()->SetLocalScale(_loadedBubble->gameObject()->localScale());
    co_await zeroPointTwentyFive;

    Bubble* loaded = _loadedBubble;
    loaded->gameObject()->SetLocalScale(lScale);
    engine::SceneObject* own = L->ShowingPart;
    auto movePart = [&](engine::SceneObject*& from, engine::SceneObject*& to) {
        if (from && from != own) {
            SwapShowingPartChild(from);
            to = from;
            from = own;
        }
    };
    movePart(L->waterPart, loaded->waterPart);
    movePart(L->firePart, loaded->firePart);
    movePart(L->vinePart, loaded->vinePart);
    movePart(L->sunPart, loaded->sunPart);
    if (auto* rainbow = L->_rainbowPart(); rainbow && rainbow != own) {
        SwapShowingPartChild(rainbow);
        loaded->_rainbowPart(rainbow);
        L->_rainbowPart(own);
    }
    if (auto* dragon = L->_dragonPart(); dragon && dragon != own) {
        SwapShowingPartChild(dragon);
        loaded->_dragonPart(dragon);
        L->_dragonPart(own);
    }
    loaded->effectID = L->effectID;
    L->effectID = 0;
    if (_shootArrow) _shootArrow->UpdateDotColor(loaded->ID, loaded->effectID);
    if (loaded->effectID != 0 && loaded->ShowingPart)
        if (auto* r = loaded->ShowingPart->GetComponent<engine::SpriteRenderer>())
            r->enabled = false;
    if (isSuperAim && booster && loaded->ShowingPart)
        booster->UpdateColor(loaded->ID, loaded->ShowingPart->name(), loaded->effectID);
    bubbleSwapping = false;
    if (TutorialController::instance) TutorialController::instance->isWaitingSwap = false;
}

void GameplayController::AddExtraShoot(int addNumber) {
    if (Instance) Instance->Add10ExtraShoot(addNumber);
}

void GameplayController::Add10ExtraShoot(int addNumber) {
    for (int i = 0; i < addNumber; ++i) CreateQueueBubble();
    needUpdateRemainBubble = true;
    UpdateHUD();
}

engine::Sequence GameplayController::tweenTo(engine::SceneObject* obj, Vector3 destination,
                                             float duration, Vector3 manipulate, float delayTime) {
    if (delayTime > 0) co_await engine::Wait(delayTime);
    engine::ObjectRef<engine::SceneObject> ref(obj);
    if (!ref) co_return;
    const Vector3 start = obj->position();
    float t = 0;
    while (ref && Vector3::Distance(obj->position(), destination) >= 0.05f && t < duration) {
        t += engine::Time::deltaTime();
        obj->SetPosition(MovingQueue::TweenPoint(start, destination, manipulate, t, duration));
        co_await engine::NextFrame{};
    }
    if (ref) obj->SetPosition(destination);
}

// ---------------------------------------------------------------------------------------------
// Resolution and scoring

void GameplayController::AddBubbleToKillList(Bubble* b) {
    if (!b || Contains(KillList, b) || Contains(DropList, b)) return;
    b->markedToKill = true;
    KillList.push_back(b);
}

void GameplayController::AddBubbleToDropList(Bubble* b) {
    if (!b || Contains(KillList, b) || Contains(DropList, b)) return;
    b->markedToKill = true;
    DropList.push_back(b);
}

Vector3 GameplayController::CalculateLowestPosition(const std::vector<Bubble*>& list) {
    Vector3 result;
    bool first = true;
    for (Bubble* b : list) {
        if (!b) continue;
        const Vector3 p = b->gameObject()->position();
        if (first || p.y < result.y) result = {p.x, p.y - 0.2f, p.z - 1};
        first = false;
    }
    return result;
}

engine::Sequence GameplayController::TrackEnding(engine::Sequence ending) {
    ++_runningEndings;
    co_await std::move(ending);
    --_runningEndings;
}

engine::Sequence GameplayController::ExecuteBubbleLists() {
    ++_runningEndings;  // the run itself counts until every pop and drop has started
    const Vector3 lowest = CalculateLowestPosition(KillList);
    const int killLength = static_cast<int>(KillList.size());
    const int dropLength = static_cast<int>(DropList.size());
    while (WAIT_TO_KILL) co_await engine::NextFrame{};
    for (size_t i = 0; i < KillList.size(); ++i) {
        Bubble* b = KillList[i];
        if (!b) continue;
        const bool last = i + 1 == KillList.size();
        StartSequence(TrackEnding(last ? b->Kill(lowest, killLength) : b->Kill({}, -1)));
    }
    KillList.clear();
    if (!DropList.empty()) {
        Vector3 anchor;
        for (Bubble* b : DropList)
            if (b) {
                const Vector3 p = b->gameObject()->position();
                anchor = {p.x, -1.52f, p.z};
                break;
            }
        if (DROP_DELAY_TIME > 0) co_await engine::Wait(DROP_DELAY_TIME);
        DROP_DELAY_TIME = 0;
        for (size_t i = DropList.size(); i-- > 0;) {
            Bubble* b = DropList[i];
            if (!b) continue;
            const bool last = i + 1 == DropList.size();
            StartSequence(TrackEnding(last ? b->Drop(anchor, dropLength) : b->Drop({}, -1)));
        }
    }
    DropList.clear();
    (void)dropLength;
    --_runningEndings;
}

void GameplayController::GiveBubblePoint(int point) {
    GameManager* gm = manager();
    if (!gm) return;
    gm->CurrentScore += point;
    needUpdateHUD = true;
    if (GlobalData::gameMode == GlobalData::PUZZLE_MODE)
        scale = Scoring::StarBarScale(gm->CurrentScore, gm->StarTargets, scale);
    else if (scale > 0)
        scale = std::min(1.f, scale + 0.055f);
    if (!isRunningStarBar) StartSequence(StarBarProcess());
}

engine::Sequence GameplayController::StarBarProcess() {
    isRunningStarBar = true;
    const float step = 0.006f;
    while (true) {
        const float fill = Starbar ? Starbar->fillAmount : scale;
        if (!(fill < scale)) break;
        if (GameManager* gm = manager())
            for (int i = 0; i < 3; ++i) {
                auto* star = StarDisplayGame[static_cast<size_t>(i)];
                if (gm->StarTargets[static_cast<size_t>(i)] <= gm->CurrentScore && star &&
                    !star->activeSelf()) {
                    ShowStarBar(i);
                    break;
                }
            }
        if (Starbar)
            Starbar->fillAmount = std::min(1.f, Starbar->fillAmount + step);
        else
            break;
        co_await engine::NextFrame{};
    }
    isRunningStarBar = false;
}

void GameplayController::ShowStarBar(int i) {
    auto* star = StarDisplayGame[static_cast<size_t>(i)];
    if (!star) return;
    star->SetActive(true);
    if (auto* anim = star->GetComponent<engine::Animator>()) anim->Play("StarLight");
    if (!Particle) return;
    StartSequence([](GameplayController* self, engine::SceneObject* at) -> engine::Sequence {
        co_await self->zeroPointTwentyFive;
        auto* burst = engine::Templates::Instantiate("StarBurst", nullptr);
        burst->SetPosition(at->position() + Vector3(0, 0, -0.5f));
        co_await self->zeroPointEight;
        burst->world().Destroy(burst);
    }(this, star));
}

void GameplayController::GiveComboReward(bool, int) {
    GameManager* gm = manager();
    if (gm && gm->ComboCount > 1) ShowComboPopup(gm->ComboCount);
    needUpdateHUD = true;
}

void GameplayController::ShowComboPopup(int combo) {
    if (!ComboDisplayer || !MoveControl || MoveControl->isMoving) return;
    ComboDisplayer->SetActive(true);
    ComboDisplayer->SetLocalPosition({0, 0, 0});
    if (FairyAnimator) FairyAnimator->Play("Appear");
    if (ComboNumText) ComboNumText->text = std::to_string(combo);
    const float x = engine::Random::Range(0, 2) == 0 ? 6.f : -6.f;
    MoveControl->moveTo({x, engine::Random::Range(-4.f, 1.f), 0}, 1.f, {}, nullptr, 2.f);
}

void GameplayController::SetComboCount(int inc) {
    if (GameManager* gm = manager()) gm->ComboCount = inc;
}

void GameplayController::AddRescuedKidBubble() {
    if (GameManager* gm = manager()) ++gm->result;
    needUpdateHUD = true;
}

void GameplayController::IncreaseResource() {
    GameManager* gm = manager();
    if (!gm) return;
    ++gm->CurrentResource;
    needUpdateHUD = true;
    if (GlobalData::gameMode == GlobalData::PUZZLE_MODE &&
        gm->CurrentResource >= gm->RequiredResource && _bubbleBoard)
        _bubbleBoard->DropEveryThing();
}

void GameplayController::PopLanternFill(int ID, Vector3 Pos) {
    if (bottles) bottles->PopLanternFill(ID, Pos);
}

void GameplayController::UpdateBottleStatus(int bubbleType, bool isForced) {
    if (bottles) bottles->UpdateBottleStatus(bubbleType, isForced);
}

void GameplayController::ShowLoseMenu() {
    StartSequence(ShowLoseMenuSequence());
}

void GameplayController::HideLauncherBubble(Bubble*& slot) {
    if (!slot) return;
    slot->isMoving = false;
    slot->gameObject()->SetActive(false);
    slot = nullptr;
}

engine::Sequence GameplayController::StartVictorySequence() {
    SetState(Configurations::STATE_WINNING);
    if (waitToFinishTime > 0) co_await engine::Wait(waitToFinishTime);
    while (!(manager() && manager()->isCompleted)) co_await engine::NextFrame{};

    for (Bubble* b : _flyingBubbles)
        if (b) b->gameObject()->SetActive(false);
    _flyingBubbles.clear();
    for (Bubble** slot : {&_loadedBubble, &_waitingBubble}) {
        if (!*slot) continue;
        Bubble* b = *slot;
        lstQueueBubble.push_back(b);
        HideLauncherBubble(*slot);
    }
    if (needUpdateHUD) {
        UpdateHUD();
        needUpdateHUD = false;
    }
    co_await oneSecond;

    PlayCue("MamaHappy");
    BigCatState = 5;
    SetAnimation(5, stateIdx);
    int boardCount = 0;
    if (auto* list = _bubbleBoard ? _bubbleBoard->GetBubbleList() : nullptr) {
        boardCount = static_cast<int>(list->size());
        for (size_t i = list->size(); i-- > 0;) {
            Bubble* b = (*list)[i];
            if (b && b->gameObject()->activeInHierarchy() && !b->markedToKill)
                StartSequence(TrackEnding(b->Drop({}, -1)));
        }
    }
    if (boardCount > 0) co_await engine::Wait(static_cast<float>(boardCount) * 0.04f);
    if (_bubbleBoard) _bubbleBoard->ClearBubbleList();

    while (!lstQueueBubble.empty()) {
        Bubble* b = lstQueueBubble.back();
        auto* object = b->gameObject();
        object->SetParent(BoardAttachPoint, true);
        object->SetPosition(SlotPosition(WaitingPosition));
        const float s = SlotScale();
        object->SetLocalScale({s + 0.09f, s + 0.09f, 1});
        object->SetActive(true);
        lstQueueBubble.pop_back();
        b->SetBubbleColor(engine::Random::Range(0, 4), 0, false, 0, -1);
        StartSequence(TrackEnding(b->ShootUp(Scoring::SHOOT_UP_POINTS)));
        needUpdateRemainBubble = true;
        UpdateHUD();
        co_await zeroPointOne;
    }
    co_await onePointThree;
    if (FinishGameAnimator) {
        FinishGameAnimator->gameObject()->SetActive(true);
        FinishGameAnimator->Play("Win");
    }
    co_await threeSecond;

    const int stars = StoreVictory();
    coinNum = engine::SettingsStore::Instance().GetInt(Keys::Name(Keys::COIN), 0);
    if (coinNumber) coinNumber->text = std::to_string(coinNum);
    if (txtWinScore && manager())
        txtWinScore->text = Scoring::FormatThousands(manager()->CurrentScore);
    co_await zeroPointFive;
    StartSequence(ShowWinMenuSequence(stars, stars));
}

int GameplayController::StoreVictory() {
    GameManager* gm = manager();
    if (!gm) return 0;
    if (gm->CurrentHighScore < gm->CurrentScore) gm->CurrentHighScore = gm->CurrentScore;
    const int stars = Scoring::StarsFor(gm->CurrentScore, gm->StarTargets);
    const int level = GlobalData::GetCurrentLevel();
    Utilities::PlayerPrefs::SetInt(Keys::LevelHighScore(level), gm->CurrentHighScore);
    const int stored = Utilities::PlayerPrefs::GetInt(Keys::LevelStar(level), 0);
    Utilities::PlayerPrefs::SetInt(Keys::LevelStar(level), std::max(stored, stars));
    if (level + 1 <= Scoring::LAST_LEVEL) {
        Utilities::PlayerPrefs::SetBool(Keys::LevelUnlocked(level + 1), true);
        Utilities::PlayerPrefs::Flush();
        LevelSelectController::NewUnlockedLevel = level + 1;
        LevelSelectController::needUpdateMoveSquirrelIcon = true;
    }
    Utilities::PlayerPrefs::Flush();
    return stars;
}

engine::Sequence GameplayController::ShowWinMenuSequence(int star, int bonusCoin) {
    try {
        Vorta::MyAds::ShowInterstitialAds();
    } catch (...) {
        // An ad that fails never stops the win popup.
    }
    co_await zeroPointFive;
    PlayCue("Win");
    int shown = coinNum;
    coinNum += bonusCoin;
    engine::SettingsStore::Instance().SetInt(Keys::Name(Keys::COIN), coinNum);
    if (gameSceneController) gameSceneController->ShowWinMenu();
    for (int i = 0; i < star && i < 3; ++i) {
        if (auto* s = StarDisplay[static_cast<size_t>(i)]) {
            s->SetActive(true);
            if (auto* anim = s->GetComponent<engine::Animator>()) anim->Play("StarLight");
        }
        co_await zeroPointFour;
        PlayCue("TallyStar");
    }
    for (int i = 0; i < bonusCoin; ++i) {
        ++shown;
        if (coinNumber) coinNumber->text = std::to_string(shown);
        co_await engine::NextFrame{};
    }
    EndPopupShown = true;
}

engine::Sequence GameplayController::StartDefeatSequence() {
    SetState(Configurations::STATE_LOSING);
    if (waitToFinishTime > 0) co_await engine::Wait(waitToFinishTime);
    for (Bubble* b : _flyingBubbles)
        if (b) b->gameObject()->SetActive(false);
    _flyingBubbles.clear();
    HideLauncherBubble(_loadedBubble);
    HideLauncherBubble(_waitingBubble);
    PlayCue("MamaSad");
    BigCatState = 4;
    SetAnimation(4, stateIdx);
    if (!lstQueueBubble.empty()) {
        StartSequence(ShowLoseMenuSequence());
        co_return;
    }
    co_await twoSecond;
    if (booster) booster->ShowAddExtraBubblePopup();
    while (ShopOpen()) co_await engine::EndOfFrame{};
    if (!lstQueueBubble.empty()) {
        gameEnded = false;
        if (gameSceneController) gameSceneController->SetPauseInteractable(true);
        BigCatState = 1;
        SetState(Configurations::NOTHING);
        SetAnimation(1, stateIdx);
    } else {
        StartSequence(ShowLoseMenuSequence());
    }
}

engine::Sequence GameplayController::ShowLoseMenuSequence() {
    for (Kid* kid : KitList) {
        PlayCue("Cry");
        if (kid && kid->Children[1]) kid->Children[1]->Play("idle");
    }
    co_await onePointThree;
    if (GlobalData::gameMode == GlobalData::ENDLESS_MODE && _bubbleBoard) {
        _bubbleBoard->DropEveryThing();
        co_await twoSecond;
    }
    PlayCue("BadBoonLaugh");
    if (FinishGameAnimator) {
        FinishGameAnimator->gameObject()->SetActive(true);
        FinishGameAnimator->Play("Lose");
    }
    co_await engine::Wait(1.2f);
    PlayCue("Fail");
    UpdateHUD();
    co_await twoSecond;
    co_await zeroPointFive;
    coinNum = engine::SettingsStore::Instance().GetInt(Keys::Name(Keys::COIN), 0);
    if (gameSceneController) gameSceneController->ShowLoseMenu();
    EndPopupShown = true;
}

// ---------------------------------------------------------------------------------------------
// Turn-driven bubbles

void GameplayController::AddToLstSmokeBubble(Bubble* b) {
    if (b) lstSmokeBubble.push_back(b);
}

void GameplayController::RemoveToLstSmokeBubble(Bubble* b) {
    std::erase(lstSmokeBubble, b);
}

void GameplayController::AddToListCannon(CannonBubbleManager* c) {
    if (c) lstCannon.push_back(c);
}

void GameplayController::RemoveToListCannon(CannonBubbleManager* c) {
    std::erase(lstCannon, c);
}

engine::Sequence GameplayController::UpdateSmokeBubble() {
    co_await zeroPointFive;
    for (Bubble* b : lstSmokeBubble) {
        if (!b || b->markedToKill || !b->ShowingPart || b->ShowingPart->childCount() == 0) continue;
        engine::SceneObject* cover = b->ShowingPart->GetChild(0);
        if (b->ID == 76 || b->ID == 77) cover->SetLocalScale({0.7f, 0.7f, 0});
        if (b->ID == 72 || b->ID == 73 || b->ID == 76 || b->ID == 77)
            StartSequence(UpdateSmokeAnimation(cover));
    }
}

engine::Sequence GameplayController::UpdateSmokeAnimation(engine::SceneObject* smoke) {
    engine::ObjectRef<engine::SceneObject> ref(smoke);
    auto* anim = smoke->GetComponent<engine::Animator>();
    if (smoke->activeSelf()) {
        if (anim) anim->Play("smoke_bubble_fade_out");
        co_await engine::Wait(0.9f);
        if (ref) smoke->SetActive(false);
    } else {
        smoke->SetActive(true);
        if (anim) anim->Play("smoke_bubble2");
        co_await engine::Wait(1.3333f);
        if (ref && anim) anim->Play("smoke_bubble");
    }
}

engine::Sequence GameplayController::UpdateCannonBubble() {
    co_await oneSecond;
    for (CannonBubbleManager* c : lstCannon)
        if (c) c->Randomchance();
}

engine::Sequence GameplayController::UpdateQuestionMarkBubbles(engine::Wait wait) {
    co_await wait;
    for (Bubble* b : lstQuestion)
        if (b && !b->markedToKill) StartSequence(UpdateQuestionBubble(b));
    const float total = static_cast<float>(lstQuestion.size()) * 0.48f;
    if (total > 0) co_await engine::Wait(total);
    UpdateBulletBubbles();
}

engine::Sequence GameplayController::UpdateQuestionBubble(Bubble* b) {
    if (b->AccessoryPart)
        if (auto* anim = b->AccessoryPart->GetComponent<engine::Animator>()) {
            anim->enabled = true;
            anim->Play("Fade");
        }
    co_await zeroPointFive;
    if (!b->markedToKill) b->ChangeRandomColor();
}

engine::Sequence GameplayController::FloatCounterText(const std::string& templ, Vector3 pos,
                                                      const std::string& text,
                                                      engine::Color color) {
    auto* label = engine::Templates::Instantiate(templ, nullptr);
    label->SetPosition({pos.x, pos.y, -3});
    if (auto* t = label->GetComponentInChildren<engine::Text>()) {
        t->text = text;
        t->color = color;
    }
    co_await zeroPointFour;
    const Vector3 target = txtRemain ? txtRemain->gameObject()->position() : pos;
    co_await tweenTo(label, target, 0.6f, {});
    if (txtRemain)
        if (auto* anim = txtRemain->gameObject()->GetComponent<engine::Animator>())
            anim->Play("CounterText");
    co_await zeroPointOne;
    label->world().Destroy(label);
    needUpdateRemainBubble = true;
    UpdateHUD();
}

engine::Sequence GameplayController::ReduceShootTrigger(Vector3 pos) {
    --ReduedShootBubble;
    if (auto* audio = AudioClipManager::instance) audio->BadBoonHit();
    const size_t n = lstQueueBubble.size();
    if (n >= 2) {
        lstQueueBubble.resize(n - 2);
    } else if (n == 1) {
        minusAmount -= 1;
        if (_waitingBubble && _loadedBubble)
            HideLauncherBubble(_waitingBubble);
        else if (_waitingBubble)
            HideLauncherBubble(_waitingBubble);
        else
            HideLauncherBubble(_loadedBubble);
        lstQueueBubble.clear();
    } else {
        minusAmount -= 2;
        HideLauncherBubble(_loadedBubble);
        HideLauncherBubble(_waitingBubble);
    }
    co_await FloatCounterText(subBubbleTextPrefab, pos, "-2",
                              engine::Color::FromBytes(255, 80, 80));
    if (ReduedShootBubble == 0 && !gameEnded && !HasAnyChance()) {
        waitToFinishTime += 1;
        AnnounceDefeated();
    }
}

engine::Sequence GameplayController::AddShootTrigger(Vector3 pos) {
    --AddedShootBubble;
    PlayCue("MamaHappy");
    minusAmount += 2;
    if (minusAmount > 0) {
        CreateQueueBubble();
        CreateQueueBubble();
    }
    co_await FloatCounterText(addBubbleTextPrefab, pos, "+2", engine::Color{0, 0, 1, 1});
    co_await zeroPointOne;
}
