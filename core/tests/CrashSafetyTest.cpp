// Every file the site data layer rewrites or appends to is old or new, and whole, whichever
// write fails and wherever the process ends.
#include "core/testing/CrashSafety.h"

#include "core/AdminLog.h"
#include "core/CheckpointList.h"
#include "core/Settings.h"
#include "core/TextFile.h"
#include "core/testing/FakeDesktop.h"

#include <gtest/gtest.h>
#include <set>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing::writeFile;

// A checkpoint list for site Gate, with an '=' entry, a '#' entry and a Round Time line; withList
// writes it as the old file that cases replace or extend.
const std::string kList = "//Checkpoint list for Gate\r\n\r\n"
                          "0000A1 = Front gate\r\n0000A2 # Back door\r\n\r\n"
                          "Round Time  = 015\r\n\r\n//End of File\r\n";

// One row per write of the site data layer. setup makes the old files in a directory and operation
// performs the write. appended names the files that grow by appending rather than by replacement.
struct WriteCase {
    const char* name;
    std::function<void(const fs::path&)> setup;
    std::function<void(const fs::path&)> operation;
    std::set<std::string> appended; // files a crash may leave with a partial last line
};

// Shows each row by its name in gtest's messages instead of a byte dump.
void PrintTo(const WriteCase& row, std::ostream* out) {
    *out << row.name;
}

void withList(const fs::path& dir) {
    // Makes the site directory Gate, with a Raw subdirectory, to hold the list.
    fs::create_directories(dir / "Gate" / "Raw");
    writeFile(dir / "Gate" / "checkpt.lst", kList);
}

class EveryWrite : public ::testing::TestWithParam<WriteCase> {};

// The helper is given the setup, the operation and the files that are allowed a partial last line.
TEST_P(EveryWrite, LeavesTheOldOrTheNewFileWhole) {
    testing::expectEveryWriteStageLeavesOldOrNewFiles(GetParam().setup, GetParam().operation,
                                                      GetParam().appended);
}

INSTANTIATE_TEST_SUITE_P(
    SiteData, EveryWrite,
    ::testing::Values(
        WriteCase{"SetSetting",
                  [](const fs::path& dir) {
                      // Three settings, so rewriting one must keep the other two.
                      writeFile(dir / "Kestrova.ini",
                                "ReportHeader=Old\r\nCommPort=3\r\nAboutLine1=kept\r\n");
                  },
                  [](const fs::path& dir) { SettingsFile(dir).SetSetting("ReportHeader", "New"); },
                  {}},
        WriteCase{"SaveCheckpointList",
                  withList,
                  [](const fs::path& dir) {
                      ScheduleValues schedule;
                      // Fills every schedule value with "0"; the save then puts one checkpoint in
                      // place of the list's two.
                      schedule.fill("0");
                      SaveCheckpointList(dir, "Gate", {{"0000B1", '=', "Boiler room"}}, schedule);
                  },
                  {}},
        WriteCase{"AppendCheckpoint",
                  withList,
                  [](const fs::path& dir) {
                      // Adds a checkpoint to the existing list of the site.
                      AppendCheckpoint(dir, "Gate", "0000C1", "3 Unknown checkpoint");
                  },
                  {}},
        WriteCase{"AdminLogEntry",
                  [](const fs::path& dir) {
                      // An admin log that already holds one entry, so the new entry must follow
                      // it; the file is listed as appended.
                      writeFile(dir / "LG202403.txt",
                                "\"2024/03/01 10:00.00\",\"Gate\",\"New Site created\"\r\n");
                  },
                  [](const fs::path& dir) {
                      testing::FakeClock clock;
                      AdminLog(dir, clock).WriteAdminLog("Gate", "Site Deleted");
                  },
                  {"LG202403.txt"}},
        WriteCase{"AppendedLineOfANewFile",
                  [](const fs::path&) {},
                  [](const fs::path& dir) { appendLine(dir / "new.txt", "first line"); },
                  {"new.txt"}},
        WriteCase{"ReplacementWrittenPieceByPiece",
                  [](const fs::path& dir) { writeFile(dir / "Processed.txt", "earlier\r\n"); },
                  [](const fs::path& dir) {
                      // Two pieces, so the stop after the first piece falls in the middle of the
                      // replacement.
                      FileReplacement file(dir / "Processed.txt");
                      file.write("first piece\r\n");
                      file.write("second piece\r\n");
                      file.commit();
                  },
                  {}}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace kestrova
