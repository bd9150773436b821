// The common-site rule of the distribution. Standard library only.
#include "processing/Distribution.h"

#include "core/SiteList.h"

namespace kestrova {

// The unit record goes in first so that it stays directly in front of its clocking; both strings
// are moved from.
void Buckets::addUnknown(std::string* unit, std::string& line) {
    if (unit)
        unknown().push_back(std::move(*unit));
    unknown().push_back(std::move(line));
}

Distribution::Distribution(const std::vector<std::string>& sites) {
    common_.reserve(sites.size());
    for (const auto& site : sites)
        common_.push_back(isCommonSite(site));
}

std::size_t Distribution::target(std::size_t position, Buckets& buckets) {
    // A position past the sites known at construction counts as a real site.
    const bool common = position < common_.size() && common_[position];
    if (common) {
        // A common site met before any real site becomes the holder of the waiting clockings, and
        // later common clockings join it until a real site appears.
        if (!lastRealSite_) {
            lastRealSite_ = position;
            pending_ = true;
        }
        return *lastRealSite_;
    }
    if (pending_) {
        // Only clockings before the first real site wait, so this site's bucket is still
        // empty and the waiting ones simply come first.
        pending_ = false;
        Lines& waiting = buckets.at(*lastRealSite_);
        Lines& mine = buckets.at(position);
        mine.insert(mine.end(), std::make_move_iterator(waiting.begin()),
                    std::make_move_iterator(waiting.end()));
        waiting.clear();
    }
    lastRealSite_ = position;
    return position;
}

void Distribution::place(std::size_t position, const std::string* unit, const std::string& line,
                         Buckets& buckets) {
    Lines& bucket = buckets.at(target(position, buckets));
    if (unit)
        bucket.push_back(*unit);
    bucket.push_back(line);
}

void Distribution::placeAll(const std::vector<SiteIndex::Occurrence>& occurrences,
                            std::string* unit, std::string& line, Buckets& buckets) {
    // Every occurrence but the last gets copies, so the caller's strings stay intact until the
    // final move.
    for (std::size_t i = 0; i + 1 < occurrences.size(); ++i)
        place(static_cast<std::size_t>(occurrences[i].position), unit, line, buckets);
    // With no occurrences nothing is placed and the strings are not taken.
    if (occurrences.empty())
        return;
    // target() runs for the last occurrence only after the earlier ones are placed. For example,
    // at the start of an upload with occurrences at common position 0 and then real position 2,
    // the copy waits in bucket 0 and then moves to bucket 2 ahead of the moved line.
    Lines& bucket =
        buckets.at(target(static_cast<std::size_t>(occurrences.back().position), buckets));
    if (unit)
        bucket.push_back(std::move(*unit));
    bucket.push_back(std::move(line));
}

} // namespace kestrova
