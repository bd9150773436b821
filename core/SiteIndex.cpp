/*
 * Keeps, for each of the 256 positions, the ids loaded into it, and beside them a hash table from
 * each id to its (position, slot) occurrences, kept sorted in scan order. setBlock is the only
 * writer. It strips the old ids of that position's occurrences, stores the new ids and inserts one
 * occurrence per slot. SiteIdsMatch and occurrences read only the table, while siteIdsMatchByScan
 * walks the block itself. listFor grows the table before each possible insertion, so the table
 * stays at most half full and probe always ends on a free or matching slot.
 */
#include "core/SiteIndex.h"

#include <algorithm>

namespace kestrova {

namespace {
bool validPosition(int position) {
    return position >= 0 && position < SiteIndex::kBlocks;
}

std::size_t hashOf(std::string_view id) {
    return std::hash<std::string_view>{}(id);
}

// setBlock inserts at the upper bound of this order, so each id's list stays sorted whatever order
// blocks load in: loading position 2 and then position 0 still puts (0,1) first.
bool scanOrder(const SiteIndex::Occurrence& a, const SiteIndex::Occurrence& b) {
    return a.position != b.position ? a.position < b.position : a.slot < b.slot;
}
} // namespace

void SiteIndex::clear() {
    for (auto& block : blocks_)
        block.clear();
    slots_.clear();
    used_ = 0;
}

std::size_t SiteIndex::probe(const std::vector<Slot>& slots, std::string_view id) {
    // The size is always a power of two (1024, then doubled), so masking the hash both picks the
    // start slot and wraps the linear probe.
    const std::size_t mask = slots.size() - 1;
    std::size_t at = hashOf(id) & mask;
    while (slots[at].used && slots[at].id != id)
        at = (at + 1) & mask;
    return at;
}

void SiteIndex::grow() {
    std::vector<Slot> old = std::move(slots_);
    // Each used slot is re-probed into the doubled table, and its list moves with it in its sorted
    // order.
    slots_ = std::vector<Slot>(old.empty() ? 1024 : old.size() * 2);
    for (Slot& slot : old) {
        if (!slot.used)
            continue;
        slots_[probe(slots_, slot.id)] = std::move(slot);
    }
}

std::vector<SiteIndex::Occurrence>& SiteIndex::listFor(const std::string& id) {
    // Grows before a possible new entry. With 512 ids in 1024 slots, 513 * 2 > 1024 doubles the
    // table to 2048. The first call, on an empty table, makes 1024 slots.
    if ((used_ + 1) * 2 > slots_.size())
        grow();
    Slot& slot = slots_[probe(slots_, id)];
    if (slot.used)
        return slot.list;
    slot.used = true;
    slot.id = id;
    ++used_;
    return slot.list;
}

std::size_t SiteIndex::setBlock(int position, const std::vector<std::string>& ids) {
    // An out-of-range position stores nothing and reports every id as left out, e.g. 256 with
    // {"X"} gives 1.
    if (!validPosition(position))
        return ids.size();
    auto& block = blocks_[static_cast<std::size_t>(position)];
    // Drops this position's old occurrences before the block is overwritten; an id dropped
    // everywhere keeps its slot with an empty list.
    for (const auto& id : block) {
        std::erase_if(listFor(id),
                      [position](const Occurrence& o) { return o.position == position; });
    }

    // A list that itself holds the end marker as an id ends there, as every scan stops at it.
    const auto marker = std::find(ids.begin(), ids.end(), kEndMarker);
    const auto usable = static_cast<std::size_t>(marker - ids.begin());
    // E.g. 300 ids without the marker keep 255 and return 45; {"AAAAAA", "zzzzzz", "BBBBBB"} keeps
    // 1 and returns 2.
    const std::size_t kept = std::min(usable, static_cast<std::size_t>(kMaxIds));
    block.assign(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(kept));
    for (std::size_t i = 0; i < block.size(); ++i) {
        auto& list = listFor(block[i]);
        const Occurrence occurrence{position, static_cast<int>(i) + 1};
        list.insert(std::upper_bound(list.begin(), list.end(), occurrence, scanOrder), occurrence);
    }
    return ids.size() - kept;
}

const std::vector<std::string>& SiteIndex::block(int position) const {
    static const std::vector<std::string> empty;
    return validPosition(position) ? blocks_[static_cast<std::size_t>(position)] : empty;
}

std::vector<int> SiteIndex::SiteIdsMatch(int position, std::string_view id) const {
    std::vector<int> slots;
    // The id's occurrences are sorted, so filtering them to one position keeps them in slot order.
    for (const auto& occurrence : occurrences(id)) {
        if (occurrence.position == position)
            slots.push_back(occurrence.slot);
    }
    return slots;
}

std::vector<int> SiteIndex::siteIdsMatchByScan(int position, std::string_view id) const {
    std::vector<int> slots;
    const auto& ids = block(position);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] == id)
            slots.push_back(static_cast<int>(i) + 1);
    }
    return slots;
}

const std::vector<SiteIndex::Occurrence>& SiteIndex::occurrences(std::string_view id) const {
    static const std::vector<Occurrence> none;
    // Before the first load the table has no slots, and probe would mask with size minus one.
    if (slots_.empty())
        return none;
    const Slot& slot = slots_[probe(slots_, id)];
    return slot.used ? slot.list : none;
}

} // namespace kestrova
