// The engine's stored-settings store: integers by text key, kept without explicit saving. Every
// set is written durably before it returns, so a crash or kill right after it never loses it. A
// damaged file (not JSON, or values outside the 32-bit range) is set aside, never overwritten,
// before the first write.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <utility>

namespace engine {

class SettingsStore {
  public:
    // The store of the current data folder (reloaded when the folder changes).
    static SettingsStore& Instance();

    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    // Sets every pair in one durable write: after a crash either all of them are kept or none.
    void SetInts(std::initializer_list<std::pair<std::string, int>> values);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);

    // Forgets the loaded values and reads the file again (tests, a changed data folder).
    void Reload();
    const std::string& FilePath() const { return _path; }

  private:
    void Save();
    bool _loaded = false;
    std::string _folder;  // the data folder _path is in
    std::string _path;
    std::map<std::string, int> _values;
    // The file holds something we could not read: moved aside before anything replaces it.
    bool _damaged = false;
    // The last write failed: a failing file is reported once, not at every set.
    bool _writeFailing = false;
};

}  // namespace engine
