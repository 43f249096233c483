/*
 * These tests follow the tutorial list from JSON text to TutorialItem objects, and then through
 * the load that keeps it in GlobalData. ParseTutorialList works on plain text and fills two lists,
 * one of items and one of errors, so a bad entry costs only itself. LoadTutorial reads the file
 * from the assets path and stores the result in static state, which is why the last test clears
 * that state before and after use.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/GlobalData.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "tests/data/TempFolder.h"

namespace {
const std::string kTwoEntries = std::string(LR_TEST_FIXTURES) + "/data/tutorial/two_entries.json";
}

TEST(TutorialList, ParsesEntriesAndArrowsInFileOrder) {
    std::vector<TutorialItem> items;
    std::vector<std::string> errors;
    GlobalData::ParseTutorialList(ReadFile(kTwoEntries), items, errors);
    EXPECT_TRUE(errors.empty());
    // A hard stop, because the lines below index both items.
    ASSERT_EQ(items.size(), 2u);

    const TutorialItem& first = items[0];
    EXPECT_EQ(first.tutorialAppear, TutorialAppear::laternFill);
    EXPECT_EQ(first.dismissMethod, DismissMethod::laternToFill);
    EXPECT_EQ(first.world, 2);
    EXPECT_EQ(first.level, 10);
    EXPECT_FLOAT_EQ(first.xloc, -1.25f);
    EXPECT_FLOAT_EQ(first.yloc, 2.5f);
    EXPECT_TRUE(first.showOnce);  // "TRUE": booleans ignore letter case
    EXPECT_FALSE(first.disableGameInput);
    EXPECT_TRUE(first.fillSnake);
    EXPECT_FALSE(first.fillHorz);
    EXPECT_TRUE(first.fillBomb);
    EXPECT_FALSE(first.fillFirework);
    EXPECT_EQ(first.text, "tutorial_2_10_1");
    EXPECT_EQ(first.useArtPrefab, "art");
    EXPECT_EQ(first.sui, "RainbowBubble");
    ASSERT_EQ(first.tutorialArrows.size(), 2u);
    EXPECT_EQ(first.tutorialArrows[0].direction, Direction::right);
    EXPECT_EQ(first.tutorialArrows[0].hudAnchor, "a");
    EXPECT_EQ(first.tutorialArrows[0].hudSUIButtonOverride, "b");
    EXPECT_FLOAT_EQ(first.tutorialArrows[0].yloc, -0.5f);
    // Compared as a number, so the enum value itself is pinned and not just a name.
    EXPECT_EQ(static_cast<int>(first.tutorialArrows[1].direction), 7);

    // A single arrow object is a list of one.
    ASSERT_EQ(items[1].tutorialArrows.size(), 1u);
    EXPECT_EQ(items[1].tutorialArrows[0].direction, Direction::down);
}

TEST(TutorialList, BadEntryIsReportedAndSkippedTheRestLoads) {
    auto document = nlohmann::json::parse(ReadFile(kTwoEntries));
    auto& entries = document["TutorialList"]["Tutorial"];
    // A number where a string belongs; the next line uses a decimal comma where a point is needed.
    // Each fault makes its whole entry drop out.
    entries[0]["@world"] = 2;
    entries[1]["TutorialArrow"]["@xloc"] = "0,5";
    // The third entry is a copy of the second and loses its arrow below, so it is the one valid
    // entry left. That also shows that the arrow member may be absent.
    entries.push_back(entries[1]);
    entries[2]["TutorialArrow"]["@xloc"] = "1";
    entries[2].erase("TutorialArrow");

    std::vector<TutorialItem> items;
    std::vector<std::string> errors;
    GlobalData::ParseTutorialList(document.dump(), items, errors);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, "tutorial_1_1_1");
    EXPECT_TRUE(items[0].tutorialArrows.empty());
    ASSERT_EQ(errors.size(), 2u);
    // The indices are positions in the file, not in the list of loaded items, so a designer can
    // find the entry.
    EXPECT_NE(errors[0].find("TutorialList.Tutorial[0].@world"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("TutorialList.Tutorial[1].TutorialArrow.@xloc"), std::string::npos)
        << errors[1];
}

TEST(TutorialList, LoadsOncePerRunAndReportsAMissingFile) {
    const std::string previous = engine::Application::AssetsPath();
    TempFolder assets;
    engine::Application::SetAssetsPath(assets.Path());
    GlobalData::Clear();
    {
        engine::LogCapture log;
        // A failed load must not count as done: once the file is there, the later call has to read
        // it.
        EXPECT_FALSE(GlobalData::LoadTutorial());
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_NE(log.Messages()[0].text.find("TutorialList"), std::string::npos);
        EXPECT_TRUE(GlobalData::lstTutorial.empty());
    }
    assets.Write("TutorialList.json", ReadFile(kTwoEntries));
    EXPECT_TRUE(GlobalData::LoadTutorial());
    EXPECT_EQ(GlobalData::lstTutorial.size(), 2u);
    // The new content has no tutorials in it. Two items afterwards prove that a successful load is
    // kept and the file is not read again.
    assets.Write("TutorialList.json", "{}");
    EXPECT_TRUE(GlobalData::LoadTutorial());
    EXPECT_EQ(GlobalData::lstTutorial.size(), 2u);
    GlobalData::Clear();
    engine::Application::SetAssetsPath(previous);
}
