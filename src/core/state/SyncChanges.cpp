/*
 * Applies a sync answer that holds only the server's changes to the phone's drawing list, and
 * stores the mark the next such sync starts from. sinceRevision turns the mark into the revision
 * to ask from, and documentsToFetch then picks the changed drawings whose markups the phone needs.
 * syncedChanges builds the new list last, because the merge reads the markups from the changed
 * records themselves. Record merging is left to syncedRecord and newServerRecord, which the full
 * sync uses too.
 */
#include "state/SyncChanges.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "model/JsonList.h"

namespace kestrin::state {
namespace {

// The phone's first record of each server drawing.
std::unordered_map<std::int64_t, const DrawingRecord*> phoneRecordsById(
    const std::vector<DrawingRecord>& phoneList) {
    // The map points into phoneList, so the list must outlive it and stay unmodified. emplace
    // ignores an id that is already present, which is what makes the first record win.
    std::unordered_map<std::int64_t, const DrawingRecord*> byId;
    for (const DrawingRecord& phone : phoneList) {
        if (phone.id > 0) byId.emplace(phone.id, &phone);
    }
    return byId;
}

template <class T>
Json listJson(const std::vector<T>& items) {
    Json list = Json::array();
    for (const T& item : items) list.push_back(item.toJson());
    return list;
}

template <class T>
std::vector<T> listOf(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    // A missing key and a list that cannot be decoded both come back as an empty list.
    if (value == nullptr) return {};
    return decodeJsonList<T>(*value).value_or(std::vector<T>{});
}

}  // namespace

std::optional<SyncMark> SyncMark::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto server = readString(member(value, "server"));
    const auto userId = decodeIntValue(member(value, "user_id"));
    const auto revision = decodeIntValue(member(value, "revision"));
    // Without all three of these the mark cannot be matched to an account, so it is dropped as a
    // whole and sinceRevision then answers 0. Missing projects or users do not invalidate it.
    if (!server || !userId || !revision) return std::nullopt;
    return SyncMark{*server, *userId, *revision, listOf<Project>(value, "projects"),
                    listOf<User>(value, "users")};
}

Json SyncMark::toJson() const {
    return Json{{"server", server},
                {"user_id", userId},
                {"revision", revision},
                {"projects", listJson(projects)},
                {"users", listJson(users)}};
}

std::int64_t sinceRevision(const std::optional<SyncMark>& mark, std::string_view server,
                           std::int64_t userId) {
    // Revisions of another server or account say nothing about this one. A mark at revision 41 for
    // user 7 gives 41 to user 7 and 0 to user 8. A negative stored revision is raised to 0.
    if (!mark || mark->server != server || mark->userId != userId) return 0;
    return std::max<std::int64_t>(mark->revision, 0);
}

bool keepsDocument(const DrawingRecord& phone) {
    switch (phone.syncState) {
        case StorageSyncState::downloaded:
        case StorageSyncState::modifiedOffline:
            return true;
        case StorageSyncState::cloudOnly:
        case StorageSyncState::localOnly:
            return false;
    }
    return false;
}

bool documentLeftOnServer(const DrawingRecord& drawing) {
    return drawing.id > 0 && drawing.syncState == StorageSyncState::cloudOnly &&
           !drawing.annotationsData;
}

std::vector<std::int64_t> documentsToFetch(const std::vector<DrawingRecord>& changed,
                                           const std::vector<DrawingRecord>& phoneList) {
    const auto byId = phoneRecordsById(phoneList);
    std::vector<std::int64_t> ids;
    for (const DrawingRecord& server : changed) {
        const auto phone = byId.find(server.id);
        if (phone != byId.end() && keepsDocument(*phone->second)) ids.push_back(server.id);
    }
    return ids;
}

SyncedList syncedChanges(const std::vector<DrawingRecord>& changed,
                         const std::vector<std::int64_t>& removedIds,
                         const std::vector<DrawingRecord>& phoneList) {
    std::unordered_map<std::int64_t, const DrawingRecord*> changedById;
    for (const DrawingRecord& server : changed) changedById.emplace(server.id, &server);
    const std::unordered_set<std::int64_t> removed(removedIds.begin(), removedIds.end());

    SyncedList list;
    std::vector<DrawingRecord>& out = list.drawings;
    out.reserve(phoneList.size() + changed.size());
    std::vector<DrawingRecord> phoneOwn;  // the imports, and anything else the server never had
    // Ids already dealt with, including those of removed drawings. The second loop relies on this
    // to add only drawings the phone did not have.
    std::unordered_set<std::int64_t> placed;
    for (const DrawingRecord& phone : phoneList) {
        if (phone.id <= 0) {
            phoneOwn.push_back(phone);
            continue;
        }
        // Only the first record with an id is merged, the same one documentsToFetch looks at.
        const bool first = placed.insert(phone.id).second;
        // Removal is tested before change, so an id in both lists counts as removed.
        if (first && removed.count(phone.id) != 0) {
            if (phone.syncState == StorageSyncState::modifiedOffline) out.push_back(phone);
            continue;
        }
        if (const auto server = changedById.find(phone.id); first && server != changedById.end()) {
            out.push_back(syncedRecord(*server->second, phone, list.removedByColleagues));
            continue;
        }
        out.push_back(phone);
    }
    for (const DrawingRecord& server : changed) {
        // The insert stands last so that only ids passing the other tests are recorded. It also
        // stops a second server record with the same id.
        if (server.id <= 0 || removed.count(server.id) != 0 || !placed.insert(server.id).second) {
            continue;
        }
        out.push_back(newServerRecord(server));
    }
    // Phone-only records were held back to land at the end. With phone ids 5, 0, 7, changed 9, 5
    // and removed 7 (not edited offline), the result is 5, 9, 0.
    out.insert(out.end(), std::make_move_iterator(phoneOwn.begin()),
               std::make_move_iterator(phoneOwn.end()));
    return list;
}

}  // namespace kestrin::state
