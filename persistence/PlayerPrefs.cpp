#include "persistence/PlayerPrefs.h"

#include <nettle/cbc.h>
#include <nettle/des.h>

#include <charconv>
#include <cstring>
#include <filesystem>

#include "data/NumberText.h"
#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "persistence/Base64.h"

namespace Utilities {
namespace {

const char* ENTRY_SEPARATOR = " ; ";
const char* FIELD_SEPARATOR = " : ";
const char* const seperators[] = {";", ":"};

struct Store {
    bool loaded = false;
    PlayerPrefs::Table playerPrefsHashtable;
    bool hashTableChanged = false;
    std::string serializedOutput;
    std::string serializedInput;
    std::string fileName;
    std::string secureFileName;
    std::string bytes;
    bool wasEncrypted = false;
    bool securityModeEnabled = false;
    std::string loadedFrom;
    std::string keyConstant = PlayerPrefs::DEFAULT_KEY_CONSTANT;
    std::function<void()> checkpoint;
    // Whether the last Flush failed: a failing target is reported once, not at every save.
    bool flushFailing = false;
};

// A save file is a few kilobytes; a larger one is damaged or not ours.
constexpr size_t MAX_SAVE_FILE_BYTES = 4 * 1024 * 1024;
// A damaged file can hold thousands of bad entries: the first few are logged, then a count.
constexpr size_t LOGGED_BAD_ENTRIES = 5;
const char* PREVIOUS_SUFFIX = ".old";
const char* UNREADABLE_SUFFIX = ".unreadable";
const char* BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// One table per run, kept with the engine's services so that a fresh set (a new test) starts
// from an unloaded store.
Store& State() {
    return engine::Services::Current().Own<Store>();
}

void Load();

Store& Loaded() {
    Store& s = State();
    if (!s.loaded) Load();
    return s;
}

// --- Encrypted form -------------------------------------------------------------------------

void DesEncryptBlocks(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
    nettle_des_encrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

void DesDecryptBlocks(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
    nettle_des_decrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

// The loaded store's key; before the store is loaded, the key the load would build.
std::string KeyBytes() {
    return State().loaded ? State().bytes : PlayerPrefs::BuildKeyBytes();
}

std::string EncryptWith(const std::string& key, std::string_view plain);
std::optional<std::string> DecryptWith(const std::string& key, std::string_view base64);

bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        if (c >= 0x80) {
            if (c >= 0xC2 && c <= 0xDF)
                extra = 1;
            else if (c >= 0xE0 && c <= 0xEF)
                extra = 2;
            else if (c >= 0xF0 && c <= 0xF4)
                extra = 3;
            else
                return false;
        }
        if (text.size() - i <= extra) return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

// --- Flush ----------------------------------------------------------------------------------

// Temporary file, sync, rename over the target, sync the folder: the target is always either
// the old save or the complete new one.
bool ReplaceFile(const std::string& target, const std::string& content) {
    engine::AtomicWriteOptions options;
    options.logFailure = false;  // Flush logs its own line
    options.afterTempWritten = State().checkpoint;
    return engine::WriteFileAtomically(target, content, options);
}

// --- Load -----------------------------------------------------------------------------------

// The file's text without what editors add around it: a UTF-8 byte-order mark in front, one line
// end behind.
std::string StripLineEnd(std::string text) {
    if (text.rfind(BYTE_ORDER_MARK, 0) == 0) text.erase(0, 3);
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
        if (!text.empty() && text.back() == '\r') text.pop_back();
    }
    return text;
}

void Load() {
    Store& s = State();
    s.loaded = true;
    s.playerPrefsHashtable.clear();
    s.hashTableChanged = false;
    s.flushFailing = false;
    s.wasEncrypted = false;
    s.securityModeEnabled = false;
    s.serializedOutput.clear();
    s.serializedInput.clear();
    const std::string folder = engine::Application::PersistentDataPath();
    s.fileName = folder + PlayerPrefs::PLAIN_FILE;
    s.secureFileName = folder + PlayerPrefs::SECURE_FILE;
    s.bytes = PlayerPrefs::BuildKeyBytes();

    PlayerPrefs::SaveFileContent content = PlayerPrefs::ReadSaveFiles(folder, true);
    s.playerPrefsHashtable = std::move(content.table);
    s.wasEncrypted = content.encrypted;
    s.loadedFrom = content.source;
}

template <typename T>
T GetTyped(const std::string& key, T fallback) {
    const auto& table = Loaded().playerPrefsHashtable;
    auto it = table.find(key);
    if (it == table.end()) return fallback;
    if (const T* value = std::get_if<T>(&it->second)) return *value;
    return fallback;
}

template <typename T>
T GetOrStore(const std::string& key, T defaultValue) {
    Store& s = Loaded();
    auto it = s.playerPrefsHashtable.find(key);
    if (it == s.playerPrefsHashtable.end()) {
        s.playerPrefsHashtable.emplace(key, defaultValue);
        s.hashTableChanged = true;
        return defaultValue;
    }
    if (const T* value = std::get_if<T>(&it->second)) return *value;
    return defaultValue;
}

void Set(const std::string& key, PlayerPrefs::Value value) {
    Store& s = Loaded();
    s.playerPrefsHashtable[key] = std::move(value);
    s.hashTableChanged = true;
}

std::vector<std::string_view> SplitAt(std::string_view text, std::string_view separator,
                                      bool dropEmpty) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        std::string_view part =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        if (!dropEmpty || !part.empty()) parts.push_back(part);
        if (end == std::string_view::npos) break;
        start = end + separator.size();
    }
    return parts;
}

// The typed value of a type token and text; none, with what is wrong in `problem`, when the token
// is unknown (`unsupported`) or the text does not parse as that type.
std::optional<PlayerPrefs::Value> ParseTypedValue(std::string_view typeToken, std::string_view text,
                                                  std::string& problem, bool& unsupported) {
    using Value = PlayerPrefs::Value;
    unsupported = false;
    auto unparsed = [&]() -> std::optional<Value> {
        problem = "PlayerPrefs: the value \"" + std::string(text.substr(0, 80)) +
                  "\" is not a valid " + std::string(typeToken.substr(0, 40)) + "; entry skipped";
        return std::nullopt;
    };
    if (typeToken == "System.String") return Value(std::string(text));
    if (typeToken == "System.Int32") {
        auto v = NumberText::ParseInt32(text);
        return v ? std::optional<Value>(Value(*v)) : unparsed();
    }
    if (typeToken == "System.Boolean") {
        std::string lower(text.substr(0, 8));
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (lower == "true" && text.size() == 4) return Value(true);
        if (lower == "false" && text.size() == 5) return Value(false);
        return unparsed();
    }
    if (typeToken == "System.Single") {
        auto v = NumberText::ParseFloat(text);
        return v ? std::optional<Value>(Value(*v)) : unparsed();
    }
    if (typeToken == "System.Int64") {
        auto v = NumberText::ParseInt64(text);
        return v ? std::optional<Value>(Value(*v)) : unparsed();
    }
    unsupported = true;
    problem = "Unsupported type: " + std::string(typeToken.substr(0, 80));
    return std::nullopt;
}

// Logs the problems of one file text: each of the first few, then how many more there were.
class BadEntryLog {
  public:
    void Add(engine::LogLevel level, std::string text) {
        if (++_count <= LOGGED_BAD_ENTRIES) engine::Log::Write(level, text);
    }
    ~BadEntryLog() {
        if (_count > LOGGED_BAD_ENTRIES)
            engine::Log::Warning(
                "PlayerPrefs::Deserialize() " + std::to_string(_count - LOGGED_BAD_ENTRIES) +
                " more bad entries not shown (" + std::to_string(_count) + " in all)");
    }

  private:
    size_t _count = 0;
};

void DeserializeInto(std::string_view text, PlayerPrefs::Table& table) {
    BadEntryLog log;
    for (std::string_view piece : SplitAt(text, ENTRY_SEPARATOR, true)) {
        std::vector<std::string_view> parts = SplitAt(piece, FIELD_SEPARATOR, false);
        if (parts.size() < 3) {
            log.Add(
                engine::LogLevel::Warning,
                "PlayerPrefs::Deserialize() skipped a piece of " + std::to_string(parts.size()) +
                    " parts (expected key : value : type): " + std::string(piece.substr(0, 80)));
            continue;
        }
        if (parts.size() > 3)
            log.Add(engine::LogLevel::Warning, "PlayerPrefs::Deserialize() parameterContent has " +
                                                   std::to_string(parts.size()) + " elements");
        const std::string key = PlayerPrefs::DeEscapeNonSeperators(parts[0]);
        std::string problem;
        bool unsupported = false;
        auto value = ParseTypedValue(parts[2], PlayerPrefs::DeEscapeNonSeperators(parts[1]),
                                     problem, unsupported);
        if (!value) {
            log.Add(unsupported ? engine::LogLevel::Error : engine::LogLevel::Warning, problem);
            continue;
        }
        table[key] = std::move(*value);
    }
}

std::string EncryptWith(const std::string& key, std::string_view plain) {
    des_ctx ctx;
    des_set_key(&ctx, reinterpret_cast<const uint8_t*>(key.data()));
    // PKCS #7: always one to eight bytes of padding, each holding the count.
    const size_t pad = DES_BLOCK_SIZE - plain.size() % DES_BLOCK_SIZE;
    std::string padded(plain);
    padded.append(pad, static_cast<char>(pad));
    std::string cipher(padded.size(), '\0');
    uint8_t iv[DES_BLOCK_SIZE];
    std::memcpy(iv, key.data(), DES_BLOCK_SIZE);
    cbc_encrypt(&ctx, DesEncryptBlocks, DES_BLOCK_SIZE, iv, padded.size(),
                reinterpret_cast<uint8_t*>(cipher.data()),
                reinterpret_cast<const uint8_t*>(padded.data()));
    return EncodeBase64(cipher);
}

std::optional<std::string> DecryptWith(const std::string& key, std::string_view base64) {
    while (!base64.empty() &&
           (base64.back() == '\n' || base64.back() == '\r' || base64.back() == ' '))
        base64.remove_suffix(1);
    if (base64.empty()) return std::string();
    auto cipher = DecodeBase64(base64);
    if (!cipher || cipher->empty() || cipher->size() % DES_BLOCK_SIZE != 0) return std::nullopt;
    des_ctx ctx;
    des_set_key(&ctx, reinterpret_cast<const uint8_t*>(key.data()));
    std::string plain(cipher->size(), '\0');
    uint8_t iv[DES_BLOCK_SIZE];
    std::memcpy(iv, key.data(), DES_BLOCK_SIZE);
    cbc_decrypt(&ctx, DesDecryptBlocks, DES_BLOCK_SIZE, iv, cipher->size(),
                reinterpret_cast<uint8_t*>(plain.data()),
                reinterpret_cast<const uint8_t*>(cipher->data()));
    const auto pad = static_cast<unsigned char>(plain.back());
    if (pad < 1 || pad > DES_BLOCK_SIZE) return std::nullopt;
    for (size_t i = plain.size() - pad; i < plain.size(); ++i)
        if (static_cast<unsigned char>(plain[i]) != pad) return std::nullopt;
    plain.resize(plain.size() - pad);
    if (!IsValidUtf8(plain)) return std::nullopt;
    return plain;
}

// --- Where the table is read from ----------------------------------------------------------
//
// The reader takes the first of these that exists and reads: the encrypted file, the plain file,
// then the encrypted file that a Flush set aside while it replaced it by the plain one (see
// Flush for why that order can never show an older table than the last completed Flush).

struct SaveCandidate {
    std::string path;
    bool encrypted;
};

std::vector<SaveCandidate> CandidatesIn(const std::string& folder) {
    const std::string secure = folder + PlayerPrefs::SECURE_FILE;
    return {{secure, true},
            {folder + PlayerPrefs::PLAIN_FILE, false},
            {secure + PREVIOUS_SUFFIX, true}};
}

struct CandidateRead {
    bool absent = false;
    std::optional<std::string> text;  // the serialized table, ready for DeserializeInto
    std::string problem;
    // Holds something we cannot read: set aside rather than overwritten. A folder in the way is
    // not damaged: it is reported and left where it is.
    bool damaged = false;
};

CandidateRead ReadCandidate(const SaveCandidate& candidate, const std::string& key) {
    CandidateRead result;
    engine::FileRead file = engine::ReadRegularFile(candidate.path, MAX_SAVE_FILE_BYTES);
    if (file.failure == engine::ReadFailure::Missing) {
        result.absent = true;
        return result;
    }
    if (!file.text) {
        result.problem = file.problem;
        result.damaged = file.failure == engine::ReadFailure::TooLarge;
        return result;
    }
    if (!candidate.encrypted) {
        result.text = StripLineEnd(std::move(*file.text));
        return result;
    }
    if (auto plain = DecryptWith(key, *file.text)) {
        result.text = StripLineEnd(std::move(*plain));
        return result;
    }
    result.problem = "cannot be decrypted (expected Base64 of DES-CBC under this device's key)";
    result.damaged = true;
    return result;
}

// The file the reader would take the table from now, or empty when none.
std::string ShownFile(const std::string& folder) {
    for (const SaveCandidate& candidate : CandidatesIn(folder))
        if (ReadCandidate(candidate, KeyBytes()).text) return candidate.path;
    return {};
}

void RemoveFileIfPresent(const std::string& path) {
    if (engine::FileExists(path)) engine::RemoveFile(path);
}

}  // namespace

bool PlayerPrefs::HasKey(const std::string& key) {
    return Loaded().playerPrefsHashtable.count(key) > 0;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}
void PlayerPrefs::SetInt(const std::string& key, int32_t value) {
    Set(key, value);
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
    Set(key, value);
}
void PlayerPrefs::SetBool(const std::string& key, bool value) {
    Set(key, value);
}
void PlayerPrefs::SetLong(const std::string& key, int64_t value) {
    Set(key, value);
}

std::optional<std::string> PlayerPrefs::GetString(const std::string& key) {
    const auto& table = Loaded().playerPrefsHashtable;
    auto it = table.find(key);
    if (it == table.end()) return std::nullopt;
    return TextForm(it->second);
}

int32_t PlayerPrefs::GetInt(const std::string& key) {
    return GetTyped<int32_t>(key, 0);
}
int64_t PlayerPrefs::GetLong(const std::string& key) {
    return GetTyped<int64_t>(key, 0);
}
float PlayerPrefs::GetFloat(const std::string& key) {
    return GetTyped<float>(key, 0.0f);
}
bool PlayerPrefs::GetBool(const std::string& key) {
    return GetTyped<bool>(key, false);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    if (!HasKey(key)) return GetOrStore<std::string>(key, defaultValue);
    return *GetString(key);
}
int32_t PlayerPrefs::GetInt(const std::string& key, int32_t defaultValue) {
    return GetOrStore<int32_t>(key, defaultValue);
}
int64_t PlayerPrefs::GetLong(const std::string& key, int64_t defaultValue) {
    return GetOrStore<int64_t>(key, defaultValue);
}
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    return GetOrStore<float>(key, defaultValue);
}
bool PlayerPrefs::GetBool(const std::string& key, bool defaultValue) {
    return GetOrStore<bool>(key, defaultValue);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    Loaded().playerPrefsHashtable.erase(key);
}
void PlayerPrefs::DeleteAll() {
    Loaded().playerPrefsHashtable.clear();
}

bool PlayerPrefs::WasReadPlayerPrefsFileEncrypted() {
    return Loaded().wasEncrypted;
}
void PlayerPrefs::EnableEncryption(bool enabled) {
    Loaded().securityModeEnabled = enabled;
}

// Why a crash at any moment never shows an older table than the last completed Flush: the reader
// prefers the encrypted file, then the plain one, then the set-aside encrypted one (".old").
// Flush keeps this invariant: the file the reader would show holds the table of the last
// completed Flush (or of the load, before the first one) until the new table is in place, and the
// new table from then on.
// - Encrypted target: the new file is renamed into the place the reader prefers to all others;
//   the plain and ".old" files are removed only after that.
// - Plain target while the reader shows the encrypted file: a plain file beside it is stale (the
//   reader passes over it) and is removed first; then the encrypted file is renamed to ".old",
//   which the reader shows with no plain file there; then the new plain file is renamed into
//   place, which the reader prefers to ".old", and ".old" is removed last.
// - Plain target otherwise: the new plain file replaces what the reader shows, or comes before
//   ".old" when that is what it shows.
// Each step is a rename or removal made durable by syncing the folder before the next one.
void PlayerPrefs::Flush() {
    Store& s = Loaded();
    if (!s.hashTableChanged) return;
    s.serializedOutput = Serialize();
    const std::string& text =
        s.securityModeEnabled ? Encrypt(s.serializedOutput) : s.serializedOutput;
    const std::string& target = s.securityModeEnabled ? s.secureFileName : s.fileName;
    const std::string previous = s.secureFileName + PREVIOUS_SUFFIX;
    const std::string folder = std::filesystem::path(s.fileName).parent_path().string();
    bool ready = true;
    if (!s.securityModeEnabled && engine::FileExists(s.secureFileName) &&
        ShownFile(folder) == s.secureFileName) {
        RemoveFileIfPresent(s.fileName);
        engine::SyncFolderOf(s.fileName);
        ready = engine::RenameFile(s.secureFileName, previous);
        engine::SyncFolderOf(previous);
    }
    if (!ready || !ReplaceFile(target, text)) {
        // Said once: a target that cannot be written now fails the same way at every save.
        if (!s.flushFailing)
            engine::Log::Warning("PlayerPrefs::Flush() opening file for writing failed: " + target);
        s.flushFailing = true;
        return;
    }
    s.flushFailing = false;
    if (s.securityModeEnabled) RemoveFileIfPresent(s.fileName);
    RemoveFileIfPresent(previous);
    engine::SyncFolderOf(previous);
    s.serializedOutput.clear();
}

std::string PlayerPrefs::Serialize() {
    std::string out;
    for (const auto& [key, value] : Loaded().playerPrefsHashtable) {
        if (!out.empty()) out += ENTRY_SEPARATOR;
        out += EscapeNonSeperators(key);
        out += FIELD_SEPARATOR;
        out += EscapeNonSeperators(TextForm(value));
        out += FIELD_SEPARATOR;
        out += TypeToken(value);
    }
    return out;
}

void PlayerPrefs::Deserialize(std::string_view text) {
    Store& s = Loaded();
    s.serializedInput = std::string(text);
    DeserializeInto(text, s.playerPrefsHashtable);
}

std::string PlayerPrefs::EscapeNonSeperators(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 4);
    for (char c : text) {
        if (c == '\\' || c == seperators[0][0] || c == seperators[1][0]) out += '\\';
        out += c;
    }
    return out;
}

std::string PlayerPrefs::DeEscapeNonSeperators(std::string_view text) {
    // One pass does what replacing "\;", "\:" and then "\\" does on every escaped text; a
    // backslash before any other character is kept as it stands.
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() &&
            (text[i + 1] == '\\' || text[i + 1] == ';' || text[i + 1] == ':')) {
            out += text[++i];
            continue;
        }
        out += text[i];
    }
    return out;
}

std::optional<PlayerPrefs::Value> PlayerPrefs::GetTypeValue(std::string_view typeToken,
                                                            std::string_view text) {
    std::string problem;
    bool unsupported = false;
    auto value = ParseTypedValue(typeToken, text, problem, unsupported);
    if (!value)
        engine::Log::Write(unsupported ? engine::LogLevel::Error : engine::LogLevel::Warning,
                           problem);
    return value;
}

const char* PlayerPrefs::TypeToken(const Value& value) {
    static const char* tokens[] = {"System.String", "System.Int32", "System.Boolean",
                                   "System.Single", "System.Int64"};
    return tokens[value.index()];
}

std::string PlayerPrefs::TextForm(const Value& value) {
    switch (value.index()) {
        case 0:
            return std::get<std::string>(value);
        case 1:
            return std::to_string(std::get<int32_t>(value));
        case 2:
            return std::get<bool>(value) ? "True" : "False";
        case 3: {
            char buffer[32];
            auto r = std::to_chars(buffer, buffer + sizeof buffer, std::get<float>(value),
                                   std::chars_format::general, 7);
            return std::string(buffer, r.ptr);
        }
        default:
            return std::to_string(std::get<int64_t>(value));
    }
}

std::string PlayerPrefs::Encrypt(std::string_view plain) {
    return EncryptWith(KeyBytes(), plain);
}

std::optional<std::string> PlayerPrefs::Decrypt(std::string_view base64) {
    return DecryptWith(KeyBytes(), base64);
}

void PlayerPrefs::SetKeyConstant(std::string constant) {
    State().keyConstant = std::move(constant);
    if (State().loaded) State().bytes = BuildKeyBytes();
}

std::string PlayerPrefs::BuildKeyBytes() {
    // Short parts are padded with zero bytes so the key always has its eight bytes.
    std::string bytes = State().keyConstant.substr(0, 4);
    bytes.resize(4, '\0');
    std::string device = engine::Application::DeviceUniqueIdentifier().substr(0, 4);
    device.resize(4, '\0');
    return bytes + device;
}

PlayerPrefs::SaveFileContent PlayerPrefs::ReadSaveFiles(const std::string& folder,
                                                        bool setAsideUnreadable) {
    SaveFileContent content;
    const std::vector<SaveCandidate> candidates = CandidatesIn(folder);
    for (size_t i = 0; i < candidates.size(); ++i) {
        const SaveCandidate& candidate = candidates[i];
        CandidateRead read = ReadCandidate(candidate, BuildKeyBytes());
        if (read.absent) continue;
        if (read.text) {
            content.source = candidate.path;
            content.encrypted = candidate.encrypted;
            DeserializeInto(*read.text, content.table);
            return content;
        }
        std::string message = "PlayerPrefs: " + candidate.path + " " + read.problem;
        if (setAsideUnreadable && read.damaged) {
            std::string reason;
            if (auto aside = engine::MoveAside(candidate.path, UNREADABLE_SUFFIX, &reason)) {
                content.setAsideAs = *aside;
                message += "; kept as " + *aside;
            } else {
                message += "; it could not be moved aside: " + reason;
            }
        } else if (!read.damaged && !candidate.encrypted) {
            message += "; progress cannot be saved until it is moved";
        }
        const SaveCandidate* next = nullptr;
        for (size_t k = i + 1; k < candidates.size() && !next; ++k)
            if (engine::FileExists(candidates[k].path)) next = &candidates[k];
        engine::Log::Error(message + (next ? "; loading " + next->path : "; starting empty"));
    }
    return content;
}

const PlayerPrefs::Table& PlayerPrefs::Entries() {
    return Loaded().playerPrefsHashtable;
}
std::string PlayerPrefs::LoadedFrom() {
    return Loaded().loadedFrom;
}
std::string PlayerPrefs::FileName() {
    return Loaded().fileName;
}
std::string PlayerPrefs::SecureFileName() {
    return Loaded().secureFileName;
}

void PlayerPrefs::Unload() {
    State().loaded = false;
}

void PlayerPrefs::SetFlushCheckpoint(std::function<void()> checkpoint) {
    State().checkpoint = std::move(checkpoint);
}

}  // namespace Utilities
