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
};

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

std::string StripLineEnd(std::string text) {
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
        if (!text.empty() && text.back() == '\r') text.pop_back();
    }
    return text;
}

// The name an undecryptable encrypted file is kept under; never one that exists already.
std::string SetAsideName(const std::string& path) {
    std::string candidate = path + ".unreadable";
    for (int n = 2; engine::FileExists(candidate) && n < 1000; ++n)
        candidate = path + ".unreadable-" + std::to_string(n);
    return candidate;
}

void Load() {
    Store& s = State();
    s.loaded = true;
    s.playerPrefsHashtable.clear();
    s.hashTableChanged = false;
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

void DeserializeInto(std::string_view text, PlayerPrefs::Table& table) {
    for (std::string_view piece : SplitAt(text, ENTRY_SEPARATOR, true)) {
        std::vector<std::string_view> parts = SplitAt(piece, FIELD_SEPARATOR, false);
        if (parts.size() < 3) {
            engine::Log::Warning(
                "PlayerPrefs::Deserialize() skipped a piece of " + std::to_string(parts.size()) +
                " parts (expected key : value : type): " + std::string(piece.substr(0, 80)));
            continue;
        }
        if (parts.size() > 3)
            engine::Log::Warning("PlayerPrefs::Deserialize() parameterContent has " +
                                 std::to_string(parts.size()) + " elements");
        const std::string key = PlayerPrefs::DeEscapeNonSeperators(parts[0]);
        auto value =
            PlayerPrefs::GetTypeValue(parts[2], PlayerPrefs::DeEscapeNonSeperators(parts[1]));
        if (!value) continue;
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

void PlayerPrefs::Flush() {
    Store& s = Loaded();
    if (!s.hashTableChanged) return;
    s.serializedOutput = Serialize();
    const std::string& text =
        s.securityModeEnabled ? Encrypt(s.serializedOutput) : s.serializedOutput;
    const std::string& target = s.securityModeEnabled ? s.secureFileName : s.fileName;
    const std::string& other = s.securityModeEnabled ? s.fileName : s.secureFileName;
    if (!ReplaceFile(target, text)) {
        // The other file stays: it may be the only save there is.
        engine::Log::Warning("PlayerPrefs::Flush() opening file for writing failed: " + target);
        return;
    }
    if (engine::FileExists(other)) {
        std::error_code ec;
        std::filesystem::remove(other, ec);
        engine::SyncFolderOf(other);
    }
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
    auto unparsed = [&]() -> std::optional<Value> {
        engine::Log::Warning("PlayerPrefs: the value \"" + std::string(text.substr(0, 80)) +
                             "\" is not a valid " + std::string(typeToken) + "; entry skipped");
        return std::nullopt;
    };
    if (typeToken == "System.String") return Value(std::string(text));
    if (typeToken == "System.Int32") {
        auto v = NumberText::ParseInt32(text);
        return v ? std::optional<Value>(Value(*v)) : unparsed();
    }
    if (typeToken == "System.Boolean") {
        std::string lower(text);
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == "true") return Value(true);
        if (lower == "false") return Value(false);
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
    engine::Log::Error("Unsupported type: " + std::string(typeToken));
    return std::nullopt;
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
    const std::string plainPath = folder + PLAIN_FILE;
    const std::string securePath = folder + SECURE_FILE;
    if (engine::FileExists(securePath)) {
        auto text = engine::ReadWholeFile(securePath);
        auto plain = text ? DecryptWith(BuildKeyBytes(), *text) : std::nullopt;
        if (plain) {
            content.source = securePath;
            content.encrypted = true;
            DeserializeInto(StripLineEnd(*plain), content.table);
            return content;
        }
        std::string message = "PlayerPrefs: " + securePath +
                              " cannot be decrypted (expected Base64 of DES-CBC under this "
                              "device's key)";
        if (setAsideUnreadable) {
            const std::string aside = SetAsideName(securePath);
            std::error_code ec;
            std::filesystem::rename(securePath, aside, ec);
            if (!ec) content.setAsideAs = aside;
            message += ec ? "; it could not be moved aside: " + ec.message() : "; kept as " + aside;
        }
        engine::Log::Error(message + (engine::FileExists(plainPath) ? "; loading " + plainPath
                                                                    : "; starting empty"));
    }
    if (engine::FileExists(plainPath)) {
        auto text = engine::ReadWholeFile(plainPath);
        if (!text) {
            engine::Log::Error("PlayerPrefs: " + plainPath + " cannot be read; starting empty");
            return content;
        }
        content.source = plainPath;
        DeserializeInto(StripLineEnd(*text), content.table);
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
