// The gameplay controller's resolution of a shot: executing the kill and drop lists, points,
// stars, and the victory and defeat sequences.
#include "play/GameplayController.h"

#include <algorithm>
#include <cmath>

#include "ads/MyAds.h"
#include "ads/MyLog.h"
#include "ads/MySdkManager.h"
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
#include "features/Bubble.h"
#include "features/CannonBubbleManager.h"
#include "features/Kid.h"
#include "features/MovingQueue.h"
#include "features/TutorialController.h"
#include "persistence/Keys.h"
#include "persistence/PlayerPrefs.h"
#include "persistence/WinRecord.h"
#include "play/ArrowController.h"
#include "play/GameManager.h"
#include "play/GameplayHelpers.h"
#include "play/Scoring.h"

using engine::Vector3;

using gameplay::Contains;
using gameplay::SlotPosition;

// ---------------------------------------------------------------------------------------------
// Resolution and scoring

void GameplayController::AddBubbleToKillList(Bubble* b) {
    // A bubble enters at most one of the two lists, and only once: null, or a bubble either list
    // already holds, is ignored. The first list to take it decides whether it pops or drops. The
    // mark is set at once, before the ending starts, so code that skips marked bubbles passes over
    // it from here on.
    if (!b || Contains(KillList, b) || Contains(DropList, b)) return;
    b->markedToKill = true;
    KillList.push_back(b);
}

void GameplayController::AddBubbleToDropList(Bubble* b) {
    if (!b || Contains(KillList, b) || Contains(DropList, b)) return;
    b->markedToKill = true;
    DropList.push_back(b);
}

// Returns a point 0.2 below the chosen bubble and 1 less in z. The flag lets the first non-null
// bubble replace the default vector whatever its height; an empty list returns that default.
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

// Counts an ending in _runningEndings from its start until it has finished. The sequence is moved
// in, so this coroutine owns it for as long as it is awaited.
engine::Sequence GameplayController::TrackEnding(engine::Sequence ending) {
    ++_runningEndings;
    co_await std::move(ending);
    --_runningEndings;
}

engine::Sequence GameplayController::ExecuteBubbleLists() {
    ++_runningEndings;  // the run itself counts until every pop and drop has started
    // Position and sizes are taken before the first wait, so they describe the lists as they stood
    // when the run began.
    const Vector3 lowest = CalculateLowestPosition(KillList);
    const int killLength = static_cast<int>(KillList.size());
    const int dropLength = static_cast<int>(DropList.size());
    while (WAIT_TO_KILL) co_await engine::NextFrame{};
    // Only the final entry receives the position and the count. With three bubbles the first two
    // get Kill({}, -1) and the third Kill(lowest, 3). Indexing with the size read again each time
    // stays valid even if starting a pop appends to the list.
    for (size_t i = 0; i < KillList.size(); ++i) {
        Bubble* b = KillList[i];
        if (!b) continue;
        const bool last = i + 1 == KillList.size();
        // Recorded before the start, with false for a pop and true for a drop. Once the lists are
        // cleared, this is how the forecast and VictoryDropBubbles still know that the bubble has
        // an ending.
        _startedEndings.emplace_back(b, false);
        StartSequence(TrackEnding(last ? b->Kill(lowest, killLength) : b->Kill({}, -1)));
    }
    // No wait lies between the first record above and this clear, so a sequence resuming on a
    // later frame never finds a pop both listed and started.
    KillList.clear();
    if (!DropList.empty()) {
        Vector3 anchor;
        for (Bubble* b : DropList)
            if (b) {
                const Vector3 p = b->gameObject()->position();
                anchor = {p.x, -1.52f, p.z};
                break;
            }
        // The delay holds back the drops only, as the pops have already started. It is zeroed
        // afterwards so that it applies to a single run.
        if (DROP_DELAY_TIME > 0) co_await engine::Wait(DROP_DELAY_TIME);
        DROP_DELAY_TIME = 0;
        // Runs from back to front, so the entry that carries the anchor and the count is the first
        // to start. Testing before decrementing keeps the unsigned index from wrapping: size 3
        // gives 2, 1, 0.
        for (size_t i = DropList.size(); i-- > 0;) {
            Bubble* b = DropList[i];
            if (!b) continue;
            const bool last = i + 1 == DropList.size();
            _startedEndings.emplace_back(b, true);
            StartSequence(TrackEnding(last ? b->Drop(anchor, dropLength) : b->Drop({}, -1)));
        }
    }
    DropList.clear();
    (void)dropLength;
    // Releases the run's own count. By now each started pop and drop is counted by its
    // TrackEnding, so the total does not touch zero between the two.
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
    if (Endless()) AdvanceEndlessStage();
    if (!isRunningStarBar) StartSequence(StarBarProcess());
}

// Moves the bar towards scale by 0.006 a frame, so a gap of 0.06 takes about ten frames. The flag
// keeps GiveBubblePoint from starting a second copy, which would double the speed.
engine::Sequence GameplayController::StarBarProcess() {
    isRunningStarBar = true;
    const float step = 0.006f;
    while (true) {
        // Without a bar the fill equals the scale, so the loop ends at once.
        const float fill = Starbar ? Starbar->fillAmount : scale;
        if (!(fill < scale)) break;
        if (GameManager* gm = manager())
            for (int i = 0; i < 3; ++i) {
                auto* star = StarDisplayGame[static_cast<size_t>(i)];
                if (gm->StarTargets[static_cast<size_t>(i)] <= gm->CurrentScore && star &&
                    !star->activeSelf()) {
                    // At most one star lights per frame. A score that passes two targets together
                    // lights them on successive frames, since the first is active by the next
                    // check.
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
    // The lambda captures nothing and takes its pointers as parameters: a coroutine keeps copies
    // of its parameters in its frame, while captures would vanish with the temporary lambda at the
    // end of this statement.
    StartSequence([](GameplayController* self, engine::SceneObject* at) -> engine::Sequence {
        co_await self->zeroPointTwentyFive;
        self->Burst("StarBurst", at);
    }(this, star));
}

void GameplayController::Burst(const std::string& templ, engine::SceneObject* at) {
    auto* burst = engine::Templates::Instantiate(templ, nullptr);
    if (!burst) return;
    // The position is read before any wait, so the burst does not depend on the target afterwards.
    // It sits 0.5 lower in z than the target and is destroyed by the sequence below.
    burst->SetPosition(at->position() + Vector3(0, 0, -0.5f));
    StartSequence([](GameplayController* self, engine::SceneObject* b) -> engine::Sequence {
        co_await self->zeroPointEight;
        b->world().Destroy(b);
    }(this, burst));
}

engine::Sequence GameplayController::CountUp(engine::Text* text, int to, float seconds,
                                             float delay) {
    if (delay > 0) co_await engine::Wait(delay);
    // The count advances one tick per frame. If the duration yields no ticks, the loop is skipped
    // and the text keeps what it had.
    const int64_t ticks = engine::Wait::TicksFor(seconds);
    for (int64_t t = 1; t <= ticks; ++t) {
        // Ease out: quick at first, settling on the final number.
        const double u = 1.0 - static_cast<double>(t) / static_cast<double>(ticks);
        // Halfway through, u is 0.5 and eased is 0.875, so a target of 1000 shows 875. On the last
        // tick u is 0 and the text is exactly the target; adding 0.5 rounds to the nearest whole
        // number.
        const double eased = 1.0 - u * u * u;
        text->text = Scoring::FormatThousands(static_cast<int>(eased * to + 0.5));
        co_await engine::NextFrame{};
    }
}

// The object is activated before the clip is played, so a look that starts out hidden can be shown
// with one call.
void GameplayController::PlayLook(engine::Animator* anim, const std::string& clip) {
    if (!anim) return;
    anim->gameObject()->SetActive(true);
    anim->Play(clip);
}

// Both arguments are ignored; the popup depends on the manager's combo count alone and needs at
// least 2.
void GameplayController::GiveComboReward(bool, int) {
    GameManager* gm = manager();
    if (gm && gm->ComboCount > 1) ShowComboPopup(gm->ComboCount);
    needUpdateHUD = true;
}

void GameplayController::ShowComboPopup(int combo) {
    // A popup still on its way is left alone, so a combo that follows quickly does not restart it.
    if (!ComboDisplayer || !MoveControl || MoveControl->isMoving) return;
    ComboDisplayer->SetActive(true);
    ComboDisplayer->SetLocalPosition({0, 0, 0});
    if (FairyAnimator) FairyAnimator->Play("Appear");
    if (ComboNumText) ComboNumText->text = std::to_string(combo);
    const float x = engine::Random::Range(0, 2) == 0 ? 6.f : -6.f;
    MoveControl->moveTo({x, engine::Random::Range(-4.f, 1.f), 0}, 1.f, {}, nullptr, 2.f);
}

// Sets the count to the given value; it does not add to it.
void GameplayController::SetComboCount(int inc) {
    if (GameManager* gm = manager()) gm->ComboCount = inc;
}

void GameplayController::AddRescuedKidBubble() {
    if (GameManager* gm = manager()) ++gm->result;
    needUpdateHUD = true;
}

// In puzzle mode, reaching the required amount drops the whole board. In other modes the count
// just grows.
void GameplayController::IncreaseResource() {
    GameManager* gm = manager();
    if (!gm) return;
    ++gm->CurrentResource;
    needUpdateHUD = true;
    if (GlobalData::gameMode == GlobalData::PUZZLE_MODE &&
        gm->CurrentResource >= gm->RequiredResource && _bubbleBoard)
        _bubbleBoard->DropEveryThing();
}

void GameplayController::ShowLoseMenu() {
    StartSequence(ShowLoseMenuSequence());
}

// Takes the slot by reference so that the controller's own pointer is emptied. The bubble is
// hidden, not destroyed, so a caller that still needs it must copy the pointer first, as the
// victory does.
void GameplayController::HideLauncherBubble(Bubble*& slot) {
    if (!slot) return;
    slot->isMoving = false;
    slot->gameObject()->SetActive(false);
    slot = nullptr;
}

// Waits for KidArrived to set isCompleted, drops what is left on the board, throws the unused
// bubbles up one by one, then stores the final result and opens the win popup. The forecast
// methods below predict the score this sequence arrives at, so a change to what it drops or throws
// must be made there too.
engine::Sequence GameplayController::StartVictorySequence() {
    SetState(Configurations::STATE_WINNING);
    if (waitToFinishTime > 0) co_await engine::Wait(waitToFinishTime);
    while (!(manager() && manager()->isCompleted)) co_await engine::NextFrame{};
    PlayLook(Celebration, "CelebrationShower");

    for (Bubble* b : _flyingBubbles)
        if (b) b->gameObject()->SetActive(false);
    _flyingBubbles.clear();
    for (Bubble** slot : {&_loadedBubble, &_waitingBubble}) {
        if (!*slot) continue;
        Bubble* b = *slot;
        // Launcher bubbles join the queue so that they are thrown up as well. The queue is emptied
        // from its back, so the waiting bubble flies first and the loaded one second.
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
    const auto* list = _bubbleBoard ? _bubbleBoard->GetBubbleList() : nullptr;
    // The size is read before the drops start, and the wait grows with it: 50 bubbles give 2
    // seconds. The board's list is cleared only after that wait.
    const int boardCount = list ? static_cast<int>(list->size()) : 0;
    for (Bubble* b : VictoryDropBubbles()) StartSequence(TrackEnding(b->Drop({}, -1)));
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
        b->SetBubbleColor(BubbleIDs::RandomPlainColour(), 0, false, 0, -1);
        // Each bubble thrown is worth SHOOT_UP_POINTS, the same amount the forecast adds for it.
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
    // The score counts up under "Well done!" once it has grown in.
    if (txtWinTally && manager())
        StartSequence(CountUp(txtWinTally, manager()->CurrentScore, 1.5f, 0.7f));
    co_await threeSecond;

    GameManager* gm = manager();
    if (gm && gm->CurrentHighScore < gm->CurrentScore) gm->CurrentHighScore = gm->CurrentScore;
    // Grants no coins, because StoreForecastVictory has already paid for the stars; this call
    // records the score actually reached.
    const int stars = StoreVictory(gm ? gm->CurrentScore : 0, 0);
    // The reward is in the balance since the win was announced; the popup counts it up from
    // the balance before it.
    coinNum = _coinsBeforeVictory;
    if (coinNumber) coinNumber->text = std::to_string(coinNum);
    if (txtWinScore && manager())
        txtWinScore->text = Scoring::FormatThousands(manager()->CurrentScore);
    co_await zeroPointFive;
    StartSequence(ShowWinMenuSequence(stars, _victoryCoins));
}

// Returns the stars earned, or 0 without a manager. The stored high score is the larger of the old
// one and this score, so a weaker win does not lower it.
int GameplayController::StoreVictory(int score, int grantCoins) {
    GameManager* gm = manager();
    if (!gm) return 0;
    const int stars = Scoring::StarsFor(score, gm->StarTargets);
    const int level = GlobalData::GetCurrentLevel();
    // On the last level there is nothing to unlock: the record gets 0 as the next level and the
    // scene controller is not told.
    const bool unlock = level + 1 <= Scoring::LAST_LEVEL;
    WinRecord::Store(
        {level, std::max(gm->CurrentHighScore, score), stars, unlock ? level + 1 : 0, grantCoins},
        grantCoins > 0);
    if (unlock && gameSceneController) gameSceneController->LevelUnlocked(level + 1);
    return stars;
}

// Stores the win from a predicted score, before the victory has played out. It can be called
// again: an unchanged score returns at once, and a changed one updates the record.
void GameplayController::StoreForecastVictory() {
    const int score = ForecastVictoryScore();
    if (_victoryStored && score == _storedVictoryScore) return;
    GameManager* gm = manager();
    if (!gm) return;
    // Read only before the first grant. A later read would include coins already paid, and the
    // popup would count up from too high a balance.
    if (!_victoryStored)
        _coinsBeforeVictory = engine::SettingsStore::Instance().GetInt(Keys::Name(Keys::COIN), 0);
    // A later, higher forecast grants only the stars it adds.
    const int grant = std::max(0, Scoring::StarsFor(score, gm->StarTargets) - _victoryCoins);
    // If a first forecast gives 2 stars and a later one 3, the grants are 2 and then 1. A lower
    // forecast grants 0 and takes nothing back.
    StoreVictory(score, grant);
    _victoryCoins += grant;
    _storedVictoryScore = score;
    _victoryStored = true;
}

engine::Sequence GameplayController::StoreVictoryOnceGiftsOpen() {
    // A gift that a last pop opens is hidden for 0.3 s and then becomes a prize drawn at random,
    // which the victory drops with the rest: the result is certain once every gift has opened.
    auto opening = [this] {
        // A bubble that is unmarked yet inactive counts as a gift still opening. The board list is
        // fetched anew on each check, so the wait follows the board as it changes.
        if (auto* list = _bubbleBoard ? _bubbleBoard->GetBubbleList() : nullptr)
            for (Bubble* b : *list)
                if (b && !b->markedToKill && !b->gameObject()->activeInHierarchy()) return true;
        return false;
    };
    // With no gift opening the forecast cannot change on that account, so nothing is stored again.
    if (!opening()) co_return;
    while (opening()) co_await engine::NextFrame{};
    StoreForecastVictory();
}

std::vector<Bubble*> GameplayController::VictoryDropBubbles() const {
    // Every bubble still on the board, also one marked to go that has no ending of its own (a
    // spike touched by a lone shot keeps its mark and stays); a bubble whose pop or drop is
    // listed or running reports its own points.
    auto hasEnding = [this](const Bubble* b) {
        return b->pointsGiven || Contains(KillList, b) || Contains(DropList, b) ||
               std::any_of(_startedEndings.begin(), _startedEndings.end(),
                           [b](const auto& started) { return started.first == b; });
    };
    std::vector<Bubble*> out;
    if (auto* list = _bubbleBoard ? _bubbleBoard->GetBubbleList() : nullptr)
        for (size_t i = list->size(); i-- > 0;) {
            Bubble* b = (*list)[i];
            // Hidden bubbles are left out. Unmarked ones always qualify, marked ones only when
            // nothing else will report their points.
            if (b && b->gameObject()->activeInHierarchy() && (!b->markedToKill || !hasEnding(b)))
                out.push_back(b);
        }
    return out;
}

namespace {

// The pops still to report their points, in the order they were started, then the kill list.
template <typename F>
void ForEachPendingPop(const std::vector<std::pair<Bubble*, bool>>& started,
                       const std::vector<Bubble*>& killList, F&& f) {
    // Drops are passed over here, as they are scored differently. A bubble whose points were given
    // is skipped because CurrentScore already contains them.
    for (const auto& [b, dropped] : started)
        if (!dropped && !b->pointsGiven) f(b);
    for (Bubble* b : killList)
        if (b) f(b);
}

}  // namespace

// Adds to the current score the pending pops, the started and listed drops, the bubbles the
// victory will drop and the throw-ups. VictoryDropBubbles leaves out those with an ending of their
// own, so no bubble is counted twice. With 500 points, two pending pops worth 10 each and three
// throw-ups, the result is 520 plus three times SHOOT_UP_POINTS.
int GameplayController::ForecastVictoryScore() const {
    GameManager* gm = manager();
    if (!gm) return 0;
    int score = gm->CurrentScore;
    ForEachPendingPop(_startedEndings, KillList,
                      [&](Bubble* b) { score += b->CalculatePoint({}, false, -1); });
    for (const auto& [b, dropped] : _startedEndings)
        if (dropped && !b->pointsGiven) score += b->CalculatePoint({}, true, -1);
    for (Bubble* b : DropList)
        if (b) score += b->CalculatePoint({}, true, -1);
    for (Bubble* b : VictoryDropBubbles()) score += b->CalculatePoint({}, true, -1);
    return score + Scoring::SHOOT_UP_POINTS * ForecastThrowUps();
}

int GameplayController::ForecastThrowUps() const {
    // The supply changes as ReduceShootTrigger and AddShootTrigger make them, taken before the
    // victory puts the launcher bubbles back into the queue: a pop waits a fraction of a second,
    // the victory first waits for the last kid to land and one second more. Their order among
    // themselves matters only with fewer than two bubbles left.
    int queue = static_cast<int>(lstQueueBubble.size());
    // Launcher bubbles count because the victory returns them to the queue before throwing.
    int slots = (_loadedBubble ? 1 : 0) + (_waitingBubble ? 1 : 0);
    int minus = minusAmount;
    ForEachPendingPop(_startedEndings, KillList, [&](Bubble* b) {
        // Bubbles killed by force or by an effect are taken to leave the supply as it is.
        if (b->isForceKill || b->effectID >= 1) return;
        if (b->subID == BubbleIDs::SUB_BADBOON) {
            if (queue >= 2) {
                queue -= 2;
            } else {
                // With one queued bubble and two in the launcher, the queue falls to 0 and the
                // slots to 1. With an empty queue both slots are lost. The queue is zeroed last
                // because the two lines before it still test its old value.
                minus -= queue == 1 ? 1 : 2;
                slots = queue == 1 ? std::max(0, slots - 1) : 0;
                queue = 0;
            }
        } else if (b->subID == BubbleIDs::SUB_PLUS) {
            // Earlier losses are paid off first: from -2 the sum is 0 and nothing is added, from
            // -1 it is 1 and two bubbles arrive.
            minus += 2;
            if (minus > 0) queue += 2;
        }
    });
    return queue + slots;
}

engine::Sequence GameplayController::ShowWinMenuSequence(int star, int bonusCoin) {
    try {
        if (auto* ads = Vorta::MySdkManager::Ads()) ads->ShowInterstitialAds();
    } catch (...) {
        // An ad that fails never stops the win popup.
    }
    co_await zeroPointFive;
    PlayCue("Win");
    // Keeps the balance from before the win for the display while coinNum jumps to the new one.
    // The sum is formed in 64 bits because an int could overflow: 2147483646 plus 3 is held at
    // 2147483647, and the counter then rises by one.
    int shown = coinNum;
    // Stored with the win as it was announced; a balance at the counter's limit stays there.
    coinNum =
        static_cast<int>(std::clamp<int64_t>(int64_t{coinNum} + bonusCoin, INT32_MIN, INT32_MAX));
    if (gameSceneController) gameSceneController->ShowWinMenu();
    if (txtWinScore && manager())
        StartSequence(CountUp(txtWinScore, manager()->CurrentScore, 0.8f, 0.f));
    for (int i = 0; i < star && i < 3; ++i) {
        if (auto* s = StarDisplay[static_cast<size_t>(i)]) {
            s->SetActive(true);
            if (auto* anim = s->GetComponent<engine::Animator>()) anim->Play("StarLight");
            Burst("PopupStarBurst", s);
        }
        // The pause and the cue come for each star earned, even where no star object is set, so
        // the rhythm stays the same.
        co_await zeroPointFour;
        PlayCue("TallyStar");
    }
    // Counts up to the stored balance, which may have stopped at the limit.
    while (shown < coinNum) {
        ++shown;
        if (coinNumber) coinNumber->text = std::to_string(shown);
        co_await engine::NextFrame{};
    }
    HoldStillBehindPopup();
    EndPopupShown = true;
}

// Ends in the lose popup, or back in play if the player gets more bubbles from the offer.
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
    // Bubbles are still queued, so the supply did not run out; extra ones are not offered.
    if (!lstQueueBubble.empty()) {
        StartSequence(ShowLoseMenuSequence());
        co_return;
    }
    // Out of bubbles: the empty launcher's counter shakes until the words come.
    if (txtRemain)
        PlayLook(txtRemain->gameObject()->GetComponent<engine::Animator>(), "CounterEmpty");
    co_await twoSecond;
    if (booster) booster->ShowAddExtraBubblePopup();
    while (ShopOpen()) co_await engine::EndOfFrame{};
    // The queue was refilled while the shop was open. Clearing gameEnded lets the cannons and the
    // defeat check act again, and the state and animation return to normal play.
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
    // Endless mode clears the board first and gives the drops time before the closing words.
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
    // The balance is read from the settings again, so coinNum matches what is stored when the
    // popup opens.
    coinNum = engine::SettingsStore::Instance().GetInt(Keys::Name(Keys::COIN), 0);
    if (Endless()) StoreEndlessResult();
    if (gameSceneController) gameSceneController->ShowLoseMenu();
    HoldStillBehindPopup();
    // Set last, once the popup has been requested and the scene behind it held still.
    EndPopupShown = true;
}
