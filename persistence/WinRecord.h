// A won level made durable in one step: its best score, stars and the next level's unlock in
// the save store, and its coin reward, whose balance lives in the engine's settings store.
//
// The two stores are two files, so one write cannot cover both. The save store's flush carries
// the progress together with a record of the coin grant (a serial number and its coins); the
// settings store then adds the coins and notes the serial it has applied, both in one write. A
// grant whose serial the settings store has not applied yet is added at the next start-up
// (ApplyPendingCoinGrant), and never twice. A kill before the flush keeps the old save and the
// old balance; a kill after it keeps the win, and its coins arrive at the next start. The serial
// counts on from the larger of the two stores' serials, so a save store put back from an older
// copy never reuses a serial that was applied already.
#pragma once

#include <functional>

namespace WinRecord {

struct Win {
    int level = 0;
    int bestScore = 0;    // stored as it is: the caller keeps the best of the stored and this win
    int stars = 0;        // kept only when more than the stored stars
    int unlockLevel = 0;  // the level this win opens; 0 when none
    int coins = 0;        // the coin reward, granted when `grantCoins` is set
};

// Writes the win's progress and, with `grantCoins`, a new coin grant, flushes the save store
// (right after the unlock, and once more, as every win does), then applies the grant.
void Store(const Win& win, bool grantCoins);

// Adds the recorded grant to the coin balance if the settings store has not applied it yet.
// Run at start-up; running it again changes nothing.
void ApplyPendingCoinGrant();

// Called between the save store's flush and the coin write (tests stop the process there).
inline std::function<void()> checkpoint;

}  // namespace WinRecord
