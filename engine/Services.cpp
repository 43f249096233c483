/*
 * Holds the one current Services object and the list of reset functions in function-local statics,
 * which are built at first call, so static initialisers in other files can already use them.
 */
#include "engine/Services.h"

#include "engine/Log.h"
#include "engine/World.h"

namespace engine {
namespace {

std::unique_ptr<Services>& Slot() {
    static std::unique_ptr<Services> current;
    return current;
}

std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}

}  // namespace

Services& Services::Current() {
    auto& current = Slot();
    if (!current) current = std::make_unique<Services>();
    return *current;
}

void Services::Reset() {
    if (World::Current()) {
        Log::Error(
            "The engine's services are not reset while a World is alive (expected every World "
            "to have ended first)");
        return;
    }
    Slot() = std::make_unique<Services>();
}

// The counter outlives Reset, so a type keeps the same index into _owned in every later Services
// object.
size_t Services::NewSlot() {
    static size_t next = 0;
    return next++;
}

void StaticState::Register(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
}

void StaticState::ResetAll() {
    for (auto& reset : Resets()) reset();
}

}  // namespace engine
