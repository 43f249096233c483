// The tutorial messages, held by the bubble registry under the keys the tutorial list names
// (world_level_sequence), and the keys shown in the illustrated panel with their icons.
#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "art/BubblePrefabManager.h"

namespace {

using Message = std::pair<std::string_view, std::string_view>;

// Written as the players have always read them.
constexpr std::array<Message, 56> kMessages = {{
    {"tutorial_1_1_1", "Tab where you want to throw!"},
    {"tutorial_1_1_2", "Match 3 Bubbles of the same color to pop!"},
    {"tutorial_1_1_3", ""},
    {"tutorial_1_2_1", "Tab Play to start a level"},
    {"tutorial_1_2_2", "Rescue all the kits to win"},
    {"tutorial_1_2_3", "Complete the level before you run out of bubbles"},
    {"tutorial_1_3_1", "Tab here to switch bubbles!"},
    {"tutorial_1_4_1", "Bounce off walls to make skill shots!"},
    {"tutorial_1_5_1", "Fill landterns by popping or dropping bubbles of that color!"},
    {"tutorial_1_5_2", "Tab the landtern to active Fire!"},
    {"tutorial_1_5_3", "Fire explodes when it lands!"},
    {"tutorial_1_6_1", "Fire explode when popped!"},
    {"tutorial_1_7_1", "Tab an empty landtern to fill it instantly!"},
    {"tutorial_1_7_2", "You can refill landtern with coins."},
    {"tutorial_1_8_1", "The Vine grow up when you throw it!"},
    {"tutorial_1_8_2", "Tab the landtern to active Vine!"},
    {"tutorial_1_9_1", "The Vine clears bubbles when popped!"},
    {"tutorial_1_10_1", "Combine landterns to create a Combo Blast!"},
    {"tutorial_1_10_2", "Combo Blast pop more bubbles!"},
    {"tutorial_2_1_1",
     "Metal Bubbles cannot be matched. Drop them by popping bubbles around them!"},
    {"tutorial_2_2_1", "Rainbow Bubble can be matched with any color!"},
    {"tutorial_2_3_1", "The Super Aim gives you more precise aiming, even off wall bounces!"},
    {"tutorial_2_3_2", "The Super Aim gives you more precise aiming, even off wall bounces!"},
    {"tutorial_2_4_1", ""},
    {"tutorial_2_4_2", "The Super Swap lets you see the next 3 bubbles and swap between them!"},
    {"tutorial_2_5_1", "Water washes away an entire row of bubbles!"},
    {"tutorial_2_5_2", "Tab the landtern to active Water!"},
    {"tutorial_2_6_1", "Water washes away an entire row of bubbles when popped!"},
    {"tutorial_2_7_1", "The more landterns you combine, the bigger the blast!"},
    {"tutorial_2_7_2", "Combine landterns to create a Super Combo Blast!"},
    {"tutorial_2_7_3", "The more landterns you combine, the bigger the blast!"},
    {"tutorial_2_8_1", "Sun shoots rays in 3 directions!"},
    {"tutorial_2_8_2", "Tab the lantern to active Sun!"},
    {"tutorial_2_10_1", "Combine all landterns to create an Ultra Combo Blast!"},
    {"tutorial_3_1_1", "Pop bubbles next to a Frozen Bubble to thaw its ice layer!"},
    {"tutorial_3_2_1", "Unleash the Eagle Bubbles to destroy 9 bubble rows!"},
    {"tutorial_4_1_1",
     "Avoid Spike Bubbles - They will pop any unmatched bubbles that touch them!"},
    {"tutorial_5_1_1", "Bumper bubbles bounce away bubbles that come their way"},
    {"tutorial_6_1_1", "The Morph Bubbles change color every move!"},
    {"tutorial_7_1_1", "Pop the bubble with the lock on it to break the chain!"},
    {"tutorial_7_1_2", "Remember to use landterns! They can help you break locks!"},
    {"tutorial_8_1_1", "Don't pop the Badboon bubble or he will steal 2 of your supply bubbles!"},
    {"tutorial_9_1_1", "Pop the + Bubble to get 2 more supply bubbles!"},
    {"tutorial_10_1_1", "Don't pop the Death Bubbles or it's round over!"},
    {"tutorial_10_2_1", ""},
    {"tutorial_13_1_1", ""},
    {"tutorial_15_1_1", ""},
    {"tutorial_17_1_1", ""},
    {"tutorial_17_2_1", ""},
    {"tutorial_18_10_1", ""},
    {"tutorial_22_1_1", "Woah, look! New Bubble colors , Pop them!"},
    {"tutorial_24_1_1", ""},
    {"tutorial_27_1_1", ""},
    {"tutorial_37_1_1", ""},
    {"tutorial_43_1_1", ""},
    {"tutorial_47_1_1", ""},
}};

// The messages that introduce something new come in the illustrated panel, with the picture of
// what they introduce.
constexpr std::array<Message, 20> kPanels = {{
    {"tutorial_1_5_1", "lantern_red"},
    {"tutorial_1_8_1", "power_vine"},
    {"tutorial_1_10_1", "blast"},
    {"tutorial_2_1_1", "metal"},
    {"tutorial_2_2_1", "rainbow"},
    {"tutorial_2_3_1", "booster_superaim"},
    {"tutorial_2_4_2", "booster_superswap"},
    {"tutorial_2_5_1", "power_water"},
    {"tutorial_2_7_2", "blast"},
    {"tutorial_2_8_1", "power_sun"},
    {"tutorial_3_1_1", "ice"},
    {"tutorial_3_2_1", "dragon_egg"},
    {"tutorial_4_1_1", "spike"},
    {"tutorial_5_1_1", "bumper_0"},
    {"tutorial_6_1_1", "question"},
    {"tutorial_7_1_1", "lock_19"},
    {"tutorial_8_1_1", "badboon"},
    {"tutorial_9_1_1", "plus"},
    {"tutorial_10_1_1", "death"},
    {"tutorial_22_1_1", "bubble_purple"},
}};

// Copies one side of a table into owned strings, in row order: the text or icon when second is
// true, otherwise the key. N is deduced, so the same code serves the 56 messages and the 20
// panels. Because order is kept, two columns taken from one table line up by index, which
// GetIndexOf and TutorialIconSprites depend on.
template <size_t N>
std::vector<std::string> Column(const std::array<Message, N>& rows, bool second) {
    std::vector<std::string> out;
    // The string constructor that takes a string_view is explicit, so emplace_back is needed;
    // push_back would not compile.
    for (const Message& m : rows) out.emplace_back(second ? m.second : m.first);
    return out;
}

}  // namespace

// TutorialList holds the keys of kPanels only, so a key such as tutorial_1_1_1 has a text but no
// place in this list.
BubblePrefabManager::BubblePrefabManager() : TutorialList(Column(kPanels, false)) {}

// Finds a message by its exact key and returns a copy the caller owns. A found row is returned
// whatever its text is, so nullopt means that there is no instance or no such key, not that a
// message is blank.
std::optional<std::string> BubblePrefabManager::GetTutorialText(const std::string& key) {
    // Without an instance the lookup fails even for a key in the table; TutorialTextKeys makes no
    // such test.
    if (_instance == nullptr) return std::nullopt;
    // Whole keys are compared, so tutorial_1_1_1 does not match tutorial_1_10_1. The first
    // matching row wins, so a duplicate key added lower down would have no effect.
    for (const Message& m : kMessages)
        if (m.first == key) return std::string(m.second);
    // tutorial_2_9_1, for example, has no row and ends here.
    return std::nullopt;
}

const std::vector<std::string>& BubblePrefabManager::TutorialTextKeys() {
    // Built on the first call and kept to the program's end, so the returned reference stays valid
    // and later calls copy nothing.
    static const std::vector<std::string> keys = Column(kMessages, false);
    return keys;
}

// Gives the place of a key in the panel list, which is also the place of its picture in
// TutorialIconSprites: tutorial_2_2_1 is at 4, and icon 4 is rainbow. This holds only while
// TutorialList keeps the order the constructor gave it.
int BubblePrefabManager::GetIndexOf(const std::string& key) const {
    const auto it = std::find(TutorialList.begin(), TutorialList.end(), key);
    // A key with no panel gives -1, which callers must test for before indexing, since converted
    // to an unsigned index it becomes a huge number.
    return it == TutorialList.end() ? -1 : static_cast<int>(it - TutorialList.begin());
}

// Icons follow the row order of kPanels and may repeat: blast stands at 2 and at 8, for
// tutorial_1_10_1 and tutorial_2_7_2. Sorting them or dropping the repeat would break the match
// with GetIndexOf.
const std::vector<std::string>& BubblePrefabManager::TutorialIconSprites() {
    static const std::vector<std::string> icons = Column(kPanels, true);
    return icons;
}
