// The board's answer to a shot in flight: the per-frame contact test, bumper deflection, settling
// the shot into a free cell and the effects of what it touched.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardPlay.h"
#include "board/BubbleBoard.h"
#include "data/BubbleIDs.h"
#include "data/BubbleKinds.h"
#include "data/NumberText.h"
#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "features/Bubble.h"
#include "features/BubblePlay.h"
#include "features/FeatureCalls.h"

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// Box2D-side overlap around a point, not counting the shot's own colliders.
bool OverlapAt(Vector2 p, const Bubble* root) {
    for (engine::Collider2D* c : engine::Physics2D::OverlapCircleAll(p, 0.2f)) {
        const SceneObject* o = c->gameObject();
        bool own = false;
        // Colliders may sit on child objects of the shot, so the walk goes up through the parents
        // before a collider is counted as foreign.
        for (; o != nullptr; o = o->parent())
            if (o == root->gameObject()) own = true;
        if (!own) return true;
    }
    return false;
}

float DirectionDegrees(Vector2 v) {
    // atan2 returns negative angles for downward directions; adding 360 brings them into the range
    // from 0 up to 360. A vector (1, -1) gives -45, then 315.
    float a = std::atan2(v.y, v.x) * 57.29578f;
    while (a < 0) a += 360;
    return a;
}

}  // namespace

int BubbleBoard::RowOf(float localY) const {
    // Local y 0 is the ceiling row, and the nearest row wins: with mapSizeY 20, a point at -3.2
    // pitches rounds to -3 and gives row 17. The result is not clamped here.
    return mapData.mapSizeY + static_cast<int>(std::nearbyint(localY / RowPitch()));
}

int BubbleBoard::ColumnOf(float localX, int y) const {
    // Columns lie one BUBBLE_RADIUS apart, and shifted rows start half of that further right. In a
    // shifted row a point at 3.6 radii becomes 3.6 - 0.5 = 3.1, hence column 3. The row must be
    // known first.
    const float s = CheckLeftDisplacement(y) ? 0.f : Bubble::BUBBLE_RADIUS / 2;
    const int x = static_cast<int>(std::nearbyint((localX - s) / Bubble::BUBBLE_RADIUS));
    return std::clamp(x, 0, COLUMNS - 1);
}

void BubbleBoard::UpdateFlyingBubble() {
    if (_gameplayController == nullptr) return;
    const float R = Bubble::BUBBLE_RADIUS;
    // A copy, since landing a shot reports it to the controller that owns this list. The method
    // returns after the first landing, so at most one shot settles per call.
    const std::vector<Bubble*> flying = _gameplayController->FlyingBubbles();
    for (Bubble* b : flying) {
        if (b == nullptr) continue;
        const Vector3 pos = b->gameObject()->position();
        if (pos.y < lowestBubblePos - R) continue;
        // A shot that has passed the board's own origin without a contact has reached the ceiling
        // and settles with no touched bubble.
        if (pos.y > gameObject()->position().y) {
            AddFlyingBubble(b, static_cast<Bubble*>(nullptr));
            return;
        }
        // Contact is tested one velocity step ahead, so the shot settles from its present position
        // instead of first moving into the bubble.
        const Vector3 next = pos + Vector3(b->velocity);
        Bubble* met = MeetAnyBubble(next, true, b);
        // After a bumper contact the shot flies on, because MeetAnyBubble has already dealt with
        // its velocity.
        if (met != nullptr && !BubbleIDs::IsABounce(met->ID)) {
            isMeetAnyBubble = true;
            AddFlyingBubble(b, met);
            isMeetAnyBubble = false;
            return;
        }
    }
}

// Searches from the newest bubble back and returns the first one in reach, not the nearest. With a
// root it also has side effects: a bumper deflects the shot, and another bubble is remembered as
// touchedBubble. A null root makes it a plain query.
Bubble* BubbleBoard::MeetAnyBubble(Vector3 pos, bool /*transparentCheck*/, Bubble* root) {
    const float c = Bubble::BUBBLE_COLLIDE_RADIUS;
    if (pos.y < lowestBubblePos - (c + reduceY)) return nullptr;
    for (auto it = _bubbleList.rbegin(); it != _bubbleList.rend(); ++it) {
        Bubble* b = *it;
        if (b == nullptr) continue;
        const Vector3 p = b->gameObject()->position();
        // The reach is a square: both the horizontal and the vertical distance must be below c.
        if (std::fabs(p.y - pos.y) >= c || std::fabs(p.x - pos.x) >= c) continue;
        if (root == nullptr) return b;
        if (BubbleIDs::IsABounce(b->ID)) {
            // The deflection is worked out before isBounced is set, because CalculateVelocity uses
            // a different rule for the first bounce than for later ones.
            CalculateVelocity(root, b);
            root->isBounced = true;
            return b;
        }
        // The bubble touched last is not reported a second time in a row.
        if (root->touchedBubble == b) return nullptr;
        root->touchedBubble = b;
        return b;
    }
    return nullptr;
}

void BubbleBoard::CalculateVelocity(Bubble* root, Bubble* b) {
    const Vector2 v = root->velocity;
    const float A = DirectionDegrees(v);
    const Vector2 P = root->gameObject()->position().xy();
    const BubbleKinds::BubbleKind& bumper = BubbleKinds::Kind(b->ID);
    IBoardPlay* gc = _gameplayController;
    // Without a controller the speed falls back to a quarter unit per step, so 90 degrees gives
    // (0, 0.25).
    auto velocityFor = [&](float angle) {
        return gc ? gc->GetVelocity(angle).xy()
                  : Vector2(std::cos(angle * engine::Mathf::Deg2Rad),
                            std::sin(angle * engine::Mathf::Deg2Rad)) /
                        4.f;
    };
    const bool bumps = bumper.bumper != BubbleKinds::Bumper::None;
    const bool groupL = bumps && bumper.axis == BubbleKinds::Axis::RisingLeft;
    const bool groupR = bumps && bumper.axis == BubbleKinds::Axis::RisingRight;
    if (groupL || groupR) {
        // At an odd-row bumper in column 0 or 10, a shot that overlaps a foreign collider is not
        // deflected. It settles at once in the row below, at the column given here, without
        // searching for a free cell.
        if (bumper.bumper == BubbleKinds::Bumper::WallCorner &&
            (b->_positionX == 0 || b->_positionX == 10) && b->_positionY % 2 != 0 &&
            OverlapAt(P, root)) {
            AddFlyingBubble(root, b->_positionX == 0 ? 0 : 11, b->_positionY - 1);
            return;
        }
        float angle = 0;
        if (root->isBounced) {
            if (groupL && v.y < 0) {
                // Mirrors a falling shot about the 120 degree axis, with a full turn added to stay
                // positive: 2 * 120 - A + 360. Straight down, 270, becomes 330.
                angle = 600 - A;
            } else if (groupL) {
                const float d = std::fabs(A - 120), e = std::fabs(d - 90), k = 180 - 2 * e;
                angle = A <= 30 ? A + 360 - k : A + k;
                // An angle above 180 would send the shot downwards, so half a turn is taken off.
                // For A 20, d is 100, e is 10 and k is 160, giving 220 and then 40.
                if (angle > 180) angle -= 180;
            } else if (v.y < 0) {
                // For falling shots this equals 480 - A, the mirror about 60 degrees plus a full
                // turn: 270 becomes 450 - 240 = 210.
                angle = A + 180 - 2 * std::fabs(A - 150);
            } else {
                const float d = std::fabs(A - 60), e = std::fabs(d - 90), k = 180 - 2 * e;
                angle = A < 150 ? A + k : (360 - A) + k;
            }
        } else {
            float t = 0;
            if (v.y > 0) t = groupL ? std::fabs(A - 120) : std::fabs(A - 60);
            const float D = 2 * t;
            // For a rising shot on the 120 degree axis, A 90 gives D 60 and the angle 150. A 160
            // gives D 80, and since 240 exceeds 180 the difference, 80, is used.
            angle = A + D > 180 ? A - D : A + D;
        }
        root->velocity = velocityFor(angle);
        return;
    }
    if (bumper.bumper == BubbleKinds::Bumper::SideMirror && OverlapAt(P, root)) {
        root->velocity = {-v.x, v.y};
        return;
    }
    // Reached by bumpers without a tilted axis, and by a side mirror when no foreign collider
    // overlaps the shot: the vertical part is reversed.
    root->velocity = {v.x, -v.y};
}

// A landed shot stops flying and becomes a board bubble, keeping where it is in the world.
void BubbleBoard::TakeFromFlight(Bubble* root) {
    // Reset before the shot's power takes effect, so that cases adding to movingDelay start from
    // zero for this shot.
    movingDelay = 0;
    if (_gameplayController) _gameplayController->ShotLanded(root);
    root->isMoving = false;
    root->gameObject()->SetTag("bubble");
    root->gameObject()->SetParent(gameObject(), true);
}

void BubbleBoard::AddFlyingBubble(Bubble* root, Bubble* /*metBubble*/) {
    const float R = Bubble::BUBBLE_RADIUS;
    // Must come before cells are worked out: once the shot is a child of the board, its
    // localPosition is in the board coordinates that RowOf and ColumnOf take.
    TakeFromFlight(root);
    SceneObject* obj = root->gameObject();

    Vector2 step = root->velocity / 10.f;
    // A shot with no velocity backs up towards the bottom, where free cells always exist.
    if (step.SqrMagnitude() < 1e-12f) step = {0, R / 10};
    auto cellOf = [&](int& x, int& y) {
        const Vector3 local = obj->localPosition();
        y = std::min(RowOf(local.y), mapData.mapSizeY);
        x = ColumnOf(local.x, y);
    };
    int x = 0, y = 0;
    cellOf(x, y);
    int r = mapData.mapSizeY - y;
    // The shot backs up along its own path, a tenth of a frame's travel at a time. A path that
    // leads back into the ceiling row can never reach a free cell that way; after that many
    // steps the nearest free cell is taken instead.
    const Vector3 landing = obj->localPosition();
    int guard = 0;
    // A row past the end of the grid counts as free, and testing r first keeps the array index in
    // range.
    while (r < lengthY && _bubblesArray[static_cast<size_t>(r * COLUMNS + x)] != nullptr) {
        if (++guard > 4000) {
            NearestFreeCell(landing, x, y, r);
            break;
        }
        Vector3 p = obj->position() - Vector3(step);
        // The backward path is reflected at the walls too, with the centre held half a
        // BUBBLE_RADIUS away from them.
        if (p.x <= PlayField::LeftWall + R / 2) {
            p.x = PlayField::LeftWall + R / 2;
            step.x = -step.x;
        } else if (p.x >= PlayField::RightWall - R / 2) {
            p.x = PlayField::RightWall - R / 2;
            step.x = -step.x;
        }
        obj->SetPosition(p);
        // Rows above the ceiling do not exist: a shot backing up past it stays in the ceiling row.
        cellOf(x, y);
        r = mapData.mapSizeY - y;
    }
    // The chosen cell may lie in the row just below the grid. That row has to exist before
    // AppendFlyingBubble, which stores the shot in the array only if the row is within lengthY.
    EnsureRows(r);
    AppendFlyingBubble(root, x, y, r);
}

void BubbleBoard::NearestFreeCell(Vector3 local, int& x, int& y, int& r) const {
    float best = 1e30f;
    // Every cell of the grid, and the row just below it, which the grid grows into.
    for (int rr = 0; rr <= lengthY; ++rr) {
        for (int xx = 0; xx < COLUMNS; ++xx) {
            const int yy = mapData.mapSizeY - rr;
            // Odd rows, counted from the ceiling, hold one cell fewer, so their last column is no
            // candidate.
            if (rr % 2 == 1 && xx == COLUMNS - 1) continue;
            // The extra row has no array entries yet, so it is taken as free without a lookup. It
            // also ensures that a cell is found on a full grid.
            if (rr < lengthY && _bubblesArray[static_cast<size_t>(rr * COLUMNS + xx)] != nullptr)
                continue;
            const Vector3 c = CellPosition(xx, yy);
            const float d = (c.x - local.x) * (c.x - local.x) + (c.y - local.y) * (c.y - local.y);
            // The strict comparison keeps the first of equally near cells, which is the one nearer
            // the ceiling and then further left. Squared distance is enough for ranking.
            if (d < best) best = d, x = xx, y = yy, r = rr;
        }
    }
}

void BubbleBoard::AddFlyingBubble(Bubble* root, int x, int y) {
    TakeFromFlight(root);
    const int r = mapData.mapSizeY - y;
    EnsureRows(r);
    AppendFlyingBubble(root, x, y, r);
}

void BubbleBoard::AppendFlyingBubble(Bubble* root, int x, int y, int indY) {
    SceneObject* obj = root->gameObject();
    obj->SetLocalPosition(CellPosition(x, y));
    if (root->effectID == BubbleIDs::POWER_NONE || root->effectID == BubbleIDs::POWER_RAINBOW)
        obj->SetLocalScale({Bubble::BUBBLE_SCALE, Bubble::BUBBLE_SCALE, 1});
    root->_positionX = x;
    root->_positionY = y;
    // Links, bubble list and array entry are filled in before any power runs below, since the sun
    // blast walks linkedBubbles and the other blasts look bubbles up by cell.
    SetBubbleLinks(root);
    _bubbleList.push_back(root);
    if (indY >= 0 && indY < lengthY && x >= 0 && x < COLUMNS)
        _bubblesArray[static_cast<size_t>(indY * COLUMNS + x)] = root;

    if (root->effectID == BubbleIDs::POWER_NONE && root->anim != nullptr) {
        root->anim->enabled = true;
        if (!root->IsABounce()) root->anim->Play("Touched");
    }
    distance = 0;
    if (root->effectID > 0) {
        const float wy = obj->position().y;
        if (wy > PlayField::TopWall) {
            // Holds how far a power shot landed above the top wall: half a unit above gives 0.5.
            // Other shots leave it at 0.
            distance = wy - PlayField::TopWall;
            needUpdateMoving = true;
        }
        UpdateProccessListForSpecialBubble(root, _connectedList, false);
    }
    // This needs a full pass of its own, because the loop below must know about every neighbour
    // before it treats the first spike or death bubble.
    bool normalNeighbour = false;
    for (Bubble* n : root->linkedBubbles)
        if (n != nullptr && BubbleIDs::IsNormalID(n->ID)) normalNeighbour = true;

    bool drained = false;
    bool deathTouched = false;
    const std::vector<Bubble*> neighbours = root->linkedBubbles;
    for (Bubble* n : neighbours) {
        if (n == nullptr) continue;
        const BubbleKinds::BubbleKind& touched = BubbleKinds::Kind(n->ID);
        if (touched.touch == BubbleKinds::Touch::PopsLoneShot && !normalNeighbour) {
            FeatureCalls::SpikeHit();
            n->markedToKill = true;
            // The shot may already be listed through its own power, so it is added only when
            // absent.
            if (std::find(_nextProcessList.begin(), _nextProcessList.end(), root) ==
                _nextProcessList.end())
                _nextProcessList.push_back(root);
        } else if (touched.touch == BubbleKinds::Touch::PopsWhenTouched) {
            n->markedToKill = true;
            n->isInSpecialList = true;
            _nextProcessList.push_back(n);
            // Several such neighbours touched by one shot drain the lanterns once.
            if (touched.drainsLanterns && !drained) {
                drained = true;
                if (_gameplayController) _gameplayController->DrainLanterns();
            }
        } else if (touched.touch == BubbleKinds::Touch::SetsOffDeath && !normalNeighbour) {
            FeatureCalls::DeathActive();
            n->gameObject()->StartSequence(n->ActiveDeath());
            _lastFlyingBubble = nullptr;
            deathTouched = true;
            // Leaving the loop here means the remaining neighbours are neither set off nor nudged,
            // and the flag keeps _lastFlyingBubble null below.
            break;
        }
        // A touched neighbour's power goes off on contact, with no colour match needed.
        if (n != root && n->effectID > 0)
            UpdateProccessListForSpecialBubble(n, _connectedList, false);
        if (!n->IsABounce() && !n->IsSmoke())
            gameObject()->StartSequence(MoveTouchedBubble(root, n));
    }
    if (!deathTouched) {
        const bool othersInFlight =
            _gameplayController && !_gameplayController->FlyingBubbles().empty();
        // While other shots are still flying, no shot is recorded as the last one; TakeFromFlight
        // has already reported this one as landed.
        _lastFlyingBubble = othersInFlight ? nullptr : root;
    }
    needUpdateBoard = true;
    if (root->rigid != nullptr) root->rigid->SetKinematic(true);
    if (auto* circle = obj->GetComponent<engine::CircleCollider2D>()) circle->enabled = false;
}

// Pushes the touched bubble away from the shot in two steps 0.03 s apart, then puts it back 0.03 s
// after the second.
engine::Sequence BubbleBoard::MoveTouchedBubble(Bubble* root, Bubble* touched) {
    SceneObject* t = touched->gameObject();
    const Vector3 from = root->gameObject()->position();
    const Vector3 to = t->position();
    const float angle = DirectionDegrees((to - from).xy());
    // The fallback length of 1/24 matches the quarter-unit fallback speed divided by 6.
    Vector2 delta = _gameplayController ? _gameplayController->GetVelocity(angle).xy() / 6.f
                                        : Vector2(std::cos(angle * engine::Mathf::Deg2Rad),
                                                  std::sin(angle * engine::Mathf::Deg2Rad)) /
                                              24.f;
    // Taken before the first push and in local coordinates, so the bubble returns to its place on
    // the board even if the board has moved meanwhile.
    const Vector3 rest = t->localPosition();
    const engine::Wait nudge(0.03f);
    t->SetPosition(t->position() + Vector3(delta));
    co_await nudge;
    t->SetPosition(t->position() + Vector3(delta));
    co_await nudge;
    t->SetLocalPosition(rest);
}

// Puts a bubble into a given cell's records without running powers or touch effects. Its world
// position is kept, as it is not moved to the cell centre here.
void BubbleBoard::AddCannonBubble(Bubble* b, int x, int y) {
    SceneObject* obj = b->gameObject();
    obj->SetLocalScale({Bubble::BUBBLE_SCALE, Bubble::BUBBLE_SCALE, 1});
    obj->SetParent(gameObject(), true);
    b->_positionX = x;
    b->_positionY = y;
    const int r = mapData.mapSizeY - y;
    // Must precede the array write below, whose check does not compare r with lengthY.
    EnsureRows(r);
    SetBubbleLinks(b);
    _bubbleList.push_back(b);
    if (r >= 0 && x >= 0 && x < COLUMNS) _bubblesArray[static_cast<size_t>(r * COLUMNS + x)] = b;
}

void BubbleBoard::ResetBadBubbles(int typeID, int ID) {
    for (auto it = _bubbleList.rbegin(); it != _bubbleList.rend(); ++it) {
        Bubble* b = *it;
        if (b == nullptr) continue;
        // typeID 1 matches on the sub type; other values match on the ID itself.
        if ((typeID == 1 ? b->subID : b->ID) == ID) b->ResetBadBubble();
    }
}

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        // On the last part, end is npos and the oversized length is cut at the end of the text.
        // Empty parts are kept, so an empty text yields one empty part.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

}  // namespace

void BubbleBoard::ResetGiftBubble(Bubble* root) {
    if (root == nullptr) return;
    const BubbleKinds::BubbleKind& kind = BubbleKinds::Kind(root->ID);
    if (!kind.gift) return;
    const std::vector<std::string> sections = Split(mapData.gift, ':');
    const size_t k = static_cast<size_t>(kind.index);
    // A table with too few sections gives an empty section, which ends in the warning below
    // instead of an index out of range.
    const std::string section = k < sections.size() ? sections[k] : std::string();
    if (!GetRandomGiftBubble(root, section))
        engine::Log::Warning("Gift table section " + std::to_string(k + 1) + " \"" + section +
                             "\" has no enabled prize (expected entries A|B|F with F not 0); "
                             "the gift stays closed");
}

bool BubbleBoard::GetRandomGiftBubble(Bubble* root, const std::string& giftDB) {
    std::vector<std::pair<int, int>> prizes;
    for (const std::string& entry : Split(giftDB, ',')) {
        const std::vector<std::string> fields = Split(entry, '|');
        // Entries with fewer than three fields or with F equal to 0 are dropped, as are those
        // whose numbers do not parse. From "5|-1|1,7|2|0" only the pair (5, -1) remains.
        if (fields.size() < 3 || fields[2] == "0") continue;
        const std::optional<int32_t> A = NumberText::ParseInt32(fields[0]);
        const std::optional<int32_t> B = NumberText::ParseInt32(fields[1]);
        if (A && B) prizes.emplace_back(*A, *B);
    }
    if (prizes.empty()) return false;
    const auto [A, B] =
        prizes[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(prizes.size())))];
    // B -1: the prize is kind A itself (a power prize drawn at full scale); otherwise a colour
    // B wearing sub type A (badboon, plus, kid holder, lantern filler).
    const bool ownKind = B == -1;
    if (ownKind && BubbleKinds::Kind(A).power != BubbleIDs::POWER_NONE)
        root->gameObject()->SetLocalScale({1, 1, 1});
    // The pair (5, -1) sets ID 5 with sub type 0 and then updates the effect from 5; the pair (7,
    // 2) sets colour 2 with sub type 7 and leaves the effect update out.
    root->SetBubbleColor(ownKind ? A : B, 0, false, ownKind ? 0 : A, -1);
    if (ownKind) root->UpdateEffectID(A);
    return true;
}
