// The gameplay controller's aiming and shooting: touch input, the arrows, the throw and the
// shot in flight.
#include "play/GameplayController.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioClipManager.h"
#include "board/BubbleBoard.h"
#include "board/IBubbleBoard.h"
#include "data/BubbleIDs.h"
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
#include "play/GameplayHelpers.h"
#include "play/Scoring.h"

using engine::Vector3;

using gameplay::SlotPosition;

// ---------------------------------------------------------------------------------------------
// Aiming and shooting

float GameplayController::AngleTo(Vector3 p) const {
    // The angle is counter-clockwise from the right: a point level with the slot gives 0 on its
    // right and 180 on its left, one straight above gives 90, and points below give negative
    // values down to -180.
    const Vector3 L = SlotPosition(LoadedPosition);
    return std::atan2(p.y - L.y, p.x - L.x) * engine::Mathf::Rad2Deg;
}

float GameplayController::AimAngleTo(Vector3 p) const {
    float theta = AngleTo(p);
    // A finger below the launcher on the left means the flattest aim to the left.
    if (theta < -90.f) theta += 360.f;
    // A touch low on the left at -170 has become 190 and clamps to 170, while one low on the right
    // at -45 clamps to 10. Without the shift by 360 the left one would aim hard right.
    return std::clamp(theta, MIN_AIM_ANGLE, MAX_AIM_ANGLE);
}

// Returns the object a touch belongs to. The swap area is asked before the aiming area, so where
// the two overlap the touch is a swap. A launcher area that is disabled or inactive is passed over
// here, and ShootBubble relies on that when it disables the aiming area.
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

// Turns the pointer into at most one touch operation a call. The mouse branches come first; the
// touch list is read only when button 0 is neither pressed, held nor released in this tick.
void GameplayController::UpdateTouchInput() {
    if (ShopOpen()) return;
    auto* cam = engine::Camera::main();
    if (!cam) return;
    auto toWorld = [cam](engine::Vector2 screen) {
        Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
        // The touch is put on the plane z = 0, so that the comparison with MouseLastPosition
        // depends on x and y alone.
        w.z = 0;
        return w;
    };
    if (engine::Input::GetMouseButtonDown(0)) {
        const Vector3 p = toWorld(engine::Input::mousePosition().xy());
        TouchBegan(p);
        MouseLastPosition = p;
    } else if (engine::Input::GetMouseButton(0)) {
        const Vector3 p = toWorld(engine::Input::mousePosition().xy());
        // A held but motionless pointer causes no work. TouchBegan's caller stores the press
        // position too, so the first held tick counts as a move only if the pointer has really
        // shifted.
        if (p == MouseLastPosition) return;
        TouchMoved(p);
        MouseLastPosition = p;
    } else if (engine::Input::GetMouseButtonUp(0)) {
        TouchEnded(toWorld(engine::Input::mousePosition().xy()));
    } else {
        // Only the first touch that is not stationary is handled, then the loop breaks. A resting
        // finger therefore doesn't hide a second one that moves.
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

Vector3 GameplayController::AimPointFor(float angle,
                                        const std::function<bool(Vector3)>& avoid) const {
    const Vector3 L = SlotPosition(LoadedPosition);
    const float rad = angle * engine::Mathf::Deg2Rad;
    const Vector3 dir{std::cos(rad), std::sin(rad), 0};
    // The distances start at 2.5 and spread to both sides of it, so the point stays mid-field if
    // it can. For 90 degrees the first candidate is 2.5 straight above the loaded slot.
    for (float d : {2.5f, 2.0f, 3.0f, 1.5f, 3.5f, 1.0f}) {
        const Vector3 q = L + dir * d;
        const bool inAim = touchableArea && touchableArea->OverlapPoint(q.xy());
        const bool inSwap = swapBubbleArea && swapBubbleArea->OverlapPoint(q.xy());
        if (inAim && !inSwap && !(avoid && avoid(q))) return q;
    }
    // No candidate fitted. This point still lies on the aim line, so its angle is right, but
    // TouchEnded turns the release into a cancel if the point isn't in the aiming area.
    return L + dir * 2.f;
}

void GameplayController::UpdateKeyInput() {
    using engine::Input;
    using engine::Key;
    // One handler a tick: a pointer in use this tick has it; a menu's keys are the menu's.
    if (ShopOpen() || Input::KeysOverUI() || Input::GetMouseButtonDown(0) ||
        Input::GetMouseButton(0) || Input::GetMouseButtonUp(0))
        return;
    const bool left = Input::GetKey(Key::Left), right = Input::GetKey(Key::Right);
    // Left is +1 because angles grow counter-clockwise, from 90 towards 170 on the left. Both keys
    // together cancel to 0, and Tick is called with that 0 as well, so it learns of every tick
    // without a turn.
    const float turn = _keyAim.Tick(left == right ? 0 : left ? 1 : -1);
    const bool shoot =
        Input::GetKeyDown(Key::Up) || Input::GetKeyDown(Key::Space) || Input::GetKeyDown(Key::PadA);
    const bool swap =
        Input::GetKeyDown(Key::Down) || Input::GetKeyDown(Key::Tab) || Input::GetKeyDown(Key::PadX);
    // A swap wins over turning and shooting in the same tick. It goes through TouchBegan, so the
    // refusals for a tap hold for the key too.
    if (swap && swapBubbleArea) {
        TouchBegan(swapBubbleArea->gameObject()->position());
        return;
    }
    // Shooting without turning first also starts an aim here, and the release at the end of this
    // method then follows in the same tick. TouchBegan may refuse, which is why _usingArrow is
    // tested again below.
    if ((left || right || shoot) && !_usingArrow) TouchBegan(AimPointFor(_keyAimAngle));
    if (!_usingArrow) return;
    if (turn != 0) {
        // The limits are those of AimAngleTo, so the kept angle can't drift past what a touch can
        // aim at: 169 plus a turn of 3 stays at 170, and the first turn back takes effect at once.
        _keyAimAngle = std::clamp(_keyAimAngle + turn, MIN_AIM_ANGLE, MAX_AIM_ANGLE);
        TouchMoved(AimPointFor(_keyAimAngle));
    }
    if (shoot) TouchEnded(AimPointFor(_keyAimAngle));
}

void GameplayController::TouchBegan(Vector3 p) {
    // A press a button holds (a lantern over the field) is the button's, never an aim.
    if (isShooting || engine::Input::PointerOverUI()) return;
    auto* tutorial = TutorialController::instance;
    // The press that a tutorial waits for is used up here and doesn't also start an aim or a swap.
    if (tutorial && tutorial->isWaitingClick) {
        tutorial->isWaitingClick = false;
        return;
    }
    engine::SceneObject* hit = ColliderAt(p);
    const bool inAim = touchableArea && hit == touchableArea->gameObject();
    if (!inAim || bubbleSwapping) {
        // No swap while a throw runs: the throw takes the loaded bubble 0.2 s after the release.
        if (swapBubbleArea && hit == swapBubbleArea->gameObject() && !bubbleSwapping &&
            !isThrowing && _waitingBubble && _loadedBubble) {
            // Set before the sequence starts, so that a second tap can't start another swap over
            // this one.
            bubbleSwapping = true;
            StartSequence(SwappingBubble());
        }
        return;
    }
    // These tutorial steps block aiming only. The swap branch above has already returned, so a
    // tutorial that waits for a swap can still get it.
    if (tutorial &&
        (tutorial->isWaitingSwap || tutorial->FillLantern > 0 || tutorial->isWaitingCoin))
        return;
    // Counts the aims begun, not the bubbles shot. WaitThrow compares it with 1 to show the
    // first-throw tutorials.
    ++SHOOT_COUNT;
    if (_shootArrow) _shootArrow->gameObject()->SetActive(true);
    _usingArrow = _displayingArrow = true;
    const float theta = AimAngleTo(p);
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
    // Runs the rest as a move, which decides whether the arrow is displayed. _usingArrow must be
    // set by now, or TouchMoved would return at once.
    TouchMoved(p);
}

void GameplayController::TouchMoved(Vector3 p) {
    if (!_usingArrow) return;
    _displayingArrow = true;
    const float theta = AimAngleTo(p);
    stateIdx = GetStateIndex(theta);
    SetAnimation(BigCatState, stateIdx);
    if (_shootArrow) _shootArrow->gameObject()->SetRotation(theta);
    if (_shootArrow1 && _shootArrow2) {
        _shootArrow1->gameObject()->SetRotation(GetArrow1Angle(theta));
        _shootArrow2->gameObject()->SetRotation(GetArrow2Angle(theta));
    }
    engine::SceneObject* hit = ColliderAt(p);
    // Leaving the aiming area hides the arrow but keeps _usingArrow, so the same drag can come
    // back and go on aiming.
    if (!touchableArea || hit != touchableArea->gameObject())
        _displayingArrow = false;
    else if (_loadedBubble && !_loadedBubble->isMoving)
        needUpdateArrowPosition = true;
}

void GameplayController::TouchEnded(Vector3 p) {
    _displayingArrow = false;
    if (!_loadedBubble || _loadedBubble->isMoving || !_usingArrow || isShooting) return;
    engine::SceneObject* hit = ColliderAt(p);
    // A release outside the aiming area, during a swap or with the shop open cancels the shot: the
    // arrow turns upright and its highlight goes.
    if (!touchableArea || hit != touchableArea->gameObject() || bubbleSwapping || ShopOpen()) {
        if (_shootArrow) _shootArrow->gameObject()->SetRotation(90);
        UpdateArrow();
    } else {
        // Blocks swaps until WaitThrow clears it, because the loaded bubble is taken only after
        // that sequence's first wait.
        isThrowing = true;
        // The throw animation is 3 for state 1 and 2 for state 0; other states keep their
        // animation. WaitThrow later restores BigCatState.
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
        // The flag is cleared only while the arrow is displayed, so a change requested while it is
        // hidden is kept and applied when it shows again.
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
    // ShootBubble tests its conditions again, since the launcher or the level may have changed
    // during the 0.2 s. If it refuses, the steps below still run and isThrowing is cleared 0.5 s
    // after the release.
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
    // A throw released as the level ends stays in the launcher: the victory throws it up.
    if (gameEnded || !_loadedBubble || _loadedBubble->isMoving || shootDelay > 0 ||
        (_bubbleBoard && _bubbleBoard->IsMoving()))
        return;
    // ColliderAt now skips the aiming area, so a touch can't start an aim or release a shot there
    // until it is enabled again.
    if (touchableArea) touchableArea->enabled = false;
    minusAmount = 0;
    isShooting = true;
    if (bottles) bottles->EffectID = 0;
    if (isSuperAim && booster && _bubbleBoard) {
        // The board is passed as an argument, not captured: the lambda object is gone when the
        // sequence resumes after the frame, while parameters live on in the sequence itself.
        StartSequence([](IBubbleBoard* board) -> engine::Sequence {
            co_await engine::NextFrame{};
            if (auto* list = board->GetBubbleList())
                for (Bubble* b : *list) {
                    if (!b || !b->IsBlured() || !b->ShowingPart) continue;
                    engine::SceneObject* part = b->ShowingPart;
                    // A chained or locked bubble is recoloured on the last child of its showing
                    // part; the others on the part itself.
                    if ((b->IsChain() || b->IsLock()) && part->childCount() > 0)
                        part = part->GetChild(part->childCount() - 1);
                    if (auto* r = part->GetComponent<engine::SpriteRenderer>())
                        r->color = engine::Color::FromBytes(255, 255, 255, 255);
                    b->IsBlured(false);
                }
        }(_bubbleBoard));
    }
    const float theta = AimAngleTo(pos);
    if (_shootArrow) _shootArrow->gameObject()->SetRotation(theta);
    const Vector3 v = GetVelocity(theta);
    _loadedBubble->velocity = {v.x, v.y};
    _loadedBubble->isMoving = true;
    auto* bubbleObject = _loadedBubble->gameObject();
    // A zero punchPosition means no deflection point, and then no collider is added. The check for
    // an existing collider prevents a second one.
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
            // Must come before DressPoweredCopy, which reads the powers from the copy's effectID.
            copy->effectID = _loadedBubble->effectID;
            DressPoweredCopy(copy);
            copy->MotionDelegate([this](Vector3 p, Bubble* b) { return onBubbleMove(p, b); });
            const Vector3 cv = GetVelocity(angles[i]);
            copy->velocity = {cv.x, cv.y};
            copy->isMoving = true;
            _flyingBubbles.push_back(copy);
        }
    }
    // The slot is emptied only after the copies have read the bubble's colour and powers. From
    // here on the shot is reached through _flyingBubbles.
    _loadedBubble = nullptr;
    needUpdateHUD = needUpdateRemainBubble = true;
    SetShootDelay(SHOOT_DELAY_TIME);
    DestroyBranchArrow();
    SetState(Configurations::PLAYING);
    NeedUpdateFlyingBubbles = true;
    StartSequence(UpdateSmokeBubble());
    StartSequence(UpdateCannonBubble());
}

// The speed is the same for each angle, 1 / _FlyingSpeedDiv, or 0.25 with the default 4. An angle
// of 90 gives (0, 0.25), and 150 gives about (-0.217, 0.125).
Vector3 GameplayController::GetVelocity(float angle) const {
    const float r = (90.f - angle) * engine::Mathf::PI / 180.f;
    return {std::sin(r) / _FlyingSpeedDiv, std::cos(r) / _FlyingSpeedDiv, 0};
}

// An aim of 90 gives 120 for this branch, and 150 is capped at 160. The cap can bring the branch
// close to the main arrow or across it: at 170 it is still 160.
float GameplayController::GetArrow1Angle(float angle) {
    return std::min(angle + 30.f, 160.f);
}

// The mirror of GetArrow1Angle: 90 gives 60, and 40 is held at 20.
float GameplayController::GetArrow2Angle(float angle) {
    return std::max(angle - 30.f, 20.f);
}

// The side walls are tested before the top, so a bubble in an upper corner reports the wall first.
int GameplayController::onBubbleMove(Vector3 position, Bubble* b) {
    const float R = Bubble::BUBBLE_RADIUS;
    if (position.x < LeftWall + R / 2) return 1;
    if (position.x > RightWall - R / 2) return 2;
    if (position.y > TopWall - R / 2) return 3;
    // A deflected shot falling back, or any shot that has left the field below the launcher,
    // pops where it is and ends the turn.
    const bool fellBack = position.y < BotWall - R / 2 && b && b->isBounced;
    const bool leftField = position.y < SlotPosition(LoadedPosition).y - R;
    if ((fellBack || leftField) && gameEnded) {
        // Once the level has ended a stray shot scores nothing: it leaves, as the end hides it.
        b->isMoving = false;
        std::erase(_flyingBubbles, b);
        b->gameObject()->SetActive(false);
        return 4;
    }
    if (fellBack || leftField) {
        isShooting = false;
        NeedExecutingBubbleList = true;
        b->isMoving = false;
        b->isForceKill = true;
        std::erase(_flyingBubbles, b);
        // Of a shot with three rays, only the last one left in flight becomes the board's last
        // flying bubble. The cast gives null for a board of another kind, which is then skipped.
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
        // The new arrow takes its settings from the main one, and they are all in place before
        // CreateDots is called.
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

// Empty references are skipped and each is reset, so calling this without branches, as an ordinary
// shot does, changes nothing.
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
    // Between shots the loaded slot can be empty, and the power then goes to the waiting bubble.
    // With both empty it has no effect.
    Bubble* b = _loadedBubble ? _loadedBubble : _waitingBubble;
    if (b)
        b->SetBubbleColor(id == 1 ? BubbleIDs::MORPH : BubbleIDs::RANDOM_COLOUR, 0, false, 0, -1);
}
