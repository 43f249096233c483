// The sound player and its switches: which cue plays which clip, what the switches silence or
// hold, the stored choices at start-up, and the climbing pops of a chain.
#include <gtest/gtest.h>

#include <algorithm>

#include "audio/AudioClipManager.h"
#include "audio/GameAudioSetting.h"
#include "audio/SoundBank.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "persistence/PlayerPrefs.h"
#include "tests/play/PlayFixture.h"

namespace {

using Kind = engine::AudioCommand::Kind;

// Gives each test its own world, emptied preferences and both switches on. The switches are static
// and outlive a world, so they are set before and after each test to keep one test's choice out of
// the next.
class AudioClipManagerTest : public PlayTest {
  protected:
    void SetUp() override {
        // The base set-up comes first because the preferences are unloaded and cleared against the
        // folder it prepares.
        PlayTest::SetUp();
        Utilities::PlayerPrefs::Unload();  // saves go to this test's own data folder
        Utilities::PlayerPrefs::DeleteAll();
        AudioClipManager::isSound = true;
        AudioClipManager::isMusic = true;
    }
    void TearDown() override {
        AudioClipManager::isSound = true;
        AudioClipManager::isMusic = true;
        PlayTest::TearDown();
    }
    AudioClipManager* MakePlayer() {
        auto* player = AudioClipManager::Create(world);
        // Throws away the commands queued while the player was created, so the first check in a
        // test sees only what that test caused.
        engine::AudioMixer::Take();
        return player;
    }
    // The names of the clips started since the last call, with the kinds of the other commands.
    static std::vector<std::string> Taken() {
        std::vector<std::string> out;
        // Taking the commands also empties the queue, so each check starts from nothing. Names
        // keep the order in which the commands were queued.
        for (const auto& c : engine::AudioMixer::Take()) {
            if (c.kind == Kind::Play) out.push_back(engine::AudioClips::Get(c.clip)->name);
            if (c.kind == Kind::Pause) out.push_back("(pause)");
            if (c.kind == Kind::Resume) out.push_back("(resume)");
            if (c.kind == Kind::Stop) out.push_back("(stop)");
        }
        return out;
    }
    engine::World world;
};

using Cue = void (AudioClipManager::*)();
// Holds the cue's name for failure messages, the method to call, and the clip it must start.
struct CueCase {
    const char* cue;
    Cue play;
    const char* clip;
};
// Pop is left out because its clip depends on how many ticks have passed since the pop before it.
// Tests that need it call it separately.
const CueCase kCues[] = {
    {"MetaPop", &AudioClipManager::MetaPop, "metal_clank"},
    {"SpikePop", &AudioClipManager::SpikePop, "spike_pop"},
    {"SpikeHit", &AudioClipManager::SpikeHit, "spike_hit"},
    {"Bounce", &AudioClipManager::Bounce, "wall_bounce"},
    {"BounceHit", &AudioClipManager::BounceHit, "bumper_spring"},
    {"Throw", &AudioClipManager::Throw, "throw"},
    {"Swap", &AudioClipManager::Swap, "swap"},
    {"ReadyGo", &AudioClipManager::ReadyGo, "ready_go"},
    {"DeathActive", &AudioClipManager::DeathActive, "death_active"},
    {"DeathHit", &AudioClipManager::DeathHit, "death_hit"},
    {"BadBoonHit", &AudioClipManager::BadBoonHit, "badboon_hit"},
    {"BadBoonLaugh", &AudioClipManager::BadBoonLaugh, "badboon_laugh"},
    {"Explosion", &AudioClipManager::Explosion, "cannon"},
    {"Win", &AudioClipManager::Win, "win"},
    {"Fail", &AudioClipManager::Fail, "fail"},
    {"TallyStar", &AudioClipManager::TallyStar, "tally_star"},
    {"PopupApprear", &AudioClipManager::PopupApprear, "popup_appear"},
    {"TapButton", &AudioClipManager::TapButton, "button_tap"},
    {"ReleaseButton", &AudioClipManager::ReleaseButton, "button_release"},
    {"LanternTap", &AudioClipManager::LanternTap, "lantern_tap"},
    {"LanternFill", &AudioClipManager::LanternFill, "lantern_fill"},
    {"LanternFull", &AudioClipManager::LanternFull, "lantern_full"},
    {"MamaHappy", &AudioClipManager::MamaHappy, "mama_happy"},
    {"MamaSad", &AudioClipManager::MamaSad, "mama_sad"},
    {"Cry", &AudioClipManager::Cry, "kid_cry"},
    {"UnLockEnd", &AudioClipManager::UnLockEnd, "kid_free"},
    {"Vine", &AudioClipManager::Vine, "power_vine"},
    {"Fire", &AudioClipManager::Fire, "power_fire"},
    {"Sun", &AudioClipManager::Sun, "power_sun"},
    {"Water", &AudioClipManager::Water, "power_water"},
    {"Dragon1", &AudioClipManager::Dragon1, "dragon_roar"},
    {"Dragon2", &AudioClipManager::Dragon2, "dragon_sweep"},
    {"Combo4", &AudioClipManager::Combo4, "combo_4"},
    {"Burst", &AudioClipManager::Burst, "firework_burst"},
    {"Shoot", &AudioClipManager::Shoot, "firework_shoot"},
    {"Land", &AudioClipManager::Land, "bubble_land"},
    {"MorphChange", &AudioClipManager::MorphChange, "morph_change"},
};

}  // namespace

TEST_F(AudioClipManagerTest, EachCuePlaysItsOwnClipOnceAndCuesOverlap) {
    auto* player = MakePlayer();
    for (const auto& c : kCues) {
        (player->*c.play)();
        // Comparing the whole list catches a wrong clip, a missing one and a second one started by
        // the same cue.
        EXPECT_EQ(Taken(), std::vector<std::string>{c.clip}) << c.cue;
    }
    // Two cues in one tick both play, each on a voice of its own.
    player->Throw();
    player->Throw();
    // The raw commands are taken here because the list of names would lose the voice numbers.
    const auto commands = engine::AudioMixer::Take();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_NE(commands[0].voice, commands[1].voice);
}

TEST_F(AudioClipManagerTest, WithSoundOffNoCuePlaysButMusicFollowsItsOwnSwitch) {
    auto* player = MakePlayer();
    GameAudioSetting::SetSFXEnable(false);
    for (const auto& c : kCues) (player->*c.play)();
    // Pop is not in the table, so it needs its own call to show that the switch silences it too.
    player->Pop();
    EXPECT_TRUE(Taken().empty());
    player->PlayGameMusic();
    EXPECT_EQ(Taken(), std::vector<std::string>{"game_music"});

    GameAudioSetting::SetSFXEnable(true);
    // No tick has passed since the silenced Pop above, yet this one gets the first clip of the
    // chain: a pop that was not heard does not count as a link.
    player->Pop();
    EXPECT_EQ(Taken(), std::vector<std::string>{"pop"});
}

TEST_F(AudioClipManagerTest, MusicOffPausesAtOnceAndOnResumesTheSameSong) {
    auto* player = MakePlayer();
    player->PlayMenuMusic();
    EXPECT_EQ(Taken(), std::vector<std::string>{"menu_music"});

    // The world is not ticked between the setter and the check, so the setter itself has to reach
    // the running player.
    GameAudioSetting::SetMusicEnable(false);
    EXPECT_EQ(Taken(), std::vector<std::string>{"(pause)"}) << "in the same tick, not later";
    EXPECT_TRUE(player->music->isPaused());
    player->PlayMenuMusic();  // a scene that starts while music is off changes nothing
    EXPECT_TRUE(Taken().empty());

    GameAudioSetting::SetMusicEnable(true);
    EXPECT_EQ(Taken(), std::vector<std::string>{"(resume)"}) << "from where it was held";
    EXPECT_TRUE(player->music->isPlaying());

    // A song chosen while music was off starts afresh when it comes back on.
    GameAudioSetting::SetMusicEnable(false);
    player->PlayGameMusic();
    // Drops whatever the song change queued while music was off, so the next check sees only what
    // switching on causes.
    Taken();
    GameAudioSetting::SetMusicEnable(true);
    // A start is expected here and not a resume, because the held song was the menu music and the
    // chosen one is now the game music.
    EXPECT_EQ(Taken(), (std::vector<std::string>{"game_music"}));
    // The same song asked for again (a level restarted) goes on without starting over.
    player->PlayGameMusic();
    EXPECT_TRUE(Taken().empty());
}

TEST_F(AudioClipManagerTest, ACueWithoutAClipPlaysNothing) {
    auto* player = MakePlayer();
    // The capture has to exist before the cues run, since the missing clip is reported during the
    // first Throw.
    engine::LogCapture log;
    player->sfxSwap.clear();
    // Element 0 keeps its clip, which LanternTap still plays at the end, while LanternFill and
    // LanternFull find nothing to play.
    player->sfxLantern.resize(1);  // elements 1 and 2 unassigned
    // Each run of the test asks for a name never asked before: a missing clip is reported once
    // a run of the game.
    static int run = 0;
    const std::string missing = "no_such_sound_" + std::to_string(++run);
    player->sfxThrow = missing;
    player->Swap();
    player->LanternFill();
    player->LanternFull();
    player->Throw();
    player->Throw();
    EXPECT_TRUE(Taken().empty());
    // Counts only messages that contain this run's made-up name, so other log lines do not matter.
    // Two Throw calls must give one report.
    const auto reports = std::count_if(
        log.Messages().begin(), log.Messages().end(),
        [&](const engine::LogMessage& m) { return m.text.find(missing) != std::string::npos; });
    EXPECT_EQ(reports, 1) << "one line, not one a call";
    player->LanternTap();
    EXPECT_EQ(Taken(), std::vector<std::string>{"lantern_tap"});
}

TEST_F(AudioClipManagerTest, TheStoredSwitchesAreReadAtStartUpAndDefaultToOn) {
    struct Case {
        bool storedSound, storedMusic;
    };
    // Both switches on is missing from the cases because it equals the default and so would not
    // show that anything was read.
    for (const Case c : {Case{false, true}, Case{true, false}, Case{false, false}}) {
        {
            // The inner scope ends this world before the next one is made, as when the game is
            // closed and started again.
            engine::World first;
            AudioClipManager::Create(first);
            GameAudioSetting::SetSFXEnable(c.storedSound);
            GameAudioSetting::SetMusicEnable(c.storedMusic);
        }
        // Puts the static switches back to on, so that an expected false can only come from the
        // stored value and not from the setters called above.
        AudioClipManager::isSound = AudioClipManager::isMusic = true;
        Utilities::PlayerPrefs::Unload();  // the next run reads the save file afresh
        engine::World next;
        auto* player = AudioClipManager::Create(next);
        EXPECT_EQ(AudioClipManager::isSound, c.storedSound);
        EXPECT_EQ(AudioClipManager::isMusic, c.storedMusic);
        // Clears what start-up queued, so the size checked below counts only the answer to
        // PlayMenuMusic: one command with music on, none with it off.
        engine::AudioMixer::Take();
        player->PlayMenuMusic();
        EXPECT_EQ(Taken().size(), c.storedMusic ? 1u : 0u);
    }

    // A fresh installation: both on, and the defaults stored.
    Utilities::PlayerPrefs::DeleteAll();
    // The last case left both static switches off, so the true values expected below have to be
    // set by Create from the defaults.
    engine::World fresh;
    AudioClipManager::Create(fresh);
    EXPECT_TRUE(AudioClipManager::isSound);
    EXPECT_TRUE(AudioClipManager::isMusic);
    EXPECT_TRUE(Utilities::PlayerPrefs::HasKey("AudioEnable"));
    EXPECT_TRUE(Utilities::PlayerPrefs::HasKey("MusicEnable"));
}

TEST_F(AudioClipManagerTest, TheSettingsPanelShowsTheStoredChoicesOnItsSwitches) {
    MakePlayer();
    Utilities::PlayerPrefs::SetBool("AudioEnable", false);
    Utilities::PlayerPrefs::SetBool("MusicEnable", true);
    auto* panel = world.CreateObject("SettingPanel");
    // The panel stays inactive while its switches and callbacks are attached, so that everything
    // is in place when SetActive(true) brings up the stored choices.
    panel->SetActive(false);
    auto* setting = panel->AddComponent<GameAudioSetting>();
    setting->SFXToggle = panel->AddComponent<CustomToggle>();
    setting->MusicToggle = panel->AddComponent<CustomToggle>();
    std::vector<bool> raised;
    // This callback passes the value on to the sound setting, as a wired switch would, which is
    // why the static flags can be checked afterwards. The music callback only records its value.
    setting->SFXToggle->onValueChanged = [&raised](bool on) {
        raised.push_back(on);
        GameAudioSetting::SetSFXEnable(on);
    };
    setting->MusicToggle->onValueChanged = [&raised](bool on) { raised.push_back(on); };
    panel->SetActive(true);
    // Each switch raises its callback once, sound before music, and music does so even though its
    // stored value is on.
    EXPECT_EQ(raised, (std::vector<bool>{false, true}));
    EXPECT_FALSE(setting->SFXToggle->isOn);
    EXPECT_FALSE(GameAudioSetting::SoundEnabling);
    EXPECT_FALSE(AudioClipManager::isSound);

    setting->SFXToggle->Toggle();  // the player turns sound back on: kept at once
    // Unloading forces the next read to come from the save file. With false as the fallback, true
    // proves that the toggle was saved without a separate save call.
    Utilities::PlayerPrefs::Unload();
    EXPECT_TRUE(Utilities::PlayerPrefs::GetBool("AudioEnable", false));
}

TEST_F(AudioClipManagerTest, PopsCloseTogetherClimbAChainAndAPauseStartsItAgain) {
    auto* player = MakePlayer();
    std::vector<std::string> heard;
    // Lets the given number of ticks pass, then pops once and adds the clip to the list, so the
    // list follows the order of the pops.
    auto popAt = [&](int gapTicks) {
        for (int i = 0; i < gapTicks; ++i) world.Tick({});
        player->Pop();
        const auto t = Taken();
        heard.insert(heard.end(), t.begin(), t.end());
    };
    popAt(0);
    // A gap of exactly POP_CHAIN_TICKS still continues the chain. With the first pop this makes
    // ten: pop, then pop_2 to pop_8, then pop_8 twice more because the climb stops there.
    for (int i = 0; i < 9; ++i) popAt(AudioClipManager::POP_CHAIN_TICKS);
    // One tick more than the limit ends the chain, so the eleventh pop starts again at the first
    // clip.
    popAt(AudioClipManager::POP_CHAIN_TICKS + 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"pop", "pop_2", "pop_3", "pop_4", "pop_5", "pop_6",
                                               "pop_7", "pop_8", "pop_8", "pop_8", "pop"}));
}

TEST_F(AudioClipManagerTest, OnlyTheFirstPlayerBecomesTheInstanceAndSurvivesSceneLoads) {
    auto* player = MakePlayer();
    // Adds the component directly, since Create would hand back the existing player and no second
    // one would be made.
    auto* second = world.CreateObject("Another")->AddComponent<AudioClipManager>();
    EXPECT_EQ(AudioClipManager::GetInstance(), player);
    EXPECT_EQ(AudioClipManager::Create(world), player);
    // The second player has no audio of its own, so it is not set up as a working player beside
    // the first.
    EXPECT_EQ(second->audio, nullptr);
    // The scene builds nothing, so it cannot supply a new player. The instance found after the
    // load must be the one made at the start.
    world.RegisterScene("Empty", [](engine::World&) {});
    world.LoadScene("Empty");
    world.Tick({});
    EXPECT_EQ(AudioClipManager::instance, player);
}
