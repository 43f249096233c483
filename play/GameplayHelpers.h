// Small helpers the gameplay controller's parts share.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/SceneObject.h"

class Bubble;

namespace gameplay {

inline engine::Vector3 SlotPosition(engine::SceneObject* slot) {
    return slot ? slot->position() : engine::Vector3{};
}

inline bool Contains(const std::vector<Bubble*>& list, const Bubble* b) {
    return std::find(list.begin(), list.end(), b) != list.end();
}

}  // namespace gameplay
