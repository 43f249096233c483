/*
 * Takes a tutorial entry from the list to the screen and off it again. ShowTutorial picks the
 * entries of a level and moment, arms the flags of their dismissal, shows a box or panel with
 * arrows and starts LockGamePlay. When that lock ends, HideTutorial starts the wait the entry asks
 * for together with Hide, which polls waitDone and then clears the screen. The waits end when a
 * flag such as isWaitingClick is lowered, when FillLantern reaches zero or when time runs out.
 * Locks run on an object of their own, everything else on the controller, where StopAllSequences
 * ends it.
 */
#include "features/TutorialController.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "art/BubblePrefabManager.h"
#include "art/TutorialTemplates.h"
#include "data/BubbleIDs.h"
#include "data/BubbleKinds.h"
#include "engine/Animation.h"
#include "engine/Focus.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/SettingsStore.h"
#include "engine/World.h"
#include "features/BoosterManager.h"
#include "features/Bottle.h"
#include "features/Bubble.h"
#include "features/TutorialPlay.h"
#include "persistence/Keys.h"
#include "persistence/PlayerPrefs.h"

using engine::SceneObject;
using engine::Vector3;

namespace {

// The arrow's sprite points up; its tip is this far from its centre.
constexpr float kArrowReach = 0.4f;
// An anchored arrow stops this far short of the centre of what it points at.
constexpr float kAnchorGap = 0.32f;

// One row per giftable booster: the name an entry uses, the scene object of its button, the key of
// its stored count and the key of the flag that says the gift was made.
struct Promotion {
    const char* sui;
    const char* button;
    Keys::KeySpec count;
    Keys::KeySpec promotion;
};
// The boosters a tutorial gives one of, by the entry's "@sui", with the button that shows it.
constexpr std::array<Promotion, 4> kPromotions = {{
    {"RainbowBubble", "RainbowBubble", Keys::RAINBOW, Keys::PROMO_RAINBOW},
    {"PrecisionReticle", "SuperAim", Keys::SUPERAIM, Keys::PROMO_SUPERAIM},
    {"BubbleQueue", "SuperSwap", Keys::SUPERSWAP, Keys::PROMO_SUPERSWAP},
    {"DragonBubble", "DragonEgg", Keys::DRAGONEGG, Keys::PROMO_DRAGONEGG},
}};

// The position of a name is cast straight to TutorialAppear, so the order here must stay that of
// the enum.
constexpr std::array<const char*, 9> kAppearNames = {
    "afterReadyGo", "afterFirstThrow", "levelIsSelected", "laternFill",   "onWinEvent",
    "onLoseEvent",  "laternIsFull",    "firstCoinAward",  "coinStoreOpen"};

// Degrees to turn the upward sprite, counted counterclockwise, so left is 90 and right is 270.
float RotationOf(Direction d) {
    switch (d) {
        case Direction::up:
            return 0;
        case Direction::down:
            return 180;
        case Direction::left:
            return 90;
        case Direction::right:
            return 270;
    }
    return -1;
}

// The way an arrow turned by `degrees` points.
Vector3 Pointing(float degrees) {
    // Turning (0, 1) by the angle: 90 gives (-1, 0), which is left, and 180 gives (0, -1), which
    // is down.
    const float r = degrees * engine::Mathf::Deg2Rad;
    return {-std::sin(r), std::cos(r), 0};
}

// The sub types a board arrow can name, beside the kinds of the kind table.
int SubTypeNamed(const std::string& name) {
    if (name == "kid") return BubbleIDs::SUB_KID;
    if (name == "badboon") return BubbleIDs::SUB_BADBOON;
    if (name == "plus") return BubbleIDs::SUB_PLUS;
    if (name == "lantern filler") return BubbleIDs::SUB_LANTERN_FILLER;
    // A value one below SUB_NONE tells IsKindNamed that the name is no sub type and has to be
    // looked up among the kinds.
    return BubbleIDs::SUB_NONE - 1;
}

// A sub type name is decided by subID alone; the bubble's kind and dataValue count only when `sub`
// is the "no sub type" value.
bool IsKindNamed(const Bubble& b, const std::string& name, int sub) {
    if (sub != BubbleIDs::SUB_NONE - 1) return b.subID == sub;
    if (name == BubbleKinds::Kind(b.ID).name) return true;
    // A lock or chain holds its colour in dataValue, a morph bubble says it is one there.
    return name == "morph" && b.dataValue == BubbleIDs::MORPH;
}

// Each moment has its own bit in the number stored per level: the moment at position 3 gives 8.
// Reordering the enum would change the meaning of numbers already saved.
int AppearBit(TutorialAppear appear) {
    return 1 << static_cast<int>(appear);
}

}  // namespace

TutorialController* TutorialController::AddTo(engine::World& world, SceneObject* parent) {
    auto* root = world.CreateObject("Tutorial", parent);
    // The look is built before the component is added, because ShowCat, Hide and DropShowing take
    // the first child of this object as the cat, and Awake adds children of its own.
    const TutorialTemplates::TutorialLook look = TutorialTemplates::Build(world, root);
    auto* t = root->AddComponent<TutorialController>();
    t->tutorial = look.panel;
    t->tutorialSprite = look.panelIcon;
    t->tutorialText = look.panelText;
    t->helpContent = look.helpContent;
    t->txt = look.boxText;
    t->arrow = look.arrow;
    t->TutorialIcon = BubblePrefabManager::TutorialIconSprites();
    return t;
}

void TutorialController::Awake() {
    instance = this;
    _locks = world().CreateObject("TutorialLocks", gameObject());
    _answerKeys =
        world().CreateObject("TutorialKeys", gameObject())->AddComponent<engine::FocusScope>();
    _answerKeys->wholeScene = true;  // the lanterns and the booster bar are the HUD's
    _answerKeys->enabled = false;
}

void TutorialController::Update() {
    const bool waiting = FillLantern > 0 || isWaitingCoin;
    // Acts only when the waiting state changes, so the starting lantern is looked up once per wait
    // and the player's later moves of the focus are left alone.
    if (!_answerKeys || _answerKeys->enabled == waiting) return;
    _answerKeys->enabled = waiting;
    _answerKeys->firstSelected = waiting ? LanternToAnswer() : nullptr;
}

// Collects candidate names in order of preference, the arrows' anchors first and then the lanterns
// the entry fills, and returns the first that is active in the scene and has a button that can be
// pressed. Unanchored arrows add empty names, which are skipped.
engine::Button* TutorialController::LanternToAnswer() const {
    std::vector<std::string> names;
    for (const TutorialArrowItem& a : ItemShowing.tutorialArrows) names.push_back(a.hudAnchor);
    const std::pair<bool, const char*> fills[] = {{ItemShowing.fillBomb, "RedLantern"},
                                                  {ItemShowing.fillHorz, "BlueLantern"},
                                                  {ItemShowing.fillSnake, "GreenLantern"},
                                                  {ItemShowing.fillFirework, "YellowLantern"}};
    for (const auto& [filled, name] : fills)
        if (filled) names.push_back(name);
    for (const std::string& name : names) {
        const SceneObject* o = name.empty() ? nullptr : world().Find(name);
        auto* b = o && o->activeInHierarchy() ? o->GetComponent<engine::Button>() : nullptr;
        if (b && b->interactable) return b;
    }
    return nullptr;
}

void TutorialController::OnDestroy() {
    // Another controller may have published itself in the meantime; its pointer must survive the
    // end of this one.
    if (instance == this) instance = nullptr;
}

std::optional<TutorialAppear> TutorialController::AppearNamed(const std::string& name) {
    for (size_t i = 0; i < kAppearNames.size(); ++i)
        if (name == kAppearNames[i]) return static_cast<TutorialAppear>(i);
    return std::nullopt;
}

void TutorialController::ShowTutorial(int level, const std::string& when) {
    if (auto appear = AppearNamed(when)) return ShowTutorial(level, *appear);
    engine::Log::Error("Tutorial moment \"" + when +
                       "\" is not one of afterReadyGo, "
                       "afterFirstThrow, laternFill, laternIsFull, ...; nothing shown");
}

bool TutorialController::Matches(const TutorialItem& item, int level, TutorialAppear appear) {
    // Ten levels make a world, and the tenth still belongs to it: level 20 gives world 2, level
    // 10, while level 21 gives world 3, level 1.
    const int world = (level + 9) / 10;
    const int within = level % 10 == 0 ? 10 : level % 10;
    return item.world == world && item.level == within && item.tutorialAppear == appear;
}

bool TutorialController::HasEntries(int level, TutorialAppear appear) const {
    if (tutorialsOff) return false;
    return std::any_of(list.begin(), list.end(),
                       [&](const TutorialItem& i) { return Matches(i, level, appear); });
}

void TutorialController::ShowTutorial(int level, TutorialAppear appear) {
    // Done before the switch is tested, so that turning tutorials off cannot leave one of these
    // waits holding play.
    isWaitingCoin = isWaitingClick = isWaitingSwap = false;
    FillLantern = 0;
    if (tutorialsOff) return;
    const std::string seenKey = Keys::TutorialSeen(level);
    // Read once and left unchanged during the loop, so several show-once entries of the same
    // moment can all appear on the first visit; their shared bit is written after the loop.
    const int seen = Utilities::PlayerPrefs::GetInt(seenKey, 0);
    bool shownOnce = false;
    for (const TutorialItem& item : list) {
        if (!Matches(item, level, appear)) continue;
        if (item.showOnce && (seen & AppearBit(appear)) != 0) continue;
        const std::optional<std::string> text = BubblePrefabManager::GetTutorialText(item.text);
        if (!text) {
            engine::Log::Warning("Tutorial entry of world " + std::to_string(item.world) +
                                 ", level " + std::to_string(item.level) + " names \"" + item.text +
                                 "\", which is no tutorial message; skipped");
            continue;
        }
        // LockGamePlay reads ItemShowing when its wait is over, so the entry has to be stored
        // before StartLock.
        ItemShowing = item;
        // Has to run before the arrows are made: it leaves the booster button's position in
        // arrowPos for the first of them.
        Promote(item.sui);
        auto* prefabs = BubblePrefabManager::_instance;
        const int icon = prefabs ? prefabs->GetIndexOf(item.text) : -1;
        // An entry without an illustration at the laternFill moment shows no message at all. It
        // only fills its lanterns and locks play briefly, and a message already on screen stays
        // there.
        const bool silentFill = icon < 0 && appear == TutorialAppear::laternFill;
        // Must come before PrepareDismissal, since it gives the pause button back and lowers
        // isWaitingTime, both of which the new entry may need set.
        if (!silentFill) DropShowing();
        PrepareDismissal(item);
        shownOnce = shownOnce || item.showOnce;
        if (silentFill) {
            FillLanterns(item);
            StartLock();
            continue;
        }
        if (icon < 0)
            ShowBox(item, *text);
        else
            ShowPanel(item, *text, icon);
        if (appear == TutorialAppear::laternIsFull) {
            Bottle::lastLevel = level;
            Bottle::isShowed = true;
        }
        StartLock();
    }
    // Joins the new bit to the stored ones, so moments already seen on this level stay marked.
    if (shownOnce) Utilities::PlayerPrefs::SetInt(seenKey, seen | AppearBit(appear));
}

void TutorialController::Promote(const std::string& sui) {
    if (sui.empty()) return;
    for (const Promotion& p : kPromotions)
        if (sui == p.sui) {
            SceneObject* button = world().Find(p.button);
            SetBoosterProperties(button, Keys::Name(p.count), Keys::Name(p.promotion));
            return;
        }
}

// A missing button costs only the arrow position and the refresh of the booster bar; the gift is
// still stored.
void TutorialController::SetBoosterProperties(SceneObject* button, const std::string& countKey,
                                              const std::string& promotionKey) {
    // Set before the test of the gift flag, so the arrow finds the button even when the booster
    // was given earlier.
    if (button && button->activeInHierarchy()) arrowPos = button->position();
    auto& store = engine::SettingsStore::Instance();
    if (store.GetInt(promotionKey, 0) != 0) return;
    const int count = store.GetInt(countKey, 0) + 1;
    // The gift and its flag in one write: a crash between them can neither lose the flag (and
    // give twice) nor keep it without the gift.
    store.SetInts({{promotionKey, 1}, {countKey, count}});
    if (booster && button) booster->UpdateBoosterItem(button, count);
}

// Adds to the count instead of replacing it, so entries shown in one call pile up: one with
// fillBomb and fillSnake raises it by 2. ShowTutorial starts it from zero.
void TutorialController::setFillLantern(const TutorialItem& item) {
    FillLantern += (item.fillSnake ? 1 : 0) + (item.fillHorz ? 1 : 0) + (item.fillBomb ? 1 : 0) +
                   (item.fillFirework ? 1 : 0);
}

void TutorialController::SetPauseEnabled(bool on) {
    // Gives back only a pause button that an entry took: the level's own end keeps it off.
    if (on && !_pauseHeld) return;
    // Remembers that the button was taken here; a single call with true gives it back, however
    // often it was taken.
    _pauseHeld = !on;
    if (PauseButton) PauseButton->interactable = on;
}

// Raises the flags as soon as the entry appears, while the sequences that watch them start only
// after the lock. An answer in between is not lost: the wait then finds its flag already down and
// ends at once.
void TutorialController::PrepareDismissal(const TutorialItem& item) {
    switch (item.dismissMethod) {
        case DismissMethod::afterFiveSecond:
            isWaitingTime = true;
            SetPauseEnabled(false);
            break;
        case DismissMethod::afterClick:
        // Both click dismissals leave the pause button usable, unlike the other methods.
        case DismissMethod::eitherFiveSecondOrClick:
            isWaitingClick = true;
            break;
        case DismissMethod::swapClick:
            isWaitingSwap = true;
            SetPauseEnabled(false);
            break;
        case DismissMethod::laternToFill:
            setFillLantern(item);
            SetPauseEnabled(false);
            break;
        case DismissMethod::buySomething:
            isWaitingCoin = true;
            SetPauseEnabled(false);
            break;
    }
}

// Called for silent entries only. The flags are tied to colours here, and LanternToAnswer pairs
// the same flags with the lanterns' object names, so the two have to agree.
void TutorialController::FillLanterns(const TutorialItem& item) {
    if (!_gamePlayController) return;
    if (item.fillHorz) _gamePlayController->UpdateBottleStatus(BubbleIDs::BLUE, true);
    if (item.fillBomb) _gamePlayController->UpdateBottleStatus(BubbleIDs::RED, true);
    if (item.fillFirework) _gamePlayController->UpdateBottleStatus(BubbleIDs::YELLOW, true);
    if (item.fillSnake) _gamePlayController->UpdateBottleStatus(BubbleIDs::GREEN, true);
}

void TutorialController::ShowBox(const TutorialItem& item, const std::string& text) {
    if (txt) {
        txt->text = TutorialTemplates::WrapLines(text, TutorialTemplates::BOX_LINE_CHARS);
        // Fits the box to the wrapped text, so the text must be set first.
        TutorialTemplates::FitBox(txt);
    }
    if (helpContent) {
        // An entry gives only x and y; the depth is taken from the text already in the scene.
        const float z = txt ? txt->gameObject()->position().z : 0.f;
        helpContent->SetPosition({item.xloc, item.yloc, z});
        helpContent->SetActive(true);
        if (auto* anim = helpContent->GetComponent<engine::Animator>()) anim->Play("TutorialBoxIn");
    }
    CreateTutorialArrow(item);
    isShowingHelp = true;
}

void TutorialController::ShowPanel(const TutorialItem& item, const std::string& text, int icon) {
    // ShowTutorial comes here only with an icon of 0 or more, so just the upper end is tested;
    // past it the earlier picture stays.
    if (tutorialSprite && icon < static_cast<int>(TutorialIcon.size()))
        tutorialSprite->SetSprite(TutorialIcon[static_cast<size_t>(icon)]);
    if (tutorialText)
        tutorialText->text =
            TutorialTemplates::WrapLines(text, TutorialTemplates::PANEL_LINE_CHARS);
    if (tutorial) {
        tutorial->SetPosition({item.xloc, item.yloc, tutorial->position().z});
        tutorial->SetActive(true);
        if (auto* anim = tutorial->GetComponent<engine::Animator>()) anim->Play("TutorialBoxIn");
    }
    // Runs on the controller, so hiding or replacing the entry before the cat appears also cancels
    // the cat.
    StartSequence(ShowCat());
    isShowingHelp = true;
    CreateTutorialArrow(item);
}

// An empty result sends the arrow to the entry's own coordinates. That happens without an anchor,
// with an absent or inactive object, or with no matching bubble on the board.
std::optional<Vector3> TutorialController::AnchorPosition(const TutorialArrowItem& a) const {
    if (a.hudAnchor.empty()) return std::nullopt;
    if (a.hudAnchor == "Board") {
        const std::vector<Bubble*>* bubbles =
            _gamePlayController ? _gamePlayController->BoardBubbles() : nullptr;
        if (!bubbles) return std::nullopt;
        const int sub = SubTypeNamed(a.hudSUIButtonOverride);
        const Bubble* lowest = nullptr;
        for (const Bubble* b : *bubbles) {
            if (!b || !b->gameObject()->activeInHierarchy()) continue;
            if (!IsKindNamed(*b, a.hudSUIButtonOverride, sub)) continue;
            // The smallest y wins, and of two bubbles at the same height the one earlier in the
            // list is kept.
            if (!lowest || b->gameObject()->position().y < lowest->gameObject()->position().y)
                lowest = b;
        }
        if (!lowest) return std::nullopt;
        return lowest->gameObject()->position();
    }
    const SceneObject* o = world().Find(a.hudAnchor);
    if (!o || !o->activeInHierarchy()) return std::nullopt;
    return o->position();
}

// The first arrow reuses the one built with the look. Later ones are new objects beside the
// message box, which DestroyArrowCopies removes when the entry goes.
void TutorialController::CreateTutorialArrow(const TutorialItem& item) {
    _arrowTargets.clear();
    for (size_t i = 0; i < item.tutorialArrows.size(); ++i) {
        const TutorialArrowItem& a = item.tutorialArrows[i];
        const float degrees = RotationOf(a.direction);
        const Vector3 way = Pointing(degrees);
        SceneObject* o = arrow;
        if (i > 0 && helpContent && arrow) {
            o = TutorialTemplates::BuildArrow(world(), helpContent->parent());
            o->SetLocalScale({1, 1, 1});
        }
        if (!o) return;
        const float z = o->position().z;
        // The shift of 0.4 equals the arrow's reach, so an upward arrow has its tip exactly on the
        // given point: a yloc of 2 puts the centre at 1.6 and the tip at 2.
        Vector3 pos{a.xloc, a.yloc - 0.4f, z};
        // A zero vector means that no booster button is waiting to be pointed at. The position
        // serves one arrow and is then cleared, so the next arrow goes by its own anchor.
        if (arrowPos != Vector3{}) {
            pos = arrowPos + Vector3{0, 0.5f, 0};
            arrowPos = {};
        } else if (const auto anchor = AnchorPosition(a)) {
            // Steps back from the target along the arrow's direction by 0.4 + 0.32. A downward
            // arrow for a target at y 3 has its centre at 3.72 and its tip at 3.32.
            pos = *anchor - way * (kArrowReach + kAnchorGap);
            pos.z = z;
        }
        o->SetPosition(pos);
        o->SetLocalRotation(degrees);
        o->SetActive(true);
        // Stores the tip, not the centre, since ArrowTargets reports where the arrows point.
        _arrowTargets.push_back(pos + way * kArrowReach);
    }
}

// Besides locking play, this is what leads to the dismissal: HideTutorial is called from the end
// of the lock.
void TutorialController::StartLock() {
    if (_locks) _locks->StartSequence(LockGamePlay());
}

engine::Sequence TutorialController::LockGamePlay() {
    ITutorialPlay* play = _gamePlayController;
    // Locks can overlap when entries follow each other closely. Only the first one notes whether a
    // shot was in flight and blocks shooting, and only the last to end releases it, so a later
    // lock never takes the block of an earlier one for a real shot.
    if (_lockCount++ == 0 && play) {
        _shotWasRunning = play->IsShooting();
        play->SetShooting(true);
    }
    co_await zeroPointEight;
    // A shot already in flight when the lock began ends the lock itself, as it lands.
    if (--_lockCount == 0 && play && !_shotWasRunning) play->SetShooting(false);
    // With overlapping locks the first to end starts the dismissal of whatever entry is then in
    // ItemShowing. HideTutorial lowers isShowingHelp, so the later locks do not start it a second
    // time.
    if (isShowingHelp) HideTutorial(ItemShowing);
}

void TutorialController::HideTutorial(const TutorialItem& item) {
    // Cleared before any wait starts; a value left from the previous entry would make Hide close
    // this one immediately.
    waitDone = 0;
    isShowingHelp = false;
    switch (item.dismissMethod) {
        case DismissMethod::afterFiveSecond:
            StartSequence(WaitToFinishTime());
            break;
        case DismissMethod::afterClick:
            StartSequence(WaitToClick());
            break;
        // Two waits race here. Whichever ends first sets waitDone, and Hide then stops the other
        // along with itself.
        case DismissMethod::eitherFiveSecondOrClick:
            StartSequence(WaitToFinishTime());
            StartSequence(WaitToClick());
            break;
        case DismissMethod::swapClick:
            StartSequence(WaitToSwap());
            break;
        case DismissMethod::laternToFill:
            StartSequence(WaitToFillLantern());
            break;
        case DismissMethod::buySomething:
            StartSequence(WaitToCoinTutorial());
            break;
    }
    StartSequence(Hide(item));
}

engine::Sequence TutorialController::WaitToFinishTime() {
    // Six seconds despite the method's name, counted after the 0.8 s lock, so the entry stands for
    // about 6.8 s.
    co_await sixSeconds;
    // The number tells which wait ended: 1 time, 2 click, 3 swap, 4 lanterns, 5 purchase. The
    // first to write it keeps it, and Hide asks only whether it is still 0.
    if (waitDone == 0) waitDone = 1;
    isWaitingTime = false;
}

engine::Sequence TutorialController::WaitToClick() {
    while (isWaitingClick) co_await engine::NextFrame();
    if (waitDone == 0) waitDone = 2;
}

engine::Sequence TutorialController::WaitToSwap() {
    while (isWaitingSwap) co_await engine::NextFrame();
    if (waitDone == 0) waitDone = 3;
}

engine::Sequence TutorialController::WaitToFillLantern() {
    // With a booster bubble loaded the lanterns it points at cannot be used: the wait gives up
    // rather than hold play for a tap that may never count.
    while (FillLantern > 0) {
        // Zeroing the count, instead of just leaving the loop, also frees what HoldsPlay and
        // Update derive from it.
        if (_gamePlayController && _gamePlayController->LauncherRefusesLanterns()) FillLantern = 0;
        co_await engine::NextFrame();
    }
    if (waitDone == 0) waitDone = 4;
}

engine::Sequence TutorialController::WaitToCoinTutorial() {
    // The same for the lantern it asks to refill: a booster bubble on the launcher may leave no
    // lantern that opens the offer.
    while (isWaitingCoin) {
        if (_gamePlayController && _gamePlayController->LauncherRefusesLanterns())
            isWaitingCoin = false;
        co_await engine::NextFrame();
    }
    if (waitDone == 0) waitDone = 5;
}

// Counts on the parent's first two children being part of the built look and takes everything from
// the third on as an arrow copy. Any other object added under that parent would be destroyed too.
void TutorialController::DestroyArrowCopies() {
    if (!helpContent || !helpContent->parent()) return;
    const auto& children = helpContent->parent()->children();
    for (size_t i = 2; i < children.size(); ++i) world().Destroy(children[i]);
}

// Takes the entry by value: the sequence runs long after the call, and a silent fill can overwrite
// ItemShowing in the meantime.
engine::Sequence TutorialController::Hide(TutorialItem item) {
    while (waitDone == 0) co_await engine::NextFrame();
    // The panel gets half a second for its closing clip before it and the arrows go; the plain box
    // disappears at once.
    if (!item.useArtPrefab.empty() || (tutorial && tutorial->activeSelf())) {
        if (tutorial)
            if (auto* anim = tutorial->GetComponent<engine::Animator>())
                anim->Play("CanvasScaleDown");
        if (SceneObject* cat = gameObject()->childCount() > 0 ? gameObject()->GetChild(0) : nullptr)
            cat->SetActive(false);
        co_await zeroPointFive;
        if (arrow) arrow->SetActive(false);
        DestroyArrowCopies();
        if (tutorial) tutorial->SetActive(false);
    } else {
        DestroyArrowCopies();
        if (helpContent) helpContent->SetActive(false);
        if (arrow) arrow->SetActive(false);
    }
    _arrowTargets.clear();
    // When the timer wins over the click, this flag is still up and would keep HoldsPlay true
    // after the entry is gone.
    isWaitingClick = false;
    SetPauseEnabled(true);
    // Last: this ends the entry's other waits and this very sequence.
    StopAllSequences();
}

void TutorialController::DropShowing() {
    // Stops the old entry's waits and its Hide first, so none of them can act on the entry that
    // follows. Locks are untouched, as they run on their own object.
    StopAllSequences();
    // The stopped timer can no longer end its wait.
    isWaitingTime = false;
    isShowingHelp = false;
    if (gameObject()->childCount() > 0) gameObject()->GetChild(0)->SetActive(false);
    if (tutorial) tutorial->SetActive(false);
    if (helpContent) helpContent->SetActive(false);
    if (arrow) arrow->SetActive(false);
    DestroyArrowCopies();
    _arrowTargets.clear();
    SetPauseEnabled(true);
}

engine::Sequence TutorialController::ShowCat() {
    // Lets the panel begin its entrance before the cat comes in.
    co_await zeroPointThree;
    SceneObject* cat = gameObject()->childCount() > 0 ? gameObject()->GetChild(0) : nullptr;
    if (!cat) co_return;
    // Placed relative to the panel, wherever the entry put it: a panel at (0, 1) has the cat at
    // (1.95, 2.2).
    if (tutorial) cat->SetPosition(tutorial->position() + Vector3{1.95f, 1.2f, -0.1f});
    cat->SetActive(true);
    if (auto* anim = cat->GetComponent<engine::Animator>()) anim->Play("TutorialCatIn");
}

// Goes by the waits and not by isShowingHelp, which drops when the lock ends although the message
// is still up and unanswered.
bool TutorialController::HoldsPlay() const {
    return isWaitingClick || isWaitingTime || isWaitingSwap || FillLantern > 0 || isWaitingCoin;
}

// The panel is asked before the box; with neither on screen the result is the zero vector.
Vector3 TutorialController::MessagePosition() const {
    if (tutorial && tutorial->activeInHierarchy()) return tutorial->position();
    if (helpContent && helpContent->activeInHierarchy()) return helpContent->position();
    return {};
}
