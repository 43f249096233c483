// The gameplay controller's launcher queue: filling the slots, forced colours, swapping and
// extra bubbles.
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
#include "engine/TickTimer.h"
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
// The queue

void GameplayController::InitPoolingBubble() {
    // A count of zero or less leaves the queue exactly as it was. Otherwise the old entries are
    // dropped from the list and BUBBLE_SHOOT new ones made, with ten spare places reserved so that
    // a few later additions need no reallocation.
    if (BUBBLE_SHOOT <= 0) return;
    lstQueueBubble.clear();
    lstQueueBubble.reserve(static_cast<size_t>(BUBBLE_SHOOT) + 10);
    for (int i = 0; i < BUBBLE_SHOOT; ++i) CreateQueueBubble();
}

// Makes one kindless bubble and puts it at the back of the queue, which is also the end that
// bubbles are drawn from. If the prefab cannot be instantiated it returns null and the queue does
// not grow. A prefab without a Bubble component is given one here.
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

// Uses only the board's x scale and treats it as uniform. A board scaled to 0.5 gives half of
// BUBBLE_SCALE; with no board the factor is 1.
float GameplayController::SlotScale() const {
    float boardScale = 1.f;
    if (_bubbleBoard) boardScale = _bubbleBoard->gameObject()->localScale().x;
    return boardScale * Bubble::BUBBLE_SCALE;
}

// Turns a queued bubble into a launcher bubble: wakes it, places and scales it for the slot, and
// gives it its kind. It does not touch the queue or the slot pointers, so the caller must already
// have popped the bubble and stored it.
void GameplayController::PrepareSlotBubble(Bubble* b, engine::SceneObject* slot, int kind) {
    auto* object = b->gameObject();
    object->SetActive(true);
    object->SetParent(BoardAttachPoint, true);
    object->SetPosition(SlotPosition(slot));
    const float s = SlotScale();
    object->SetLocalScale({s, s, 1});
    // The callback holds the controller by plain pointer, so it must not be called once the
    // controller is gone.
    b->MotionDelegate([this](Vector3 p, Bubble* bubble) { return onBubbleMove(p, bubble); });
    b->SetBubbleColor(kind, 0, false, 0, -1);
    // Endless kinds carry no lantern powers, whatever their number means on a puzzle board.
    if (!Endless()) b->UpdateEffectID(kind);
    object->SetTag("flyingbubble");
}

// Fills the waiting slot from the back of the queue; the argument is ignored. The queue's length
// before the draw picks the rule: with BUBBLE_SHOOT at 20, length 20 takes the first forced colour
// and 19 the second. After that the kind is copied from the bubble behind the waiting one, if
// there is one, or else picked by the board.
void GameplayController::CreateBubbleBullet(int) {
    if (Endless()) TopUpEndlessQueue();
    if (!lstQueueBubble.empty()) {
        // An endless game forces no colours.
        GameManager* gm = Endless() ? nullptr : manager();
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
        // A kind of -1 means no bubble: the waiting slot is emptied and nothing is popped, so the
        // queue keeps its count.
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
        // With the bubble queue booster on, this draws a second bubble for the slot behind, so one
        // call can shorten the queue by two, say from 20 to 18.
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
        // The bubble has already left the queue and must get a kind, so a -1 from the board is
        // retried up to 100 times and then replaced by 0.
        for (int tries = 0; k == -1 && tries < 100; ++tries) k = _bubbleBoard->GetRandomColor();
        PrepareSlotBubble(b, PosWaitingPosition, k == -1 ? 0 : k);
    }
    needUpdateRemainBubble = needUpdateHUD = true;
}

// Moves the launcher one step forward: waiting becomes loaded and the freed slot is refilled. With
// an empty waiting slot nothing changes, and the loaded pointer stays as it is.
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
        // Cleared before the refill, because CreateBubbleBullet does not touch the slot when the
        // queue is empty.
        _waitingBubble = nullptr;
        if (!lstQueueBubble.empty()) {
            CreateBubbleBullet(-1);
        } else if (_postWaitingBubble) {
            // The queue has run out but one bubble still stands behind, so it moves up without a
            // replacement. From here each load leaves one slot fewer filled.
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
    // Bubbles marked to be killed do not count, so a colour whose last bubbles are already marked
    // is treated as gone.
    for (Bubble* b : *list)
        if (b && b->ID == ID && !b->markedToKill) return true;
    return false;
}

// Recolours launcher bubbles whose colour is no longer on the board. With no board or an empty
// list it returns early and needUpdateBullet stays set; only a full pass clears it.
void GameplayController::UpdateBulletBubbles() {
    if (!_bubbleBoard) return;
    auto* list = _bubbleBoard->GetBubbleList();
    if (!list || list->empty()) return;
    // A bubble carrying a booster or lantern power keeps its look: its colour no longer matters.
    for (Bubble* b : {_postWaitingBubble, _waitingBubble, _loadedBubble})
        if (b && b->effectID == BubbleIDs::POWER_NONE && !ExistInBubbleBoard(b->ID))
            b->SetBubbleColor(_bubbleBoard->GetRandomColor(), 0, false, 0, -1);
    if (_shootArrow && _loadedBubble)
        _shootArrow->UpdateDotColor(_loadedBubble->ID, _loadedBubble->effectID);
    needUpdateBullet = false;
}

void GameplayController::SwapShowingPartChild(engine::SceneObject* part) {
    if (!part || !_loadedBubble || !_loadedBubble->ShowingPart) return;
    part->SetActive(true);
    // The local scale is read before the change of parent and put back after it, so the part has
    // the same scale relative to its new body.
    const Vector3 s = part->localScale();
    part->SetParent(_loadedBubble->ShowingPart, false);
    part->SetLocalPosition({0, 0, 0});
    part->SetLocalScale(s);
}

// Swaps the launcher bubbles over several frames while the power stays with the loaded slot. Both
// the loaded and waiting bubbles must exist at the start. The slot pointers change at once, before
// the first wait; the movement, scales and attachments follow. Each way out clears bubbleSwapping.
engine::Sequence GameplayController::SwappingBubble() {
    Bubble* W = _waitingBubble;
    Bubble* L = _loadedBubble;
    const bool superSwap = booster && booster->IsBubbleQueue() && !lstQueueBubble.empty();
    // With the booster on and bubbles still queued, three slots rotate: waiting goes to loaded,
    // the one behind goes to waiting, and the old loaded bubble goes to the back. Otherwise two
    // bubbles trade places.
    if (superSwap) {
        _waitingBubble = _postWaitingBubble;
        _postWaitingBubble = L;
        _loadedBubble = W;
    } else {
        _waitingBubble = L;
        _loadedBubble = W;
    }
    co_await zeroPointTwo;

    // The old loaded bubble shows its plain body again and its attachments are hidden for the
    // flight; SwapShowingPartChild reactivates those that change owner.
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
    if (!_loadedBubble) {  // never expected: a throw takes the loaded bubble only when no swap runs
        bubbleSwapping = false;
        co_return;
    }
    const Vector3 lScale = L->gameObject()->localScale();
    L->gameObject()->SetLocalScale(_loadedBubble->gameObject()->localScale());
    co_await zeroPointTwentyFive;

    // Read again after the wait, since the loaded bubble may have been changed or cleared in the
    // meantime.
    Bubble* loaded = _loadedBubble;
    if (!loaded) {
        bubbleSwapping = false;
        co_return;
    }
    loaded->gameObject()->SetLocalScale(lScale);
    engine::SceneObject* own = L->ShowingPart;
    // A part pointer equal to the bubble's own body means there is no attachment. A real one is
    // moved to the new loaded bubble, and the old pointer is set back to the body so the two
    // bubbles never share a part.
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
    // The effect follows its attachments: an old loaded bubble with effect 9 passes on 9 and keeps
    // 0. Whatever effect the new loaded bubble had is overwritten.
    loaded->effectID = L->effectID;
    L->effectID = 0;
    if (_shootArrow) _shootArrow->UpdateDotColor(loaded->ID, loaded->effectID);
    if (loaded->effectID != BubbleIDs::POWER_NONE && loaded->ShowingPart)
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

// Adds as many bubbles as asked, whatever the name says; zero or less adds none but still
// refreshes the HUD.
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
    engine::TickTimer timer(duration);
    // Ends when the object is within 0.05 of the goal, the time is up or the object is gone. The
    // reference is tested again after every frame's wait, before the object is touched.
    while (ref && Vector3::Distance(obj->position(), destination) >= 0.05f && timer.running()) {
        timer.Step();
        obj->SetPosition(
            MovingQueue::TweenPoint(start, destination, manipulate, timer.elapsed(), duration));
        co_await engine::NextFrame{};
    }
    // The loop can stop just short of the goal, so a surviving object is set exactly on it.
    if (ref) obj->SetPosition(destination);
}
