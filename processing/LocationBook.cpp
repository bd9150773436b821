// Location lookup of the clocking reports. Standard library only.
#include "processing/LocationBook.h"

namespace kestrova {

namespace {
constexpr std::size_t kLongestSectionEnd = 9;
}

LocationList readLocationList(const Lines& lines) {
    LocationList list;
    // Reading starts at index 2 and stops at the first line of nine characters or fewer; a short
    // line ends the list rather than being skipped.
    for (std::size_t i = 2; i < lines.size() && lines[i].size() > kLongestSectionEnd; ++i) {
        const std::string& line = lines[i];
        // Only the length check makes line[7] and substr(9) valid. A ten-character line gives a
        // one-character name.
        list.entries.push_back({line.substr(0, 6), line.substr(9), line[7] == '#'});
    }
    return list;
}

LocationBook::LocationBook(LocationList site, std::optional<LocationList> common)
    : site_(std::move(site)), common_(std::move(common)) {
    index(site_.entries, siteLast_);
    if (common_)
        index(common_->entries, commonLast_);
}

void LocationBook::index(const std::vector<LocationEntry>& entries, LastById& last) {
    // A later entry with the same id overwrites the earlier one's index, so the last entry wins.
    for (std::size_t i = 0; i < entries.size(); ++i)
        last[entries[i].id] = i;
}

const LocationEntry* LocationBook::find(std::string_view id) const {
    if (const auto found = siteLast_.find(id); found != siteLast_.end())
        return &site_.entries[found->second];
    if (common_) {
        if (const auto found = commonLast_.find(id); found != commonLast_.end())
            return &common_->entries[found->second];
    }
    return nullptr;
}

std::size_t LocationBook::nextNumber() const {
    // Duplicates and separators are counted too: 12 site entries and 30 common entries give 43.
    std::size_t looked = site_.entries.size();
    if (common_)
        looked += common_->entries.size();
    return looked + 1;
}

const LocationEntry& LocationBook::addToSite(std::string id, std::string name) {
    // The index recorded is the new entry's own, since it is the size before the append.
    siteLast_[id] = site_.entries.size();
    return site_.entries.emplace_back(LocationEntry{std::move(id), std::move(name), false});
}

} // namespace kestrova
