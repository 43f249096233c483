/*
 * Turns endless bubble numbers into the template name that draws them and the palette entry their
 * aiming dots use. Both lookups first reduce a number to its colour through the header's range
 * tests, then index a fixed table with it. The tables therefore have to stay as long as the
 * largest colour those tests let through: 10 for plain bubbles, 9 for squirrel and changing ones.
 */
#include "data/EndlessKinds.h"

#include <array>
#include <cstddef>

namespace EndlessKinds {

namespace {

// Colour templates by colour, index 0 unused; colour 10 (never generated) shares 9's look.
constexpr std::array<const char*, 11> kColourTemplates = {"",
                                                          "EndlessColour1",
                                                          "EndlessColour2",
                                                          "EndlessColour3",
                                                          "EndlessColour4",
                                                          "EndlessColour5",
                                                          "EndlessColour6",
                                                          "EndlessColour7",
                                                          "EndlessColour8",
                                                          "EndlessColour9",
                                                          "EndlessColour9"};
// Ends at 9, one entry shorter than the plain table, because `IsSquirrel` rejects colour 10: 1001
// gives (1001 - 1) / 100 = 10, above `MAX_GENERATED_COLOURS`. The empty entry 0 lets the colour
// itself be the index.
constexpr std::array<const char*, 10> kSquirrelTemplates = {"",
                                                            "EndlessSquirrel1",
                                                            "EndlessSquirrel2",
                                                            "EndlessSquirrel3",
                                                            "EndlessSquirrel4",
                                                            "EndlessSquirrel5",
                                                            "EndlessSquirrel6",
                                                            "EndlessSquirrel7",
                                                            "EndlessSquirrel8",
                                                            "EndlessSquirrel9"};
// Same layout as the squirrel table; `IsChanging` stops at 3009, so 9 is the last index used.
constexpr std::array<const char*, 10> kChangingTemplates = {"",
                                                            "EndlessChanging1",
                                                            "EndlessChanging2",
                                                            "EndlessChanging3",
                                                            "EndlessChanging4",
                                                            "EndlessChanging5",
                                                            "EndlessChanging6",
                                                            "EndlessChanging7",
                                                            "EndlessChanging8",
                                                            "EndlessChanging9"};
// Blue, red, yellow, green, purple, pink, and white for the three colours the palette lacks.
constexpr std::array<int, 11> kDots = {4, 0, 1, 2, 3, 5, 6, 4, 4, 4, 4};

}  // namespace

// The ranges don't overlap, so the order of the tests doesn't affect the answer. For example, 301
// is squirrel colour 3 and 3003 is changing colour 3, while 3001 is no squirrel, as (3001 - 1) /
// 100 = 30 is no plain colour.
const char* TemplateOf(int id) {
    if (IsPlain(id)) return kColourTemplates[static_cast<size_t>(id)];
    if (IsSquirrel(id)) return kSquirrelTemplates[static_cast<size_t>(ColourOf(id))];
    if (IsChanging(id)) return kChangingTemplates[static_cast<size_t>(ColourOf(id))];
    // All five resource numbers, 21 to 25, share one look.
    if (IsResource(id)) return "EndlessResource";
    switch (id) {
        case IRON:
            return "EndlessIron";
        case THUNDER:
            return "EndlessThunder";
        case ANCHOR:
            return "EndlessAnchor";
        case PLASMA:
            return "EndlessPlasma";
        case COLOUR_TAKING:
            return "EndlessColourTaking";
        case BLAST:
            return "EndlessBlast";
        default:
            return "";
    }
}

int ArrowDotOf(int id) {
    // Kinds without a colour, such as `THUNDER`, have colour 0 and so get entry 4, white. Colour 5
    // maps to 5 rather than 4 because white sits between green and purple in the palette: 301 has
    // colour 3 and shows entry 2, yellow.
    return kDots[static_cast<size_t>(ColourOf(id))];
}

}  // namespace EndlessKinds
