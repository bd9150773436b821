// The report request in "Raw.txt": which day-file lines the range selection takes, the header,
// the checkpoint sort, the Done marker and the completion check.
#include "ReportsFixture.h"
#include "reports/ReportRequest.h"
#include "reports/RequestFile.h"

namespace kestrova::testing {
namespace {

using ::testing::ElementsAre;

// name becomes the test suffix; time is empty when the line cannot be read.
struct TimeCase {
    const char* name;
    const char* line;
    std::optional<HourMinute> time;
};

class RangeLineTimeTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(RangeLineTimeTest, ReadsHourAndMinuteOfTheLine) {
    EXPECT_EQ(rangeLineTime(GetParam().line), GetParam().time);
}

// In these 22-character lines the hour sits at characters 19-20 and the minute at 21-22. Minute 95
// is expected to read as 15, while hour 54, hour 24, minute 60, a letter, and a 20-character line
// all fail.
INSTANTIATE_TEST_SUITE_P(
    Lines, RangeLineTimeTest,
    ::testing::Values(TimeCase{"Plain", "000000A1B2C32403091407", HourMinute{14, 7}},
                      TimeCase{"SpecialBitMinute95Is15", "000000A1B2C32403091495",
                               HourMinute{14, 15}},
                      TimeCase{"ZeroLineIsMidnight", "0000000000000000000000", HourMinute{0, 0}},
                      TimeCase{"MarkedHourCannotBeRead", "000000A1B2C32403095407", std::nullopt},
                      TimeCase{"HourAbove23", "000000A1B2C32403092407", std::nullopt},
                      TimeCase{"MinuteAbove59", "000000A1B2C32403091460", std::nullopt},
                      TimeCase{"LetterInMinute", "000000A1B2C3240309140X", std::nullopt},
                      TimeCase{"TooShort", "000000A1B2C324030914", std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

// Two-digit year, month and day, followed by ".Txt".
TEST(DayFileNameTest, TwoDigitYearMonthDayWithTheWindowsExtension) {
    EXPECT_EQ(dayFileName(calendarDay(2000, 1, 1)), "000101.Txt");
    EXPECT_EQ(dayFileName(calendarDay(2024, 12, 31)), "241231.Txt");
}

class SelectRangeTest : public ReportsTest {
protected:
    SelectRangeTest() {
        // Site Depot lists Gate before Yard, the order the sort must follow.
        site("Depot", {"00A1F3 = Gate", "00B2C4 = Yard"});
        loadSites();
    }
    ReportRequest request(LocalDateTime from, const char* fromTime, LocalDateTime to,
                          const char* toTime, ReportKind kind = ReportKind::ClockingList) {
        return ReportRequest(context, state, "Depot", {from, to, fromTime, toTime}, kind);
    }
    // Runs the selection, keeps the count and the heading line, and returns only the clocking
    // lines.
    Lines selected(ReportRequest&& r) {
        r.SelectRange();
        count = r.recordCount();
        Lines lines = rawLines();
        header = lines.front();
        lines.erase(lines.begin());
        return lines;
    }
    // Stays -1 until selected() runs.
    std::int64_t count = -1;
    std::string header;
};

// 11:59 on the start day and 12:01 on the end day fall outside; both 12:00 lines are taken, as the
// bounds are inclusive.
TEST_F(SelectRangeTest, NoonToNoonTakesTheBoundaryMinutesOnBothEnds) {
    dayFile("Depot", "240309", {dayLine("00A1F3", "2403091159"), dayLine("00A1F3", "2403091200")});
    dayFile("Depot", "240310", {dayLine("00A1F3", "2403101200"), dayLine("00A1F3", "2403101201")});
    const Lines lines = selected(request(march(9), "12h00", march(10), "12h00"));
    EXPECT_THAT(lines,
                ElementsAre(dayLine("00A1F3", "2403091200"), dayLine("00A1F3", "2403101200")));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(header, "Id : From 12:00:00 09/03/2024 to 12:00:00 10/03/2024");
}

TEST_F(SelectRangeTest, OneDayRangeAppliesBothEnds) {
    dayFile("Depot", "240308",
            {dayLine("00A1F3", "2403080759"), dayLine("00A1F3", "2403080800"),
             dayLine("00B2C4", "2403081700"), dayLine("00B2C4", "2403081701")});
    EXPECT_THAT(selected(request(march(8), "08h00", march(8), "17h00")),
                ElementsAre(dayLine("00A1F3", "2403080800"), dayLine("00B2C4", "2403081700")));
}

// The line with hour 54 is kept on a middle day, and no dialog is shown.
TEST_F(SelectRangeTest, MiddleDayIsTakenWholeEvenWhatCannotBeRead) {
    const Lines middle = {dayLine("00A1F3", "2403090001"), dayLine("00A1F3", "2403095407"),
                          dayLine("00B2C4", "2403092359")};
    dayFile("Depot", "240309", middle);
    EXPECT_EQ(selected(request(march(8), "12h00", march(10), "12h00")), middle);
    EXPECT_TRUE(fake.dialogs.information.empty());
}

// Only the minute-95 line passes: hour 54 cannot be read, and the short line becomes the zero line
// at 00:00, before noon.
TEST_F(SelectRangeTest, UnreadableLineOnTheStartDateIsLeftOutWithMessage160) {
    dayFile("Depot", "240309",
            {dayLine("00A1F3", "2403095407"), dayLine("00A1F3", "2403091495"), "short"});
    const Lines lines = selected(request(march(9), "12h00", march(10), "12h00"));
    // The minute 95 reads as 15 for the comparison and is copied unchanged; the short line is
    // the zero line, whose time 00:00 lies before noon.
    EXPECT_THAT(lines, ElementsAre(dayLine("00A1F3", "2403091495")));
    EXPECT_THAT(fake.dialogs.information, ElementsAre("M160"));
}

// A 10-character line is written as the zero line.
TEST_F(SelectRangeTest, ShortLineOfAMiddleDayBecomesTheZeroLine) {
    dayFile("Depot", "240309", {"0000001234"});
    EXPECT_THAT(selected(request(march(8), "12h00", march(10), "12h00")),
                ElementsAre(std::string(kZeroLine)));
}

// An upper-case ".TXT" name is still found for the day.
TEST_F(SelectRangeTest, DayFilesAreFoundWhateverTheCaseOfTheirName) {
    writeFile(dir / "Depot" / "Raw" / "240309.TXT", joinLines({dayLine("00A1F3", "2403091300")}));
    EXPECT_EQ(selected(request(march(9), "12h00", march(10), "12h00")).size(), 1u);
}

// An overview starts with "Idx: ", and with no day files no line is taken.
TEST_F(SelectRangeTest, OverviewHeaderAndNoDayFilesAtAll) {
    EXPECT_TRUE(
        selected(request(march(1), "00h00", march(3), "23h59", ReportKind::Overview)).empty());
    EXPECT_EQ(count, 0);
    EXPECT_EQ(header, "Idx: From 00:00:00 01/03/2024 to 23:59:00 03/03/2024");
}

// Gate's line comes before both Yard lines despite the day order, and the unlisted id FFFFFF is
// dropped. The second SelectRange rebuilds the file, so the filter acts on fresh lines.
// recordCount stays 4 because sorting does not change it.
TEST_F(SelectRangeTest, SortGroupsByCheckpointInListOrderAndFiltersOnePoint) {
    dayFile("Depot", "240309",
            {dayLine("00B2C4", "2403091300"), dayLine("00A1F3", "2403091400"),
             dayLine("00B2C4", "2403091500"), dayLine("FFFFFF", "2403091600")});
    auto r = request(march(9), "12h00", march(10), "12h00");
    r.SelectRange();
    r.SortByCheckpoint(false, "");
    EXPECT_THAT(rawLines(),
                ElementsAre("Ids: From 12:00:00 09/03/2024 to 12:00:00 10/03/2024",
                            dayLine("00A1F3", "2403091400"), dayLine("00B2C4", "2403091300"),
                            dayLine("00B2C4", "2403091500")));
    r.SelectRange();
    r.SortByCheckpoint(true, "(00B2C4) Yard");
    EXPECT_THAT(rawLines(),
                ElementsAre(::testing::StartsWith("Ids: "), dayLine("00B2C4", "2403091300"),
                            dayLine("00B2C4", "2403091500")));
    EXPECT_EQ(r.recordCount(), 4);
}

// Without a file the check gives NoFile; heading plus Done, two lines, gives NothingInRange and
// clears busy; one clocking makes three lines and gives Reported.
TEST_F(SelectRangeTest, CompletionCheckTellsByTheLinesOfTheFile) {
    auto r = request(march(9), "12h00", march(10), "12h00");
    EXPECT_EQ(r.CheckCompletion(), Completion::NoFile);
    EXPECT_THAT(fake.dialogs.information, ElementsAre("M149"));

    r.SelectRange();
    r.FinishRequest();
    EXPECT_THAT(rawLines(), ElementsAre(::testing::StartsWith("Id : "), "Done"));
    EXPECT_EQ(r.CheckCompletion(), Completion::NothingInRange);
    EXPECT_EQ(fake.dialogs.information.back(),
              "M150\n\rFrom 12:00:00 09/03/2024 to 12:00:00 10/03/2024");
    EXPECT_FALSE(fake.busy.busy);

    dayFile("Depot", "240309", {dayLine("00A1F3", "2403091300")});
    r.SelectRange();
    r.FinishRequest();
    EXPECT_EQ(r.CheckCompletion(), Completion::Reported);
}

TEST(SelectedPointIdTest, CharactersTwoToSevenAfterPadding) {
    EXPECT_EQ(selectedPointId("(00A1F3) Gate"), "00A1F3");
    EXPECT_EQ(selectedPointId(""), "000000");
    // "(A1)" is padded to "000(A1)", giving "00(A1)".
    EXPECT_EQ(selectedPointId("(A1)"), "00(A1)");
}

// Lines written in blocks reach the file whole and in order, past many blocks, and a writer
// left without close() (an error on the way) still leaves every line it was given.
TEST(LineWriter, WritesEveryLineInOrderAcrossBlocks) {
    TempDir dir;
    Lines lines;
    // Each line is 22 characters plus CR LF, 24 bytes, so 20000 lines make 480000 bytes, just over
    // seven 64 KiB blocks.
    for (int k = 0; k < 20000; ++k)
        lines.push_back("000000A1B2C3240305" + std::to_string(1000 + k % 9000));
    {
        LineWriter out(dir / "Raw.txt");
        for (const auto& line : lines)
            out.write(line);
        out.close();
    }
    EXPECT_EQ(readFile(dir / "Raw.txt"), joinLines(lines));
    {
        // This writer is destroyed without close(), yet its destructor still writes both lines.
        LineWriter out(dir / "Raw.txt");
        out.write("Id : unfinished");
        out.write("000000A1B2C32403051407");
    }
    EXPECT_EQ(readFile(dir / "Raw.txt"), "Id : unfinished\r\n000000A1B2C32403051407\r\n");
}

} // namespace
} // namespace kestrova::testing
