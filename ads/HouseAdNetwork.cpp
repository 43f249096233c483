/*
 * Builds ads out of ordinary scene objects under one root, so loading involves no waiting: Load
 * marks the handle ready and raises the loaded event before it returns. Show on a full-screen ad
 * uses that readiness up, builds a new card and raises opening, then started. A clock component on
 * the card then drives its text and animation through a step function, until the close button
 * takes the card down and raises closed. Interstitials are made one by one and share the network's
 * tip index, while the rewarded video is a single object the network owns and loads again for the
 * next showing.
 */
#include "ads/HouseAdNetwork.h"

#include <algorithm>
#include <cmath>

#include "engine/Render.h"
#include "engine/SceneObject.h"
#include "engine/Sequence.h"
#include "engine/TickTimer.h"
#include "engine/World.h"

using engine::Color;
using engine::RenderLayer;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

namespace Vorta {

// The texts carry their own line breaks, and Label sets no wrap width, so check a changed tip
// against the 5.2 unit wide panel.
const std::array<HouseAdNetwork::Tip, 4> HouseAdNetwork::TIPS = {{
    {"Boosters",
     "Boosters wait on the bar\nunder the board. Out of one?\nTap it to open the store.",
     "rainbow"},
    {"The map", "Drag the map to reach\nany level, and play it again\nfor more stars.",
     "map_lantern_3"},
    {"Settings", "Colour symbols in the settings\nput a shape on each colour,\neasy to tell apart.",
     "symbol_blue"},
    {"Lanterns", "Popped colours fill the lanterns.\nA full one powers up\nyour next shot.",
     "lantern_yellow"},
}};

namespace {

const Color kPanelTitle = Color::FromBytes(92, 42, 14);
const Color kPanelCaption = Color::FromBytes(128, 62, 24);

// Sprites and labels share the overlay layer, so the sorting order decides what covers what. Cards
// count up from ORDER_AD: backdrop 0, panel 1, contents 2 and 3, close icon 4.
SceneObject* Sprite(SceneObject* parent, const std::string& name, const std::string& sprite,
                    Vector3 at, Vector2 size, int order, Color color = Color::White()) {
    auto* o = parent->world().CreateObject(name, parent);
    o->SetLocalPosition(at);
    auto* r = o->AddComponent<engine::SpriteRenderer>(sprite);
    r->layer = RenderLayer::Overlay;
    r->sortingOrder = order;
    r->size = size;
    r->color = color;
    return o;
}

engine::Text* Label(SceneObject* parent, const std::string& name, const std::string& text,
                    float size, Vector3 at, int order, Color color) {
    auto* o = parent->world().CreateObject(name, parent);
    o->SetLocalPosition(at);
    auto* t = o->AddComponent<engine::Text>(text, size);
    t->layer = RenderLayer::Overlay;
    t->sortingOrder = order;
    t->color = color;
    // Bright text gets an outline and dark text does not, judged by the channel sum out of 3. The
    // banner's 255, 236, 190 comes to about 2.67 and is outlined; the panel title's 92, 42, 14
    // comes to about 0.58 and is not.
    t->outline = color.r + color.g + color.b > 1.5f;
    return t;
}

// The tap area is given apart from the sprite's size, so callers have to keep the two equal.
engine::Button* Tappable(SceneObject* o, Vector2 size, std::function<void()> onClick) {
    auto* b = o->AddComponent<engine::Button>();
    b->layer = RenderLayer::Overlay;
    b->size = size;
    b->onClick = std::move(onClick);
    return b;
}

// The full-screen card: a dimmed screen that takes every tap, and a cream panel on it.
SceneObject* Card(SceneObject* root, const std::string& name, const std::string& badge,
                  const std::string& title) {
    constexpr int o = HouseAdNetwork::ORDER_AD;
    auto* card = root->world().CreateObject(name, root);
    auto* dim = Sprite(card, "Screen", "panel", {0, 0, 2}, {9.f, 13.f}, o,
                       Color{0.05f, 0.04f, 0.1f, 0.88f});
    // The handler is empty, so a tap beside the panel neither closes the ad nor does anything
    // else. The scale of 1 keeps the backdrop the same size while pressed.
    Tappable(dim, {9.f, 13.f}, {})->pressedScale = 1;
    Sprite(card, "Panel", "panel", {0, 0.2f, 1}, {5.2f, 6.4f}, o + 1);
    Label(card, "Badge", badge, 0.22f, {0, 3.0f, 0}, o + 2, kPanelCaption);
    Label(card, "Title", title, 0.44f, {0, 2.45f, 0}, o + 2, kPanelTitle);
    return card;
}

// Both full-screen ads put the button at 2.25, 3.05, the panel's top right corner: the panel ends
// at 2.6 across and 3.4 up, and the button covers 1.85 to 2.65 across and 2.65 to 3.45 up.
engine::Button* CloseButton(SceneObject* card, Vector3 at, std::function<void()> onClick) {
    constexpr int o = HouseAdNetwork::ORDER_AD;
    auto* close = Sprite(card, "Close", "button_round", at, {0.8f, 0.8f}, o + 3);
    Sprite(close, "Icon", "icon_close", {0, 0, -0.01f}, {0.42f, 0.42f}, o + 4);
    return Tappable(close, {0.8f, 0.8f}, std::move(onClick));
}

// Counts the ticks a card has been up and calls its step with them, once per tick.
class HouseAdClock : public engine::Component {
  public:
    std::function<void(int64_t ticks)> step;
    void Update() override {
        // Counting comes before the call, so the first tick passes 1. The builders call step
        // themselves with 0 to fill in the card before a tick has run.
        ++_ticks;
        if (step) step(_ticks);
    }

  private:
    int64_t _ticks = 0;
};

// A card on the screen that the handle can take down again.
class CardHolder {
  public:
    bool Up() const { return static_cast<bool>(_card); }
    void Put(SceneObject* card) { _card = card; }
    SceneObject* Get() const { return _card.Get(); }
    // Harmless when no card is up. Destroying the card object also removes the sprites, labels and
    // clock made under it or on it. The reference is cleared as well, so Up turns false at once
    // and a new card can be put up.
    void TakeDown() {
        if (SceneObject* card = _card.Get()) card->world().Destroy(card);
        _card = {};
    }

  private:
    engine::ObjectRef<SceneObject> _card;
};

// Being loaded outlasts Hide, so Show can bring the strip back without another request. Destroy
// ends it, and Show then does nothing until the next Load. The loaded event is the one event
// raised here, and it comes before the strip exists.
class HouseBanner : public AdHandle {
  public:
    HouseBanner(SceneObject* root, AdEvents events) : _root(root), _events(std::move(events)) {}
    void Load(const AdRequest&) override {
        _loaded = true;
        if (_events.loaded) _events.loaded();
        Show();
    }
    bool IsLoaded() const override { return _loaded; }
    void Show() override {
        // A repeated Show must not build a second strip: Put would overwrite the reference to the
        // first, and TakeDown could no longer reach it.
        if (!_loaded || _strip.Up()) return;
        // The strip at 490 and its text at 491 stay behind a full-screen card, whose backdrop is
        // at 500.
        constexpr int o = HouseAdNetwork::ORDER_AD - 10;
        auto* strip = _root->world().CreateObject("HouseBanner", _root);
        Sprite(strip, "Strip", "panel", {0, -4.78f, 1}, {6.2f, 0.46f}, o,
               Color::FromBytes(58, 40, 86));
        Label(strip, "Text", "Lantern Rescue  -  rescue every kid on the map!", 0.2f,
              {0, -4.78f, 0}, o + 1, Color::FromBytes(255, 236, 190));
        _strip.Put(strip);
    }
    void Hide() override { _strip.TakeDown(); }
    void Destroy() override {
        _strip.TakeDown();
        _loaded = false;
    }
    bool IsShowing() const override { return _strip.Up(); }

  private:
    SceneObject* _root;
    AdEvents _events;
    bool _loaded = false;
    CardHolder _strip;
};

// A full-screen card ad: loaded at once (it is made on this machine), shown once per load, and
// taken down by its close button. The card itself is the subclass's.
class HouseCardAd : public AdHandle {
  public:
    HouseCardAd(SceneObject* root, AdEvents adEvents) : events(std::move(adEvents)), _root(root) {}
    // Public because the rewarded video is constructed with no events and receives them later
    // through SetRewardedEvents.
    AdEvents events;
    void Load(const AdRequest&) override {
        _loaded = true;
        if (events.loaded) events.loaded();
    }
    bool IsLoaded() const override { return _loaded; }
    void Show() override {
        if (!_loaded || _card.Up()) return;
        // Cleared before the events go out, so the handlers already see IsLoaded as false and
        // another Show needs another Load.
        _loaded = false;
        _card.Put(Build(_root));
        if (events.opening) events.opening();
        if (events.started) events.started();
    }
    // Raises no closed event; that comes from the close button alone.
    void Hide() override { _card.TakeDown(); }
    void Destroy() override {
        _card.TakeDown();
        _loaded = false;
    }
    bool IsShowing() const override { return _card.Up(); }

  protected:
    // Makes the card under `root`; called by Show.
    virtual SceneObject* Build(SceneObject* root) = 0;
    // The handler is called through a copy because it may free this object, and events with it.
    // Touch no member after that call.
    void Close() {
        _card.TakeDown();
        // Last: the closed event may replace this ad with the next one.
        if (auto closed = events.closed) closed();
    }

  private:
    SceneObject* _root;
    bool _loaded = false;
    CardHolder _card;
};

class HouseInterstitial : public HouseCardAd {
  public:
    HouseInterstitial(HouseAdNetwork& network, SceneObject* root, AdEvents adEvents)
        : HouseCardAd(root, std::move(adEvents)), _network(network) {}

  private:
    SceneObject* Build(SceneObject* root) override {
        // The tip is taken when the card is built, so an interstitial that is loaded but not shown
        // uses up no turn.
        const HouseAdNetwork::Tip& tip = _network.NextTip();
        auto* card = Card(root, "HouseInterstitial", "Lantern Rescue tip", tip.title);
        constexpr int o = HouseAdNetwork::ORDER_AD;
        Sprite(card, "Picture", tip.sprite, {0, 1.05f, 0}, {1.3f, 1.3f}, o + 2);
        Label(card, "Tip", tip.text, 0.25f, {0, -0.45f, 0}, o + 2, kPanelTitle);
        auto* wait = Label(card, "Wait", "", 0.24f, {0, -2.1f, 0}, o + 2, kPanelCaption);
        auto* close = CloseButton(card, {2.25f, 3.05f, -0.1f}, [this] { Close(); });
        // Keeping the button inactive is what enforces the delay; the label just tells the player
        // about it.
        close->gameObject()->SetActive(false);
        auto* clock = card->AddComponent<HouseAdClock>();
        const int64_t closeAt = engine::Wait::TicksFor(HouseAdNetwork::INTERSTITIAL_CLOSE_DELAY);
        engine::ObjectRef<SceneObject> closeRef(close->gameObject());
        clock->step = [wait, closeRef, closeAt](int64_t ticks) {
            const bool ready = ticks >= closeAt;
            // The step goes on running after the delay, so the activeSelf test lets it switch the
            // button on a single time.
            if (SceneObject* c = closeRef.Get(); c && ready && !c->activeSelf()) c->SetActive(true);
            wait->text = ready ? "Tap x to go back to the game" : "You can close this in a moment";
        };
        // Sets the waiting text now; otherwise the label would stay empty until the clock's first
        // tick.
        clock->step(0);
        return card;
    }
    // Build calls NextTip through this reference, so the network has to outlive the interstitials
    // it makes.
    HouseAdNetwork& _network;
};

}  // namespace

// Stands outside the unnamed namespace because the header declares this class in Vorta for its
// unique_ptr member; inside, it would be a different type.
class HouseRewarded : public HouseCardAd {
  public:
    explicit HouseRewarded(SceneObject* root) : HouseCardAd(root, {}) {}
    std::string unit;

  private:
    SceneObject* Build(SceneObject* root) override {
        // The same object serves one showing after another, so the flag starts over with each
        // card. Without this, later videos would not pay.
        _paid = false;
        constexpr int o = HouseAdNetwork::ORDER_AD;
        auto* card = Card(root, "HouseRewarded", "Lantern Rescue video", "A lantern's journey");
        auto* glow = Sprite(card, "Glow", "lantern_glow", {0, 0.9f, 0.5f}, {2.2f, 2.2f}, o + 2,
                            Color::FromBytes(255, 214, 120, 210));
        auto* lantern =
            Sprite(card, "Lantern", "loading_lantern", {0, 0.9f, 0}, {1.2f, 1.5f}, o + 3);
        auto* count = Label(card, "Countdown", "", 0.36f, {0, -0.75f, 0}, o + 2, kPanelTitle);
        Sprite(card, "BarFrame", "starbar_frame", {0, -1.35f, 0.1f}, {3.6f, 0.34f}, o + 2);
        auto* barObject = card->world().CreateObject("Bar", card);
        barObject->SetLocalPosition({0, -1.35f, 0});
        auto* bar = barObject->AddComponent<engine::Image>("starbar_fill");
        bar->size = {3.5f, 0.24f};
        bar->sortingOrder = o + 3;
        bar->fillAmount = 0;
        bar->color = Color::FromBytes(255, 196, 70);
        auto* note = Label(card, "Note", "", 0.22f, {0, -2.0f, 0}, o + 2, kPanelCaption);
        CloseButton(card, {2.25f, 3.05f, -0.1f}, [this] { Close(); });
        auto* clock = card->AddComponent<HouseAdClock>();
        const int64_t total = engine::Wait::TicksFor(HouseAdNetwork::REWARDED_LENGTH);
        clock->step = [this, glow, lantern, count, bar, note, total](int64_t ticks) {
            // The clock runs on until the card is closed. The clamp then holds the lantern still
            // and the bar full.
            const int64_t t = std::min(ticks, total);
            const float seconds = static_cast<float>(t) / engine::Time::kTicksPerSecond;
            // The lantern rises and sways over the run; the glow breathes.
            const float phase = seconds * 2.4f;
            // Over the 5 s run the height goes from 0.7 to 0.7 + 0.08 * 5 = 1.1, while the lantern
            // swings up to 0.18 to either side.
            lantern->SetLocalPosition({0.18f * std::sin(phase), 0.7f + 0.08f * seconds, 0});
            lantern->SetLocalRotation(6.f * std::sin(phase + 0.6f));
            const float breathe = 1.f + 0.08f * std::sin(phase * 1.7f);
            glow->SetLocalPosition({lantern->localPosition().x, lantern->localPosition().y, 0.5f});
            glow->SetLocalScale({breathe, breathe, 1});
            bar->fillAmount = static_cast<float>(t) / static_cast<float>(total);
            // Whole seconds left, rounded up so that the countdown does not show 0 before the end:
            // with one tick left the sum is exactly kTicksPerSecond, which gives 1.
            const int64_t left =
                (total - t + engine::Time::kTicksPerSecond - 1) / engine::Time::kTicksPerSecond;
            if (t < total) {
                count->text = "Reward in " + std::to_string(left) + " s";
                note->text = "Closing now gives no reward";
                return;
            }
            count->text = "Reward earned!";
            note->text = "Close to collect your coins";
            Pay();
        };
        clock->step(0);
        return card;
    }
    // The step calls this on every tick from the end of the run on, so the flag limits a showing
    // to one payout. The card is still up at that point, so rewarded comes before closed.
    void Pay() {
        if (_paid) return;
        _paid = true;
        if (events.rewarded)
            events.rewarded(HouseAdNetwork::REWARD_TYPE, HouseAdNetwork::REWARD_AMOUNT);
    }
    bool _paid = false;
};

HouseAdNetwork::HouseAdNetwork(SceneObject* root)
    : _root(root), _rewarded(std::make_unique<HouseRewarded>(root)) {}

// Defined here because unique_ptr needs the complete HouseRewarded to delete it, and the header
// only declares that class.
HouseAdNetwork::~HouseAdNetwork() = default;

std::unique_ptr<AdHandle> HouseAdNetwork::CreateBanner(const std::string&, AdEvents events) {
    return std::make_unique<HouseBanner>(_root, std::move(events));
}

std::unique_ptr<AdHandle> HouseAdNetwork::CreateInterstitial(const std::string&, AdEvents events) {
    return std::make_unique<HouseInterstitial>(*this, _root, std::move(events));
}

AdHandle& HouseAdNetwork::RewardBasedVideo() {
    return *_rewarded;
}

// Replaces the whole set of handlers. Those left empty are skipped, as each is tested before it is
// called.
void HouseAdNetwork::SetRewardedEvents(AdEvents events) {
    _rewarded->events = std::move(events);
}

void HouseAdNetwork::SetRewardedUnit(const std::string& adUnitId) {
    _rewarded->unit = adUnitId;
}

// Asking for a tip also moves the turn on: the index goes 0, 1, 2, 3 and back to 0. The reference
// stays valid because the table is static.
const HouseAdNetwork::Tip& HouseAdNetwork::NextTip() {
    const Tip& tip = TIPS[_nextTip];
    _nextTip = (_nextTip + 1) % TIPS.size();
    return tip;
}

}  // namespace Vorta
