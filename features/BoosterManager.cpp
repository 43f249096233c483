/*
 * One static table, Entries(), ties each booster item to its button and cached count; building,
 * refreshing and using the boosters all go through it. A tap runs from the button's onClick to
 * UseBooster, which checks the play state and re-reads the stored count, then to Apply, which
 * performs the effect. Only an effect that took hold reaches SetBoosterItemCount, which updates
 * store, cache and button together. Build comes first, and gamePlayController must be set before
 * ShowBooster, which hands it on to the power panel.
 */
#include "features/BoosterManager.h"

#include <vector>

#include "art/BoosterTemplates.h"
#include "art/BubblePrefabManager.h"
#include "audio/AudioClipManager.h"
#include "data/BubbleIDs.h"
#include "data/BubbleKinds.h"
#include "economy/Store.h"
#include "engine/Animation.h"
#include "engine/Render.h"
#include "engine/SettingsStore.h"
#include "engine/Templates.h"
#include "engine/World.h"
#include "features/BoosterPlay.h"
#include "features/Bubble.h"
#include "features/Effect.h"
#include "features/MovingQueue.h"
#include "features/PowerUpController.h"
#include "persistence/Keys.h"

using Configurations::BoosterItem;
using engine::SceneObject;
using engine::Vector3;

// One counted booster: its item, the name and look of its button, where its count is cached,
// and for an anti booster the bad bubbles it neutralises (by sub type when badType is 1).
struct BoosterManager::Entry {
    BoosterItem item;
    const char* name;
    const char* icon;
    // Pointers to members, because the table is shared by all bars: `this->*e.count` picks the
    // field of the bar at hand.
    int BoosterManager::*count;
    SceneObject* BoosterManager::*button;
    bool anti = false;
    int badType = 0;
    int badID = 0;
};

const std::array<BoosterManager::Entry, 7>& BoosterManager::Entries() {
    using M = BoosterManager;
    // This order is the order in which Build creates the buttons and Arrange lays them out. Names
    // must stay distinct, since EntryOf finds an entry by name. The array size must match the
    // rows: a row too few leaves an entry with null pointers that the loops would follow.
    static const std::array<Entry, 7> entries = {{
        {Configurations::RAINBOW, "RainbowBubble", "booster_rainbow", &M::rainBowCount,
         &M::rainBow},
        {Configurations::SUPERAIM, "SuperAim", "booster_superaim", &M::superAimCount, &M::superAim},
        {Configurations::SUPERSWAP, "SuperSwap", "booster_superswap", &M::superSwapCount,
         &M::superSwap},
        {Configurations::DRAGONEGG, "DragonEgg", "booster_dragonegg", &M::dragonEggCount,
         &M::dragonBubble},
        {Configurations::ANTI_BADBOON, "AntiBadboon", "booster_antibadboon", &M::antiBadboonCount,
         &M::antiBadboon, true, 1, BubbleIDs::SUB_BADBOON},
        {Configurations::ANTI_DEATH, "AntiDeath", "booster_antideath", &M::antiDeathCount,
         &M::antiDeath, true, 0, BubbleIDs::DEATH},
        {Configurations::ANTI_LATERNDRAIN, "AntiLanternDrain", "booster_antilanterndrain",
         &M::antiLaternDrainCount, &M::antiLaternDrain, true, 0, BubbleIDs::LANTERN_DRAIN},
    }};
    return entries;
}

std::string BoosterManager::KeyOf(BoosterItem item) {
    // The enum value is the index into BOOSTER_COUNTS, so both must keep the same order. A
    // negative value turns into a huge size_t, so the single comparison rejects it too and yields
    // an empty key.
    const auto i = static_cast<size_t>(item);
    return i < Keys::BOOSTER_COUNTS.size() ? Keys::Name(Keys::BOOSTER_COUNTS[i]) : std::string();
}

SceneObject* BoosterManager::ButtonOf(BoosterItem item) const {
    for (const Entry& e : Entries())
        if (e.item == item) return this->*e.button;
    return nullptr;
}

const BoosterManager::Entry* BoosterManager::EntryOf(const SceneObject* button) const {
    if (!button) return nullptr;
    // The match is by object name, so a renamed button no longer finds its entry and UseBooster
    // ignores its taps.
    for (const Entry& e : Entries())
        if (button->name() == e.name) return &e;
    return nullptr;
}

engine::Color BoosterManager::HintTint() {
    // Light grey at about 59 percent alpha (150 / 255), so a dimmed bubble stays visible.
    return engine::Color::FromBytes(202, 205, 205, 150);
}

engine::Color BoosterManager::HintClear() {
    return engine::Color::FromBytes(255, 255, 255, 255);
}

BoosterManager* BoosterManager::Build(engine::World& world, SceneObject* parent,
                                      SceneObject* barrelSlot) {
    BoosterTemplates::Register();
    SceneObject* bar = BoosterTemplates::BuildBar(world, parent);
    auto* m = bar->AddComponent<BoosterManager>();
    m->movingQueue = bar->AddComponent<MovingQueue>();
    m->anim = bar->AddComponent<engine::Animator>();
    for (const Entry& e : Entries()) {
        SceneObject* button = BoosterTemplates::BuildButton(world, bar, e.name, e.icon);
        m->*e.button = button;
        // The handler keeps raw pointers to the manager and the button, so both must live as long
        // as it can be clicked. It passes the button alone; UseBooster looks the entry up again.
        button->GetComponent<engine::Button>()->onClick = [m, button] {
            if (auto* audio = AudioClipManager::instance) audio->ReleaseButton();
            m->UseBooster(button);
        };
        // The bar begins with the dragon egg; an anti booster takes its place when the board
        // holds its bad kind.
        if (e.anti) button->SetActive(false);
    }
    m->sprites[0] = BoosterTemplates::BARREL_ACTIVE;
    if (barrelSlot) m->barrel = BoosterTemplates::BuildBarrel(world, barrelSlot);
    m->powerPanel = PowerUpController::Build(world, parent);
    // Taken before ShowBooster ever lowers the bar; both the waiting place and the end of
    // MoveBooster's slide are measured from it.
    m->restPosition = bar->position();
    m->Arrange();
    bar->SetActive(false);
    return m;
}

// ---------------------------------------------------------------------------------------------
// The bar

void BoosterManager::ShowBooster() {
    // Counts are loaded before the buttons are drawn from them. The waiting place is 1.2 below
    // restPosition, not below the current position, so a repeated call does not push the bar
    // further down.
    LoadBooster2();
    for (const Entry& e : Entries()) UpdateBoosterItem(this->*e.button, this->*e.count);
    // It waits below the screen until play begins.
    gameObject()->SetPosition(restPosition + Vector3{0, -1.2f, 0});
    gameObject()->SetActive(true);
    if (powerPanel) {
        powerPanel->gamePlayController = gamePlayController;
        powerPanel->UpdatePower();
    }
}

void BoosterManager::LoadBooster2() {
    const auto& store = engine::SettingsStore::Instance();
    for (const Entry& e : Entries()) this->*e.count = store.GetInt(KeyOf(e.item), 0);
}

void BoosterManager::UpdateBoosterItem(SceneObject* button, int count) {
    // The code below reaches child 3, so a button with fewer than four children is left alone. A
    // count of 3 shows the count badge and "3"; 0 or less shows the purchase badge and no text.
    if (!button || button->childCount() < 4) return;
    const bool owned = count >= 1;
    button->GetChild(1)->SetActive(owned);
    button->GetChild(2)->SetActive(!owned);
    if (auto* text = button->GetChild(3)->GetComponent<engine::Text>())
        text->text = owned ? std::to_string(count) : "";
}

void BoosterManager::SetInteractable(bool enable) {
    for (const Entry& e : Entries()) {
        SceneObject* button = this->*e.button;
        SetInteractableButton(button, enable && !_spent.contains(button));
    }
}

void BoosterManager::SetInteractableButton(SceneObject* button, bool status) {
    if (!button) return;
    // The button object and its icon child may each carry a Button; both are switched, or one
    // would still take taps.
    if (auto* b = button->GetComponent<engine::Button>()) b->interactable = status;
    if (button->childCount() > 0)
        if (auto* b = button->GetChild(0)->GetComponent<engine::Button>()) b->interactable = status;
    BoosterTemplates::ShowInteractable(button, status);
}

void BoosterManager::SetActiveAntiBooster(int kind) {
    // `kind` may be a bubble kind or a sub type. The flags of the kind table decide first, and
    // only then is the number compared with SUB_BADBOON.
    const BubbleKinds::BubbleKind& k = BubbleKinds::Kind(kind);
    SceneObject* anti = nullptr;
    if (k.antiBooster && k.touch == BubbleKinds::Touch::SetsOffDeath)
        anti = antiDeath;
    else if (k.antiBooster && k.drainsLanterns)
        anti = antiLaternDrain;
    else if (kind == BubbleIDs::SUB_BADBOON)
        anti = antiBadboon;
    // An anti button shown earlier is not hidden here, so a board with two bad kinds offers both.
    // Any kind without an anti booster puts the bar back to its starting set.
    if (anti) {
        anti->SetActive(true);
        if (dragonBubble) dragonBubble->SetActive(false);
    } else {
        for (SceneObject* b : {antiBadboon, antiDeath, antiLaternDrain})
            if (b) b->SetActive(false);
        if (dragonBubble) dragonBubble->SetActive(true);
    }
    Arrange();
}

void BoosterManager::Arrange() {
    std::vector<SceneObject*> shown;
    // Only buttons that are switched on get a place, so this has to run again whenever one is
    // shown or hidden.
    for (const Entry& e : Entries())
        if (SceneObject* b = this->*e.button; b && b->activeSelf()) shown.push_back(b);
    BoosterTemplates::Arrange(gameObject(), shown);
}

void BoosterManager::moveTo(Vector3 destination, float duration, Vector3 manipulate) {
    StopAllSequences();
    if (movingQueue) movingQueue->moveTo(destination, duration, manipulate);
}

void BoosterManager::MoveBooster() {
    moveTo(restPosition, 0.5f, {0, 0.5f, 0});
}

void BoosterManager::ShowStorePopup() {
    if (shop) shop->OpenStorePopup();
}

void BoosterManager::ShowAddExtraBubblePopup() {
    if (shop) shop->ShowAddExtraBubblePopup();
}

bool BoosterManager::StoreOpen() const {
    return shop && shop->IsOpen();
}

// ---------------------------------------------------------------------------------------------
// Using a booster

void BoosterManager::UseBooster(SceneObject* button) {
    IBoosterPlay* gc = gamePlayController;
    if (!gc) return;
    const int state = gc->State();
    if (state == Configurations::STATE_LOSING || state == Configurations::STATE_WINNING ||
        gc->GameEnded() || gc->ShotInProgress() || gc->LauncherSwapping())
        return;
    const Entry* e = EntryOf(button);
    if (!e) return;
    // A reference to the cached field: the fresh count from the store also corrects the cache.
    // With none left the store opens and nothing is consumed.
    int& count = this->*e->count;
    count = engine::SettingsStore::Instance().GetInt(KeyOf(e->item), 0);
    if (count <= 0) {
        ShowStorePopup();
        return;
    }
    Apply(*e, count);
}

void BoosterManager::Apply(const Entry& e, int count) {
    IBoosterPlay* gc = gamePlayController;
    SceneObject* button = this->*e.button;
    // Every early return in this switch leaves before the count is reduced, so a booster that
    // could not act costs nothing.
    switch (e.item) {
        case Configurations::RAINBOW:
        case Configurations::DRAGONEGG: {
            const int state = gc->State();
            if (state == Configurations::USINGBOOSTER || state == Configurations::USINGLANTERN)
                return;
            const bool dragon = e.item == Configurations::DRAGONEGG;
            if (!PutOnLoadedBubble(dragon ? BubbleIDs::DRAGON_EGG : BubbleIDs::RAINBOW,
                                   dragon ? BubbleIDs::POWER_DRAGON : BubbleIDs::POWER_RAINBOW,
                                   dragon))
                return;
            break;
        }
        case Configurations::SUPERAIM:
            if (gc->IsSuperAim()) return;
            UseSuperAim();
            break;
        case Configurations::SUPERSWAP:
            // UseSuperSwap sets this flag and nothing in this class clears it, so a second tap on
            // the same bar is refused for free.
            if (isBubbleQueue) return;
            UseSuperSwap();
            break;
        // The remaining rows of the table are the anti boosters. A new booster of another sort
        // needs its own case, or it would end up here.
        default:
            UseAnti(e);
            break;
    }
    SetBoosterItemCount(count, KeyOf(e.item), button);
    if (e.item == Configurations::RAINBOW || e.item == Configurations::DRAGONEGG) {
        gc->SetState(Configurations::USINGBOOSTER);
        // Not null here, since PutOnLoadedBubble succeeded. The bubble now carries a power, so a
        // hint painted for its plain colour is repainted under the rules for powered shots.
        Bubble* loaded = gc->LoadedBubble();
        if (gc->IsSuperAim() && loaded->ShowingPart)
            UpdateColor(loaded->ID, loaded->ShowingPart->name(), loaded->effectID);
    }
    if (button && button->childCount() > 0)
        if (auto* a = button->GetChild(0)->GetComponent<engine::Animator>()) a->Play("BoosterUsed");
}

bool BoosterManager::PutOnLoadedBubble(int kind, int effect, bool dragon) {
    Bubble* loaded = gamePlayController->LoadedBubble();
    // A bubble that already carries powers keeps them: the overlays do not combine.
    if (!loaded || !loaded->ShowingPart || loaded->effectID != BubbleIDs::POWER_NONE) return false;
    int unused = -1;
    const std::string templ = BubblePrefabManager::GetPrefab(kind, unused);
    // A kind without a template fails before anything on the bubble has changed, and the caller
    // then keeps the count.
    if (templ.empty()) return false;
    SceneObject* part = engine::Templates::Instantiate(templ, nullptr);
    // The scale is read before parenting and set again afterwards, so the overlay keeps its
    // template's local scale whatever SetParent does to it.
    const Vector3 ownScale = part->localScale();
    part->SetPosition(loaded->gameObject()->position());
    part->SetParent(loaded->ShowingPart, true);
    part->SetLocalScale(ownScale);
    if (dragon)
        loaded->_dragonPart(part);
    else
        loaded->_rainbowPart(part);
    // This also blocks a second booster on the same bubble, through the POWER_NONE check above.
    // Only the body's renderer is disabled, not its object, because the overlay hangs below that
    // object.
    loaded->effectID = effect;
    if (auto* r = loaded->ShowingPart->GetComponent<engine::SpriteRenderer>()) r->enabled = false;
    if (dragon && Effect::instance) Effect::instance->CreateBird();
    return true;
}

void BoosterManager::UseSuperAim() {
    IBoosterPlay* gc = gamePlayController;
    gc->PowerUp(2);
    gc->SetIsSuperAim(true);
    // Paints the hint at once for the bubble already loaded; without one the aim is still
    // upgraded.
    if (Bubble* loaded = gc->LoadedBubble(); loaded && loaded->ShowingPart)
        UpdateColor(loaded->ID, loaded->ShowingPart->name(), loaded->effectID);
}

void BoosterManager::UseSuperSwap() {
    if (barrel) {
        if (auto* r = barrel->GetComponent<engine::SpriteRenderer>()) r->SetSprite(sprites[0]);
        if (auto* a = barrel->GetComponent<engine::Animator>()) a->Play("BarrelAppear");
    }
    // Set before UpdateBarrel, so that a controller asking IsBubbleQueue during the call already
    // gets true.
    isBubbleQueue = true;
    gamePlayController->UpdateBarrel();
}

void BoosterManager::UseAnti(const Entry& e) {
    // The table row chooses the match: AntiBadboon passes type 1 with a sub type, AntiDeath passes
    // 0 with a kind.
    gamePlayController->ResetBadBubbles(e.badType, e.badID);
    SceneObject* button = this->*e.button;
    _spent.insert(button);
    SetInteractableButton(button, false);
}

void BoosterManager::SetBoosterItemCount(int count, const std::string& key, SceneObject* button) {
    // `count` must be the current count and at least 1, as UseBooster ensures. A last booster goes
    // from 1 to 0, which swaps its count badge for the purchase badge. The shop refreshes its text
    // last, after store and cache agree.
    const int left = count - 1;
    engine::SettingsStore::Instance().SetInt(key, left);
    if (const Entry* e = EntryOf(button)) this->*e->count = left;
    UpdateBoosterItem(button, left);
    if (shop) shop->SetTextItem();
}

// ---------------------------------------------------------------------------------------------
// The super-aim colour hint

namespace {

// The sprite the hint tints: the colour held in a chain or lock, the body otherwise.
engine::SpriteRenderer* HintSprite(Bubble* b, bool linked) {
    // Callers must have checked ShowingPart. The held colour is taken to be the last child, so
    // anything appended after it would be tinted instead.
    SceneObject* part = b->ShowingPart;
    if (linked && part->childCount() > 0) part = part->GetChild(part->childCount() - 1);
    return part->GetComponent<engine::SpriteRenderer>();
}

void Paint(Bubble* b, bool linked, engine::Color color) {
    if (auto* r = HintSprite(b, linked)) r->color = color;
}

bool NeighbourOfKind(const Bubble* b, int id) {
    // A neighbour already marked to be killed does not count, as it is about to leave the board.
    for (const Bubble* n : b->linkedBubbles)
        if (n && n->ID == id && !n->markedToKill) return true;
    return false;
}

}  // namespace

void BoosterManager::UpdateColor(int id, const std::string& name, int effect) {
    const std::vector<Bubble*>* list =
        gamePlayController ? gamePlayController->BoardBubbles() : nullptr;
    if (!list) return;
    // Dimming is both a colour and a flag on the bubble, so the two are set together.
    auto tint = [](Bubble* b, bool linked) {
        Paint(b, linked, HintTint());
        b->IsBlured(true);
    };
    for (Bubble* b : *list) {
        if (!b || !b->ShowingPart) continue;
        if (effect != BubbleIDs::POWER_NONE) {
            // A powered shot clears whatever it reaches; what it cannot take stays as it was.
            if (BubbleKinds::Kind(b->ID).hintKeepsForPower || b->effectID != BubbleIDs::POWER_NONE)
                continue;
            Paint(b, b->IsChain() || b->IsLock(), HintClear());
            continue;
        }
        // A bubble of the loaded kind stays bright only with a living neighbour of that kind: the
        // shot would then make three. A lone one is dimmed like a wrong colour.
        if (b->ID == id) {
            if (NeighbourOfKind(b, id))
                Paint(b, false, HintClear());
            else
                tint(b, false);
        } else if (b->effectID != BubbleIDs::POWER_NONE) {
            continue;
        } else if (b->IsChain()) {
            tint(b, true);
        } else if (b->IsLock()) {
            SceneObject* body = b->ShowingPart;
            // A lock gets here because its own ID differs from `id`, so the colour it holds is
            // recognised by comparing its last child's name with the loaded body's name.
            const bool holdsLoaded =
                body->childCount() > 0 && body->GetChild(body->childCount() - 1)->name() == name;
            if (holdsLoaded && NeighbourOfKind(b, id))
                b->IsBlured(true);
            else
                tint(b, true);
        } else {
            tint(b, false);
        }
    }
}
