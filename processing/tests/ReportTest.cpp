/*
 * Tests the per-site clocking reports that processing an upload writes. They cover duplicate
 * removal, checkpoints shared by two sites, unknown ids being added to a site's checkpoint list,
 * order warnings, hour marks, separators, appending in the same minute, and opening the report
 * afterwards. The Report fixture sets up sites Alpha and Beta whose lists share id 0000S1 under
 * different names. Each test passes clockings through process(), then counts or finds fixed
 * substrings in the site's report text. The final test checks that ReportText hands a long text to
 * its sink in blocks.
 */
#include "ProcessingFixture.h"
#include "processing/ClockingReport.h"

namespace kestrova::testing {
namespace {

namespace fs = std::filesystem;

// Each search restarts one character after the last match, so overlapping matches count: "aa"
// occurs twice in "aaa".
std::size_t occurrencesOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Alpha's 0000A2 entry uses '#' rather than '=' between id and name; its PDF row later carries
// "#".
class Report : public ProcessingTest {
protected:
    Report() {
        site("Alpha", {"0000A1 = Front gate", "0000A2 # Back door", "0000S1 = Shared post"});
        site("Beta", {"0000B1 = Boiler room", "0000S1 = Shared post B"});
        loadSites();
    }
    // Wraps the clockings in the header line and the Done marker so every test uploads a complete
    // file; the list is taken by value, so the caller's copy is left as it was.
    void process(Lines lines) {
        lines.insert(lines.begin(), "Id : BATON7");
        lines.emplace_back("Done");
        ProcessUpload(services, upload(lines));
    }
};

// One row of the duplicate table: the second clocking's time, the setting, and how many Boiler
// room lines the report must hold.
struct DuplicateCase {
    const char* name;
    bool removeDuplicates;
    const char* secondWhen;
    std::size_t reported;
};

// Makes gtest print the row's name instead of a byte dump of the struct.
void PrintTo(const DuplicateCase& row, std::ostream* out) {
    *out << row.name;
}

class Duplicates : public Report, public ::testing::WithParamInterface<DuplicateCase> {};

// The first clocking is at 14:05; a second one in the same minute or the next is dropped only when
// the setting is on, while 14:07 or 15:05 is kept. The frequency report is switched off because it
// would also print the checkpoint label and spoil the count.
TEST_P(Duplicates, AreDroppedOnlyWithinAMinuteAndWhenSetTo) {
    context.settings.update(
        [&](Settings& s) { s.removeDuplicatePoints = GetParam().removeDuplicates; });
    context.settings.update([&](Settings& s) { s.generateFrequencyReport = false; });
    process({clocking("0000B1", "2403051405"), clocking("0000B1", GetParam().secondWhen)});
    EXPECT_EQ(occurrencesOf(report("Beta"), "(0000B1)   Boiler room"), GetParam().reported);
}

INSTANTIATE_TEST_SUITE_P(Minutes, Duplicates,
                         ::testing::Values(DuplicateCase{"SameMinute", true, "2403051405", 1},
                                           DuplicateCase{"NextMinute", true, "2403051406", 1},
                                           DuplicateCase{"TwoMinutesLater", true, "2403051407", 2},
                                           DuplicateCase{"OtherHour", true, "2403051505", 2},
                                           DuplicateCase{"KeptWhenOff", false, "2403051406", 2}),
                         [](const auto& row) { return std::string(row.param.name); });

// The two clockings are a minute apart, so with removal on each site reports 0000S1 once, under
// its own name. The trailing "\r\n" stops "Shared post" from also matching "Shared post B".
TEST_F(Report, ACheckpointOfSeveralSitesIsReportedByEachOfThem) {
    context.settings.update([&](Settings& s) { s.removeDuplicatePoints = true; });
    context.settings.update([&](Settings& s) { s.generateFrequencyReport = false; });
    process({clocking("0000S1", "2403051405"), clocking("0000S1", "2403051406")});
    EXPECT_EQ(occurrencesOf(report("Alpha"), "(0000S1)   Shared post\r\n"), 1u);
    EXPECT_EQ(occurrencesOf(report("Beta"), "(0000S1)   Shared post B\r\n"), 1u);
}

// A six-character line is indexed but ends the list's checkpoint section, so the first run
// appends the id again as an unknown checkpoint: the site's block then holds it twice.
TEST_F(Report, AnIdTwiceInOneSitesBlockIsReportedAndCountedOnce) {
    writeFile(dir / "Beta" / "checkpt.lst", "//h\r\n\r\n0000B1\r\n\r\n//End of File\r\n");
    loadSites();
    process({clocking("0000B1", "2403051405")});
    loadSites();
    // After the first run has appended the id, reloading indexes it twice under site 1, as entries
    // 1 and 2.
    ASSERT_EQ(context.siteIndex.SiteIdsMatch(1, "0000B1"), (std::vector<int>{1, 2}));
    process({clocking("0000B1", "2403051410")});
    const std::string text = report("Beta");
    // Although both entries of the block match, the 14:10 clocking appears only once in the list.
    EXPECT_EQ(occurrencesOf(text, "14:10  (0000B1)"), 1u) << text;

    // The same with a list that names the checkpoint twice: each entry counts the clocking once.
    writeFile(dir / "Beta" / "checkpt.lst",
              "//h\r\n\r\n0000B1 = Boiler room\r\n0000B1 = Boiler room\r\n\r\n");
    loadSites();
    process({clocking("0000B1", "2403051420")});
    const std::string counted = report("Beta");
    EXPECT_EQ(occurrencesOf(counted, "14:20  (0000B1)   Boiler room\r\n"), 1u) << counted;
    // The frequency section has one row per list entry, so the single clocking shows up with a
    // count of 1 on two rows.
    EXPECT_EQ(occurrencesOf(counted, "1          (0000B1)   Boiler room\r\n"), 2u) << counted;
}

// The clocking at 14:10 on Alpha comes before a 14:05 clocking on Beta, so time runs backwards
// across sites; each site's report ends with the same warning block even though each site holds a
// single clocking.
TEST_F(Report, OutOfOrderClockingsWarnInEverySiteReport) {
    process({clocking("0000A1", "2403051410"), clocking("0000B1", "2403051405")});
    for (const char* name : {"Alpha", "Beta"}) {
        const std::string text = report(name);
        EXPECT_NE(text.find("\r\n\r\n\r\n  Warnings \r\n\r\nM157\r\nM158\r\n\r\nEnd of File"),
                  std::string::npos)
            << name << ":\n"
            << text;
    }
}

TEST_F(Report, HourMarkedClockingsTakePartInTheOrderTestByTheirTime) {
    // A bracket mark (hour byte 0x94) and an angle mark (0xD4) on 14h clockings, in time order.
    process({clocking("0000B1", "2403059405"), clocking("0000B1", "2403051410"),
             clocking("0000B1", "240305D415"), clocking("0000B1", "2403051420")});
    // The marked clockings compare by their 14h times, so the sequence is ascending and no
    // Warnings section is written.
    EXPECT_EQ(report("Beta").find("Warnings"), std::string::npos);

    // A marked clocking that is earlier than the one before it is out of order.
    process({clocking("0000B1", "2403051410"), clocking("0000B1", "2403059405")});
    EXPECT_NE(report("Beta").find("M157\r\nM158"), std::string::npos);
}

// Clockings of 0000B1 every two minutes from 2024/03/01 00:00; the last, i = 4000, is minute 8000,
// which is 2403061320. A final clocking then goes back to the first time.
TEST_F(Report, OneStepBackInALargeUploadIsTheWrapWarning) {
    Lines lines;
    for (int i = 0; i < 4001; ++i) {
        const int minutes = i * 2; // no duplicates
        char when[16];
        std::snprintf(when, sizeof when, "2403%02d%02d%02d", 1 + minutes / 1440, minutes / 60 % 24,
                      minutes % 60);
        lines.push_back(clocking("0000B1", when));
    }
    // This single step back must produce the M154 to M156 block and not the M157 out-of-order
    // warning.
    lines.push_back(clocking("0000B1", "2403010000"));
    process(lines);
    const std::string text = report("Beta");
    EXPECT_NE(text.find("  Warnings \r\n\r\nM154\r\nM155\r\nM156\r\n\r\nEnd"), std::string::npos);
    EXPECT_EQ(text.find("M157"), std::string::npos);
}

// Mixes a plain clocking, a bracket-marked and an angle-marked 0000A1, a record with id 123456 and
// minute field 85, and a final plain clocking.
TEST_F(Report, HourMarksSpecialRecordsAndSeparators) {
    process({clocking("0000A2", "2403051405"), clocking("0000A1", "2403059407"),
             clocking("0000A1", "240305D408"), clocking("123456", "2403051485"),
             clocking("0000A1", "2403051409")});
    const std::string text = report("Alpha");
    // The expected block prints marked clockings in [] and <> around the id, then a rule of '=',
    // then the 123456 record as "From Unit (3456)" between dash separators, then the last
    // clocking.
    EXPECT_NE(text.find("Location\r\n"
                        "----------\r\n"
                        "2024/03/05 14:05  (0000A2)   Back door\r\n"
                        "2024/03/05 14:07  [0000A1]   Front gate\r\n"
                        "2024/03/05 14:08  <0000A1>   Front gate\r\n"
                        "============================================================\r\n"
                        "----------\r\n"
                        "2024/03/05 14:05  From Unit (3456)\r\n"
                        "----------\r\n"
                        "2024/03/05 14:09  (0000A1)   Front gate\r\n\r\n"),
              std::string::npos)
        << text;
    // Only ordinary clockings reach the PDF; the separator flag goes with them.
    std::vector<std::string> rows;
    // The fake PDF writer records every call as text; only the "row|" calls are kept.
    for (const auto& call : pdf.calls) {
        if (call.starts_with("row|"))
            rows.push_back(call);
    }
    // Neither the marked clockings nor the unit record become PDF rows, and the Back door row ends
    // in "#".
    EXPECT_EQ(rows, (std::vector<std::string>{"row|2024/03/05|14:05|Back door|#",
                                              "row|2024/03/05|14:09|Front gate"}));
}

// Writes the upload directly and runs ProcessUpload with pointFilter set. The report must then
// contain no dash separators and no frequency section.
TEST_F(Report, ThePointFilterLeavesOutSeparatorsAndTheFrequencyReport) {
    upload({"Id : BATON7", clocking("0000A2", "2403051405"), "Done"});
    ProcessUpload(services, dir / "Raw.txt", {.pointFilter = true});
    const std::string text = report("Alpha");
    EXPECT_EQ(text.find("----------"), std::string::npos);
    EXPECT_EQ(text.find("Frequency"), std::string::npos);
}

// 0000U1 and 000000 stand as bare six-character lines in the list, so both are clocked as ids the
// list does not name.
TEST_F(Report, IdsTheListDoesNotNameBecomeUnknownCheckpointsOfTheSite) {
    // Six-character lines are indexed, but are no checkpoint lines of the list.
    writeFile(dir / "Alpha" / "checkpt.lst",
              "//Checkpoint list for Alpha\r\n\r\n0000A1 = Front gate\r\n0000U1\r\n000000\r\n"
              "\r\n//End of File\r\n");
    loadSites();
    process({clocking("0000U1", "2403051405"), clocking("000000", "2403051410"),
             clocking("0000U1", "2403051420")});
    const std::string text = report("Alpha");
    // Each unknown id is reported under a numbered generated name, and 0000U1 keeps the same name
    // on its second clocking.
    EXPECT_NE(text.find("2024/03/05 14:05  (0000U1)   2 Unknown checkpoint\r\n"
                        "2024/03/05 14:10  (000000)   3 ------ Baton Uploaded ------\r\n"
                        "2024/03/05 14:20  (0000U1)   2 Unknown checkpoint\r\n"),
              std::string::npos)
        << text;
    const std::string list = readFile(dir / "Alpha" / "checkpt.lst");
    // The list gains one "id = name" line per unknown id, even though 0000U1 was clocked twice.
    EXPECT_EQ(occurrencesOf(list, "0000U1 = 2 Unknown checkpoint\r\n"), 1u) << list;
    EXPECT_EQ(occurrencesOf(list, "000000 = 3 ------ Baton Uploaded ------\r\n"), 1u) << list;
    EXPECT_NE(text.find("2          (0000U1)   2 Unknown checkpoint\r\n"), std::string::npos);
}

// Tabs stand between the columns, and the second line uses '#' instead of '='; both names must
// still be read correctly.
TEST_F(Report, ListLinesAreTakenApartByColumnsWhateverStandsBetween) {
    const std::string list =
        "//h\r\n\r\n0000B1\t=\tBoiler room\r\n0000S1\t#\tShared post B\r\n\r\n";
    writeFile(dir / "Beta" / "checkpt.lst", list);
    process({clocking("0000B1", "2403051405"), clocking("0000S1", "2403051410")});
    const std::string text = report("Beta");
    EXPECT_NE(text.find("14:05  (0000B1)   Boiler room\r\n----------\r\n"
                        "2024/03/05 14:10  (0000S1)   Shared post B\r\n"),
              std::string::npos)
        << text;
    // No error dialog is shown, and the list file is left byte for byte as written, with nothing
    // appended.
    EXPECT_TRUE(desk.dialogs.errors.empty());
    EXPECT_EQ(readFile(dir / "Beta" / "checkpt.lst"), list);
}

// Both runs fall in the same clock minute and therefore write the same report file. The second run
// must keep the first run's text as a prefix and add the gap separator and title straight after
// it.
TEST_F(Report, ASecondRunInTheSameMinuteAppendsToTheReport) {
    process({clocking("0000B1", "2403051405")});
    const std::string first = report("Beta");
    process({clocking("0000B1", "2403051410")});
    EXPECT_EQ(report("Beta").substr(0, first.size()), first);
    const std::string gap =
        "\r\n   ---   ---   ---   ---   ---   ---   ---   ---\r\n\r\nKestrova\r\n";
    EXPECT_EQ(report("Beta").substr(first.size(), gap.size()), gap);
}

// One row of the opening table: the settings, the write-pending flag, the viewer program, the
// files expected to open as "site/file", the information dialogs, and whether the admin log gets
// an entry.
struct OpeningCase {
    const char* name;
    bool secure;
    bool open;
    bool writePending;
    const char* viewer;
    std::vector<std::string> opened; // file names
    std::vector<std::string> information;
    bool logged;
};

void PrintTo(const OpeningCase& row, std::ostream* out) {
    *out << row.name;
}

class Opening : public Report, public ::testing::WithParamInterface<OpeningCase> {};

// Clearing memory is turned off so that the log entry reads "Uploaded and Not cleared" with the
// identification text that was set.
TEST_P(Opening, FollowsTheSettingsAndWritePending) {
    const OpeningCase& row = GetParam();
    context.settings.update([&](Settings& s) { s.secureReports = row.secure; });
    context.settings.update([&](Settings& s) { s.openReportAfterProcessing = row.open; });
    context.settings.update([&](Settings& s) { s.clearKestrovaMemory = false; });
    state.setWritePending(row.writePending);
    state.setIdentText("Id : BATON7");
    desk.documents.pdfProgram = row.viewer;
    process({clocking("0000B1", "2403051405")});
    std::vector<std::string> opened;
    // Keeps only the folder and the file name so the comparison does not depend on the temporary
    // directory.
    for (const auto& file : desk.documents.opened)
        opened.push_back(file.parent_path().filename().string() + "/" + file.filename().string());
    EXPECT_EQ(opened, row.opened);
    EXPECT_EQ(desk.dialogs.information, row.information);
    const fs::path log = context.adminLog.fileFor(desk.clock.time);
    EXPECT_EQ(
        fs::exists(log) &&
            readFile(log).find("\"Beta\",\"Kestrova Uploaded and Not cleared Id : BATON7\"") !=
                std::string::npos,
        row.logged);
}

// Secure reports open the PDF when a viewer program is set, and show message M137 with the help
// address when none is set. With write pending, nothing is opened and nothing is logged.
INSTANTIATE_TEST_SUITE_P(
    Settings, Opening,
    ::testing::Values(
        OpeningCase{"Text", false, true, false, "", {"Beta/03051407.txt"}, {}, true},
        OpeningCase{"PdfWithViewer", true, true, false, "viewer", {"Beta/03051407.pdf"}, {}, true},
        OpeningCase{"PdfWithoutViewer",
                    true,
                    true,
                    false,
                    "",
                    {},
                    {"M137\rhttps://www.kestrova.example/help/pdf-viewer.html"},
                    true},
        OpeningCase{"NotOpened", false, false, false, "", {}, {}, true},
        OpeningCase{"WritePending", false, true, true, "", {}, {}, false}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
// A long section is handed over in blocks as it is made: the blocks together are the text that
// one held whole would be, and none is much larger than a block.
TEST(ReportText, SpillsInBlocksThatTogetherAreTheWholeText) {
    // The streamed text passes each finished block to this sink instead of keeping it.
    std::vector<std::string> spilled;
    ReportText streamed([&spilled](std::string_view bytes) { spilled.emplace_back(bytes); });
    ReportText whole;
    // Ten thousand numbered lines, with an empty line after every seventh (k = 0, 7, 14 and so
    // on), go to both texts alike.
    for (int k = 0; k < 10000; ++k) {
        const std::string number = std::to_string(k);
        for (ReportText* text : {&streamed, &whole}) {
            text->line({"2024/03/05 14:07  (0000A1)   Front gate ", number});
            if (k % 7 == 0)
                text->emptyLine();
        }
    }
    // After flush the streamed text holds nothing; all of its bytes have gone to the sink.
    streamed.flush();
    EXPECT_EQ(streamed.text(), "");
    ASSERT_GT(spilled.size(), 2U);
    std::string joined;
    for (const auto& block : spilled) {
        // No block may be more than 64 bytes over kBlock, so the text is spilled soon after each
        // block fills.
        EXPECT_LT(block.size(), ReportText::kBlock + 64);
        joined += block;
    }
    EXPECT_EQ(joined, whole.text());
    // k = 0 gives the 41-character line, its "\r\n" and the empty line's "\r\n": 45 characters in
    // all.
    EXPECT_EQ(whole.text().substr(0, 45), "2024/03/05 14:07  (0000A1)   Front gate 0\r\n\r\n");
}

} // namespace kestrova::testing
