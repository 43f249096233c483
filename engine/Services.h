// The engine's services in one object: where assets and saves live, the settings store, the
// registries of sprites, clips, templates and sounds, the screen, the random source and the
// log's switch. Everything the engine keeps beyond one World lives here, so a test starts from a
// fresh object (Services::Reset) and nothing one test did reaches the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Math.h"
#include "engine/SettingsStore.h"
#include "engine/Templates.h"

namespace engine {

struct ApplicationState {
    std::string assets = "assets";
    std::string data = ".";
    std::string machineIdPath = "/etc/machine-id";
    bool quit = false;
    std::function<void(const std::string&)> opener;
};

struct AudioState {
    std::vector<AudioClipData> clips;
    std::map<std::string, int> byName;
    std::set<std::string> reported;  // missing names, logged once
    std::vector<AudioCommand> pending;
    int nextVoice = 1;
    float volume = 1;
    size_t played = 0;
};

struct SpriteEntry {
    std::string name;
    std::string path;
    Vector2 size;
    bool sized = false;  // size read from the file yet (on first use: headless runs never do)
};

struct SpriteTable {
    std::vector<SpriteEntry> entries;
    std::unordered_map<std::string, int> byName;
    std::set<std::string> reportedMissing;
};

struct ClipLibrary {
    std::map<std::string, AnimationClip> clips;
    std::set<std::string> reportedMissing;  // names an animator asked for, logged once
};

// xoshiro256** state, seeded through SplitMix64 (engine/Random.cpp).
struct RandomState {
    uint64_t seed = 1;
    uint64_t s[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 1};
};

struct ScreenSize {
    int width = 480;
    int height = 800;
};

class Services {
  public:
    // The services of this run; made on first use.
    static Services& Current();
    // Replaces the current services with fresh ones (a test, before it starts). No World may be
    // alive: its objects point into the registries.
    static void Reset();

    ApplicationState app;
    SettingsStore settings;
    AudioState audio;
    SpriteTable sprites;
    ClipLibrary clips;
    std::map<std::string, TemplateFactory> templates;
    ScreenSize screen;
    RandomState random;
    bool quietLog = false;
    std::set<std::string, std::less<>> logSaidOnce;  // texts logged once (Log::DebugOnce)

    // True the first time it is asked for `what` on these services: art registers its templates
    // and clips once per set of registries.
    bool FirstTime(const std::string& what) { return _done.insert(what).second; }

    // State a game module keeps beside these services (the save store's table, a cache of
    // template values), one object of each type, made on first use and fresh with the services.
    template <typename T>
    T& Own();

  private:
    static size_t NewSlot();
    template <typename T>
    static size_t SlotOf() {
        static const size_t slot = NewSlot();
        return slot;
    }
    std::set<std::string> _done;
    std::vector<std::shared_ptr<void>> _owned;
};

template <typename T>
T& Services::Own() {
    const size_t slot = SlotOf<T>();
    if (slot >= _owned.size()) _owned.resize(slot + 1);
    if (!_owned[slot]) _owned[slot] = std::make_shared<T>();
    return *static_cast<T*>(_owned[slot].get());
}

// The static instance fields of the game (GameplayController::Instance and the like) and other
// statics that outlive a scene. Each module registers one function that puts its statics back to
// their first values; ResetAll runs them when the last World ends and before each test, so a run
// never sees what an earlier world left behind.
class StaticState {
  public:
    static void Register(std::function<void()> reset);
    static void ResetAll();
};

}  // namespace engine
