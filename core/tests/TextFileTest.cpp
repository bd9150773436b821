/*
 * Tests line splitting and counting against one table of cases, CR LF writing, whole-file and
 * piecewise replacement, appending, and the case-insensitive name lookup of resolveInDirectory.
 * Each split case is checked twice. splitLines must give its lines, and countLines on the same
 * bytes written to a file must give their number, or 1 when the limit is 1.
 */
#include "core/TextFile.h"

#include "core/Errors.h"
#include "core/FileNames.h"
#include "core/testing/FakeDesktop.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;

struct SplitCase {
    const char* name;
    std::string bytes;
    Lines lines;
};

void PrintTo(const SplitCase& row, std::ostream* out) {
    *out << row.name;
}

class SplitLines : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLines, TakesEveryLineEndAndAnUnendedLastLine) {
    EXPECT_EQ(splitLines(GetParam().bytes), GetParam().lines);
}

// Counting from the file gives the number of lines splitting gives, or the limit.
TEST_P(SplitLines, CountsWhatItSplits) {
    TempDir dir;
    writeFile(dir / "a.txt", GetParam().bytes);
    const std::size_t lines = GetParam().lines.size();
    EXPECT_EQ(countLines(dir / "a.txt", 100), lines);
    // A limit of 1 stops counting after the block that reaches it and cuts the count to 1.
    EXPECT_EQ(countLines(dir / "a.txt", 1), std::min<std::size_t>(lines, 1));
}

// In CrLfAcrossReadBlocks the CR is the last of the first 65536 bytes read, so the LF opening the
// next block must not end a second line; its "\r\r\n" then gives "y" and an empty line.
INSTANTIATE_TEST_SUITE_P(LineEnds, SplitLines,
                         ::testing::Values(SplitCase{"Empty", "", {}},
                                           SplitCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
                                           SplitCase{"Lf", "a\nb\n", {"a", "b"}},
                                           SplitCase{"Cr", "a\rb\r", {"a", "b"}},
                                           SplitCase{"Mixed", "a\r\n\nb\rc", {"a", "", "b", "c"}},
                                           SplitCase{"EmptyLines", "\r\n\r\n", {"", ""}},
                                           SplitCase{"NoEnd", "only", {"only"}},
                                           SplitCase{"HighBytes", "caf\xe9\r\n", {"caf\xe9"}},
                                           SplitCase{"CrLfAcrossReadBlocks",
                                                     std::string(65535, 'x') + "\r\ny\r\r\n",
                                                     {std::string(65535, 'x'), "y", ""}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(TextFile, WritesCrLfAndKeepsBytes) {
    TempDir dir;
    // The 0xE9 bytes pass through unchanged, and the empty line still ends in CR LF.
    replaceFileLines(dir / "a.txt", {"\xe9t\xe9", "", "x"});
    EXPECT_EQ(readFile(dir / "a.txt"), "\xe9t\xe9\r\n\r\nx\r\n");
}

TEST(TextFile, ReplaceLeavesNoTemporaryBehind) {
    TempDir dir;
    writeFile(dir / "a.txt", "old\r\n");
    replaceFile(dir / "a.txt", "new\r\n");
    EXPECT_EQ(readFile(dir / "a.txt"), "new\r\n");
    int entries = 0;
    // Counting every entry shows that the hidden temporary was renamed, not left beside the file.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(TextFile, ReplaceIntoMissingDirectoryFailsAndKeepsNothing) {
    TempDir dir;
    // With the directory missing, creating the temporary fails.
    EXPECT_THROW(replaceFile(dir / "missing" / "a.txt", "x"), IoError);
    EXPECT_THROW(readLines(dir / "absent.txt"), IoError);
    EXPECT_THROW(readLines(dir.path()), IoError); // a directory opens but cannot be read
}

// The names of a directory's entries in iteration order; the tests compare them only where one
// entry is expected.
std::vector<std::string> entriesOf(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(FileReplacement, CommitPutsEveryPieceInPlaceOfTheOldFile) {
    TempDir dir;
    writeFile(dir / "a.txt", "old\r\n");
    FileReplacement file(dir / "a.txt");
    // The first piece is flushed to the temporary; the empty piece after it adds nothing.
    file.write("one\r\n");
    file.write("");
    file.write("tw\xe9\r\n");
    // The pieces are only in the temporary, so the old file still reads the same.
    EXPECT_EQ(readFile(dir / "a.txt"), "old\r\n") << "the old file stays until the commit";
    file.commit();
    EXPECT_EQ(readFile(dir / "a.txt"), "one\r\ntw\xe9\r\n");
    // After the commit only the file remains, since the temporary was renamed into it.
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"a.txt"});
}

TEST(FileReplacement, NothingWrittenMakesAnEmptyFile) {
    TempDir dir;
    FileReplacement file(dir / "a.txt");
    // A commit with no pieces still renames the empty temporary into place, which creates the
    // file.
    file.commit();
    EXPECT_EQ(readFile(dir / "a.txt"), "");
}

TEST(FileReplacement, OneNeverCommittedKeepsTheOldFileAndLeavesNothingBehind) {
    TempDir dir;
    writeFile(dir / "a.txt", "old\r\n");
    {
        FileReplacement file(dir / "a.txt");
        file.write("new\r\n");
    }
    EXPECT_EQ(readFile(dir / "a.txt"), "old\r\n");
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"a.txt"});
    // The constructor itself throws when the temporary cannot be created.
    EXPECT_THROW(FileReplacement(dir / "missing" / "a.txt"), IoError);
}

TEST(TextFile, CountingAMissingFileOrADirectoryIsAnIoError) {
    TempDir dir;
    EXPECT_THROW(countLines(dir / "absent.txt", 3), IoError);
    // A directory opens but its read fails, and counting reports that as an error too.
    EXPECT_THROW(countLines(dir.path(), 3), IoError);
}

TEST(TextFile, AppendCreatesThenAppends) {
    TempDir dir;
    // The first append creates the file.
    appendLine(dir / "log.txt", "one");
    appendLine(dir / "log.txt", "two");
    EXPECT_EQ(readFile(dir / "log.txt"), "one\r\ntwo\r\n");
}

TEST(FileNames, ResolvesWithoutRegardToCase) {
    TempDir dir;
    writeFile(dir / "Checkpt.lst", "x");
    // Either spelling finds the file stored as Checkpt.lst.
    EXPECT_EQ(resolveInDirectory(dir.path(), "checkpt.lst"), dir / "Checkpt.lst");
    EXPECT_EQ(resolveInDirectory(dir.path(), "CHECKPT.LST"), dir / "Checkpt.lst");
    // A name with no file on disk comes back as given, joined to the directory.
    EXPECT_EQ(resolveInDirectory(dir.path(), "Raw.txt"), dir / "Raw.txt");
}

TEST(FileNames, PrefersTheExactSpelling) {
    TempDir dir;
    writeFile(dir / "Raw.Txt", "a");
    writeFile(dir / "Raw.txt", "b");
    // With two spellings present, the exact one wins over the case-insensitive match.
    EXPECT_EQ(resolveInDirectory(dir.path(), "Raw.txt"), dir / "Raw.txt");
}

} // namespace
} // namespace kestrova
