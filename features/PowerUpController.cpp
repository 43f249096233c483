/*
 * Turns a point meter into powers the player can buy: UpdatePower caps the meter, draws it as a
 * fraction of FULL and opens the buttons whose price is covered. Opening the panel pauses the
 * play; ChoosePower hands the choice to the play, takes its price from the meter and closes the
 * panel. The pause state found on opening is kept in gameplayStatePaused, so ShowPowerPanel has to
 * run before HidePowerPanel.
 */
#include "features/PowerUpController.h"

#include <algorithm>

#include "art/BoosterTemplates.h"
#include "engine/Animation.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "features/BoosterPlay.h"

PowerUpController* PowerUpController::Build(engine::World& world, engine::SceneObject* parent) {
    BoosterTemplates::Register();
    const BoosterTemplates::PowerPanelLook look = BoosterTemplates::BuildPowerPanel(world, parent);
    auto* c = look.root->AddComponent<PowerUpController>();
    c->PowerFiller = look.filler->GetComponent<engine::Image>();
    c->PowerButton = look.openButton;
    c->PowerUpSelectPanel = look.panel;
    engine::SceneObject** buttons[4] = {&c->BtnBomb, &c->BtnWild, &c->BtnUpgradeArrow,
                                        &c->BtnMoreTurn};
    for (int i = 0; i < 4; ++i) {
        *buttons[i] = look.powerButtons[static_cast<size_t>(i)];
        (*buttons[i])->GetComponent<engine::Button>()->onClick = [c, i] { c->ChoosePower(i); };
    }
    c->PowerButton->GetComponent<engine::Button>()->onClick = [c] { c->ShowPowerPanel(); };
    c->UpdatePower();
    return c;
}

void PowerUpController::SetOpen(engine::SceneObject* button, bool open) {
    if (!button) return;
    if (auto* b = button->GetComponent<engine::Button>()) b->interactable = open;
    BoosterTemplates::ShowInteractable(button, open);
}

void PowerUpController::UpdatePower() {
    const bool ended = gamePlayController && gamePlayController->GameEnded();
    // An ended game gets past this return, so a pause still on at the end cannot keep the buttons
    // open.
    if (!ended && gamePlayController && gamePlayController->GamePaused()) return;
    const bool half = !ended && progress >= HALF;
    const bool full = !ended && progress >= FULL;
    if (!ended) {
        progress = std::min(progress, FULL);
        if (PowerFiller) PowerFiller->fillAmount = progress / FULL;
    }
    SetOpen(PowerButton, half);
    SetOpen(BtnBomb, half);
    SetOpen(BtnWild, half);
    SetOpen(BtnUpgradeArrow, full);
    SetOpen(BtnMoreTurn, full);
    // Out of the player's way until the meter allows a power.
    gameObject()->SetActive(half);
}

void PowerUpController::UpdateF() {
    if (gamePlayController && gamePlayController->GameEnded()) {
        UpdatePower();
        return;
    }
    if (!(gamePlayController && gamePlayController->GamePaused()) && progress < FULL) UpdatePower();
}

void PowerUpController::ShowPowerPanel() {
    if (PowerUpSelectPanel) {
        PowerUpSelectPanel->SetActive(true);
        if (auto* a = PowerUpSelectPanel->GetComponent<engine::Animator>())
            a->Play("PowerPanelOpen");
    }
    SetOpen(PowerButton, false);
    if (gamePlayController) {
        // Read before pausing, so that closing the panel keeps a pause that was already on.
        gameplayStatePaused = gamePlayController->GamePaused();
        gamePlayController->SetGamePaused(true);
    }
}

void PowerUpController::HidePowerPanel() {
    if (PowerUpSelectPanel) PowerUpSelectPanel->SetActive(false);
    // The old pause state comes back first, because UpdatePower changes nothing while the play is
    // paused.
    if (gamePlayController) gamePlayController->SetGamePaused(gameplayStatePaused);
    UpdatePower();
}

void PowerUpController::ChoosePower(int power) {
    if (gamePlayController) gamePlayController->PowerUp(power);
    // Powers 2 and 3 empty the meter, 0 and 1 take half of it: from 20 a bomb leaves 10 and the
    // panel stays available, from 14 it leaves 4 and the whole object hides.
    if (power == 2 || power == 3)
        progress = 0;
    else if (power == 0 || power == 1)
        progress -= HALF;
    HidePowerPanel();
    UpdatePower();
}
