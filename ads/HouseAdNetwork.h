// The local house-ad network: ads of our own, made on this machine, that need no internet. Its
// interstitial is a full-screen card with a tip about the game that can be closed after 2 s; its
// rewarded video is a 5 s animated card with a countdown that pays out when it has run to the end
// and nothing when it is closed early; its banner is a thin strip at the bottom of the screen.
// The cards are children of the object the network is given (the SDK's object, kept across
// scene loads) and their time is counted in ticks.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "ads/AdNetwork.h"

namespace engine {
class SceneObject;
}

namespace Vorta {

class HouseAdNetwork : public IAdNetwork {
  public:
    static constexpr float INTERSTITIAL_CLOSE_DELAY = 2.f;
    static constexpr float REWARDED_LENGTH = 5.f;
    static constexpr int REWARD_AMOUNT = 10;
    static constexpr const char* REWARD_TYPE = "coins";
    // Above every scene's popups and fades.
    static constexpr int ORDER_AD = 500;
    struct Tip {
        const char* title;
        const char* text;
        const char* sprite;
    };
    static const std::array<Tip, 4> TIPS;

    explicit HouseAdNetwork(engine::SceneObject* root);
    ~HouseAdNetwork() override;

    std::unique_ptr<AdHandle> CreateBanner(const std::string& adUnitId, AdEvents events) override;
    std::unique_ptr<AdHandle> CreateInterstitial(const std::string& adUnitId,
                                                 AdEvents events) override;
    AdHandle& RewardBasedVideo() override;
    void SetRewardedEvents(AdEvents events) override;
    void SetRewardedUnit(const std::string& adUnitId) override;

    // The tip the next interstitial shows; they take turns.
    const Tip& NextTip();

  private:
    engine::SceneObject* _root;
    size_t _nextTip = 0;
    std::unique_ptr<class HouseRewarded> _rewarded;
};

}  // namespace Vorta
