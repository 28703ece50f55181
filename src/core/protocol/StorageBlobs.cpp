#include "protocol/StorageBlobs.h"

#include <algorithm>
#include <functional>
#include <thread>

#include "model/JsonFields.h"
#include "model/JsonList.h"

namespace kestrin::protocol {
namespace {

template <class T>
std::string encodeList(const std::vector<T>& records) {
    Json array = Json::array();
    for (const T& record : records) array.push_back(record.toJson());
    return writeJsonText(array);
}

template <class T>
std::vector<T> decodeList(std::string_view blob) {
    const auto json = parseJsonText(blob);
    if (!json) return {};
    return decodeJsonList<T>(*json).value_or(std::vector<T>{});
}

// The records of a manifest written one per line, decoded (and fingerprinted) on several
// threads; absent when the text is not in that layout or a line does not decode, so the caller
// reads it the plain way and reaches the same verdict.
std::optional<StoredManifest> decodeRecordLines(std::string_view blob) {
    if (blob.size() < 4 || !blob.starts_with("[\n") || !blob.ends_with("\n]")) return std::nullopt;
    std::vector<std::string_view> lines;
    std::string_view rest = blob.substr(2, blob.size() - 4);
    for (;;) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos) {
            lines.push_back(rest);
            break;
        }
        std::string_view line = rest.substr(0, end);
        if (!line.ends_with(',')) return std::nullopt;
        line.remove_suffix(1);
        lines.push_back(line);
        rest.remove_prefix(end + 1);
    }
    // Each line must be exactly one object: anything before it (white space, a byte-order mark)
    // reads differently on its own than inside the whole text.
    for (std::string_view line : lines) {
        if (!line.starts_with('{')) return std::nullopt;
    }
    std::vector<std::optional<DrawingRecord>> records(lines.size());
    StoredManifest out;
    out.fingerprints.resize(lines.size());
    const auto decodeFrom = [&](std::size_t first, std::size_t step) {
        for (std::size_t i = first; i < lines.size(); i += step) {
            if (auto json = parseJsonText(lines[i]))
                records[i] = DrawingRecord::fromJson(std::move(*json));
            out.fingerprints[i] = manifestLineFingerprint(lines[i]);
        }
    };
    const std::size_t threads = std::min<std::size_t>(
        std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8), lines.size());
    {
        std::vector<std::jthread> helpers;
        for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(decodeFrom, t, threads);
        decodeFrom(0, threads);
    }
    out.records.reserve(records.size());
    for (auto& record : records) {
        if (!record) return std::nullopt;
        out.records.push_back(std::move(*record));
    }
    return out;
}

std::string encodeManifestRecord(const DrawingRecord& drawing) {
    return writeJsonText(drawing.toJson());
}

}  // namespace

std::string encodeSavedAccounts(const std::vector<SavedAccount>& accounts) {
    return encodeList(accounts);
}

std::vector<SavedAccount> decodeSavedAccounts(std::string_view blob) {
    return decodeList<SavedAccount>(blob);
}

std::string encodeCachedUser(const User& user) {
    User withoutToken = user;
    withoutToken.rememberToken.reset();
    return dumpCompact(withoutToken.toJson());
}

std::optional<User> decodeCachedUser(std::string_view blob) {
    const auto json = parseJsonText(blob);
    if (!json) return std::nullopt;
    return User::fromJson(*json);
}

std::string encodeManifest(const std::vector<DrawingRecord>& drawings) {
    return encodeManifestLines(drawings).text;
}

std::vector<DrawingRecord> decodeManifest(std::string_view blob) {
    if (auto stored = decodeRecordLines(blob)) return std::move(stored->records);
    return decodeList<DrawingRecord>(blob);
}

// Still one JSON array, with each record on a line of its own: compact JSON never holds a raw
// line break, so the reader can split the records without parsing them.
EncodedManifest encodeManifestLines(const std::vector<DrawingRecord>& drawings) {
    EncodedManifest out;
    if (drawings.empty()) {
        out.text = "[]";
        return out;
    }
    out.lines.reserve(drawings.size());
    out.text = "[\n";
    for (std::size_t i = 0; i < drawings.size(); ++i) {
        if (i > 0) out.text.append(",\n");
        const std::size_t start = out.text.size();
        out.text.append(encodeManifestRecord(drawings[i]));
        out.lines.emplace_back(start, out.text.size() - start);
    }
    out.text.append("\n]");
    return out;
}

std::string joinManifestLines(const std::vector<std::string_view>& lines) {
    if (lines.empty()) return "[]";
    std::size_t size = 4;
    for (const std::string_view line : lines) size += line.size() + 2;
    std::string out;
    out.reserve(size);
    out.append("[\n");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out.append(",\n");
        out.append(lines[i]);
    }
    out.append("\n]");
    return out;
}

std::uint64_t manifestLineFingerprint(std::string_view line) {
    return std::hash<std::string_view>{}(line);
}

std::optional<StoredManifest> decodeStoredManifest(std::string_view blob) {
    if (auto stored = decodeRecordLines(blob)) return stored;
    const auto json = parseJsonText(blob);
    if (!json) return std::nullopt;
    auto records = decodeJsonList<DrawingRecord>(*json);
    if (!records) return std::nullopt;
    StoredManifest out;
    for (const DrawingRecord& record : *records) {
        out.fingerprints.push_back(manifestLineFingerprint(encodeManifestRecord(record)));
    }
    out.records = std::move(*records);
    return out;
}

}  // namespace kestrin::protocol
