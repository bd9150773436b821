// The overview report's shift selection and chart. Standard library, core and pdf only.
#include "reports/Overview.h"

#include "core/FileNames.h"
#include "processing/ClockingReport.h"
#include "processing/ProcessUpload.h"
#include "processing/UploadLine.h"
#include "reports/DayFileReading.h"
#include "reports/ReportCheckpoints.h"
#include "reports/RequestFile.h"

#include <algorithm>
#include <array>
#include <optional>

namespace kestrova {
namespace fs = std::filesystem;

namespace {

// Bucket lines shorter than 22 are skipped when shifts are selected, and a request line shorter
// than 21 ends the chart's walk.
constexpr std::size_t kShortestShiftLine = 22;
constexpr std::size_t kShortestChartLine = 21;
// Every chart row has at least two lines, even when it holds no times.
constexpr int kSmallestLineCount = 2;

// Half-open, so a clocking at exactly the end time belongs to the next window.
struct Window {
    LocalDateTime from; // inclusive
    LocalDateTime to;   // exclusive
};

// A day shift runs from the given day to the same time one day later. A night shift for 2024/03/05
// runs from 03/04 12:00 to 03/05 12:00.
Window shiftWindow(const LocalDateTime& day, Shift shift) {
    if (shift == Shift::Day)
        return {day, addDays(day, 1)};
    LocalDateTime noon = day;
    noon.hour = 12;
    return {addDays(noon, -1), noon};
}

bool inWindow(const LocalDateTime& t, const Window& w) {
    return w.from <= t && t < w.to;
}

// A clocking of a bucket with its time, once read.
struct TimedLine {
    std::string_view line;
    LocalDateTime time;
    // Set when the line equals the timed line before it in the bucket; such lines are not written.
    bool repeat;
};

// Equal in every character after the lead field: the same touch stored twice.
bool isRepeat(std::string_view line, std::string_view remembered) {
    // Callers pass only lines of 22 or more characters, so substr(6) stays in range.
    return line.substr(6) == remembered.substr(6);
}

// Lines that are too short are skipped without notice; a line whose time cannot be read shows
// message 160 once per line and is skipped. Only timed lines become the remembered line, so a
// repeat is judged against the previous kept line.
std::vector<TimedLine> readBucket(ProgramContext& context,
                                  const CheckpointBuckets::Bucket& bucket) {
    std::vector<TimedLine> timed;
    std::optional<std::string_view> remembered;
    for (const std::string_view line : bucket) {
        if (line.size() < kShortestShiftLine)
            continue;
        const auto time = clockingTime(line);
        if (!time) {
            context.desktop.dialogs.showInformation(context.messages.MessageText(160));
            continue;
        }
        timed.push_back({line, *time, remembered && isRepeat(line, *remembered)});
        remembered = line;
    }
    return timed;
}

// Without the point filter every checkpoint takes part; with it, only the selected id does.
bool takesPart(const ReportCheckpoint& checkpoint, const OverviewOptions& options) {
    return !options.pointFilter || checkpoint.id == options.selectedId;
}

std::string shortDate(ProgramContext& context, const LocalDateTime& day) {
    return context.desktop.locale.shortDate(day);
}

// The current line of the chart's walk over the request file.
class ChartCursor {
public:
    // Advancing at once moves past the heading line at index 0, so time() is the first clocking's
    // time or empty.
    ChartCursor(ProgramContext& context, Lines lines) : c_(context), lines_(std::move(lines)) {
        advance();
    }
    const std::optional<LocalDateTime>& time() const { return time_; }
    // Columns 7 to 12 hold the id and 19 to 22 hold hh and mm; with no current line both read
    // kZeroLine.
    std::string_view id() const { return columns(line(), 7, 12); }
    std::string timeText() const {
        return std::string(columns(line(), 19, 20)) + ":" + std::string(columns(line(), 21, 22));
    }
    // Stops at the end or at the first line shorter than 21, leaving time empty so that callers
    // stop. A line whose time cannot be read shows "Error O=" and the line, and the walk moves on.
    void advance() {
        time_.reset();
        while (++next_ < lines_.size() && lines_[next_].size() >= kShortestChartLine) {
            time_ = clockingTime(lines_[next_]);
            if (time_)
                return;
            c_.desktop.dialogs.showInformation("Error O=" + lines_[next_]);
        }
    }

private:
    std::string_view line() const {
        return time_ ? std::string_view(lines_[next_]) : std::string_view(kZeroLine);
    }

    ProgramContext& c_;
    Lines lines_;
    std::size_t next_ = 0; // the first line is the heading
    std::optional<LocalDateTime> time_;
};

// The row count is the largest number of times in any one hour, taken from "hh" in each "hh:mm".
// For example, 14:05, 14:20, 14:50 and 15:10 give 3, and no times give the minimum of 2.
int lineCount(const std::vector<std::string>& times) {
    std::array<int, 24> perHour{};
    for (const auto& t : times) {
        const int hour = (t[0] - '0') * 10 + (t[1] - '0');
        if (hour >= 0 && hour < 24)
            ++perHour[static_cast<std::size_t>(hour)];
    }
    return std::max(kSmallestLineCount, *std::max_element(perHour.begin(), perHour.end()));
}

} // namespace

// A night page for day d ends at noon of d, so night pages start one day after the range start. A
// start after the end gives no pages.
std::vector<LocalDateTime> pageDays(const ReportRange& range, Shift shift) {
    std::vector<LocalDateTime> days;
    LocalDateTime day = shift == Shift::Night ? addDays(range.startDate, 1) : range.startDate;
    for (; day <= range.endDate; day = addDays(day, 1))
        days.push_back(day);
    return days;
}

bool inShiftWindow(const LocalDateTime& time, const LocalDateTime& day, Shift shift) {
    return inWindow(time, shiftWindow(day, shift));
}

// Reads every taking-part, non-repeat bucket with its times, then writes a heading and, page day
// by page day, each checkpoint's lines that fall in the shift window. The cursor for each
// checkpoint carries over between days, so lines already passed are not looked at again.
void SelectShifts(ProgramContext& context, const ReportRequest& request,
                  const OverviewOptions& options) {
    const auto checkpoints = loadReportCheckpoints(context.programDir, request.site());
    const std::string requestBytes = readFileBytes(request.requestFile());
    const CheckpointBuckets buckets(checkpoints, requestBytes);

    std::vector<std::vector<TimedLine>> timed(checkpoints.size());
    std::vector<std::size_t> cursor(checkpoints.size(), 0);
    for (std::size_t k = 0; k < checkpoints.size(); ++k) {
        // Repeat buckets and checkpoints left out by the filter keep an empty list and write
        // nothing.
        if (!buckets.isRepeat(k) && takesPart(checkpoints[k], options))
            timed[k] = readBucket(context, buckets.bucket(k));
    }

    const MessageTable& m = context.messages;
    const ReportRange& range = request.range();
    // The request file's bytes are already held in requestBytes before this writer opens the same
    // path.
    LineWriter out(request.requestFile());
    out.write(m.MessageText(options.shift == Shift::Night ? 161 : 162) + " " + m.MessageText(47) +
              " " + shortDate(context, range.startDate) + " " + m.MessageText(48) + " " +
              shortDate(context, range.endDate));
    for (const LocalDateTime& day : pageDays(range, options.shift)) {
        const Window window = shiftWindow(day, options.shift);
        for (std::size_t k = 0; k < checkpoints.size(); ++k) {
            const auto& lines = timed[k];
            std::size_t& at = cursor[k];
            while (at < lines.size() && lines[at].time < window.from)
                ++at;
            for (; at < lines.size() && lines[at].time < window.to; ++at) {
                if (!lines[at].repeat)
                    out.write(lines[at].line);
            }
            // Lets pending desktop events run after each checkpoint of each day.
            context.desktop.events.processEvents();
        }
    }
    out.close();
}

// Walks the lines that SelectShifts wrote with a single cursor, so they are expected grouped by
// day and then by checkpoint in list order. A page whose current line lies outside its window
// shows message 150 and is skipped. Each row takes the consecutive lines with its checkpoint's id
// inside the window, and a checkpoint without any gets an empty row.
fs::path DrawOverview(ProgramContext& context, const ReportRequest& request,
                      const OverviewOptions& options, OverviewChart& chart) {
    const MessageTable& m = context.messages;
    const bool night = options.shift == Shift::Night;
    chart.beginChart("Kestrova Uploader Ver " + std::string(kProgramVersion) + " - " +
                         m.MessageText(146) + " " + context.settings.get().reportHeader,
                     context.settings.get().reportFooter, request.site());

    const auto checkpoints = loadReportCheckpoints(context.programDir, request.site());
    ChartCursor current(context, readLines(request.requestFile()));
    for (const LocalDateTime& day : pageDays(request.range(), options.shift)) {
        const Window window = shiftWindow(day, options.shift);
        const std::string before = shortDate(context, addDays(day, -1));
        const std::string date = shortDate(context, day);
        if (!current.time() || !inWindow(*current.time(), window)) {
            context.desktop.dialogs.showInformation(
                night ? m.MessageText(150) + " " + m.MessageText(147) + " : " + before +
                            " 12:00  " + m.MessageText(148) + " : " + date + " 12:00"
                      : m.MessageText(150) + " " + date);
            continue;
        }
        if (night)
            chart.chartPage(m.MessageText(147) + " : " + before + " 12:00",
                            "   " + m.MessageText(148) + " : " + date + " 12:00", true);
        else
            chart.chartPage(date, "", false);
        for (const auto& checkpoint : checkpoints) {
            if (!takesPart(checkpoint, options))
                continue;
            std::vector<std::string> times;
            while (current.time() && sameCheckpointId(current.id(), checkpoint.id) &&
                   inWindow(*current.time(), window)) {
                times.push_back(current.timeText());
                current.advance();
            }
            chart.chartRow(times, checkpoint.name, lineCount(times));
        }
    }

    // Report.pdf in the program directory is overwritten on each run. When no viewer is found,
    // message 137 and the help address are shown instead of opening the file.
    const fs::path report = resolveInDirectory(context.programDir, "Report.pdf");
    chart.save(report);
    // Errors from finding a viewer or opening the file are swallowed, and the saved path is
    // returned either way.
    try {
        if (FindPdfViewer(context.programDir, context.desktop.documents, ".pdf").empty())
            context.desktop.dialogs.showInformation(m.MessageText(137) + "\r" +
                                                    std::string(kPdfViewerHelpAddress));
        else
            context.desktop.documents.openDocument(report);
    } catch (const std::exception&) {
        // The chart is written; showing it is a convenience.
    }
    return report;
}

} // namespace kestrova
