// Long documents: finished pages leave memory for the spool (in memory up to its limit, then
// its temporary file), and the saved bytes stay those of a document held whole.
#include "PdfTestSupport.h"
#include "core/Errors.h"
#include "core/testing/Digest.h"
#include "core/testing/FakeDesktop.h"
#include "pdf/PdfDoc.h"
#include "pdf/pdfprint.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <sstream>
#include <sys/resource.h>

namespace kestrova::pdf {
namespace {

namespace fs = std::filesystem;
using kestrova::testing::digestOf;
using kestrova::testing::FakeClock;
using kestrova::testing::FakeLocale;
using kestrova::testing::TempDir;

// Pages [first, last) of a long listing: shaded rows of text, with fonts first used on later
// pages, so that font objects fall between the pages' objects.
void DrawPages(TPdfDoc& doc, int first, int last) {
    for (int p = first; p < last; ++p) {
        doc.AddPage();
        TPdfCanvas& c = doc.GetCanvas();
        if (p >= 3)
            c.SelectFont("Times-Roman", 10);
        if (p >= 40)
            c.SelectFont("Arial-Bold", 12.5f);
        for (int row = 0; row < 60; ++row) {
            const float y = 780 - 12.5f * static_cast<float>(row);
            c.SetFillRgb(row % 2 ? 0x80E080 : 0xFFD9A7);
            c.PathRect(30, y, 253, 10);
            c.FillPath();
            c.SetFillRgb(0);
            c.PlaceText(35, y + 2,
                        "Page " + std::to_string(p + 1) + " row (" + std::to_string(row) + ")");
        }
    }
}

constexpr int kPages = 200;
// The 200-page listing as the writer saved it when it held every page in memory to the end.
constexpr const char* kListingDigest = "0e9905b83b2a6513";

// Every cross-reference entry points at its "k 0 obj" line, and startxref at the table.
void ExpectCrossReferenceMatches(const std::string& bytes, std::size_t objects) {
    const auto start = bytes.rfind("startxref\r\n");
    ASSERT_NE(start, std::string::npos);
    const auto xref = std::stoull(bytes.substr(start + 11));
    ASSERT_EQ(bytes.compare(xref, 6, "xref\r\n"), 0);
    const std::string head = "0 " + std::to_string(objects) + "\r\n";
    ASSERT_EQ(bytes.compare(xref + 6, head.size(), head), 0);
    for (std::size_t k = 1; k < objects; ++k) {
        const std::size_t line = xref + 6 + head.size() + 20 * k;
        const auto offset = std::stoull(bytes.substr(line, 10));
        const std::string object = std::to_string(k) + " 0 obj\r\n";
        ASSERT_EQ(bytes.compare(offset, object.size(), object), 0) << "object " << k;
    }
}

struct SpoolCase {
    const char* name;
    std::size_t memoryLimit;
    bool usesFile;
};

void PrintTo(const SpoolCase& row, std::ostream* out) {
    *out << row.name;
}

class PdfSpoolLimits : public ::testing::TestWithParam<SpoolCase> {};

TEST_P(PdfSpoolLimits, LongListingSavesToTheSameBytesWhereverItsPagesWaited) {
    FakeClock clock;
    TPdfDoc doc(clock);
    doc.SetSpoolMemoryLimit(GetParam().memoryLimit);
    doc.StartDocument();
    DrawPages(doc, 0, kPages);
    EXPECT_EQ(doc.SpoolUsesFile(), GetParam().usesFile);
    // The first page's contents have left memory; the current page's have not.
    EXPECT_EQ(doc.Xref().GetObject(5), nullptr);
    EXPECT_EQ(doc.Xref().GetObject(doc.GetCanvas().Contents()->ObjectNumber()),
              doc.GetCanvas().Contents());

    std::ostringstream stream;
    doc.SaveToStream(stream);
    const std::string bytes = stream.str();
    EXPECT_EQ(digestOf(bytes), kListingDigest);
    EXPECT_EQ(doc.Xref().ItemCount(), 1u + 3u + 2u * kPages + 3u); // three fonts
    ExpectCrossReferenceMatches(bytes, doc.Xref().ItemCount());
    const auto contents = testing::PageContents(doc);
    ASSERT_EQ(contents.size(), static_cast<std::size_t>(kPages));
    EXPECT_NE(contents[kPages - 1].find("(Page 200 row \\(59\\)) Tj"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Pdf, PdfSpoolLimits,
    ::testing::Values(SpoolCase{"EveryPageThroughTheFile", 0, true},
                      SpoolCase{"FileInPiecesOf64KiB", 64 * 1024, true},
                      SpoolCase{"DefaultLimit", TPdfSpool::kDefaultMemoryLimit, true},
                      SpoolCase{"AllInMemory", std::numeric_limits<std::size_t>::max(), false}),
    [](const ::testing::TestParamInfo<SpoolCase>& row) { return std::string(row.param.name); });

TEST(PdfSpool, SavedTwiceAndAgainAfterMorePagesAsIfSavedOnceAtTheEnd) {
    FakeClock clock;
    TPdfDoc whole(clock);
    whole.StartDocument();
    DrawPages(whole, 0, 60);
    const std::string expected = whole.SaveToString();

    TPdfDoc doc(clock);
    doc.SetSpoolMemoryLimit(0);
    doc.StartDocument();
    DrawPages(doc, 0, 30);
    const std::string first = doc.SaveToString();
    EXPECT_EQ(doc.SaveToString(), first);
    ExpectCrossReferenceMatches(first, doc.Xref().ItemCount());
    DrawPages(doc, 30, 60);
    EXPECT_EQ(doc.SaveToString(), expected);
}

TEST(PdfSpool, SpoolThatCannotBeMadeFailsTheSaveBeforeAnyByte) {
    TempDir dir;
    FakeClock clock;
    TPdfDoc doc(clock);
    doc.SetSpoolDirectory(dir / "missing");
    doc.SetSpoolMemoryLimit(0);
    doc.StartDocument();
    DrawPages(doc, 0, 3); // adding pages goes on, as before
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::ostringstream stream;
        try {
            doc.SaveToStream(stream);
            ADD_FAILURE() << "saved without its pages";
        } catch (const kestrova::IoError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("Cannot create file \"" + (dir / "missing").string() + "/", 0),
                      0u)
                << message;
            EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
        }
        EXPECT_TRUE(stream.str().empty());
    }
    // The failure belonged to that document: the next one spools where it may.
    doc.SetSpoolDirectory(dir.path());
    doc.StartDocument();
    DrawPages(doc, 0, 3);
    EXPECT_TRUE(doc.SpoolUsesFile());
    ExpectCrossReferenceMatches(doc.SaveToString(), doc.Xref().ItemCount());
    EXPECT_TRUE(fs::is_empty(dir.path())); // the spool's file has no name
}

// Saves the long listing, every page through the spool's file, with the process's files limited
// to 256 KiB: the spool's writes fail part way, as on a full disk. Exits 0 when the save raised
// an IoError (printed), 1 when it did not.
[[noreturn]] void SaveWithFilesLimited() {
    const rlimit limit{256 * 1024, 256 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_IGN);
    FakeClock clock;
    TPdfDoc doc(clock);
    doc.SetSpoolMemoryLimit(0);
    doc.StartDocument();
    DrawPages(doc, 0, kPages);
    try {
        doc.SaveToString();
    } catch (const kestrova::IoError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        std::_Exit(0);
    }
    std::_Exit(1);
}

TEST(PdfSpoolDeathTest, SpoolFileThatCannotBeWrittenFailsTheSave) {
    EXPECT_EXIT(SaveWithFilesLimited(), ::testing::ExitedWithCode(0),
                "Cannot write file \".*\\.kestrova-pdf-.*File too large");
}

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PdfSpool, ReportWhoseSpoolFailedIsNotWrittenAndTheOldFileStays) {
    TempDir dir;
    kestrova::testing::writeFile(dir / "Report.pdf", "old report");
    const ScopedEnvironment tmpdir("TMPDIR", (dir / "missing").string());
    FakeClock clock;
    FakeLocale locale;
    PdfPrint print(clock, locale);
    print.PdfBeginReport("Clocking Report", "Footer", "Site A");
    // Some hundred pages: more than the spool keeps in memory.
    for (int row = 0; row < 15000; ++row)
        print.PdfAddClocking("24/03/05", std::to_string(row), "Gate", false);
    EXPECT_THROW(print.PdfSave(dir / "Report.pdf"), kestrova::IoError);
    EXPECT_FALSE(print.HasDocument());
    EXPECT_EQ(kestrova::testing::readFile(dir / "Report.pdf"), "old report");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1u); // no temporary file left beside it
}

} // namespace
} // namespace kestrova::pdf
