/*
 * Each waking bird takes over `instance`, and a destroyed one clears it only if no later bird has
 * replaced it.
 */
#include "features/BirdFly.h"

#include "engine/Animation.h"

void BirdFly::Awake() {
    instance = this;
    amin = gameObject()->GetComponent<engine::Animator>();
    startPos = gameObject()->position();
    endPos = startPos + engine::Vector3{0, 5, 0};
}

void BirdFly::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void BirdFly::FlyGo() {
    checkFly = true;
    if (amin != nullptr) amin->Play("fly");
}
