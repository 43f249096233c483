/*
 * Runs the save store against real files in a temporary folder and checks both directions: what a
 * flush leaves on disk and what a load makes of plain, encrypted, damaged or half-written files.
 * The store is static, so the fixture points it at the folder, unloads it before and after each
 * test, and resets the settings that tests change. Loading is lazy: the first getter or setter
 * after an unload reads the folder, so files must be put in place before that call. Restart()
 * stands for a new run by forcing such a load, which makes later expectations depend on the disk
 * and not on memory.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "persistence/PlayerPrefs.h"
#include "tests/data/TempFolder.h"

using Utilities::PlayerPrefs;

namespace {

const std::string kFixtures = std::string(LR_TEST_FIXTURES) + "/persistence";

// A store over an empty data folder of its own, with a fixed device identifier so that the
// encrypted form's key is known ("Lr7ka1b2").
class PlayerPrefsTest : public ::testing::Test {
  protected:
    // Unload comes last, after the folder and the identifier are set, so that the first access in
    // a test loads from this folder with this key.
    void SetUp() override {
        _previousData = engine::Application::PersistentDataPath();
        engine::Application::SetPersistentDataPath(folder.Path());
        engine::Application::SetMachineIdPath(kFixtures + "/machine-id");
        PlayerPrefs::Unload();
    }
    // The checkpoint, the key constant and both paths are static and outlive the fixture, so each
    // is put back here; otherwise the next test would inherit them.
    void TearDown() override {
        PlayerPrefs::SetFlushCheckpoint(nullptr);
        PlayerPrefs::SetKeyConstant(PlayerPrefs::DEFAULT_KEY_CONSTANT);
        PlayerPrefs::Unload();
        engine::Application::SetMachineIdPath("/etc/machine-id");
        engine::Application::SetPersistentDataPath(_previousData);
    }
    // What a fresh run of the game would read from the data folder.
    void Restart() { PlayerPrefs::Unload(); }
    std::string Plain() const { return folder / "PlayerPrefs.txt"; }
    std::string Secure() const { return folder / "AdvancedPlayerPrefs.txt"; }
    // Temporary files of the plain save in the data folder.
    std::vector<std::string> Temporaries() const {
        // rfind with position 0 matches only at the start of the name, so "PlayerPrefs.txt.tmp"
        // with any suffix counts, while the save itself and the encrypted file do not.
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            if (entry.path().filename().string().rfind("PlayerPrefs.txt.tmp", 0) == 0)
                found.push_back(entry.path().string());
        return found;
    }

    TempFolder folder;

  private:
    std::string _previousData;
};

}  // namespace

TEST_F(PlayerPrefsTest, WritesTheDocumentedPlainFormat) {
    PlayerPrefs::SetBool("AudioEnable", true);
    PlayerPrefs::SetInt("LevelStar-1", 3);
    PlayerPrefs::Flush();
    const std::string text = ReadFile(Plain());
    // Both orders pass, because the table does not promise to write entries in the order they were
    // set.
    EXPECT_TRUE(text == "AudioEnable : True : System.Boolean ; LevelStar-1 : 3 : System.Int32" ||
                text == "LevelStar-1 : 3 : System.Int32 ; AudioEnable : True : System.Boolean")
        << text;
    EXPECT_FALSE(engine::FileExists(Plain() + ".tmp"));
}

TEST_F(PlayerPrefsTest, EscapingRoundTripsSeparatorsBackslashesAndEmptyText) {
    // Each backslash, semicolon and colon gains a backslash of its own: the six characters a\;b:c
    // become the nine of a\\\;b\:c, where two of the three backslashes stand for the original one
    // and the third escapes the semicolon.
    EXPECT_EQ(PlayerPrefs::EscapeNonSeperators("a\\;b:c"), "a\\\\\\;b\\:c");
    // Each text serves as a key and as a value. The hard ones imitate the separators with their
    // blanks, end in a backslash just before a real separator, or end in blanks that a trimming
    // reader would lose.
    const std::string texts[] = {";",   ":",   "\\",    "",         " ; ",
                                 " : ", "\\;", "end\\", "a\\\\:;b", "x  "};
    for (size_t i = 0; i < std::size(texts); ++i) {
        // The added "v" keeps the value different from its key, so even the empty key has
        // something to show: it holds "v".
        PlayerPrefs::SetString(texts[i], texts[i] + "v");
        PlayerPrefs::SetString("value" + std::to_string(i), texts[i]);
    }
    PlayerPrefs::Flush();
    Restart();
    for (size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(PlayerPrefs::GetString(texts[i]), texts[i] + "v") << "key [" << texts[i] << "]";
        EXPECT_EQ(PlayerPrefs::GetString("value" + std::to_string(i)), texts[i]);
    }
    // Ten texts give twenty entries; a separator read as real would split an entry, and two keys
    // unescaped to the same text would merge.
    EXPECT_EQ(PlayerPrefs::Entries().size(), 2 * std::size(texts));
}

TEST_F(PlayerPrefsTest, TypedValuesReadBackWithTheirTypes) {
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, so the
    // plain literal would have a wider type.
    PlayerPrefs::SetInt("int", -2147483647 - 1);
    PlayerPrefs::SetLong("long", -9000000000);
    PlayerPrefs::SetFloat("float", 0.1f);
    PlayerPrefs::SetBool("bool", false);
    PlayerPrefs::SetString("text", "café");
    PlayerPrefs::Flush();
    // The text is the short form of the float; widened to double first, 0.1f would show as
    // 0.10000000149011612.
    EXPECT_NE(ReadFile(Plain()).find("float : 0.1 : System.Single"), std::string::npos);
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("int"), -2147483647 - 1);
    EXPECT_EQ(PlayerPrefs::GetLong("long"), -9000000000);
    EXPECT_EQ(PlayerPrefs::GetFloat("float"), 0.1f);
    EXPECT_TRUE(PlayerPrefs::HasKey("bool"));
    // The fallback is the opposite of the stored value, so only a real read gives false.
    EXPECT_FALSE(PlayerPrefs::GetBool("bool", true));
    EXPECT_EQ(PlayerPrefs::GetString("text"), "café");
    // Another type than the getter's gives the fallback and leaves the value alone.
    EXPECT_EQ(PlayerPrefs::GetInt("long", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetLong("long"), -9000000000);
    // GetString is the exception to the type rule: it gives a number's text instead of the
    // fallback.
    EXPECT_EQ(PlayerPrefs::GetString("int"), "-2147483648");
}

TEST_F(PlayerPrefsTest, LoadsAFileWithEscapesDuplicatesAndALineEnd) {
    // The copy must come before the first getter, which is what loads the file.
    std::filesystem::copy_file(kFixtures + "/PlayerPrefs.txt", Plain());
    EXPECT_TRUE(PlayerPrefs::GetBool("AudioEnable"));
    EXPECT_EQ(PlayerPrefs::GetInt("LevelStar-1"), 2);  // the last of two entries wins
    EXPECT_EQ(PlayerPrefs::GetString("odd;key:\\"), "a;b:c\\");
    EXPECT_EQ(PlayerPrefs::GetString("empty"), "");
    EXPECT_EQ(PlayerPrefs::GetLong("big"), -9000000000);
    EXPECT_EQ(PlayerPrefs::GetFloat("ratio"), 0.25f);
    EXPECT_EQ(PlayerPrefs::LoadedFrom(), Plain());
    EXPECT_FALSE(PlayerPrefs::WasReadPlayerPrefsFileEncrypted());
}

TEST_F(PlayerPrefsTest, TrailingLineEndsDoNotChangeTheTable) {
    const std::string body = "a : 1 : System.Int32 ; b : x : System.String";
    for (const char* ending : {"", "\n", "\r\n"}) {
        folder.Write("PlayerPrefs.txt", body + ending);
        // Without this the table loaded for the previous ending would still answer, and the new
        // file would never be read.
        Restart();
        EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
        // The last entry is the one at risk: a line end left in place would become part of its
        // type name.
        EXPECT_EQ(PlayerPrefs::GetString("b"), "x") << "ending " << ending;
        EXPECT_EQ(PlayerPrefs::Entries().size(), 2u);
    }
}

TEST_F(PlayerPrefsTest, BoolWordsAreReadInAnyLetterCase) {
    folder.Write(
        "PlayerPrefs.txt",
        "a : true : System.Boolean ; b : TRUE : System.Boolean ; c : fAlSe : System.Boolean");
    EXPECT_TRUE(PlayerPrefs::GetBool("a"));
    EXPECT_TRUE(PlayerPrefs::GetBool("b"));
    EXPECT_FALSE(PlayerPrefs::GetBool("c", true));
    EXPECT_TRUE(PlayerPrefs::HasKey("c"));
}

TEST_F(PlayerPrefsTest, GettersWithADefaultStoreItGettersWithoutDoNot) {
    EXPECT_EQ(PlayerPrefs::GetInt("plain"), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("plain"));
    // A getter without a default leaves the table unchanged, so this flush has nothing to save and
    // creates no file.
    PlayerPrefs::Flush();
    EXPECT_FALSE(engine::FileExists(Plain()));  // nothing changed, nothing written

    // Here the missing key is added with the default as its value, which counts as a change and
    // makes the next flush write.
    EXPECT_EQ(PlayerPrefs::GetInt("withDefault", 5), 5);
    EXPECT_TRUE(PlayerPrefs::GetBool("MusicEnable", true));
    EXPECT_EQ(PlayerPrefs::GetString("name", "cat"), "cat");
    PlayerPrefs::Flush();
    const std::string text = ReadFile(Plain());
    EXPECT_NE(text.find("withDefault : 5 : System.Int32"), std::string::npos) << text;
    EXPECT_NE(text.find("MusicEnable : True : System.Boolean"), std::string::npos) << text;
    EXPECT_NE(text.find("name : cat : System.String"), std::string::npos) << text;
    EXPECT_EQ(text.find("plain"), std::string::npos);
}

// Bad pieces are logged and skipped; everything else loads and the store stays usable.
TEST_F(PlayerPrefsTest, DamagedPiecesAreSkippedTheRestLoads) {
    // In order: a sound entry, too few fields, a word for a number, a number beyond 32 bits, an
    // unknown type, a field too many, a word that is no bool, a blank piece and a sound last
    // entry. Only the surplus field is forgiven.
    folder.Write("PlayerPrefs.txt",
                 "good : 1 : System.Int32 ; short : 2 ; nan : x : System.Int32 ; "
                 "wide : 99999999999 : System.Int32 ; dec : 1 : System.Decimal ; "
                 "four : 4 : System.Int32 : extra ; yes : maybe : System.Boolean ;  ; last : z : "
                 "System.String");
    // The capture has to exist before the first getter, since the load that logs happens inside
    // it.
    engine::LogCapture log;
    EXPECT_EQ(PlayerPrefs::GetInt("good"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("four"), 4);
    EXPECT_EQ(PlayerPrefs::GetString("last"), "z");
    for (const char* key : {"short", "nan", "wide", "dec", "yes"})
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
    EXPECT_TRUE(log.Contains("Unsupported type: System.Decimal"));
    EXPECT_TRUE(log.Contains("PlayerPrefs::Deserialize() parameterContent has 4 elements"));
    // The unsupported type is reported apart from these five, and the blank piece adds no warning.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 5u);  // short, nan, wide, yes, four
    PlayerPrefs::SetInt("good", 2);
    PlayerPrefs::Flush();
    // A flush writes the whole table anew, so pieces skipped at load are gone from the file
    // afterwards.
    EXPECT_EQ(ReadFile(Plain()).find("dec"), std::string::npos);
}

TEST_F(PlayerPrefsTest, EncryptedFileWinsAndTheNextFlushLeavesOnlyThePlainFile) {
    PlayerPrefs::SetInt("from", 1);
    PlayerPrefs::EnableEncryption(true);
    PlayerPrefs::Flush();
    ASSERT_TRUE(engine::FileExists(Secure()));
    EXPECT_FALSE(engine::FileExists(Plain()));
    const std::string cipher = ReadFile(Secure());
    EXPECT_EQ(cipher.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    // Both files now exist with different values, 1 encrypted and 2 plain, so the value read tells
    // which file won.
    folder.Write("PlayerPrefs.txt", "from : 2 : System.Int32");

    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("from"), 1);
    EXPECT_TRUE(PlayerPrefs::WasReadPlayerPrefsFileEncrypted());
    PlayerPrefs::SetInt("from", 3);
    PlayerPrefs::Flush();
    // The encrypted file has to go: it wins at load, so left behind it would bring back 1 in place
    // of the 3 just saved.
    EXPECT_FALSE(engine::FileExists(Secure()));
    EXPECT_EQ(ReadFile(Plain()), "from : 3 : System.Int32");
}

TEST_F(PlayerPrefsTest, ReadsAFileEncryptedByOpenSsl) {
    std::filesystem::copy_file(kFixtures + "/openssl/AdvancedPlayerPrefs.txt", Secure());
    EXPECT_TRUE(PlayerPrefs::GetBool("Rated"));
    EXPECT_EQ(PlayerPrefs::GetInt("LevelHighScore-7"), 12500);
    EXPECT_EQ(PlayerPrefs::GetString("note"), "café ; crème");
    EXPECT_TRUE(PlayerPrefs::WasReadPlayerPrefsFileEncrypted());
    // And our own encryption of the same text is OpenSSL's, byte for byte.
    EXPECT_EQ(PlayerPrefs::Encrypt(*PlayerPrefs::Decrypt(ReadFile(Secure()))), ReadFile(Secure()));
}

TEST_F(PlayerPrefsTest, UndecryptableEncryptedFileIsKeptAsideAndThePlainFileLoads) {
    std::filesystem::copy_file(kFixtures + "/openssl/AdvancedPlayerPrefs.txt", Secure());
    folder.Write("PlayerPrefs.txt", "plain : 1 : System.Int32");
    // With no machine identifier to read, the store takes the one in the data folder's device-id
    // file, which changes the key.
    engine::Application::SetMachineIdPath(folder / "no-such-machine-id");
    folder.Write("device-id", "ffffffff\n");  // another device: another key
    engine::LogCapture log;
    EXPECT_EQ(PlayerPrefs::GetInt("plain"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("Rated"));
    EXPECT_FALSE(PlayerPrefs::WasReadPlayerPrefsFileEncrypted());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("cannot be decrypted"));
    // The bad file is moved, not copied, so the next load does not meet it again.
    EXPECT_FALSE(engine::FileExists(Secure()));
    EXPECT_EQ(ReadFile(Secure() + ".unreadable"),
              ReadFile(kFixtures + "/openssl/AdvancedPlayerPrefs.txt"));

    // A second bad file does not replace the first one kept aside.
    folder.Write("AdvancedPlayerPrefs.txt", "not base64 at all!");
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("plain"), 1);
    EXPECT_TRUE(engine::FileExists(Secure() + ".unreadable-2"));
}

TEST_F(PlayerPrefsTest, EmptyEncryptedFileIsAnEmptyTable) {
    folder.Write("AdvancedPlayerPrefs.txt", "");
    engine::LogCapture log;
    // An empty file counts as a successful encrypted read with no entries; it is neither logged as
    // undecryptable nor set aside.
    EXPECT_TRUE(PlayerPrefs::Entries().empty());
    EXPECT_TRUE(PlayerPrefs::WasReadPlayerPrefsFileEncrypted());
    EXPECT_TRUE(log.Messages().empty());
}

// A crash after the new save is written to its temporary file but before it replaces the old
// one leaves the old save whole; the next run reads it.
TEST_F(PlayerPrefsTest, FlushInterruptedAfterTheTemporaryFileLeavesTheOldSave) {
    PlayerPrefs::SetInt("LevelStar-1", 1);
    PlayerPrefs::Flush();
    const std::string old = ReadFile(Plain());

    // The flush runs in a child process, so the parent's table never sees the 3. Exit code 0 can
    // come only from the checkpoint; 1 would mean that the flush returned without reaching it.
    // _Exit skips destructors, so the child does not delete the shared folder.
    EXPECT_EXIT(
        {
            PlayerPrefs::SetFlushCheckpoint([] { std::_Exit(0); });
            PlayerPrefs::SetInt("LevelStar-1", 3);
            PlayerPrefs::Flush();
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadFile(Plain()), old);
    // The temporary file already holds the complete new save, which shows that the stop fell
    // between writing and replacing.
    EXPECT_EQ(ReadFile(Temporaries().at(0)), "LevelStar-1 : 3 : System.Int32");
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("LevelStar-1"), 1);
    PlayerPrefs::SetInt("LevelStar-1", 2);
    PlayerPrefs::Flush();
    EXPECT_EQ(ReadFile(Plain()), "LevelStar-1 : 2 : System.Int32");
    EXPECT_TRUE(Temporaries().empty());  // the one the crash left is cleared away
}

// A folder in the place of the save: said once, the table the reader shows is kept, and the
// next Flush after the folder is gone writes the save.
TEST_F(PlayerPrefsTest, FailedFlushWarnsOnceKeepsTheShownTableAndTriesAgainLater) {
    folder.Write("AdvancedPlayerPrefs.txt", PlayerPrefs::Encrypt("k : 1 : System.Int32"));
    std::filesystem::create_directory(Plain());
    // This first access loads k as 1 from the encrypted file, then changes it in memory only.
    PlayerPrefs::SetInt("k", 2);
    {
        engine::LogCapture log;
        PlayerPrefs::Flush();
        PlayerPrefs::Flush();
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
        EXPECT_TRUE(
            log.Contains("PlayerPrefs::Flush() opening file for writing failed: " + Plain()));
    }
    // This reads the files again and not the table in memory: the encrypted save must still give 1
    // after two failed flushes.
    EXPECT_EQ(PlayerPrefs::ReadSaveFiles(folder.Path(), false).table.at("k"),
              PlayerPrefs::Value(1));
    std::filesystem::remove(Plain());
    // Nothing was set since the failure, so the change to 2 must have stayed pending for this
    // flush to write it.
    PlayerPrefs::Flush();
    EXPECT_EQ(ReadFile(Plain()), "k : 2 : System.Int32");
    EXPECT_FALSE(engine::PathExists(Secure()));
    EXPECT_FALSE(engine::PathExists(Secure() + ".old"));
}

TEST_F(PlayerPrefsTest, DecryptRejectsWhatIsNotOurCiphertext) {
    EXPECT_EQ(PlayerPrefs::Decrypt(PlayerPrefs::Encrypt("")), "");
    EXPECT_EQ(PlayerPrefs::Decrypt(PlayerPrefs::Encrypt("exactly8")), "exactly8");
    // The first has characters outside base64; the others decode to 3, 8 and 16 bytes, so neither
    // valid base64 nor a longer input is enough to be accepted.
    for (const char* bad : {"***", "QUJD", "AAAAAAAAAAA=", "AAAAAAAAAAAAAAAAAAAAAA=="})
        EXPECT_EQ(PlayerPrefs::Decrypt(bad), std::nullopt) << bad;
}

// The key's constant is a setting: a file encrypted under another constant does not read.
TEST_F(PlayerPrefsTest, KeyConstantIsASetting) {
    PlayerPrefs::SetKeyConstant("Zz9q");
    PlayerPrefs::SetInt("k", 1);
    PlayerPrefs::EnableEncryption(true);
    PlayerPrefs::Flush();
    const std::string written = ReadFile(Secure());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);

    PlayerPrefs::SetKeyConstant(PlayerPrefs::DEFAULT_KEY_CONSTANT);
    EXPECT_EQ(PlayerPrefs::Decrypt(written), std::nullopt);
    // The table still holds k from the earlier load, so it is dropped to make HasKey read the file
    // under the other constant, which fails and sets the file aside.
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
    EXPECT_TRUE(engine::FileExists(Secure() + ".unreadable"));
}
