#include "engine/SettingsStore.h"

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Services.h"

namespace engine {

SettingsStore& SettingsStore::Instance() {
    SettingsStore& store = Services::Current().settings;
    // Compared as the folder, not as the file's path built again: scripts ask for the store every
    // tick, and building the path each time was an allocation for each of them.
    if (!store._loaded || store._folder != Application::PersistentDataPath()) store.Reload();
    return store;
}

namespace {

// The settings file is a few hundred bytes; anything this large is not it.
constexpr size_t MAX_SETTINGS_FILE_BYTES = 1024 * 1024;
// Bad entries logged one by one before the rest are only counted.
constexpr size_t LOGGED_BAD_ENTRIES = 5;

}  // namespace

void SettingsStore::Reload() {
    _loaded = true;
    _folder = Application::PersistentDataPath();
    _path = _folder + "/settings.json";
    _values.clear();
    _damaged = false;
    _writeFailing = false;
    FileRead read = ReadRegularFile(_path, MAX_SETTINGS_FILE_BYTES);
    if (read.failure == ReadFailure::Missing) return;
    if (!read.text) {
        _damaged = read.failure == ReadFailure::TooLarge;
        Log::Error("Settings file " + _path + " " + read.problem + "; starting empty" +
                   (_damaged ? ", and it is kept aside at the first change" : ""));
        return;
    }
    auto parsed = nlohmann::json::parse(*read.text, nullptr, false);
    if (!parsed.is_object()) {
        _damaged = true;
        Log::Error("Settings file " + _path +
                   " is not a JSON object of integers; starting empty, and it is kept aside at "
                   "the first change");
        return;
    }
    size_t bad = 0;
    for (auto& [key, value] : parsed.items()) {
        // Integers outside the 32-bit range would wrap or be cut: refused, never read as another
        // number.
        const bool fits = value.is_number_integer() &&
                          (value.is_number_unsigned() ? value.get<uint64_t>() <= uint64_t{INT32_MAX}
                                                      : value.get<int64_t>() >= INT32_MIN &&
                                                            value.get<int64_t>() <= INT32_MAX);
        if (fits) {
            _values[key] = static_cast<int>(value.get<int64_t>());
            continue;
        }
        _damaged = true;
        if (++bad <= LOGGED_BAD_ENTRIES)
            Log::Warning("Settings file " + _path + ": \"" + key.substr(0, 80) +
                         "\" is not an integer from -2147483648 to 2147483647; skipped");
    }
    if (bad > LOGGED_BAD_ENTRIES)
        Log::Warning("Settings file " + _path + ": " + std::to_string(bad - LOGGED_BAD_ENTRIES) +
                     " more bad entries not shown (" + std::to_string(bad) + " in all)");
}

int SettingsStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = _values.find(key);
    return it == _values.end() ? defaultValue : it->second;
}

bool SettingsStore::HasKey(const std::string& key) const {
    return _values.count(key) != 0;
}

void SettingsStore::SetInt(const std::string& key, int value) {
    _values[key] = value;
    Save();
}

void SettingsStore::SetInts(std::initializer_list<std::pair<std::string, int>> values) {
    for (const auto& [key, value] : values) _values[key] = value;
    Save();
}

void SettingsStore::DeleteKey(const std::string& key) {
    if (_values.erase(key)) Save();
}

void SettingsStore::Save() {
    if (_damaged) {
        std::string reason;
        if (auto aside = MoveAside(_path, ".unreadable", &reason)) {
            Log::Warning("Settings file " + _path + " was damaged; kept as " + *aside);
        } else if (PathExists(_path)) {
            // Writing now would replace the only copy.
            if (!_writeFailing)
                Log::Error("Settings file " + _path + " was damaged and cannot be moved aside (" +
                           reason + "); not saving over it");
            _writeFailing = true;
            return;
        }
        _damaged = false;
    }
    nlohmann::json out = nlohmann::json::object();
    for (auto& [key, value] : _values) out[key] = value;
    AtomicWriteOptions options;
    options.logFailure = !_writeFailing;
    _writeFailing = !WriteFileAtomically(_path, out.dump(1) + "\n", options);
}

}  // namespace engine
