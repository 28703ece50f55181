// The drawing list's filters, search and order.
#include "state/DrawingListQuery.h"

#include <algorithm>

#include "model/UnicodeText.h"
#include "state/DashboardCards.h"
#include "state/ServerTime.h"

namespace kestrin::state::dashboard {
namespace {

// Accepts any char value, including the negative ones that UTF-8 bytes can have, which
// std::isdigit must not be given without a cast.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Compares folded names with each run of digits taken as a number: "level 2" < "level 10".
// Numbers of equal value compare equal whatever their leading zeros.
int compareNaturally(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            while (i < a.size() && a[i] == '0') ++i;
            while (j < b.size() && b[j] == '0') ++j;
            // The leading zeros are already skipped, so "007" and "7" both leave "7", and "0"
            // leaves an empty run that sorts below every other number.
            const std::size_t startA = i;
            const std::size_t startB = j;
            while (i < a.size() && isDigit(a[i])) ++i;
            while (j < b.size() && isDigit(b[j])) ++j;
            const std::string_view numberA = a.substr(startA, i - startA);
            const std::string_view numberB = b.substr(startB, j - startB);
            // Without leading zeros, the longer run is the larger number: "10" beats "2" by length
            // alone. Nothing is converted to an integer, so long digit runs can't overflow.
            if (numberA.size() != numberB.size()) return numberA.size() < numberB.size() ? -1 : 1;
            // At equal length, text order and number order agree, as with "12" and "15".
            if (const int c = numberA.compare(numberB); c != 0) return c;
            // Both indexes now stand past their digit runs, each of which had at least one digit,
            // so the loop always moves forward.
            continue;
        }
        if (a[i] != b[j]) {
            // Comparing as unsigned bytes puts UTF-8 text in code point order. Signed chars would
            // sort accented letters before "a".
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
        }
        ++i;
        ++j;
    }
    if (i == a.size() && j == b.size()) return 0;
    // The name that ran out first is a prefix of the other as compared, so "level" comes before
    // "level 2".
    return i == a.size() ? -1 : 1;
}

// Project 0 shows every project; any storage filter other than "all" keeps only drawings
// saved on the device.
bool passesFilters(const DrawingRecord& drawing, std::int64_t selectedProjectId,
                   const std::string& storageFilter) {
    if (selectedProjectId != 0 && drawing.projectId != selectedProjectId) return false;
    return storageFilter == kAllStorage || drawing.isSavedOnPhone();
}

// What the order and the search read of one drawing, worked out once per listing.
struct ListedDrawing {
    std::size_t position = 0;
    std::string foldedName;
    std::optional<std::int64_t> changedAt;
};

bool byName(const ListedDrawing& a, const ListedDrawing& b) {
    return compareNaturally(a.foldedName, b.foldedName) < 0;
}

bool byLastChange(const ListedDrawing& a, const ListedDrawing& b) {
    if (a.changedAt != b.changedAt) {
        // Exactly one of the two may lack a time here, as two missing times count as equal above.
        // The one with a time goes first, and the line below can then read both values.
        if (!a.changedAt || !b.changedAt) return a.changedAt.has_value();
        return *a.changedAt > *b.changedAt;
    }
    return byName(a, b);
}

// Words may be split between the two texts: "tower 2" finds "Level 2" in project "Tower A". Each
// word matches as a substring, so "2" also finds "Level 12".
bool containsEveryWord(const std::vector<std::string>& words, const std::string& foldedName,
                       const std::string& foldedProject) {
    return std::all_of(words.begin(), words.end(), [&](const std::string& word) {
        return foldedName.find(word) != std::string::npos ||
               foldedProject.find(word) != std::string::npos;
    });
}

std::vector<std::string> foldedWords(std::string_view search) {
    std::vector<std::string> words;
    for (const std::string_view word : unicode::words(search)) {
        // The words are folded the same way as the names they are compared with; otherwise a
        // capital letter in the search would find nothing.
        words.push_back(unicode::caseFolded(word));
    }
    return words;
}

}  // namespace

std::string_view orderKey(ListOrder order) {
    switch (order) {
        case ListOrder::name:
            return "name";
        case ListOrder::lastChange:
            break;
    }
    return "lastChange";
}

std::optional<ListOrder> orderFromKey(std::string_view key) {
    // Reading a key goes through orderKey, so the two directions can't disagree. A new order must
    // be added to this list too, or its key gives none. Keys must match exactly, including case.
    for (const ListOrder order : {ListOrder::name, ListOrder::lastChange}) {
        if (orderKey(order) == key) return order;
    }
    return std::nullopt;
}

std::vector<std::size_t> listedPositions(const std::vector<DrawingRecord>& drawings,
                                         const ListQuery& query) {
    const std::vector<std::string> words = foldedWords(query.search);
    std::vector<ListedDrawing> listed;
    for (std::size_t i = 0; i < drawings.size(); ++i) {
        const DrawingRecord& drawing = drawings[i];
        if (!passesFilters(drawing, query.projectId, query.storageFilter)) continue;
        ListedDrawing entry{i, unicode::caseFolded(drawing.name), std::nullopt};
        // A search without words skips this test and lets every filtered drawing through. The
        // project name is folded only when there is something to look for.
        if (!words.empty() && !containsEveryWord(words, entry.foldedName,
                                                 unicode::caseFolded(projectNameOf(drawing)))) {
            continue;
        }
        // Times are read only for the order that needs them. A missing or unreadable time leaves
        // `changedAt` empty, which byLastChange puts last.
        if (query.order == ListOrder::lastChange && drawing.updatedAt) {
            entry.changedAt = serverTimeMilliseconds(*drawing.updatedAt);
        }
        listed.push_back(std::move(entry));
    }
    // Names can compare equal without being identical, such as "Level 2" and "Level 02". The
    // stable sort keeps those in their original order, so the list doesn't shuffle between calls.
    std::stable_sort(listed.begin(), listed.end(),
                     query.order == ListOrder::name ? byName : byLastChange);
    std::vector<std::size_t> positions;
    positions.reserve(listed.size());
    for (const ListedDrawing& entry : listed) positions.push_back(entry.position);
    return positions;
}

}  // namespace kestrin::state::dashboard
