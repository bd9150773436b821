// Building one site's clocking report section. Standard library only.
#include "processing/ClockingReport.h"

#include "processing/UploadLine.h"

#include <unordered_map>

namespace kestrova {

namespace {

// "20yy/mm/dd" and "hh:mm" of a line of at least 22 characters.
std::string dateText(std::string_view line) {
    // Builds "20" followed by the digit pairs at columns 12-13, 14-15 and 16-17, joined by
    // slashes. No bounds are checked, so the caller must ensure the length.
    const char text[] = {'2',      '0',      line[12], line[13], '/',
                         line[14], line[15], '/',      line[16], line[17]};
    return std::string(text, sizeof text);
}

std::string timeText(std::string_view line) {
    // Columns 18-19 and 20-21 are joined with a colon.
    const char text[] = {line[18], line[19], ':', line[20], line[21]};
    return std::string(text, sizeof text);
}

std::string padRight(std::string text, std::size_t width) {
    // Longer text is returned unchanged, not cut to width.
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

// Writes one site's section to both the text report and the PDF report: heading, one line per
// clocking, frequency counts, warnings, then the closing lines. buildSiteReport builds one per
// section and calls write once.
class SectionWriter {
public:
    SectionWriter(const ReportRun& run, const SiteSection& section, LocationBook& book,
                  const AppendUnknownCheckpoint& appendUnknown, ReportPdf& pdf, ReportText& out)
        : run_(run), section_(section), book_(book), appendUnknown_(appendUnknown), pdf_(pdf),
          m_(run.messages), out_(out), separatorText_(text(44)), unitText_(text(38)),
          angleText_(text(82)) {}

    void write() {
        heading();
        for (const auto& line : section_.bucket)
            clocking(line);
        frequencyReport();
        warnings();
        out_.emptyLine();
        out_.line(text(61));
        out_.line({text(62), " ", kProgramVersion});
        out_.line(run_.settings.aboutWeb);
    }

private:
    std::string text(int number) const { return m_.MessageText(number); }

    void heading() {
        const Settings& s = run_.settings;
        const std::string footer = s.reportFooter + "   Ver " + std::string(kProgramVersion);
        out_.line(s.reportHeader);
        out_.emptyLine();
        out_.line({text(22), " ", section_.site});
        out_.emptyLine();
        // In a combined run the first section begins the PDF report and later sections begin a new
        // section in it. Otherwise each site begins its own report, with the ident text added to
        // the site name.
        if (run_.combined) {
            const std::string title = text(171) + " " + s.reportHeader;
            if (section_.firstSection)
                pdf_.beginReport(title, footer, section_.site);
            else
                pdf_.beginSection(title, footer, section_.site);
            out_.line({text(45), " ", run_.uploadTimeText});
            out_.line(run_.identText);
            if (run_.sorted)
                out_.line(text(46));
        } else {
            out_.line({text(21), " ", run_.uploadTimeText});
            out_.line({text(38), " (", run_.identText, ")  Ver", run_.batonVersion});
            pdf_.beginReport(text(170) + " " + s.reportHeader, footer,
                             section_.site + " - (" + run_.identText + ")");
        }
        out_.emptyLine();
        out_.line(text(39));
    }

    // The location of an id; an id the lists do not name joins the site's list first.
    const LocationEntry& location(std::string_view id) {
        if (const LocationEntry* found = book_.find(id))
            return *found;
        // The name is the book's next number plus one of two message texts, a separate one for id
        // "000000".
        const std::string name =
            std::to_string(book_.nextNumber()) + " " + (id == "000000" ? text(81) : text(23));
        // The callback receives the id and name before the entry is added to the site's list, so
        // the returned reference points into the book.
        appendUnknown_(std::string(id), name);
        return book_.addToSite(std::string(id), name);
    }

    void clocking(const std::string& line) {
        // Lines shorter than 22 characters are skipped, which also keeps the column reads in
        // dateText and timeText in range.
        if (line.size() < kDayFileLength)
            return;
        if (isSpecialRecord(line)) {
            specialRecord(line);
            return;
        }
        const std::string_view id = columns(line, 7, 12);
        const LocationEntry& place = location(id);
        // A separator line is printed only when the run is unsorted, has no separator switch-off
        // and no point filter.
        if (place.separator && !run_.sorted && !run_.noSeparator && !run_.pointFilter)
            out_.line(separatorText_);

        const HourMarks marks = readHourMarks(line);
        const std::string date = dateText(marks.line);
        const std::string time = timeText(marks.line);
        // Angle- and bracket-marked clockings go to the text report only. Only unmarked ones reach
        // the PDF, where the separator flag is dropped in sorted runs.
        if (marks.angle) {
            out_.line({date, " ", time, "  <", id, ">   ", place.name});
            out_.line(angleText_);
        } else if (marks.bracket) {
            out_.line({date, " ", time, "  [", id, "]   ", place.name});
        } else {
            pdf_.addClocking(date, time, place.name, place.separator && !run_.sorted);
            out_.line({date, " ", time, "  (", id, ")   ", place.name});
        }
    }

    // The minute byte of a special record carries bit 7: its first digit, less 8, is the tens.
    void specialRecord(const std::string& line) {
        static constexpr std::string_view hex = "0123456789ABCDEF";
        // A missing minute value falls back to 0x80, which yields tens digit 0.
        const auto minute = minuteValue(line).value_or(0x80);
        const std::string_view view = line;
        out_.line(separatorText_);
        // The high nibble of the minute byte, less 8, picks the tens digit: a byte 0xA5 has high
        // nibble 0xA and gives '2'. Column 22 follows it.
        out_.line({dateText(view), " ", columns(view, 19, 20), ":",
                   hex.substr(static_cast<std::size_t>((minute >> 4) - 8), 1),
                   columns(view, 22, 22), "  ", unitText_, " (", columns(view, 9, 12), ")"});
        out_.line(separatorText_);
    }

    void frequencyReport() {
        // Skipped when the setting is off or a point filter is active.
        if (!run_.settings.generateFrequencyReport || run_.pointFilter)
            return;
        std::unordered_map<std::string, std::int64_t> counts;
        for (const auto& line : section_.bucket) {
            // Counts lines per id over the whole bucket. Lines for which clockingId yields nothing
            // are not counted.
            if (const auto id = clockingId(line))
                ++counts[std::string(*id)];
        }
        const auto countOf = [&](const std::string& id) {
            const auto found = counts.find(id);
            return found == counts.end() ? std::int64_t{0} : found->second;
        };
        const auto frequencyLine = [this](std::int64_t count, const LocationEntry& entry) {
            out_.line({padRight(std::to_string(count), 11), "(", entry.id, ")   ", entry.name});
        };

        out_.emptyLine();
        out_.emptyLine();
        out_.line(text(24));
        out_.emptyLine();
        out_.line(text(25));
        std::int64_t total = 0;
        std::vector<std::string> names;
        std::vector<std::string> countTexts;
        // Every site entry is listed, even at count 0, and goes into the PDF table.
        for (const auto& entry : book_.siteEntries()) {
            const std::int64_t count = countOf(entry.id);
            frequencyLine(count, entry);
            names.push_back(entry.name);
            countTexts.push_back(std::to_string(count));
            total += count;
        }
        pdf_.addFrequencyTable(text(24), text(152), text(153), names, countTexts);
        // Common entries are listed in the text only, and only when counted. The total adds them
        // as well.
        if (book_.common()) {
            for (const auto& entry : book_.common()->entries) {
                const std::int64_t count = countOf(entry.id);
                if (count <= 0)
                    continue;
                frequencyLine(count, entry);
                total += count;
            }
        }
        out_.line("-----------");
        out_.line(std::to_string(total));
    }

    void warnings() {
        // A wrap is exactly one out-of-sequence event with more than 4000 matched lines. The block
        // is written when there are corrupt lines or any out-of-sequence count.
        const bool wrap = run_.outOfSequence == 1 && run_.matched > 4000;
        if (section_.corruptCount <= 0 && !wrap && run_.outOfSequence <= 0)
            return;
        out_.emptyLine();
        out_.emptyLine();
        out_.line({" ", text(72)});
        out_.emptyLine();
        pdf_.addText("");
        pdf_.addText(text(72));
        const auto warn = [&](const std::string& line) {
            out_.line(line);
            pdf_.addText(line);
        };
        if (section_.corruptCount > 0)
            warn(std::to_string(section_.corruptCount) + " " + text(26));
        // The wrap messages take the place of the plain out-of-sequence ones.
        if (wrap) {
            for (const int number : {154, 155, 156})
                warn(text(number));
        } else if (run_.outOfSequence > 0) {
            for (const int number : {157, 158})
                warn(text(number));
        }
    }

    // The shortest line clocking accepts, and also the length dateText and timeText read from.
    static constexpr std::size_t kDayFileLength = 22;

    const ReportRun& run_;
    const SiteSection& section_;
    LocationBook& book_;
    const AppendUnknownCheckpoint& appendUnknown_;
    ReportPdf& pdf_;
    const MessageTable& m_;
    ReportText& out_;
    // The texts every clocking may print, looked up once per section.
    const std::string separatorText_;
    const std::string unitText_;
    const std::string angleText_;
};

} // namespace

void ReportText::line(std::initializer_list<std::string_view> parts) {
    for (const std::string_view part : parts)
        text_ += part;
    text_ += kLineEnd;
    // With a spill callback, text is handed on once the buffer reaches kBlock. Without one, all
    // text stays in the buffer.
    if (spill_ && text_.size() >= kBlock)
        flush();
}

void ReportText::flush() {
    // Without a callback the text is kept for the caller. An empty buffer is not handed on.
    if (!spill_ || text_.empty())
        return;
    spill_(text_);
    text_.clear();
}

void buildSiteReport(const ReportRun& run, const SiteSection& section, LocationBook& book,
                     const AppendUnknownCheckpoint& appendUnknown, ReportPdf& pdf,
                     ReportText& out) {
    // The writer is a temporary: its references live only for this call.
    SectionWriter(run, section, book, appendUnknown, pdf, out).write();
}

} // namespace kestrova
