// The headless backend: no window and no audio device. Input comes from a script of events by
// tick; ticks run back to back with the same fixed frame time as the window.
#pragma once

#include <map>
#include <vector>

#include "engine/Platform.h"

namespace platform {

class NullAudio : public engine::AudioDevice {
  public:
    void Submit(const std::vector<engine::AudioCommand>& commands) override {
        submitted += commands.size();
    }
    size_t submitted = 0;
};

class HeadlessPlatform : public engine::Platform {
  public:
    bool headless() const override { return true; }
    bool PollEvents(engine::InputFrame&) override { return true; }
    void Present(const engine::DrawList& list) override { lastFrame = list; }
    bool SaveScreenshot(const std::string& path) override;
    engine::AudioDevice& audio() override { return _audio; }
    double Now() override { return 0; }
    void Sleep(double) override {}
    void ScriptInput(int64_t tick, engine::InputFrame& frame) override;

    // Queues an event for a tick (ticks count from 1).
    void At(int64_t tick, engine::InputEvent event) { _script[tick].push_back(event); }
    // Events for the next tick that runs (tools that react to what they see).
    void Next(engine::InputEvent event) { _next.push_back(event); }

    engine::DrawList lastFrame;

  private:
    NullAudio _audio;
    std::map<int64_t, std::vector<engine::InputEvent>> _script;
    std::vector<engine::InputEvent> _next;
};

}  // namespace platform
