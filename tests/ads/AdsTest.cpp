// The ads layer on the house network: the interstitial's pacing on both sides of its thresholds,
// the cards' own timing, ads switched off, the reward three frame ends after the payout, and the
// analytics file a session writes (and does not write with analytics off).
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ads/HouseAdNetwork.h"
#include "ads/MyAds.h"
#include "ads/MyLog.h"
#include "ads/MySdkManager.h"
#include "app/session/PlaySession.h"
#include "economy/CoinManager.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/World.h"
#include "scenes/CartController.h"
#include "tests/play/PlayFixture.h"

namespace {

// Waits are counted in world ticks, so a test can stand exactly on a threshold or one tick before
// it.
constexpr int64_t kSecond = engine::Time::kTicksPerSecond;

// The tests read a null result as "this card is not showing".
engine::SceneObject* Card(engine::World& world, const char* name) {
    return world.Find(name);
}

// A file that cannot be opened gives an empty string, which the callers notice as missing lines.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// Both pointers lead to objects living in the world. A test that destroys the SDK object and
// creates another must set sdk and ads again before using them.
class AdsTest : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        sdk = Vorta::MySdkManager::Create(world);
        ads = sdk->myAds;
    }
    void Ticks(int64_t n) {
        for (int64_t i = 0; i < n; ++i) world.Tick({});
    }
    // Ticks until the world's tick count reads `tick`.
    void TickTo(int64_t tick) { Ticks(tick - world.tickCount()); }
    // Calls the button's handler directly, with no tap involved, so the button must already be
    // active. The extra tick is part of the contract: callers expect the card to be gone on
    // return. A failed assertion leaves this helper but not the test that called it.
    void CloseCard(const char* name) {
        engine::SceneObject* close = Card(world, name)->Find("Close");
        ASSERT_TRUE(close && close->activeInHierarchy());
        close->GetComponent<engine::Button>()->onClick();
        Ticks(1);
    }

    engine::World world;
    Vorta::MySdkManager* sdk = nullptr;
    Vorta::MyAds* ads = nullptr;
};

// The countdown starts at 2. The first request takes it to 1 and shows nothing; the second uses it
// up, shows the card and sets it back to 2.
TEST_F(AdsTest, EverySecondRequestShowsOneAndNoneWithinTwoMinutesOfTheLast) {
    Ticks(1);
    ads->ShowInterstitialAds();
    EXPECT_EQ(ads->interAdsCallCountdown, 1);
    EXPECT_EQ(Card(world, "HouseInterstitial"), nullptr) << "the first request of a launch";
    ads->ShowInterstitialAds();
    EXPECT_NE(Card(world, "HouseInterstitial"), nullptr);
    EXPECT_EQ(ads->interAdsCallCountdown, 2);
    // The two minutes run from the moment the card is shown, not from its closing two seconds
    // later.
    const int64_t shown = ads->lastTimeShowAd;
    EXPECT_EQ(shown, world.tickCount());
    TickTo(shown + 2 * kSecond);
    CloseCard("HouseInterstitial");

    // Within 120 s of the last one: nothing, and the countdown stays where it was.
    TickTo(shown + 120 * kSecond - 1);
    ads->ShowInterstitialAds();
    ads->ShowInterstitialAds();
    EXPECT_EQ(ads->interAdsCallCountdown, 2);
    // From 120 s on the requests count again.
    TickTo(shown + 120 * kSecond);
    ads->ShowInterstitialAds();
    EXPECT_EQ(ads->interAdsCallCountdown, 1);
    EXPECT_EQ(Card(world, "HouseInterstitial"), nullptr);
    ads->ShowInterstitialAds();
    EXPECT_NE(Card(world, "HouseInterstitial"), nullptr);
}

TEST_F(AdsTest, AnInterstitialNotLoadedOnItsTurnIsRequestedAndShownOnTheNextRequest) {
    Ticks(1);
    // The second request below takes the countdown to 0, finds no ad and asks for one. The
    // countdown stays at 0 instead of returning to 2, so the third request shows the card at once.
    // No tick passes between the requests, so the house network has to load immediately.
    ads->interstitialAds->Destroy();  // as if it had not loaded
    ads->ShowInterstitialAds();
    ads->ShowInterstitialAds();
    EXPECT_EQ(Card(world, "HouseInterstitial"), nullptr);
    EXPECT_EQ(ads->interAdsCallCountdown, 0) << "the countdown waits for the next request";
    ads->ShowInterstitialAds();
    EXPECT_NE(Card(world, "HouseInterstitial"), nullptr);
    EXPECT_EQ(ads->interAdsCallCountdown, 2);
}

TEST_F(AdsTest, TheInterstitialCanBeClosedAfterTwoSecondsAndThenPreloadsTheNext) {
    Ticks(1);
    // With the countdown at 1 a single request is enough to show the card.
    ads->interAdsCallCountdown = 1;
    ads->ShowInterstitialAds();
    engine::SceneObject* card = Card(world, "HouseInterstitial");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(Vorta::MyAds::FullScreenShowing());
    Ticks(2 * kSecond - 1);
    EXPECT_FALSE(card->Find("Close")->activeSelf());
    Ticks(1);
    EXPECT_TRUE(card->Find("Close")->activeSelf());
    // Capturing starts after the card is up, so a request logged earlier cannot stand in for the
    // preload that closing must trigger.
    engine::LogCapture log;
    CloseCard("HouseInterstitial");
    EXPECT_EQ(Card(world, "HouseInterstitial"), nullptr);
    EXPECT_TRUE(log.Contains("LogEvent => Interstitial_Closed => "));
    EXPECT_TRUE(log.Contains("LogEvent => RequestInterstitial => "));
    EXPECT_TRUE(ads->interstitialAds->IsLoaded());
}

TEST_F(AdsTest, TheRewardedCardPaysAfterItsFiveSecondsAndThreeFrameEndsAndNothingWhenClosedEarly) {
    Ticks(1);
    int paid = 0;
    ASSERT_TRUE(ads->ShowVideoAds([&] { ++paid; }));
    engine::SceneObject* card = Card(world, "HouseRewarded");
    ASSERT_NE(card, nullptr);
    // One tick of the five seconds is left. The caption rounds the remainder up, so it still reads
    // 1 s and not 0.
    Ticks(5 * kSecond - 1);
    EXPECT_EQ(card->Find("Countdown")->GetComponent<engine::Text>()->text, "Reward in 1 s");
    // The tick inside CloseCard carries the world past the five-second mark with the card already
    // closed. The ten ticks after it outlast the three frame ends a payout would need, so a late
    // reward would show up in the count.
    CloseCard("HouseRewarded");
    Ticks(10);
    EXPECT_EQ(paid, 0) << "closed a tick before the end";
    EXPECT_TRUE(ads->hasVideoAds()) << "a closed video loads the next";

    ASSERT_TRUE(ads->ShowVideoAds([&] { ++paid; }));
    engine::LogCapture log;
    // The payout comes in the card's last tick; the game hears of it at the third frame end
    // from there, two ticks later.
    Ticks(5 * kSecond);
    EXPECT_TRUE(log.Contains("LogEvent => OnAdRewarded => coins:10"));
    EXPECT_EQ(paid, 0);
    Ticks(1);
    EXPECT_EQ(paid, 0);
    Ticks(1);
    EXPECT_EQ(paid, 1);
    Ticks(60);
    EXPECT_EQ(paid, 1) << "paid once";
}

TEST_F(AdsTest, WithAdsOffNothingIsRequestedShownOrCounted) {
    // SetUp has already built an SDK with ads on. The changed setting is seen by the one created
    // next, so the old one is removed first.
    world.Destroy(sdk->gameObject());
    Ticks(1);
    Vorta::MySdkManager::settings.isUseAds = false;
    engine::LogCapture log;
    sdk = Vorta::MySdkManager::Create(world);
    ads = sdk->myAds;
    EXPECT_TRUE(log.Contains("SetupAds ===> [isUseAds:False] [isUseTestAds:False]"));
    Ticks(1);
    // With ads on, the second of these requests would show a card. Here the countdown keeps its
    // starting value of 2.
    for (int i = 0; i < 3; ++i) ads->ShowInterstitialAds();
    EXPECT_EQ(ads->interAdsCallCountdown, 2);
    // The false result tells the caller that no video started and no reward will follow.
    EXPECT_FALSE(ads->ShowVideoAds([] {}));
    ads->ShowBanner();
    // With ads off the ad objects are not even created, so code using these pointers has to expect
    // null.
    EXPECT_EQ(ads->interstitialAds, nullptr);
    EXPECT_EQ(ads->bannerView, nullptr);
    for (const char* card : {"HouseInterstitial", "HouseRewarded", "HouseBanner"})
        EXPECT_EQ(Card(world, card), nullptr) << card;
}

TEST_F(AdsTest, TheAdUnitsAreSettingsAndTheTestUnitsAndDeviceReplaceThemWhenAsked) {
    auto& settings = Vorta::MySdkManager::settings;
    // The production ids are changed from their defaults, so ids fixed in the code instead of read
    // from the settings would fail the comparison.
    settings.bannerAdsIdAndroid = "house/banner/other";
    settings.interAdsIdAndroid = "house/interstitial/other";
    settings.videoAdsIdAndroid = "house/rewarded/other";
    for (const bool test : {false, true}) {
        SCOPED_TRACE(test ? "test units" : "production units");
        world.Destroy(sdk->gameObject());
        Ticks(1);
        settings.isUseTestAds = settings.isUseTestDevice = test;
        // The capture must be in place before Create, because the chosen units are logged while
        // the SDK is being set up.
        engine::LogCapture log;
        sdk = Vorta::MySdkManager::Create(world);
        ads = sdk->myAds;
        const std::array<std::string, 3> want =
            test ? std::array{settings.bannerAdsIdAndroidTest, settings.interAdsIdAndroidTest,
                              settings.videoAdsIdAndroidTest}
                 : std::array{settings.bannerAdsIdAndroid, settings.interAdsIdAndroid,
                              settings.videoAdsIdAndroid};
        EXPECT_EQ(ads->adUnitIdBanner, want[0]);
        EXPECT_EQ(ads->adUnitIdInter, want[1]);
        EXPECT_EQ(ads->adUnitIdVideo, want[2]);
        EXPECT_TRUE(log.Contains(std::string("SetupAds ===> [isUseAds:True] [isUseTestAds:") +
                                 (test ? "True" : "False") + "]"));
        for (const std::string& unit : want) EXPECT_TRUE(log.Contains(unit)) << unit;
        // The test device is sent along only in the test round; in the production round the list
        // must be empty.
        EXPECT_EQ(ads->CreateAdRequest().testDevices,
                  test ? std::vector{settings.testDeviceId} : std::vector<std::string>{});
    }
}

TEST(AnalyticsLine, EscapesEveryStringItWrites) {
    EXPECT_EQ(Vorta::MyLog::JsonLine({{"name", "a\"b\\c\nd\x01"}}),
              "{\"name\":\"a\\\"b\\\\c\\nd\\u0001\"}\n");
}

class AnalyticsTest : public PlayTest {
  protected:
    // A level start, a win that shows an interstitial, and a purchase.
    void PlaySession_() {
        // Saved before the session is built, so that the session starts with enough coins for the
        // purchase at the end, logged as Rainbow:20.
        engine::SettingsStore::Instance().SetInt(CoinManager::KEY_COIN, 30);
        PlaySession s(1, 5, LevelFromRows({"rrrrrbBbrrrr"}, 5, 0, 0));
        // At 1 the countdown lets the win's first request show the interstitial, which the check
        // below relies on.
        Vorta::MySdkManager::Create(s.world())->myAds->interAdsCallCountdown = 1;
        ASSERT_TRUE(s.WaitForStart());
        ASSERT_TRUE(s.PlayShot(90));
        ASSERT_TRUE(s.RunUntil([&] { return s.Finished(); }, 3000));
        ASSERT_EQ(s.Result(), "win");
        EXPECT_NE(s.world().Find("HouseInterstitial"), nullptr);
        CartController::instance->BuyRainbow();
    }
};

TEST_F(AnalyticsTest, ASessionWritesItsEventsAsJsonLines) {
    PlaySession_();
    // The session is local to the helper, so its world is gone by the time the file is read.
    const std::string text = ReadAll(Vorta::MyLog::FilePath());
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_FALSE(lines.empty());
    // Position 1 is right behind the opening brace, so "tick" has to be the first key of each
    // line.
    for (const std::string& line : lines)
        EXPECT_TRUE(line.front() == '{' && line.back() == '}' && line.find("\"tick\":") == 1)
            << line;
    // The fragments span neighbouring keys, so they also fix the key order: writing "value" ahead
    // of "param" would fail here.
    for (const char* want :
         {R"("type":"session","name":"start")", R"("type":"screen","name":"GameScene")",
          R"("param":"level_start","value":"1")", R"("param":"level_win","value":"1")",
          R"("param":"Interstitial_Show")", R"("param":"purchase","value":"Rainbow:20")"})
        EXPECT_NE(text.find(want), std::string::npos) << want;
}

TEST_F(AnalyticsTest, WithAnalyticsOffNoFileIsWritten) {
    // Must be set before the session begins, since the session's start is itself an event that
    // would create the file.
    Vorta::MySdkManager::settings.isWriteAnalyticFile = false;
    PlaySession_();
    EXPECT_FALSE(std::filesystem::exists(Vorta::MyLog::FilePath()));
}
