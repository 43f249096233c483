// The game's own save store: typed values under text keys, one table per process, loaded from
// the data folder on first use and written back whole by Flush. Holds level progress, the
// rating answer and the audio settings (persistence/Keys.h lists every key).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Utilities {

class PlayerPrefs {
  public:
    // Text, 32-bit integer, bool, 32-bit float, 64-bit integer; written with the type tokens
    // "System.String", "System.Int32", "System.Boolean", "System.Single", "System.Int64".
    using Value = std::variant<std::string, int32_t, bool, float, int64_t>;
    using Table = std::map<std::string, Value>;

    static constexpr const char* PARAMETERS_SEPERATOR = ";";
    static constexpr const char* KEY_VALUE_SEPERATOR = ":";
    static constexpr const char* PLAIN_FILE = "/PlayerPrefs.txt";
    static constexpr const char* SECURE_FILE = "/AdvancedPlayerPrefs.txt";
    // The four characters that begin the DES key, followed by four of the device identifier.
    static constexpr const char* DEFAULT_KEY_CONSTANT = "Lr7k";

    static bool HasKey(const std::string& key);

    static void SetString(const std::string& key, const std::string& value);
    static void SetInt(const std::string& key, int32_t value);
    static void SetFloat(const std::string& key, float value);
    static void SetBool(const std::string& key, bool value);
    static void SetLong(const std::string& key, int64_t value);

    // Missing key: none / 0 / false, and the table is not changed. A value stored with another
    // type reads as the same fallback, except GetString, which gives any value's text form.
    static std::optional<std::string> GetString(const std::string& key);
    static int32_t GetInt(const std::string& key);
    static int64_t GetLong(const std::string& key);
    static float GetFloat(const std::string& key);
    static bool GetBool(const std::string& key);

    // Missing key: the default is stored under the key with the getter's type (and reaches the
    // disk with the next Flush) and returned. A value of another type gives the default and is
    // kept as it is.
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static int32_t GetInt(const std::string& key, int32_t defaultValue);
    static int64_t GetLong(const std::string& key, int64_t defaultValue);
    static float GetFloat(const std::string& key, float defaultValue);
    static bool GetBool(const std::string& key, bool defaultValue);

    // Change the table in memory only; like the game, they do not mark it changed.
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    static bool WasReadPlayerPrefsFileEncrypted();
    static void EnableEncryption(bool enabled);

    // Writes the table to a temporary file beside the target, syncs it and renames it over the
    // target, then removes the other of the two save files: a crash at any moment leaves the
    // old or the new save. Does nothing until something has been written into the table.
    static void Flush();

    // The file text of the table (entries " ; "-separated, fields " : "-separated).
    static std::string Serialize();
    // Adds the entries of a file text to the table, the last of two equal keys winning. A piece
    // with fewer than three parts, a value that does not parse or an unknown type token is
    // logged and skipped; the rest loads.
    static void Deserialize(std::string_view text);
    static std::string EscapeNonSeperators(std::string_view text);
    static std::string DeEscapeNonSeperators(std::string_view text);
    // The typed value of a type token and text; none (and a log line) when the token is unknown
    // or the text does not parse as that type.
    static std::optional<Value> GetTypeValue(std::string_view typeToken, std::string_view text);
    static const char* TypeToken(const Value& value);
    static std::string TextForm(const Value& value);

    // The encrypted form: DES-CBC with PKCS #7 padding under `bytes` (key and initialisation
    // vector), as one line of Base64. Decrypt gives none when the text is not Base64, not a
    // whole number of blocks, badly padded or not UTF-8 once decrypted.
    static std::string Encrypt(std::string_view plain);
    static std::optional<std::string> Decrypt(std::string_view base64);

    // The constant that begins the key; the same on every installation unless configured.
    static void SetKeyConstant(std::string constant);
    // 8 key bytes: the constant's first four characters and the device identifier's first four.
    static std::string BuildKeyBytes();

    // What the files of a data folder hold, read without changing the store. With
    // `setAsideUnreadable`, an encrypted file that cannot be decrypted is renamed (never
    // deleted) so that the next Flush does not lose it.
    struct SaveFileContent {
        Table table;
        std::string source;  // the file the table came from; empty when none was read
        bool encrypted = false;
        std::string setAsideAs;  // where an undecryptable encrypted file was moved
    };
    static SaveFileContent ReadSaveFiles(const std::string& folder, bool setAsideUnreadable);

    static const Table& Entries();
    static std::string LoadedFrom();
    static std::string FileName();
    static std::string SecureFileName();

    // Back to "not loaded": the next operation loads again from the current data folder (tests,
    // tools that change the data folder).
    static void Unload();
    // Called between the temporary file being synced and its rename (tests interrupt Flush
    // there).
    static void SetFlushCheckpoint(std::function<void()> checkpoint);
};

}  // namespace Utilities
