#include "engine/SettingsStore.h"

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Services.h"

namespace engine {

SettingsStore& SettingsStore::Instance() {
    SettingsStore& store = Services::Current().settings;
    if (store._path != Application::PersistentDataPath() + "/settings.json") store.Reload();
    return store;
}

void SettingsStore::Reload() {
    _path = Application::PersistentDataPath() + "/settings.json";
    _values.clear();
    auto text = ReadWholeFile(_path);
    if (!text) return;
    auto parsed = nlohmann::json::parse(*text, nullptr, false);
    if (!parsed.is_object()) {
        Log::Error("Settings file " + _path + " is not a JSON object of integers; starting empty");
        return;
    }
    for (auto& [key, value] : parsed.items()) {
        if (value.is_number_integer())
            _values[key] = value.get<int>();
        else
            Log::Warning("Settings file " + _path + ": \"" + key + "\" is not an integer; skipped");
    }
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

void SettingsStore::DeleteKey(const std::string& key) {
    if (_values.erase(key)) Save();
}

void SettingsStore::Save() const {
    nlohmann::json out = nlohmann::json::object();
    for (auto& [key, value] : _values) out[key] = value;
    WriteFileAtomically(_path, out.dump(1) + "\n");
}

}  // namespace engine
