/*
 * Runs the lantern panel from level start to the emptying of each lantern, with the row index
 * (lantern number minus 1) tying colour, power, refill, name and scene pieces together. AddTo
 * comes first, since it fills the pointers and slots that the other methods read. A tap enters at
 * UseBottle, which either opens a refill offer or starts UseBottleInside and records the power in
 * EffectID. Visual work runs as timed sequences that share Reset for sinking the water. Play
 * state, fill steps and the loaded bubble are reached through gamePlayController.
 */
#include "features/Bottle.h"

#include "art/LanternTemplates.h"
#include "audio/AudioClipManager.h"
#include "data/BubbleIDs.h"
#include "data/BubbleKinds.h"
#include "data/Configurations.h"
#include "data/GlobalData.h"
#include "economy/Store.h"
#include "engine/Animation.h"
#include "engine/Templates.h"
#include "engine/TickTimer.h"
#include "features/BoosterManager.h"
#include "features/TutorialController.h"

using engine::SceneObject;
using engine::Vector3;

namespace {

// The lantern numbers 1-4 in the panel's order, with their colours, powers and refill items.
struct LanternRow {
    int colour;
    int powerID;
    Configurations::BoosterItem refill;
};
// Indexed by lantern number minus 1. The pointer arrays in AddTo, the switch in ByNumber and the
// NAMES and SPRITES tables follow the same order, so a row moved here has to move in all of them.
constexpr std::array<LanternRow, 4> ROWS = {{
    {BubbleIDs::RED, BubbleIDs::FIRE, Configurations::LANDTERNFILL_RED},
    {BubbleIDs::BLUE, BubbleIDs::WATER, Configurations::LANDTERNFILL_BLUE},
    {BubbleIDs::GREEN, BubbleIDs::VINE, Configurations::LANDTERNFILL_GREEN},
    {BubbleIDs::YELLOW, BubbleIDs::SUN, Configurations::LANDTERNFILL_YELLOW},
}};

// Accepts null, as Hide does, so a timed sequence keeps its beats when a lantern lacks one of its
// pieces.
void Show(SceneObject* o, Vector3 at) {
    if (o == nullptr) return;
    o->SetPosition(at);
    o->SetActive(true);
}

void Hide(SceneObject* o) {
    if (o != nullptr) o->SetActive(false);
}

// Gives the zero vector when there is no water image, so callers can pass the result straight to
// Show.
Vector3 PositionOf(const engine::Image* water) {
    return water ? water->gameObject()->position() : Vector3{};
}

}  // namespace

Bottle* Bottle::AddTo(const LanternTemplates::PanelLook& look) {
    auto* b = look.panel->AddComponent<Bottle>();
    // Each array lists the addresses of the panel's fields as red, blue, green, yellow, so one
    // loop can fill them by index. look.lanterns must use that order and hold at most four
    // entries.
    SceneObject** bottles[] = {&b->bottleRed, &b->bottleBlue, &b->bottleGreen, &b->bottleYellow};
    engine::Animator** anims[] = {&b->redAnim, &b->blueAnim, &b->greenAnim, &b->yellowAnim};
    engine::Image** waters[] = {&b->redWater, &b->blueWater, &b->greenWater, &b->yellowWater};
    SceneObject** effects[] = {&b->redEffect, &b->blueEffect, &b->greenEffect, &b->yellowEffect};
    SceneObject** particles[] = {&b->ParticleRed, &b->ParticleBlue, &b->ParticleGreen,
                                 &b->ParticleYellow};
    SceneObject** drains[] = {&b->RedDrainExplosion, &b->BlueDrainExplosion,
                              &b->GreenDrainExplosion, &b->YellowDrainExplosion};
    for (size_t i = 0; i < look.lanterns.size(); ++i) {
        const LanternTemplates::LanternLook& l = look.lanterns[i];
        *bottles[i] = l.lantern;
        *anims[i] = l.anim;
        *waters[i] = l.water;
        *effects[i] = l.flash;
        *particles[i] = l.particle;
        *drains[i] = l.drain;
        // Captured by value in the tap handler, so each button keeps its own number after the loop
        // has moved on.
        const int number = static_cast<int>(i) + 1;
        if (auto* tap = l.lantern->GetComponent<engine::Button>())
            tap->onClick = [b, number] { b->UseBottle(number); };
    }
    b->lastEffect = look.lastEffect;
    b->_slots = look.slots;
    return b;
}

int Bottle::ColourOfNumber(int n) {
    return n >= 1 && n <= 4 ? ROWS[static_cast<size_t>(n - 1)].colour : -1;
}

// Gathers the pieces of one lantern into a value. Any number outside 1 to 4 returns early with
// number 0 and null pieces, which callers test for, and the table lookups below the switch rely on
// that early return.
Bottle::Lantern Bottle::ByNumber(int n) const {
    Lantern l;
    switch (n) {
        case 1:
            l = {bottleRed, redAnim, redWater, redEffect, ParticleRed, RedDrainExplosion};
            break;
        case 2:
            l = {bottleBlue, blueAnim, blueWater, blueEffect, ParticleBlue, BlueDrainExplosion};
            break;
        case 3:
            l = {bottleGreen, greenAnim,     greenWater,
                 greenEffect, ParticleGreen, GreenDrainExplosion};
            break;
        case 4:
            l = {bottleYellow, yellowAnim,     yellowWater,
                 yellowEffect, ParticleYellow, YellowDrainExplosion};
            break;
        default:
            return l;
    }
    l.number = n;
    l.powerID = ROWS[static_cast<size_t>(n - 1)].powerID;
    l.name = LanternTemplates::NAMES[static_cast<size_t>(n - 1)];
    return l;
}

// Finds the row by colour and hands its number to ByNumber. An unknown colour gives number 0, as a
// bad number does.
Bottle::Lantern Bottle::ByColour(int colour) const {
    for (size_t i = 0; i < ROWS.size(); ++i)
        if (ROWS[i].colour == colour) return ByNumber(static_cast<int>(i) + 1);
    return {};
}

void Bottle::ShowBottles() {
    if (!gamePlayController) return;
    size_t slot = 0;
    for (int n = 1; n <= 4; ++n) {
        const Lantern l = ByNumber(n);
        if (!l.bottle) continue;
        const bool present = gamePlayController->LanternFill(ColourOfNumber(n)) > 0;
        // The slot advances only for a present lantern, so no gap is left. With no blue in the
        // level, red takes slot 0, green slot 1 and yellow slot 2.
        if (present) l.bottle->SetLocalPosition(_slots[slot++]);
        l.bottle->SetActive(present);
    }
}

void Bottle::AppearBottles() {
    if (!gamePlayController) return;
    // Red, yellow, green, blue: the order the lanterns light up in.
    for (int n : {1, 4, 3, 2}) {
        const Lantern l = ByNumber(n);
        if (l.anim && gamePlayController->LanternFill(ColourOfNumber(n)) > 0)
            l.anim->Play(std::string(l.name) + "Appear");
    }
}

// Refuses a power whose bit is already in EffectID: with fire and vine on the bubble (1 + 4 = 5),
// water (2) is still allowed but fire (1) is not. It does not look at the water level, which
// UseBottle tests beforehand.
bool Bottle::CheckValid(int n) const {
    if (!gamePlayController || gamePlayController->State() == Configurations::USINGBOOSTER)
        return false;
    const Lantern l = ByNumber(n);
    if (l.number == 0) return false;
    return (EffectID & BubbleKinds::Kind(l.powerID).power) == 0;
}

void Bottle::UseBottle(int n) {
    if (!gamePlayController) return;
    const int state = gamePlayController->State();
    if (state == Configurations::STATE_LOSING || state == Configurations::STATE_WINNING ||
        gamePlayController->ShotInProgress())
        return;
    const Lantern l = ByNumber(n);
    if (l.number == 0 || !l.water) return;
    if (auto* audio = AudioClipManager::instance) audio->LanternTap();
    // Tested before CheckValid, so a lantern that is sinking or part full leads to the offer and
    // changes neither EffectID nor the use count.
    if (l.water->fillAmount < FULL) {
        // The icon shows the lantern the offer refills.
        if (BoosterIcon)
            BoosterIcon->SetSprite(LanternTemplates::SPRITES[static_cast<size_t>(n - 1)]);
        if (store) store->ShowBuyBoosterPopup(ROWS[static_cast<size_t>(n - 1)].refill);
        return;
    }
    if (!CheckValid(n)) return;
    if (l.effect) l.effect->SetPosition(l.bottle->position());
    StartSequence(UseBottleInside(l.effect, l.powerID, l.anim, nullptr, l.water, l.particle,
                                  std::string(l.name) + "Deactive"));
    if (booster) booster->UpdateColor(gamePlayController->LoadedBubbleID(), "", n);
    gamePlayController->SetState(Configurations::USINGLANTERN);
    // Set at the tap, not when the power lands. The water stays full until the flash wait is over,
    // so this bit is what makes CheckValid turn down a second tap in that time.
    EffectID |= BubbleKinds::Kind(l.powerID).power;
    ++_uses[static_cast<size_t>(n - 1)];
}

// Plays one use on a fixed timeline: flash at 0 s, particle and sinking water at 0.45 s, power on
// the bubble at 1.75 s, effects hidden at 2.8 s. Bubble swapping is flagged for that whole span.
// gamePlayController must be set, which UseBottle has checked.
engine::Sequence Bottle::UseBottleInside(SceneObject* effect, int powerID, engine::Animator* anim,
                                         SceneObject* /*light*/, engine::Image* water,
                                         SceneObject* particle, std::string deactiveName) {
    gamePlayController->SetBubbleSwapping(true);
    Show(effect, PositionOf(water));
    co_await _flashWait;
    Show(particle, PositionOf(water));
    if (anim) anim->Play(deactiveName);
    // Started alongside and not awaited, so the water sinks while the particle plays. A full
    // lantern needs about 50 steps of 0.02 s, roughly one second, and is empty before the power
    // arrives.
    StartSequence(Reset(water));
    co_await _particleWait;
    Show(lastEffect, lastEffect ? lastEffect->position() : Vector3{});
    gamePlayController->UpdateLoadedBubble(powerID);
    co_await _attachWait;
    Hide(effect);
    Hide(particle);
    Hide(lastEffect);
    gamePlayController->SetBubbleSwapping(false);
    TutorialController* tutorial = TutorialController::instance;
    if (!tutorial) co_return;
    --tutorial->FillLantern;
    const int level = GlobalData::GetCurrentLevel();
    // The count is lowered on each finished use, and the tutorial is considered once it is at 0 or
    // below.
    if (level != lastLevel && !isShowed && tutorial->FillLantern <= 0) {
        co_await _tutorialWait;
        if (TutorialController::instance) tutorial->ShowTutorial(level, "laternIsFull");
    }
}

engine::Sequence Bottle::Reset(engine::Image* water) {
    if (!water) co_return;
    while (water->fillAmount > 0) {
        water->fillAmount -= 0.02f;
        co_await _resetStep;
    }
    // Repeated subtraction of 0.02 rarely lands on exactly 0, so the last step can go slightly
    // below and is brought back.
    if (water->fillAmount < 0) water->fillAmount = 0;
}

engine::Sequence Bottle::PopLanternFill(int colour, Vector3 pos, SceneObject* effect) {
    Show(effect, pos);
    co_await _fillerFlash;
    SceneObject* particle = GetParticle(colour, pos);
    // The flight takes 1.2 s and this wait 1.3 s, so the particle has landed before the lantern is
    // filled. It is destroyed 0.5 s later; a flight longer than 1.8 s in all would still be moving
    // it then.
    co_await _particleWait;
    if (gamePlayController) gamePlayController->UpdateBottleStatus(colour, true);
    Hide(effect);
    if (particle) {
        co_await _particleLinger;
        particle->world().Destroy(particle);
    }
}

// Builds the particle under the panel and starts its flight. The caller owns the result and
// destroys it, as PopLanternFill does; an unknown colour or a missing lantern gives null.
SceneObject* Bottle::GetParticle(int colour, Vector3 pos) {
    const Lantern l = ByColour(colour);
    if (l.number == 0 || !l.bottle) return nullptr;
    SceneObject* particle =
        engine::Templates::Instantiate(std::string(l.name) + "Particle", gameObject());
    particle->SetPosition(pos);
    particle->SetLocalRotation(0);
    particle->SetActive(true);
    StartSequence(Fly(particle, l.bottle, 1.2f));
    return particle;
}

engine::Sequence Bottle::Fly(SceneObject* particle, SceneObject* target, float seconds) {
    // An arc up and across to the lantern, eased, tick by tick.
    const Vector3 from = particle->position();
    engine::TickTimer timer(seconds);
    while (timer.running()) {
        timer.Step();
        const float t = static_cast<float>(timer.ticks()) / static_cast<float>(timer.totalTicks());
        // Smooth easing, slow at both ends: t = 0.25 gives 0.156 and t = 0.5 gives 0.5.
        const float e = t * t * (3 - 2 * t);
        // Read on every tick, so the flight still ends on the lantern if the panel moves
        // meanwhile.
        const Vector3 to = target->position();
        Vector3 p = from + (to - from) * e;
        // The lift is 0 at both ends and peaks at 0.8 halfway; at t = 0.25 it is 0.6.
        p.y += 0.8f * 4 * t * (1 - t);
        particle->SetPosition(p);
        co_await engine::NextFrame{};
    }
    particle->SetActive(false);
}

// Picks lanterns by the level's fill step, not by their water. EffectID and the use counts stay as
// they are, so a power already on the loaded bubble is kept.
void Bottle::DrainLanterns() {
    if (!gamePlayController) return;
    for (int n : {1, 4, 3, 2}) {
        const Lantern l = ByNumber(n);
        if (gamePlayController->LanternFill(ColourOfNumber(n)) > 0)
            StartSequence(DrainLantern(l.drain, l.anim, l.water, std::string(l.name) + "Deactive"));
    }
}

engine::Sequence Bottle::DrainLantern(SceneObject* explosion, engine::Animator* anim,
                                      engine::Image* water, std::string deactiveName) {
    Show(explosion, PositionOf(water));
    if (anim) anim->Play(deactiveName);
    StartSequence(Reset(water));
    // The explosion stays for 1.5 s, longer than the roughly one second a full lantern takes to
    // sink.
    co_await _drainWait;
    Hide(explosion);
}
