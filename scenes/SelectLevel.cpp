/*
 * Fills a map button from the saved progress and turns a tap on it into the play dialog. SetLevel
 * stores the id that the tap later saves and opens, so it has to run first. Select filters the tap
 * and gives the sound and animation, then leaves the saving and the dialog to the SelectedLater
 * sequence.
 */
#include "scenes/SelectLevel.h"

#include <algorithm>

#include "audio/AudioClipManager.h"
#include "engine/Animation.h"
#include "engine/Render.h"
#include "persistence/Keys.h"
#include "persistence/PlayerPrefs.h"
#include "scenes/BranchPairSetup.h"
#include "scenes/LevelSelectController.h"

void SelectLevel::SetLevel(int id) {
    ID = id;
    if (MapName) MapName->text = std::to_string(id);
    // Every level of the game can be chosen, so every button is interactable.
    const bool interactable = Utilities::PlayerPrefs::GetBool(Keys::LevelUnlocked(id), false) ||
                              id == 1 || id <= BranchPairSetup::MAXLEVEL;
    if (button) button->interactable = interactable;
    if (!interactable) {
        BranchPairSetup::allAvailableButtonViewed = true;
        if (MapName) MapName->gameObject()->SetActive(false);
        if (StarContainer) StarContainer->gameObject()->SetActive(false);
        return;
    }
    // The count indexes four-entry sprite arrays, so it is held to 0..3: a saved 5 shows as 3, a
    // missing entry as 0.
    const int stars = std::clamp(Utilities::PlayerPrefs::GetInt(Keys::LevelStar(id), 0), 0, 3);
    if (MapName) MapName->gameObject()->SetActive(true);
    if (StarContainer) {
        StarContainer->gameObject()->SetActive(true);
        StarContainer->SetSprite(starOn[static_cast<size_t>(stars)]);
    }
    if (Lantern) Lantern->SetSprite(lanternLit[static_cast<size_t>(stars)]);
}

void SelectLevel::SetCurrent(bool current) {
    if (Ring) Ring->SetSprite(BranchPairSetup::CurrentIcon[current ? 0 : 1]);
}

void SelectLevel::Select() {
    if (!LevelSelectController::FinishedSetup) return;
    auto* map = LevelSelectController::instance;
    if (!map || map->WasDragged()) return;
    if (auto* audio = AudioClipManager::instance) audio->Swap();
    if (auto* anim = gameObject()->GetComponent<engine::Animator>()) anim->Play("ButtonEffect111");
    StartSequence(SelectedLater());
}

engine::Sequence SelectLevel::SelectedLater() {
    // ID is read after this wait, so a SetLevel call within the 0.3 s would change which level is
    // saved and opened.
    co_await engine::Wait(0.3f);
    Utilities::PlayerPrefs::SetInt(Keys::Name(Keys::LAST_VISITED_LEVEL), ID);
    Utilities::PlayerPrefs::Flush();
    LevelSelectController::LastVisit = ID;
    LevelSelectController::ShowPlayDialog(ID);
}
