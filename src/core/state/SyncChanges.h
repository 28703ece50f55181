// How a sync applies an answer that lists only what changed on the server since the last
// sync (a server that counts changes), and what the phone keeps to ask from next time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/DrawingRecord.h"
#include "model/JsonFields.h"
#include "model/Project.h"
#include "model/User.h"
#include "state/SyncMerge.h"

namespace kestrin::state {

// What the last sync that counted changes left the phone knowing about one account on one
// server: the server's revision then, and the projects and users as they stood, which the
// next answer's changes apply to. Kept only once the drawing list it goes with is stored.
struct SyncMark {
    std::string server;  // the normalised base URL
    std::int64_t userId = 0;
    std::int64_t revision = 0;
    std::vector<Project> projects;
    std::vector<User> users;

    static std::optional<SyncMark> fromJson(const Json& value);
    Json toJson() const;

    friend bool operator==(const SyncMark&, const SyncMark&) = default;
};

// The revision a sync asks from: the mark's, when it is of this account on this server;
// otherwise 0, which asks for everything.
std::int64_t sinceRevision(const std::optional<SyncMark>& mark, std::string_view server,
                           std::int64_t userId);

// Whether the phone keeps its own copy of a server drawing's markups, so that a change on the
// server means fetching the drawing's document: a drawing on the device, or one edited
// offline. The others fetch theirs when they are downloaded.
bool keepsDocument(const DrawingRecord& phone);

// Whether a drawing's download must fetch its document first: a server drawing that came
// without one in a list (nothing on the device holds its markups).
bool documentLeftOnServer(const DrawingRecord& drawing);

// The ids of the changed server drawings whose documents the phone needs now (keepsDocument
// of the phone's first record with that id).
std::vector<std::int64_t> documentsToFetch(const std::vector<DrawingRecord>& changed,
                                           const std::vector<DrawingRecord>& phoneList);

// The phone's list with the server's changes applied: first the records of server drawings
// in the phone's order, then the drawings the phone did not have in the server's, then the
// phone's own records (imports, id 0) in the phone's order, as a full sync orders them.
// - a record whose drawing changed becomes the server's record merged with it as a full sync
//   does (syncedRecord);
// - a record whose drawing was removed drops out, unless it was modified offline (kept as it
//   is, its markups exist nowhere else);
// - every other record stays as it is.
SyncedList syncedChanges(const std::vector<DrawingRecord>& changed,
                         const std::vector<std::int64_t>& removedIds,
                         const std::vector<DrawingRecord>& phoneList);

// Items by id: `base` with each changed item in its place (new ones at the end) and the
// removed ones left out.
template <class T>
std::vector<T> withChanges(std::vector<T> base, const std::vector<T>& changed,
                           const std::vector<std::int64_t>& removedIds) {
    for (const T& item : changed) {
        const auto found = std::find_if(base.begin(), base.end(),
                                        [&item](const T& kept) { return kept.id == item.id; });
        if (found == base.end()) {
            base.push_back(item);
        } else {
            *found = item;
        }
    }
    std::erase_if(base, [&removedIds](const T& kept) {
        return std::find(removedIds.begin(), removedIds.end(), kept.id) != removedIds.end();
    });
    return base;
}

}  // namespace kestrin::state
