/*
 * Fits the play area to the screen on waking: it compares the screen with the base proportions,
 * places the side walls the controller shares, and scales its object by the chosen policy.
 */
#include "play/GameplayScaler.h"

#include "engine/Input.h"
#include "engine/Render.h"
#include "play/GameplayController.h"

void GameplayScaler::Awake() {
    m_tranform = gameObject();
    setScale();
}

void GameplayScaler::setScale() {
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    baseRatio = BASE_WIDTH / BASE_HEIGHT * height;
    percentScale = width / baseRatio;

    const engine::Camera* camera = engine::Camera::main();
    // At 1080 by 1920 with a camera size of 5, the half width is 2.8125 and the walls stand at
    // -2.7125 and 2.7125.
    const float halfWidth = width / height * (camera ? camera->orthographicSize : 5.f);
    GameplayController::LeftWall = 0.1f - halfWidth;
    GameplayController::RightWall = halfWidth - 0.1f;

    // The factor multiplies the current scale, so a repeated call compounds: 0.9 twice gives 0.81.
    const engine::Vector3 s = m_tranform->localScale();
    switch (scalePolicy) {
        case ScalePolicy::WIDTH_ONLY:
            percentScale = width / baseRatio;
            m_tranform->SetLocalScale({s.x * percentScale, s.y, s.z});
            break;
        case ScalePolicy::HEIGHT_ONLY:
            percentScale = height / baseRatio;
            m_tranform->SetLocalScale({s.x, s.y * percentScale, s.z});
            break;
        case ScalePolicy::BOTH_SIDE:
            GameplayController::scaleRate = percentScale;
            m_tranform->SetLocalScale({s.x * percentScale, s.y * percentScale, s.z});
            break;
    }
}
