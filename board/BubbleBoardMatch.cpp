// The board's resolution of a landed shot: the group search, the process step with its kill pass
// and drop search, the chains of a lock, victory or defeat, the colour of the next queued shot
// and dropping everything at the end of a level.
#include <algorithm>
#include <deque>

#include "board/BoardPlay.h"
#include "board/BubbleBoard.h"
#include "data/BubbleIDs.h"
#include "data/BubbleKinds.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "features/Bubble.h"
#include "features/FeatureCalls.h"

namespace {

bool Contains(const std::vector<Bubble*>& list, const Bubble* b) {
    return std::find(list.begin(), list.end(), b) != list.end();
}

}  // namespace

// Two marks with different lives: isVisited belongs to the walk, isAddedToContainer to the result.
// Passing false would allow a new walk that does not add the same bubbles again.
void BubbleBoard::ClearVisited(bool isReset) {
    for (Bubble* b : _bubbleList) {
        if (b == nullptr) continue;
        b->isVisited = false;
        if (isReset) b->isAddedToContainer = false;
    }
}

// Walks the links breadth first from the start, which is itself part of the result. The marks stay
// on the bubbles afterwards, so a caller that wants a fresh search must call ClearVisited first.
// DropSearch leaves them on purpose, to join several searches into one.
void BubbleBoard::GetConnectedBubble(Bubble* bubble, std::vector<Bubble*>& container,
                                     bool isCheckSecuredBubble, int /*times*/, int condition,
                                     int /*counter*/) {
    if (bubble == nullptr) return;
    std::deque<Bubble*> queue{bubble};
    while (!queue.empty()) {
        Bubble* q = queue.front();
        queue.pop_front();
        q->isVisited = true;
        if (!q->isAddedToContainer) {
            // Delays are set only when looking for a group to pop. The drop search passes true and
            // leaves them as they are. The delay is columns plus rows from the root, so 2 across
            // and 1 down gives 3.
            if (!isCheckSecuredBubble) {
                Bubble* o = bubble->rootDelay != nullptr ? bubble->rootDelay : bubble;
                q->dieDelayCount = std::abs(o->_positionX - q->_positionX) +
                                   std::abs(o->_positionY - q->_positionY);
                q->rootDelay = o;
            }
            container.push_back(q);
            q->isAddedToContainer = true;
        }
        const bool qIsLock = BubbleIDs::IsLock(q->ID);
        for (Bubble* n : q->linkedBubbles) {
            if (n == nullptr || n->isVisited) continue;
            bool follow = false;
            if (condition == 1) {
                follow = true;
            } else if (condition == 0) {
                const bool nIsLock = BubbleIDs::IsLock(n->ID);
                if (nIsLock) n->Lock = BubbleIDs::LockCodeOf(n->ID);
                // A group grows through bubbles of the same ID without an effect, but not onwards
                // from a lock in this way. A lock joins when its dataValue is the ID of the bubble
                // it was reached from: one with dataValue 3 joins a group of ID 3.
                follow = (n->ID == q->ID && n->effectID == BubbleIDs::POWER_NONE && !qIsLock) ||
                         (nIsLock && n->dataValue == q->ID);
            }
            if (follow) {
                // Marked when queued, not when taken out, so two neighbours cannot queue the same
                // bubble twice.
                n->isVisited = true;
                queue.push_back(n);
            }
        }
    }
}

std::vector<Bubble*> BubbleBoard::GetNormalList() const {
    std::vector<Bubble*> list;
    for (Bubble* b : _bubbleList)
        if (b != nullptr && BubbleIDs::IsNormalID(b->ID)) list.push_back(b);
    return list;
}

int BubbleBoard::GetRandomColor() {
    const std::vector<Bubble*> L = GetNormalList();
    int colour = -1;
    if (!L.empty()) {
        const int last = static_cast<int>(L.size()) - 1;
        colour = L[static_cast<size_t>(engine::Random::Range(0, last))]->ID;
        // Limits runs of one colour. A new colour sets count to 0 and two repeats raise it to 2;
        // from then on the same colour is drawn again, up to ten draws in all. If only one colour
        // is left, it still comes through.
        for (int draws = 1; draws < 10 && count > 1 && colour == oldId; ++draws)
            colour = L[static_cast<size_t>(engine::Random::Range(0, last))]->ID;
    }
    if (colour == oldId) {
        ++count;
    } else {
        oldId = colour;
        count = 0;
    }
    // No normal bubble on the board gives 0 to the caller, while oldId keeps the -1.
    return colour == -1 ? 0 : colour;
}

void BubbleBoard::ProcessNormalShot(Bubble* s) {
    _connectedList.clear();
    s->dieDelayCount = 0;
    s->rootDelay = s;
    ClearVisited(true);
    GetConnectedBubble(s, _connectedList, false, 0, 0, 0);
    // The group includes the shot, so two more are needed. A smaller group leaves the board as it
    // is.
    if (_connectedList.size() >= 3) {
        float kidDelay = 0;
        for (Bubble* m : _connectedList) {
            if (Contains(_nextProcessList, m)) continue;
            _nextProcessList.push_back(m);
            if (m->subID == BubbleIDs::SUB_KID) kidDelay += 0.6f;
        }
        // The delay grows with the whole queue, not just this group: four queued bubbles, one of
        // them a kid, give 0.6 + 0.08 = 0.68.
        const float delay = kidDelay + 0.02f * static_cast<float>(_nextProcessList.size());
        movingDelay += delay;
        if (_gameplayController) {
            _gameplayController->SetDropDelay(delay);
            // The search began at the shot, so entry 0 is the shot and its ID is the colour of the
            // group.
            _gameplayController->UpdateBottleStatus(_connectedList[0]->ID, false);
        }
    }
    _connectedList.clear();
    _lastFlyingBubble = nullptr;
}

void BubbleBoard::ProcessRainbowShot(Bubble* s) {
    const std::vector<Bubble*> neighbours = s->linkedBubbles;
    for (Bubble* n : neighbours) {
        // A neighbour already queued was taken along by the group of an earlier neighbour, so it
        // needs no search of its own.
        if (n == nullptr || Contains(_nextProcessList, n)) continue;
        if (!BubbleKinds::Kind(n->ID).rainbowTarget) continue;
        _connectedList.clear();
        n->dieDelayCount = 0;
        ClearVisited(true);
        GetConnectedBubble(n, _connectedList, false, 0, 0, 0);
        // Two are enough because the rainbow shot stands for the third. Each neighbour is judged
        // separately, so one shot can pop several colours.
        if (_connectedList.size() >= 2)
            for (Bubble* m : _connectedList)
                if (!Contains(_nextProcessList, m)) _nextProcessList.push_back(m);
    }
    _connectedList.clear();
    s->dieDelayCount = 0;
    s->rootDelay = s;
    // The rainbow shot itself goes in any case, even when no neighbour had a partner.
    if (!Contains(_nextProcessList, s)) _nextProcessList.push_back(s);
    _lastFlyingBubble = nullptr;
    needUpdateBoard = true;
}

// The order is fixed: matching fills the queue, KillPass empties it and sets needUpdateDrop if
// anything went, and only then can DropSearch see what lost its hold. A shot with any other effect
// is not matched here, but what is already queued is still removed.
void BubbleBoard::UpdateProcessList() {
    Bubble* s = _lastFlyingBubble;
    if (s == nullptr) return;
    if (BubbleIDs::IsNormalID(s->ID) && s->effectID == BubbleIDs::POWER_NONE)
        ProcessNormalShot(s);
    else if (s->effectID == BubbleIDs::POWER_RAINBOW)
        ProcessRainbowShot(s);
    KillPass();
    if (needUpdateDrop) DropSearch();
    needUpdateMoving = true;
    if (_gameplayController) _gameplayController->SetShotResolvedFlags();
}

// Tells the caller whether the bubble belonged to one of these lists. Only the first case that
// fits is used. KillPass gives no shot bonuses to such a bubble, while DropSearch ignores the
// answer.
bool BubbleBoard::LeaveTurnLists(Bubble* b) {
    IBoardPlay* gc = _gameplayController;
    if (b->dataValue == BubbleIDs::MORPH) {
        if (gc) gc->RemoveToLstQuestion(b);
        return true;
    }
    if (BubbleIDs::IsSmoke(b->ID)) {
        if (gc) gc->RemoveToLstSmokeBubble(b);
        return true;
    }
    if (BubbleIDs::IsCannon(b->ID)) {
        if (gc) gc->RemoveToListCannon(FeatureCalls::CannonOf(b));
        return true;
    }
    return false;
}

void BubbleBoard::KillPass() {
    IBoardPlay* gc = _gameplayController;
    bool fillerSeen = false;
    const std::vector<Bubble*> list = _nextProcessList;
    for (Bubble* b : list) {
        if (b == nullptr) continue;
        if (BubbleIDs::IsLock(b->ID)) {
            // GetLockedChainList takes its direction from this field, so it is set just before the
            // call.
            b->Lock = BubbleIDs::LockCodeOf(b->ID);
            GetLockedChainList(b);
        }
        b->markedToKill = true;
        std::erase(_bubbleList, b);
        ClearCell(b);
        const bool leftTurnList = LeaveTurnLists(b);
        // A kid is rescued by every pop, also on a question-mark bubble, as it is when dropped.
        if (b->subID == BubbleIDs::SUB_KID) {
            if (gc) gc->AddRescuedKidBubble();
        } else if (!leftTurnList) {
            if (b->subID == BubbleIDs::SUB_BADBOON) {
                if (gc) gc->CountReduceShootBubble();
            } else if (b->subID == BubbleIDs::SUB_PLUS) {
                if (gc) gc->CountAddedShootBubble();
            } else if (b->subID == BubbleIDs::SUB_LANTERN_FILLER) {
                // The extra second is added once per pass, however many fillers are popped.
                if (!fillerSeen) movingDelay += 1.0f;
                fillerSeen = true;
            } else if (BubbleKinds::Kind(b->ID).holdsUp) {
                // A cloud is a starting point in DropSearch, so a popped one must leave this list
                // or it would still hold up its neighbours.
                std::erase(_CloudBubbles, b);
            }
        }
        b->DisconnectBubble(true);
        if (gc) gc->AddBubbleToKillList(b);
    }
    if (gc) gc->CountScoredShot();
    // Tested before the list is cleared, as the next line would make it look empty.
    if (!_nextProcessList.empty()) needUpdateDrop = true;
    _nextProcessList.clear();
}

// Marks everything that hangs from the top bubbles or from a cloud, then drops whatever stayed
// unmarked. The result is read from isVisited, not from held, so the marks are cleared once at the
// start and never between the searches.
void BubbleBoard::DropSearch() {
    needUpdateDrop = false;
    IBoardPlay* gc = _gameplayController;
    ClearVisited(true);
    std::vector<Bubble*> held;
    for (int x = 0; x < COLUMNS && lengthY > 0; ++x) {
        Bubble* top = _bubblesArray[static_cast<size_t>(x)];
        if (top == nullptr) continue;
        held.push_back(top);
        GetConnectedBubble(top, held, true, 0, 1, 0);
    }
    std::vector<Bubble*> lonelyClouds;
    const std::vector<Bubble*> clouds = _CloudBubbles;
    for (Bubble* c : clouds) {
        if (c == nullptr) continue;
        held.push_back(c);
        std::vector<Bubble*> group;
        GetConnectedBubble(c, group, true, 0, 1, 0);
        // Clouds with nothing else attached are popped instead of staying. A cloud already reached
        // from the top yields an empty group: all_of is true for it, but there is nothing to
        // insert, so it stays.
        const bool onlyClouds = std::all_of(group.begin(), group.end(), [](const Bubble* g) {
            return BubbleKinds::Kind(g->ID).holdsUp;
        });
        if (onlyClouds) lonelyClouds.insert(lonelyClouds.end(), group.begin(), group.end());
    }
    std::vector<std::pair<Bubble*, size_t>> dropped;
    // Gathered from the back, so erasing by index below is sound: removing index 7 does not move
    // the entries at 4 and 1.
    for (size_t i = _bubbleList.size(); i-- > 0;) {
        Bubble* b = _bubbleList[i];
        if (b != nullptr && !b->isVisited) dropped.emplace_back(b, i);
    }
    if (!dropped.empty()) {
        drop_time = 0.04f * static_cast<float>(dropped.size());
        if (gc) gc->GiveComboReward(true, static_cast<int>(dropped.size()));
        for (auto [b, index] : dropped) {
            b->markedToKill = true;
            _bubbleList.erase(_bubbleList.begin() + static_cast<std::ptrdiff_t>(index));
            ClearCell(b);
            LeaveTurnLists(b);
            b->DisconnectBubble(false);
            if (b->subID == BubbleIDs::SUB_KID && gc) gc->AddRescuedKidBubble();
            if (gc) gc->AddBubbleToDropList(b);
        }
        if (gc) gc->CountDroppedShot();
    }
    for (Bubble* c : lonelyClouds) {
        // The added delay makes these clouds go later than their earlier count would have it.
        c->dieDelayCount += 10;
        if (gc) gc->AddBubbleToKillList(c);
        std::erase(_bubbleList, c);
        ClearCell(c);
        std::erase(_CloudBubbles, c);
    }
}

// Sends two walks out from the lock in opposite directions along its axis and adds what they pass
// to ChainList, without the lock itself. A walk ends at the edge, at an empty cell or at a kind
// that does not chain from that side. An unknown axis adds nothing.
void BubbleBoard::GetLockedChainList(Bubble* lock) {
    struct Walk {
        int x, y;
        bool up;       // rising one row per step
        bool rowWalk;  // along the row
        int dx;        // direction along the row
        bool open = true;
    };
    using BubbleKinds::Axis;
    const int x0 = lock->_positionX, y0 = lock->_positionY;
    const Axis axis = static_cast<Axis>(lock->Lock);
    Walk w1{x0, y0, true, false, 0}, w2{x0, y0, false, false, 0};
    switch (axis) {
        case Axis::Row:
            w1 = {x0, y0, false, true, -1};
            w2 = {x0, y0, false, true, +1};
            break;
        case Axis::RisingRight:
            w1 = {x0, y0, true, false, +1};   // upper right
            w2 = {x0, y0, false, false, -1};  // lower left
            break;
        case Axis::RisingLeft:
            w1 = {x0, y0, true, false, -1};   // upper left
            w2 = {x0, y0, false, false, +1};  // lower right
            break;
        default:
            return;
    }
    auto step = [&](Walk& w) {
        if (!w.open) return;
        if (w.rowWalk) {
            w.x += w.dx;
            if (w.x < 0 || w.x >= COLUMNS) {
                w.open = false;
                return;
            }
        } else {
            // The shift must be taken from the row being left, before y changes. From column 4, s
            // = 0 leads right to 4 and left to 3, while s = 1 leads to 5 and 4.
            const int s = CheckLeftDisplacement(w.y) ? 0 : 1;
            w.x = w.dx > 0 ? w.x + s : w.x - 1 + s;
            w.y += w.up ? 1 : -1;
            if (w.x < 0 || w.x >= COLUMNS || w.y > mapData.mapSizeY || w.y < 1) {
                w.open = false;
                return;
            }
        }
        Bubble* n = BubbleAt(w.x, w.y);
        const auto side = w.dx < 0 ? BubbleKinds::ChainSide::Left : BubbleKinds::ChainSide::Right;
        if (n == nullptr || !BubbleKinds::ChainsTo(n->ID, axis, side)) {
            w.open = false;
            return;
        }
        lock->ChainList.push_back(n);
    };
    // The walks take turns, so the chain is ordered from near to far on both sides. Each step
    // either moves on towards an edge or closes its walk, so the loop ends.
    while (w1.open || w2.open) {
        step(w1);
        step(w2);
    }
}

void BubbleBoard::UpdateWinLose() {
    IBoardPlay* gc = _gameplayController;
    if (gc == nullptr) return;
    // Victory is tested first, so a last shot that rescues the last kid wins even with no chance
    // left.
    if (gc->AllKidsRescued())
        gc->AnnounceVictory();
    else if (!gc->HasAnyChance())
        gc->AnnounceDefeated();
}

void BubbleBoard::DropEveryThing() {
    std::vector<Bubble*> all;
    // Every bubble still on the board goes, also one that is marked but stays (a spike touched
    // by a lone shot); bubbles already in the kill or drop list are refused by the list.
    for (size_t i = _bubbleList.size(); i-- > 0;)
        if (_bubbleList[i] != nullptr) all.push_back(_bubbleList[i]);
    // The loop runs over the copy because each round erases from _bubbleList.
    for (Bubble* b : all) {
        std::erase(_bubbleList, b);
        ClearCell(b);
        b->DisconnectBubble(false);
        if (_gameplayController) _gameplayController->AddBubbleToDropList(b);
    }
}

engine::Sequence BubbleBoard::WaitBoardMoving(float waitBoardMoving, Bubble* root) {
    co_await engine::Wait(waitBoardMoving);
    // Runs only after the wait, so root must still exist by then, and _connectedList is used as it
    // stands at that moment, not as it was when the wait began.
    UpdateProccessListForSpecialBubble(root, _connectedList, false);
}
