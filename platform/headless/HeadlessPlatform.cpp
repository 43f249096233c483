/*
 * Hands scripted input to the tick that asks for it and turns down screenshots with a logged
 * error.
 */
#include "platform/headless/HeadlessPlatform.h"

#include "engine/Log.h"

namespace platform {

void HeadlessPlatform::ScriptInput(int64_t tick, engine::InputFrame& frame) {
    auto it = _script.find(tick);
    if (it != _script.end()) {
        for (auto& e : it->second) frame.events.push_back(e);
        // Dropping the entry means a second call for the same tick adds nothing.
        _script.erase(it);
    }
    // These follow the tick's scripted events.
    for (auto& e : _next) frame.events.push_back(e);
    _next.clear();
}

bool HeadlessPlatform::SaveScreenshot(const std::string& path) {
    engine::Log::Error(
        "Cannot save a screenshot to " + path +
        " in a headless run (expected a window: run under Xvfb or SDL_VIDEODRIVER=offscreen)");
    return false;
}

}  // namespace platform
