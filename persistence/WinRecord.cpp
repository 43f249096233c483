/*
 * Records a win in PlayerPrefs and pays its coins in two steps, so an interrupted payment can be
 * finished later. Store flushes a numbered grant, then ApplyPendingCoinGrant pays it if its number
 * exceeds the applied one. Only one amount is held, so a pending grant must be applied before
 * another win overwrites it.
 */
#include "persistence/WinRecord.h"

#include <algorithm>
#include <cstdint>

#include "engine/SettingsStore.h"
#include "persistence/Coins.h"
#include "persistence/Keys.h"
#include "persistence/PlayerPrefs.h"

using Utilities::PlayerPrefs;

namespace WinRecord {
void Store(const Win& win, bool grantCoins) {
    // Written without comparison, so the caller must pass the best score, not the latest.
    PlayerPrefs::SetInt(Keys::LevelHighScore(win.level), win.bestScore);
    const int stored = PlayerPrefs::GetInt(Keys::LevelStar(win.level), 0);
    PlayerPrefs::SetInt(Keys::LevelStar(win.level), std::max(stored, win.stars));
    if (grantCoins) {
        // Taking the larger serial keeps new grants payable if PlayerPrefs restarts: with 0 here
        // and 7 applied, the next is 8, not a skipped 1.
        const int last = std::max(
            PlayerPrefs::GetInt(Keys::Name(Keys::WIN_COIN_GRANT)),
            engine::SettingsStore::Instance().GetInt(Keys::Name(Keys::WIN_COIN_GRANT_APPLIED), 0));
        PlayerPrefs::SetInt(Keys::Name(Keys::WIN_COIN_GRANT), last + 1);
        PlayerPrefs::SetInt(Keys::Name(Keys::WIN_COIN_GRANT_COINS), win.coins);
    }
    if (win.unlockLevel > 0) {
        PlayerPrefs::SetBool(Keys::LevelUnlocked(win.unlockLevel), true);
        PlayerPrefs::Flush();
    }
    PlayerPrefs::Flush();
    if (checkpoint) checkpoint();
    ApplyPendingCoinGrant();
}

void ApplyPendingCoinGrant() {
    engine::SettingsStore& settings = engine::SettingsStore::Instance();
    const int serial = PlayerPrefs::GetInt(Keys::Name(Keys::WIN_COIN_GRANT));
    const std::string applied = Keys::Name(Keys::WIN_COIN_GRANT_APPLIED);
    if (serial <= settings.GetInt(applied, 0)) return;
    const int coins = PlayerPrefs::GetInt(Keys::Name(Keys::WIN_COIN_GRANT_COINS));
    // Widened first so the sum cannot overflow 32 bits.
    Coins::Store(int64_t{Coins::Balance()} + coins, applied, serial);
}

}  // namespace WinRecord
