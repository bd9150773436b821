/*
 * Tests the site list helpers and SiteIndex: sorting and filtering of site directories, list
 * listeners, and the index's slot matches, reloads and capacity. The last two tests compare the
 * table lookup SiteIdsMatch with siteIdsMatchByScan over every position and id they try, including
 * a block never loaded and an id never indexed.
 */
#include "core/SiteIndex.h"

#include "core/SiteList.h"
#include "core/testing/FakeDesktop.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

using Occurrence = SiteIndex::Occurrence;
using testing::TempDir;

TEST(BuildSiteList, SortsWithoutRegardToCaseAndSkipsHiddenAndFiles) {
    TempDir dir;
    // ".hidden" and the file Kestrova.ini must not appear, and "alpha" sorts before "Beta", which
    // a byte comparison would put first.
    for (const char* name : {"Beta", "alpha", "Common", ".hidden"})
        std::filesystem::create_directory(dir / name);
    testing::writeFile(dir / "Kestrova.ini", "");
    const auto sites = BuildSiteList(dir.path());
    EXPECT_EQ(sites, (std::vector<std::string>{"alpha", "Beta", "Common"}));
    EXPECT_TRUE(isCommonSite(sites[2]));
    EXPECT_TRUE(isCommonSite("COMMON"));
    // isCommonSite ignores case but needs the whole name.
    EXPECT_FALSE(isCommonSite("Commons"));
}

TEST(SiteList, AppendGoesToTheEndAndTellsListeners) {
    SiteList list;
    int calls = 0;
    const int id = list.subscribe([&calls] { ++calls; });
    list.reset({"b", "c"});
    list.append("a");
    EXPECT_EQ(list.names(), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(list.positionOf("a"), 2u);
    // reset and the first append each notify once, giving 2; after unsubscribing, the next append
    // leaves the count at 2.
    EXPECT_EQ(calls, 2);
    list.unsubscribe(id);
    list.append("d");
    EXPECT_EQ(calls, 2);
    // A position past the end gives no name.
    EXPECT_EQ(list.at(9), std::nullopt);
}

TEST(SiteIndex, MatchesGiveSlotsInOrderAndOccurrencesInScanOrder) {
    SiteIndex index;
    // The id sits in slots 1 and 3 of position 2; loading position 0 afterward must still put
    // (0,1) first.
    index.setBlock(2, {"A1B2C3", "D4E5F6", "A1B2C3"});
    index.setBlock(0, {"A1B2C3"});
    EXPECT_EQ(index.SiteIdsMatch(2, "A1B2C3"), (std::vector<int>{1, 3}));
    // Matching is exact, so the lower-case id finds nothing.
    EXPECT_EQ(index.SiteIdsMatch(2, "a1b2c3"), std::vector<int>{});
    EXPECT_EQ(index.occurrences("A1B2C3"), (std::vector<Occurrence>{{0, 1}, {2, 1}, {2, 3}}));
    EXPECT_TRUE(index.SiteIdsMatch(1, "A1B2C3").empty());
}

TEST(SiteIndex, ReloadingABlockReplacesItsOccurrences) {
    SiteIndex index;
    index.setBlock(1, {"A1B2C3", "D4E5F6"});
    // Reloading position 1 without A1B2C3 leaves that id an empty list, which contains reports as
    // absent.
    index.setBlock(1, {"D4E5F6"});
    EXPECT_FALSE(index.contains("A1B2C3"));
    EXPECT_EQ(index.occurrences("D4E5F6"), (std::vector<Occurrence>{{1, 1}}));
    index.clear();
    EXPECT_FALSE(index.contains("D4E5F6"));
}

TEST(SiteIndex, CapacityAndTheEndMarker) {
    SiteIndex index;
    std::vector<std::string> ids;
    for (int i = 0; i < 300; ++i)
        ids.push_back("ID" + std::to_string(1000 + i));
    // 300 ids give 255 kept and 45 left out; the first one left out is ID1255, at index 255.
    EXPECT_EQ(index.setBlock(0, ids), 45u);
    EXPECT_EQ(index.block(0).size(), 255u);
    EXPECT_FALSE(index.contains("ID1255"));
    // Position 256 is past the last block, so its one id is left out.
    EXPECT_EQ(index.setBlock(256, {"X"}), 1u);
    // A list holding the marker itself ends there, as a scan would stop at it.
    index.setBlock(3, {"AAAAAA", "zzzzzz", "BBBBBB"});
    EXPECT_EQ(index.block(3), (std::vector<std::string>{"AAAAAA"}));
    EXPECT_FALSE(index.contains("BBBBBB"));
}

TEST(SiteIndex, LookupAgreesWithTheSlotScan) {
    SiteIndex index;
    for (int p = 0; p < 20; ++p) {
        std::vector<std::string> ids;
        // 3 and 40 share no factor, so the 30 ids of a block are distinct, and blocks share ids at
        // differing slots.
        for (int s = 0; s < 30; ++s)
            ids.push_back("I" + std::to_string((p * 7 + s * 3) % 40));
        index.setBlock(p, ids);
    }
    // Position 20 was never loaded and "I40" was never indexed, so both methods must agree on an
    // empty result.
    for (int p = 0; p < 21; ++p) {
        for (int k = 0; k < 41; ++k) {
            const std::string id = "I" + std::to_string(k);
            EXPECT_EQ(index.SiteIdsMatch(p, id), index.siteIdsMatchByScan(p, id)) << p << id;
        }
    }
}

// Thousands of ids, loaded, reloaded with others and partly dropped: the lookup keeps agreeing
// with the scan as its table grows.
TEST(SiteIndex, LookupAgreesWithTheSlotScanAsTheTableGrows) {
    SiteIndex index;
    const auto idsOf = [](int block, int shift) {
        std::vector<std::string> ids;
        for (int s = 0; s < 255; ++s)
            ids.push_back("K" + std::to_string((block * 97 + s * (shift + 1)) % 9000));
        return ids;
    };
    for (int p = 0; p < 64; ++p)
        index.setBlock(p, idsOf(p, 0));
    for (int p = 0; p < 64; p += 3)
        index.setBlock(p, p % 2 ? std::vector<std::string>{} : idsOf(p, 1));
    for (int p = 0; p < 64; ++p) {
        for (int k = 0; k < 9000; k += 7) {
            const std::string id = "K" + std::to_string(k);
            ASSERT_EQ(index.SiteIdsMatch(p, id), index.siteIdsMatchByScan(p, id)) << p << id;
        }
    }
    // K9000 is never made, because every number is below 9000.
    EXPECT_FALSE(index.contains("K9000"));
}

} // namespace
} // namespace kestrova
