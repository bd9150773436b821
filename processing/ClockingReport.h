// One site's section of a clocking report, as text lines and as PDF: heading, a line (or three)
// per clocking with its location name, patrol separators, hour marks and special records, the
// frequency report and the warnings. Standard library only.
#pragma once

#include "core/MessageTable.h"
#include "core/Settings.h"
#include "core/TextFile.h"
#include "processing/LocationBook.h"
#include "processing/ReportPdf.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kestrova {

inline constexpr std::string_view kProgramVersion = "5.28l";
inline constexpr std::string_view kReportSeparatorLine =
    "   ---   ---   ---   ---   ---   ---   ---   ---";

// What every section of one run shares.
struct ReportRun {
    const MessageTable& messages;
    const Settings& settings;
    bool combined = false;    // a report request of the Reports window
    bool sorted = false;      // the request is sorted by id
    bool noSeparator = false; // the request leaves out patrol separators
    bool pointFilter = false; // the Reports window's point filter is checked
    std::string identText;
    std::string uploadTimeText;
    std::string batonVersion;
    std::int64_t outOfSequence = 0; // whole upload
    std::int64_t matched = 0;       // whole upload
};

struct SiteSection {
    std::string site;
    const Lines& bucket;
    std::int64_t corruptCount = 0;
    // The PDF starts a document (the first section) or a new section of the same document.
    bool firstSection = true;
};

// Called for each id the lists do not name, before its location is used: the site's list file
// gains the checkpoint.
using AppendUnknownCheckpoint = std::function<void(const std::string& id, const std::string& name)>;

// Where a report's text goes: each line is ended with CR LF as it is made. With a spill, the text
// gathered is handed over whenever a block of it is full (and by flush()), so that a section of
// a year of clockings is never held whole; without one it all stays in text().
class ReportText {
public:
    using Spill = std::function<void(std::string_view bytes)>;
    static constexpr std::size_t kBlock = 64 * 1024;

    ReportText() = default;
    explicit ReportText(Spill spill) : spill_(std::move(spill)) {}

    // One line made of these parts.
    void line(std::initializer_list<std::string_view> parts);
    void line(std::string_view text) { line({text}); }
    void emptyLine() { line({}); }
    // Hands over what has gathered (nothing without a spill).
    void flush();
    const std::string& text() const { return text_; }

private:
    Spill spill_;
    std::string text_;
};

// Appends the section's lines to `out`.
void buildSiteReport(const ReportRun& run, const SiteSection& section, LocationBook& book,
                     const AppendUnknownCheckpoint& appendUnknown, ReportPdf& pdf, ReportText& out);

} // namespace kestrova
