// The gameplay controller's turn-driven bubbles: what changes on the board after each shot.
#include "play/GameplayController.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioClipManager.h"
#include "board/BubbleBoard.h"
#include "board/IBubbleBoard.h"
#include "data/BubbleIDs.h"
#include "data/BubbleKinds.h"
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

// ---------------------------------------------------------------------------------------------
// Turn-driven bubbles

void GameplayController::AddToLstSmokeBubble(Bubble* b) {
    // Duplicates are not filtered: a bubble added twice is handled twice per update. Removal
    // erases each occurrence and does nothing if there is none.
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

// Runs through the covers after a short delay. Marked bubbles and those without a cover, the first
// child of ShowingPart, are skipped.
engine::Sequence GameplayController::UpdateSmokeBubble() {
    co_await zeroPointFive;
    for (Bubble* b : lstSmokeBubble) {
        if (!b || b->markedToKill || !b->ShowingPart || b->ShowingPart->childCount() == 0) continue;
        engine::SceneObject* cover = b->ShowingPart->GetChild(0);
        if (BubbleKinds::Kind(b->ID).smallCover) cover->SetLocalScale({0.7f, 0.7f, 0});
        if (BubbleIDs::IsSmoke(b->ID)) StartSequence(UpdateSmokeAnimation(cover));
    }
}

// Each call flips the cover: a visible one fades out and is switched off, a hidden one is switched
// on and settles into its steady clip.
engine::Sequence GameplayController::UpdateSmokeAnimation(engine::SceneObject* smoke) {
    engine::ObjectRef<engine::SceneObject> ref(smoke);
    auto* anim = smoke->GetComponent<engine::Animator>();
    if (smoke->activeSelf()) {
        if (anim) anim->Play("smoke_bubble_fade_out");
        co_await engine::Wait(0.9f);
        // The bubble may be gone after the wait, so the reference is checked before the object or
        // its animator is touched.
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
    // Once the level is won or lost the board is no longer played: the cannons hold their fire.
    if (gameEnded) co_return;
    for (CannonBubbleManager* c : lstCannon)
        if (c) c->Randomchance();
}

// Starts all the colour changes together, then waits 0.48 seconds per listed bubble, marked ones
// included, before the bullet bubbles are updated: five give 2.4 seconds. An empty list goes
// straight on.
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
    // Checked again because the bubble may have been marked to pop or drop during the fade.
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
    // Read after the pause, so the label heads for where the counter is now. Without a counter the
    // target is the starting point.
    const Vector3 target = txtRemain ? txtRemain->gameObject()->position() : pos;
    co_await tweenTo(label, target, 0.6f, {});
    if (txtRemain)
        if (auto* anim = txtRemain->gameObject()->GetComponent<engine::Animator>())
            anim->Play("CounterText");
    co_await zeroPointOne;
    label->world().Destroy(label);
    // The flag must be up before UpdateHUD so that the call can refresh the remaining count.
    needUpdateRemainBubble = true;
    UpdateHUD();
}

// Takes two bubbles from the supply before its first wait; the floating text only illustrates it.
// ForecastThrowUps repeats these rules on plain numbers, so the two must be changed together.
engine::Sequence GameplayController::ReduceShootTrigger(Vector3 pos) {
    --ReduedShootBubble;
    if (auto* audio = AudioClipManager::instance) audio->BadBoonHit();
    const size_t n = lstQueueBubble.size();
    if (n >= 2) {
        lstQueueBubble.resize(n - 2);
    } else if (n == 1) {
        // One bubble comes from the queue and one from the launcher, and minusAmount records the
        // launcher's share. The waiting bubble goes first, so a loaded one stays ready to shoot.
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
    // While the counter is above zero another reduction is still under way, and the check is left
    // to it. The extra second delays the start of the defeat sequence.
    if (ReduedShootBubble == 0 && !gameEnded && !HasAnyChance()) {
        waitToFinishTime += 1;
        AnnounceDefeated();
    }
}

engine::Sequence GameplayController::AddShootTrigger(Vector3 pos) {
    --AddedShootBubble;
    PlayCue("MamaHappy");
    minusAmount += 2;
    // Bubbles owed from earlier reductions are settled first. From -2 the amount becomes 0 and
    // none are created; from -1 it becomes 1 and both are.
    if (minusAmount > 0) {
        CreateQueueBubble();
        CreateQueueBubble();
    }
    co_await FloatCounterText(addBubbleTextPrefab, pos, "+2", engine::Color{0, 0, 1, 1});
    co_await zeroPointOne;
}
