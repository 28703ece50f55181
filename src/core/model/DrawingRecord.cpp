/*
 * Converts a drawing between its JSON form and the struct, compares two drawings and resets what
 * belongs to the phone alone. Reading is lenient: inside an object, an unusable field falls back
 * to a default or to absent instead of failing the record. Writing leaves absent optionals out, so
 * that reading the result finds them missing again. The moving reader takes the two large
 * documents out first and leaves the rest to the copying one, so a new field is read in one place
 * but must also be added to toJson and operator==.
 */
#include "model/DrawingRecord.h"

#include <cmath>
#include <utility>

#include "model/UnicodeText.h"
#include "model/User.h"

namespace kestrin {
namespace {

// Only an absent text is left out; an empty one is written as "" and so stays distinct from
// absent.
void putIfPresent(Json& out, const char* key, const std::optional<std::string>& text) {
    if (text) out[key] = *text;
}

}  // namespace

// Each value_or(record.x) keeps the struct's own default when the key is unusable.
std::optional<DrawingRecord> DrawingRecord::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    DrawingRecord record;
    record.id = User::decodeInt(value, "id").value_or(record.id);
    // Needs record.id, so the id is decoded first: id 42 without a usable local_id gives "srv_42",
    // and with no id either it gives "srv_0".
    record.localId =
        readString(member(value, "local_id")).value_or("srv_" + std::to_string(record.id));
    record.projectId = User::decodeInt(value, "project_id").value_or(record.projectId);
    // Unusable reads as the default "General", not as absent.
    record.projectName = readString(member(value, "project_name")).value_or("General");
    record.name = readString(member(value, "name")).value_or(record.name);
    record.originalPath = readString(member(value, "original_path")).value_or(record.originalPath);
    record.annotatedPath = readString(member(value, "annotated_path"));
    // A number beyond the double range reads as null or fails the real rule: absent either way.
    record.scaleRatio = decodeRealValue(member(value, "scale_ratio"));
    record.annotationsData = readString(member(value, "annotations_data"));
    record.updatedBy = User::decodeInt(value, "updated_by");
    record.updatedByName = readString(member(value, "updated_by_name"));
    record.updatedAt = readString(member(value, "updated_at"));
    record.localFilePath = readString(member(value, "localFilePath"));
    // An unknown state text leaves the default, cloudOnly, so the drawing does not count as saved
    // on the phone.
    if (const auto text = readString(member(value, "syncState"))) {
        record.syncState = storageSyncStateFromText(*text).value_or(record.syncState);
    }
    record.baseServerAnnotationsData = readString(member(value, "baseServerAnnotationsData"));
    record.blueprintRevision = readString(member(value, "blueprint_revision"));
    record.blueprintRevisionIssuedAt = readString(member(value, "blueprint_revision_issued_at"));
    record.previousFilePath = readString(member(value, "previousFilePath"));
    record.previousBlueprintRevision = readString(member(value, "previousBlueprintRevision"));
    // The type is checked first because get<bool>() throws on any other JSON type; a 1 or "true"
    // here leaves the flag false.
    if (const Json* compare = member(value, "revisionToCompare");
        compare && compare->is_boolean()) {
        record.revisionToCompare = compare->get<bool>();
    }
    return record;
}

// On success `value` is left without the two documents, so the caller must not read them from it
// afterwards. A value that is not an object is returned from before anything is moved.
std::optional<DrawingRecord> DrawingRecord::fromJson(Json&& value) {
    if (!value.is_object()) return std::nullopt;
    // Moves the text out before erasing its member, since erasing destroys the string. A member of
    // another type stays in `value`, and the result is absent.
    const auto take = [&](const char* key) -> std::optional<std::string> {
        const auto it = value.find(key);
        if (it == value.end() || !it->is_string()) return std::nullopt;
        std::string text = std::move(it->get_ref<std::string&>());
        value.erase(it);
        return text;
    };
    std::optional<std::string> annotations = take("annotations_data");
    std::optional<std::string> base = take("baseServerAnnotationsData");
    // as_const picks the copying overload; without it this would call itself. The optional always
    // holds a record here, as `value` was found to be an object above.
    std::optional<DrawingRecord> record = fromJson(std::as_const(value));
    record->annotationsData = std::move(annotations);
    record->baseServerAnnotationsData = std::move(base);
    return record;
}

// An absent projectName is left out like the others, but fromJson then reads it back as "General",
// so that one field does not survive a round trip as absent.
Json DrawingRecord::toJson() const {
    Json out = Json::object();
    out["id"] = id;
    out["local_id"] = localId;
    out["project_id"] = projectId;
    putIfPresent(out, "project_name", projectName);
    out["name"] = name;
    out["original_path"] = originalPath;
    putIfPresent(out, "annotated_path", annotatedPath);
    // JSON has no spelling for NaN or infinity, and nlohmann would write them as null.
    if (scaleRatio && std::isfinite(*scaleRatio)) out["scale_ratio"] = *scaleRatio;
    putIfPresent(out, "annotations_data", annotationsData);
    if (updatedBy) out["updated_by"] = *updatedBy;
    putIfPresent(out, "updated_by_name", updatedByName);
    putIfPresent(out, "updated_at", updatedAt);
    putIfPresent(out, "localFilePath", localFilePath);
    out["syncState"] = textValue(syncState);
    putIfPresent(out, "baseServerAnnotationsData", baseServerAnnotationsData);
    putIfPresent(out, "blueprint_revision", blueprintRevision);
    putIfPresent(out, "blueprint_revision_issued_at", blueprintRevisionIssuedAt);
    putIfPresent(out, "previousFilePath", previousFilePath);
    putIfPresent(out, "previousBlueprintRevision", previousBlueprintRevision);
    // Written only when set; a missing key reads back as false.
    if (revisionToCompare) out["revisionToCompare"] = true;
    return out;
}

// Judges by the record alone and does not look at the disk. Both conditions are needed: a path
// left on a cloudOnly record does not count, nor does a synced state with an empty path.
bool DrawingRecord::isSavedOnPhone() const {
    return localFilePath && !localFilePath->empty() && syncState != StorageSyncState::cloudOnly;
}

// Canonical equivalence makes "é" as one code point equal to "e" with a combining accent, so a
// change of normalization alone is no difference. The annotation documents are compared as texts
// too, so the same JSON with other spacing or key order is unequal.
bool operator==(const DrawingRecord& a, const DrawingRecord& b) {
    using unicode::canonicallyEqual;
    return a.id == b.id && canonicallyEqual(a.localId, b.localId) && a.projectId == b.projectId &&
           unicode::canonicallyEqualOptionals(a.projectName, b.projectName) &&
           canonicallyEqual(a.name, b.name) && canonicallyEqual(a.originalPath, b.originalPath) &&
           unicode::canonicallyEqualOptionals(a.annotatedPath, b.annotatedPath) &&
           a.scaleRatio == b.scaleRatio &&
           unicode::canonicallyEqualOptionals(a.annotationsData, b.annotationsData) &&
           a.updatedBy == b.updatedBy &&
           unicode::canonicallyEqualOptionals(a.updatedByName, b.updatedByName) &&
           unicode::canonicallyEqualOptionals(a.updatedAt, b.updatedAt) &&
           unicode::canonicallyEqualOptionals(a.localFilePath, b.localFilePath) &&
           a.syncState == b.syncState &&
           unicode::canonicallyEqualOptionals(a.baseServerAnnotationsData,
                                              b.baseServerAnnotationsData) &&
           unicode::canonicallyEqualOptionals(a.blueprintRevision, b.blueprintRevision) &&
           unicode::canonicallyEqualOptionals(a.blueprintRevisionIssuedAt,
                                              b.blueprintRevisionIssuedAt) &&
           unicode::canonicallyEqualOptionals(a.previousFilePath, b.previousFilePath) &&
           unicode::canonicallyEqualOptionals(a.previousBlueprintRevision,
                                              b.previousBlueprintRevision) &&
           a.revisionToCompare == b.revisionToCompare;
}

// Also clears the previous revision's file and label and the pending comparison, which are the
// phone's too. A new phone-only field in the struct must be reset here as well. The record is
// taken by value, so a caller who passes a copy keeps the original unchanged.
DrawingRecord withoutPhoneFields(DrawingRecord fromServer) {
    fromServer.localFilePath.reset();
    fromServer.syncState = StorageSyncState::cloudOnly;
    fromServer.baseServerAnnotationsData.reset();
    fromServer.previousFilePath.reset();
    fromServer.previousBlueprintRevision.reset();
    fromServer.revisionToCompare = false;
    return fromServer;
}

}  // namespace kestrin
