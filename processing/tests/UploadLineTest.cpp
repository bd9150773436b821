/*
 * Tests the upload line predicates and the shared reader walk. The predicate tests cover
 * corruption checks, unit and special records, hour-mark reading, sequence values and duplicate
 * detection, each on literal record lines. The reader tests use walk(), which records each
 * onClocking call as "unit+line" and collects headers. They show how unit records pair with the
 * line after them, that the line after a header is never a second header, and how the skip rules
 * apply.
 */
#include "processing/UploadLine.h"

#include "processing/UploadReader.h"

#include <gtest/gtest.h>
#include <ostream>

namespace kestrova {
namespace {

struct CorruptCase {
    const char* name;
    const char* line;
    bool corrupt;
};

void PrintTo(const CorruptCase& row, std::ostream* out) {
    *out << row.name;
}

class CorruptRecord : public ::testing::TestWithParam<CorruptCase> {};

// The 24-character lines are a 12-character id, yymmddhhmm and a packet number. A letter in the
// hour field is allowed, a letter anywhere else from the date onwards is corrupt, and lines too
// short to reach those columns are not corrupt.
TEST_P(CorruptRecord, LooksAtColumn13OnwardsExceptTheHourMark) {
    EXPECT_EQ(isCorruptRecord(GetParam().line), GetParam().corrupt);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CorruptRecord,
    ::testing::Values(CorruptCase{"Plain", "000000A1B2C3240305140712", false},
                      CorruptCase{"HourMarkLetter", "000000A1B2C3240305D40712", false},
                      CorruptCase{"LetterInDay", "000000A1B2C324030A140712", true},
                      CorruptCase{"LetterInMinute", "000000A1B2C32403051407A2", true},
                      CorruptCase{"LetterInPacketNumber", "000000A1B2C3240305140701X", true},
                      CorruptCase{"LettersInIdOnly", "ZZZZZZZZZZZZ", false},
                      CorruptCase{"ShortWithDigits", "000000A1B2C3240", false}),
    [](const auto& row) { return std::string(row.param.name); });

// The same 22-character line passes with a minimum of 22 and fails with 23, so the minimum length
// is inclusive.
TEST(UploadLine, UnitRecordsNeedDigitIdsAMinuteAbove127AndTheLength) {
    EXPECT_TRUE(isUnitRecord("000000001234240305148512", 23));
    EXPECT_FALSE(isUnitRecord("0000000012342403051485", 23)); // no packet number
    EXPECT_TRUE(isUnitRecord("0000000012342403051485", 22));
    EXPECT_FALSE(isUnitRecord("000000A01234240305148512", 23)); // letter in the id
    EXPECT_FALSE(isUnitRecord("000000001234240305145912", 23)); // ordinary minute
    EXPECT_FALSE(isSpecialRecord("000000001234240305148"));     // too short for a minute
    // A non-hexadecimal minute field must give false instead of failing.
    EXPECT_FALSE(isSpecialRecord("00000000123424030514ZZ"));    // not hexadecimal: no crash
}

// The hour field is rewritten to a plain 14. A 94 sets only the bracket mark, D4 sets both marks,
// 54 sets only the angle mark, and 14 sets neither.
TEST(UploadLine, HourMarksAreClearedFromColumn19) {
    const HourMarks bracket = readHourMarks("000000A1B2C32403059407");
    EXPECT_EQ(bracket.line, "000000A1B2C32403051407");
    EXPECT_TRUE(bracket.bracket);
    EXPECT_FALSE(bracket.angle);

    const HourMarks angle = readHourMarks("000000A1B2C3240305D407");
    EXPECT_EQ(angle.line, "000000A1B2C32403051407");
    EXPECT_TRUE(angle.bracket);
    EXPECT_TRUE(angle.angle);

    const HourMarks angleOnly = readHourMarks("000000A1B2C32403055407");
    EXPECT_FALSE(angleOnly.bracket);
    EXPECT_TRUE(angleOnly.angle);

    const HourMarks none = readHourMarks("000000A1B2C32403051407");
    EXPECT_FALSE(none.bracket || none.angle);
}

// The value is yymmddhhmm as a number, the same with or without marks and a trailing packet
// number. A letter in the date gives no value.
TEST(UploadLine, SequenceValueMasksTheHourMarks) {
    EXPECT_EQ(sequenceValue("000000A1B2C3240305140712"), 2403051407u);
    EXPECT_EQ(sequenceValue("000000A1B2C3240305D40712"), 2403051407u);
    EXPECT_EQ(sequenceValue("000000A1B2C3240305940712"), 2403051407u);
    EXPECT_EQ(sequenceValue("000000A1B2C32403051407X"), 2403051407u); // packet number
    EXPECT_FALSE(sequenceValue("000000A1B2C32403Z51407").has_value());
}

// Relative to 14:05, the 14:05 and 14:06 clockings with the same id and hour are duplicates
// whatever their packet numbers; 14:07, 14:04, another id or another hour are not.
TEST(UploadLine, DuplicateIsSameCheckpointDateHourAndAMinuteStepOfZeroOrOne) {
    const std::string first = "000000A1B2C3240305140512";
    EXPECT_TRUE(isDuplicateClocking("000000A1B2C3240305140613", first));
    EXPECT_TRUE(isDuplicateClocking("000000A1B2C3240305140514", first));
    EXPECT_FALSE(isDuplicateClocking("000000A1B2C3240305140715", first));
    EXPECT_FALSE(isDuplicateClocking("000000A1B2C3240305140415", first)); // earlier
    EXPECT_FALSE(isDuplicateClocking("000000D4E5F6240305140615", first));
    EXPECT_FALSE(isDuplicateClocking("000000A1B2C3240305150615", first));
    EXPECT_FALSE(isDuplicateClocking("000000A1B2C3", first)); // too short: no crash
}

// The walk of the reader, recorded as "U+S" pairs.
std::vector<std::string> walk(Lines lines, UploadReadRules rules,
                              std::vector<std::string>* headers = nullptr) {
    std::vector<std::string> seen;
    UploadVisitor visitor;
    visitor.onHeader = [&](std::string_view header) {
        if (headers)
            headers->emplace_back(header);
    };
    // A clocking without a unit record is recorded as the line alone.
    visitor.onClocking = [&](std::string* unit, std::string& line) {
        seen.push_back((unit ? *unit + "+" : std::string()) + line);
    };
    // readUpload works on walk's own copy of the lines, so the visitor may take from them.
    readUpload(lines, rules, visitor);
    return seen;
}

// With no Done marker, the last line still reaches onClocking, and the header goes only to
// onHeader.
TEST(UploadReader, HandlesEveryClockingUpToTheLastLine) {
    const Lines lines = {"Id : BATON1", "000000A1B2C32403051407 1", "000000A1B2C32403051408 2"};
    std::vector<std::string> headers;
    EXPECT_EQ(walk(lines, {}, &headers),
              (std::vector<std::string>{"000000A1B2C32403051407 1", "000000A1B2C32403051408 2"}));
    EXPECT_EQ(headers, std::vector<std::string>{"Id : BATON1"});
}

// A unit record joins the line after it; as the last line, or just before Done, it is dropped.
TEST(UploadReader, UnitRecordTravelsWithTheNextLineAndIsDroppedAtTheEnd) {
    const std::string unit = "000000001234240305148512";
    const std::string s = "000000A1B2C3240305140713";
    EXPECT_EQ(walk({unit, s}, {}), std::vector<std::string>{unit + "+" + s});
    EXPECT_EQ(walk({s, unit}, {}), std::vector<std::string>{s});
    EXPECT_EQ(walk({s, unit, "Done"}, {}), std::vector<std::string>{s});
}

// With gap skipping on, only the header is left, so no clockings come through. With it off, both
// markers arrive as clockings; Done is skipped either way.
TEST(UploadReader, SkipsDoneAndGapMarkersOnlyWhenAsked) {
    const Lines lines = {"Id : B", "MissingLine", "Done", "Extra Line"};
    EXPECT_EQ(walk(lines, {22, true}), std::vector<std::string>{});
    EXPECT_EQ(walk(lines, {23, false}), (std::vector<std::string>{"MissingLine", "Extra Line"}));
}

// "Id : B" directly follows a header and is passed on as a clocking.
TEST(UploadReader, TheLineAfterAHeaderIsNeverASecondHeader) {
    std::vector<std::string> headers;
    EXPECT_EQ(walk({"Id : A", "Id : B"}, {}, &headers), std::vector<std::string>{"Id : B"});
    EXPECT_EQ(headers.size(), 1u);
}

} // namespace
} // namespace kestrova
