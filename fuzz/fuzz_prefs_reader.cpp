// Any bytes as a save file, plain or encrypted: the store loads what it can, and whatever it
// loaded writes out and reads back as the same table.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/Application.h"
#include "engine/Log.h"
#include "fuzz/ScratchFolder.h"
#include "persistence/PlayerPrefs.h"

using Utilities::PlayerPrefs;

namespace {

// Runs its body once per process: later inputs return at the flag and reuse the same folder. The
// machine-id path points there too, so both paths are set before the first store call.
void UseScratchDataFolder() {
    static bool done = false;
    if (done) return;
    done = true;
    const std::string& folder = FuzzScratchFolder("lr-fuzz-prefs-");
    engine::Application::SetPersistentDataPath(folder);
    engine::Application::SetMachineIdPath(folder + "/machine-id");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetQuiet(true);
    UseScratchDataFolder();
    std::string_view text(reinterpret_cast<const char*>(data), size);

    // The store is static and outlives an input, so entries left by the previous one would mix
    // with this one's.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Deserialize(text);
    // Kept as a copy, because the table is emptied and refilled below.
    const PlayerPrefs::Table loaded = PlayerPrefs::Entries();
    const std::string written = PlayerPrefs::Serialize();
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Deserialize(written);
    // With equal sizes, finding each loaded key below proves that the key sets match, so no
    // reverse search is needed.
    if (PlayerPrefs::Entries().size() != loaded.size()) std::abort();
    for (const auto& [key, value] : loaded) {
        auto it = PlayerPrefs::Entries().find(key);
        if (it == PlayerPrefs::Entries().end()) std::abort();
        if (PlayerPrefs::TextForm(it->second) != PlayerPrefs::TextForm(value)) std::abort();
    }

    // Bytes that do not decrypt skip this check. A second Decrypt that yields nothing also differs
    // from plain and aborts.
    if (auto plain = PlayerPrefs::Decrypt(text)) {
        if (PlayerPrefs::Decrypt(PlayerPrefs::Encrypt(*plain)) != plain) std::abort();
    }
    return 0;
}
