// Checkpoints and checkpoint buckets of the reports. Standard library and core only.
#include "reports/ReportCheckpoints.h"

#include "core/CheckpointList.h"
#include "core/FileNames.h"

#include <unordered_map>
#include <utility>

namespace kestrova {

namespace {
// A list line needs at least seven characters; the first line of six or fewer ends the list.
constexpr std::size_t kShortestCheckpointLine = 7;
// One-based column where the name starts, so the name is taken from index 9.
constexpr std::size_t kNameColumn = 10;
// A clocking line needs at least 13 characters so that substr(6, 6) always yields a full
// six-character id.
constexpr std::size_t kShortestBucketLine = 13;
} // namespace

std::vector<ReportCheckpoint> readReportCheckpoints(const Lines& listLines) {
    std::vector<ReportCheckpoint> checkpoints;
    // Reading starts at index 2, so the first two lines are passed over. A short line stops the
    // loop rather than being skipped, so any lines after it are never read.
    for (std::size_t i = 2; i < listLines.size(); ++i) {
        const std::string& line = listLines[i];
        if (line.size() < kShortestCheckpointLine)
            break;
        // For "00A1F3 = Gate" the id is "00A1F3" and substr(9) is "Gate". A line of 7 to 9
        // characters gets an empty name.
        checkpoints.push_back(
            {line.substr(0, 6), line.size() >= kNameColumn ? line.substr(kNameColumn - 1) : ""});
    }
    return checkpoints;
}

std::vector<ReportCheckpoint> loadReportCheckpoints(const std::filesystem::path& programDir,
                                                    const std::string& site) {
    return readReportCheckpoints(readLines(checkpointListPath(programDir, site)));
}

bool sameCheckpointId(std::string_view a, std::string_view b) {
    return equalsIgnoreCase(a, b);
}

CheckpointBuckets::CheckpointBuckets(const std::vector<ReportCheckpoint>& checkpoints,
                                     std::string_view requestBytes) {
    std::unordered_map<std::string, std::size_t> byId;
    owner_.resize(checkpoints.size());
    buckets_.resize(checkpoints.size());
    for (std::size_t k = 0; k < checkpoints.size(); ++k)
        owner_[k] = byId.try_emplace(toUpperAscii(checkpoints[k].id), k).first->second;
    std::string key;
    bool heading = true;
    forEachLine(requestBytes, [&](std::string_view line) {
        // std::exchange returns true only on the first call, which drops the heading line; lines
        // of 12 characters or fewer are dropped too.
        if (std::exchange(heading, false) || line.size() < kShortestBucketLine)
            return;
        // Characters 7-12, upper-cased, so "00a1f3" and "00A1F3" land in the same bucket.
        key = toUpperAscii(line.substr(6, 6));
        const auto found = byId.find(key);
        if (found != byId.end())
            buckets_[found->second].push_back(line);
    });
}

} // namespace kestrova
