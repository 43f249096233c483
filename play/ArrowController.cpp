/*
 * Draws the aim as two rows of ready-made dots and works out where the path turns. UpdateArrow
 * tests the main dots outward through CheckDirection, which asks the board for a bubble at each
 * point and leaves its verdict in `stopped`, `needExtend` and `bounceY`. Those place the extender,
 * whose own dots are then tested at their new positions. At a bumper the turning point and
 * direction go to the static punchPosition and anglee. CreateDots has to run first, or both rows
 * are empty.
 */
#include "play/ArrowController.h"

#include <cmath>

#include "board/IBubbleBoard.h"
#include "data/BubbleIDs.h"
#include "data/BubbleKinds.h"
#include "data/EndlessKinds.h"
#include "data/GlobalData.h"
#include "engine/World.h"
#include "features/Bubble.h"
#include "play/GameplayController.h"

using engine::Vector3;

namespace {

// The axis decides how the path turns: CheckDirection reports these with angle 90 and flat ones
// with the angle it was given, which UpdateArrow passes as 0.
bool IsTiltedBumper(int id) {
    return BubbleIDs::IsABounce(id) && BubbleKinds::Kind(id).axis != BubbleKinds::Axis::Row;
}
bool IsFlatBumper(int id) {
    return BubbleIDs::IsABounce(id) && BubbleKinds::Kind(id).axis == BubbleKinds::Axis::Row;
}

// The position is local to `parent`, so moving or turning the parent carries the whole row. Dots
// start hidden until UpdateArrow has tested them.
engine::SpriteRenderer* MakeDot(engine::World& world, engine::SceneObject* parent,
                                const std::string& sprite, Vector3 local) {
    auto* dot = world.CreateObject("Dot", parent);
    dot->SetLocalPosition(local);
    auto* r = dot->AddComponent<engine::SpriteRenderer>(sprite);
    r->sortingOrder = 30;
    r->enabled = false;
    return r;
}

}  // namespace

void ArrowController::Awake() {
    if (colorPack.empty())
        colorPack = {
            engine::Color::FromBytes(80, 170, 255),  engine::Color::FromBytes(255, 90, 90),
            engine::Color::FromBytes(255, 215, 70),  engine::Color::FromBytes(110, 220, 110),
            engine::Color::FromBytes(255, 255, 255), engine::Color::FromBytes(255, 140, 200),
            engine::Color::FromBytes(190, 120, 255)};
}

ArrowController* ArrowController::AddTo(const PlayTemplates::ArrowLook& look,
                                        engine::SceneObject* start) {
    auto* arrow = look.arrow->AddComponent<ArrowController>();
    arrow->partsContainer = look.parts;
    arrow->extender = look.extender;
    arrow->startPoint = start;
    return arrow;
}

// Null until StartGame has linked the controller and made a board; CheckDirection then tests the
// walls alone.
IBubbleBoard* ArrowController::board() const {
    return gameplayController ? gameplayController->_bubbleBoard : nullptr;
}

void ArrowController::CreateDots() {
    if (startPoint) gameObject()->SetPosition(startPoint->position());
    // Of 2 extension dots UpdateArrow shows one at most, since it hides odd indices. Of 20 it
    // shows up to three (0, 2, 4), or ten with powerUp.
    lengthExtend = GlobalData::GetCurrentLevel() < LimitLevel ? 2 : 20;
    auto& world = gameObject()->world();
    // Counting from 2 makes 46 dots out of a length of 48, the first 0.6 from the arrow and the
    // rest 0.2 apart.
    for (int i = 2; i < lengthNormal; ++i)
        ArrowParts.push_back(MakeDot(world, partsContainer, DotObject, {0.2f * i + 0.2f, 0, 0}));
    for (int j = 0; j < lengthExtend; ++j)
        extenderParts.push_back(MakeDot(world, extender, DotObject, {0.2f * j, 0, 0}));
    currentID = -1;
}

// Tests one point, bubbles before walls. A zero position in the result means "no bumper", so just
// the two bumper cases hand `pos` back; a wall or an ordinary bubble merely ends the row.
CheckPos ArrowController::CheckDirection(Vector3 pos, float angle) {
    CheckPos result(Vector3{}, true, -1);
    const float R = Bubble::BUBBLE_RADIUS;
    IBubbleBoard* b = board();
    Bubble* m = b ? b->MeetAnyBubble(pos, false, nullptr) : nullptr;
    if (!m) {
        // Above the top wall the side walls no longer count, so the dot stays shown and the row
        // goes on.
        if (pos.y > GameplayController::TopWall) return result;
        // The path turns where a bubble's centre would, half a bubble inside the wall. The height
        // is kept so that the extension can start there.
        if (pos.x < GameplayController::LeftWall + R / 2) {
            result.check = false;
            stopped = true;
            needExtend = -1;
            bounceY = pos.y;
        } else if (pos.x > GameplayController::RightWall - R / 2) {
            result.check = false;
            stopped = true;
            needExtend = 1;
            bounceY = pos.y;
        }
        return result;
    }
    if (IsTiltedBumper(m->ID)) {
        needExtend = 2;
        stopped = true;
        return CheckPos(pos, false, 90);
    }
    if (IsFlatBumper(m->ID)) {
        needExtend = 2;
        stopped = true;
        return CheckPos(pos, false, angle);
    }
    result.check = false;
    stopped = true;
    return result;
}

void ArrowController::UpdateArrow(bool powerUp) {
    // CheckDirection sets these fields but never clears them, so the last aim's verdict has to go
    // first.
    stopped = false;
    needExtend = 0;
    bounceY = 0;
    Vector3 P;
    float d = 0;
    const int n = static_cast<int>(ArrowParts.size());
    for (int i = 0; i < n; ++i) {
        auto* dot = ArrowParts[static_cast<size_t>(i)];
        if (stopped) {
            dot->enabled = false;
            continue;
        }
        const CheckPos c = CheckDirection(dot->gameObject()->position(), 0);
        dot->enabled = c.check;
        // A bumper hides the dot that met it and the one before. The turn is put two dots back,
        // 0.4 in the arrow's local units, so it lies short of the bumper.
        if (!(c.position == Vector3{})) {
            dot->enabled = false;
            if (i >= 1) ArrowParts[static_cast<size_t>(i - 1)]->enabled = false;
            // A bumper right at the launcher turns the shot where it starts.
            P = i >= 2 ? ArrowParts[static_cast<size_t>(i - 2)]->gameObject()->position()
                       : gameObject()->position();
            d = c.angle;
        }
        // Hidden only after the test, so that even dots still probe the path. The first dot that
        // can show is index 1, at 0.8.
        if (i % 2 == 0) dot->enabled = false;
    }

    const float R = Bubble::BUBBLE_RADIUS;
    const float arrowRot = gameObject()->rotation();
    // The extension is placed before its dots are tested, so that they test this aim's path.
    if (needExtend == -1 || needExtend == 1) {
        const float x = needExtend == -1 ? GameplayController::LeftWall + R / 2
                                         : GameplayController::RightWall - R / 2;
        extender->SetPosition({x, bounceY, extender->position().z});
        // A side wall mirrors the aim left to right: 60 degrees becomes 120.
        extender->SetRotation(180.f - arrowRot);
        extender->SetActive(true);
    } else if (needExtend == 2) {
        const float thetaP = gameplayController ? gameplayController->AngleTo(P) : 90.f;
        extender->SetPosition({P.x, P.y, extender->position().z});
        if (d != 0) {
            // Folds the aim to its acute side and mirrors the result back for aims past 90. At 60
            // the local turn is 240 - 120 = 120, so anglee is 180; at 120 it is -120, read as 240,
            // so anglee is 360. The shot leaves level, to the left and to the right.
            const float a = thetaP < 90 ? thetaP : 180 - thetaP;
            float z = 240 - 2 * a;
            if (thetaP > 90) z = -z;
            extender->SetLocalRotation(z);
        } else {
            // A flat bumper mirrors the aim top to bottom: 60 degrees becomes -60.
            extender->SetRotation(-arrowRot);
        }
        float local = std::fmod(extender->localRotation(), 360.f);
        if (local < 0) local += 360.f;
        punchPosition = P;
        anglee = thetaP + local;
        extender->SetActive(true);
    } else {
        extender->SetActive(false);
    }

    if (needExtend != 0) {
        bool blocked = false;
        const int m = static_cast<int>(extenderParts.size());
        for (int j = 0; j < m; ++j) {
            auto* dot = extenderParts[static_cast<size_t>(j)];
            bool show = true;
            // Dot 0 sits on the turning point itself, so it is shown without a test.
            if (j >= 1) {
                const Vector3 p = dot->gameObject()->position();
                Bubble* hit =
                    blocked || !board() ? nullptr : board()->MeetAnyBubble(p, false, nullptr);
                // The first bubble that is no bumper hides the rest of the row, and the board is
                // not asked again. A dot outside the walls hides only itself.
                if (blocked || (hit && !hit->IsABounce())) {
                    blocked = true;
                    show = false;
                } else {
                    show = p.x >= GameplayController::LeftWall + R / 2 &&
                           p.x <= GameplayController::RightWall - R / 2;
                }
            }
            if (j % 2 == 1 || (j > 4 && !powerUp)) show = false;
            dot->enabled = show;
        }
    }
    // The field is static, so a turning point from an earlier aim, of this arrow or another, would
    // otherwise outlive it.
    if (needExtend != 2) punchPosition = Vector3{};
}

int ArrowController::PaletteIndex(int id, int effectID) {
    if (GlobalData::gameMode == GlobalData::ENDLESS_MODE) return EndlessKinds::ArrowDotOf(id);
    // A lantern colour carrying powers shows the powers' white; purple and pink keep theirs.
    const BubbleKinds::BubbleKind& k = BubbleKinds::Kind(id);
    if (k.lantern >= 0 && effectID > 0) return BubbleKinds::WHITE_DOT;
    return k.arrowDot;
}

void ArrowController::UpdateDotColor(int id, int effectID) {
    if (effectID == BubbleIDs::POWER_NONE && id == currentID) return;
    const int k = PaletteIndex(id, effectID);
    currentID = k;
    if (colorPack.empty()) return;
    // The modulo keeps an index inside a palette shorter than the table expects: with 7 colours, 8
    // picks colour 1.
    const engine::Color c = colorPack[static_cast<size_t>(k) % colorPack.size()];
    for (auto* dot : ArrowParts) dot->color = c;
    for (auto* dot : extenderParts) dot->color = c;
}

// Showing does not bring the extender back, since whether there is one depends on the aim; the
// next UpdateArrow decides.
void ArrowController::SetHighlightVisible(bool visible) {
    if (partsContainer) partsContainer->SetActive(visible);
    if (extender && !visible) extender->SetActive(false);
}

// A dot's own flag keeps its last value while its container is hidden, so the container is checked
// first.
std::vector<Vector3> ArrowController::VisibleDots() const {
    std::vector<Vector3> out;
    if (partsContainer && partsContainer->activeInHierarchy())
        for (auto* dot : ArrowParts)
            if (dot->enabled) out.push_back(dot->gameObject()->position());
    if (extender && extender->activeInHierarchy())
        for (auto* dot : extenderParts)
            if (dot->enabled) out.push_back(dot->gameObject()->position());
    return out;
}
