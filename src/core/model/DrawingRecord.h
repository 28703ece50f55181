// One blueprint as the server lists it and as the phone's drawings manifest keeps it. The
// server's keys are snake_case; the three keys only the phone writes are camelCase.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/JsonFields.h"
#include "model/StorageSyncState.h"

namespace kestrin {

struct DrawingRecord {
    std::int64_t id = 0;  // the server's drawing id; 0 for a drawing imported on the phone
    // The phone's key: "srv_" + id for server drawings, "local_" + a number for imports.
    // fromJson derives "srv_" + id when the key is unusable, so it has no fixed default.
    std::string localId;
    std::int64_t projectId = 0;
    std::optional<std::string> projectName = "General";
    std::string name;
    std::string originalPath;  // server-relative path, http(s) URL, "data:" URL or phone path
    std::optional<std::string> annotatedPath;    // carried through, never interpreted
    std::optional<double> scaleRatio;            // page pixels per metre
    std::optional<std::string> annotationsData;  // annotation document as JSON text
    std::optional<std::int64_t> updatedBy;
    std::optional<std::string> updatedByName;
    std::optional<std::string> updatedAt;  // as the server sends it
    std::optional<std::string> localFilePath;
    StorageSyncState syncState = StorageSyncState::cloudOnly;
    std::optional<std::string> baseServerAnnotationsData;  // base of the three-way merge
    // The server's label of the blueprint revision `originalPath` names ("blueprint_revision"),
    // and when it was issued ("blueprint_revision_issued_at").
    std::optional<std::string> blueprintRevision;
    std::optional<std::string> blueprintRevisionIssuedAt;
    // The phone's own, kept by a sync that saw a new revision (state/SyncMerge): the file of
    // the revision the engineer had, its label, and whether the new revision is still to be
    // compared with it at the next open.
    std::optional<std::string> previousFilePath;
    std::optional<std::string> previousBlueprintRevision;
    bool revisionToCompare = false;

    // Tolerant: fails only when `value` is not an object.
    static std::optional<DrawingRecord> fromJson(const Json& value);
    // The same, moving the two documents (by far the largest fields) out of `value`.
    static std::optional<DrawingRecord> fromJson(Json&& value);
    // Optional fields only when present; a non-finite scaleRatio is left out (never null).
    Json toJson() const;

    bool isSavedOnPhone() const;

    // Strings by canonical equivalence, scaleRatio by value.
    friend bool operator==(const DrawingRecord& a, const DrawingRecord& b);
};

// A drawing as the server may describe it: the fields only the phone owns (`localFilePath`,
// `syncState`, `baseServerAnnotationsData`) at their defaults, whatever the server sent. Every
// record read from a server answer goes through here, so no server can point the phone at one
// of its files, mark a drawing as the phone's own or choose the base of a merge.
DrawingRecord withoutPhoneFields(DrawingRecord fromServer);

}  // namespace kestrin
