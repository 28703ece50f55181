#include "protocol/StorageBlobs.h"

#include <algorithm>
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

// The records of a manifest written one per line, decoded on several threads; absent when the
// text is not in that layout or a line does not decode, so the caller reads it the plain way
// and reaches the same verdict.
std::optional<std::vector<DrawingRecord>> decodeRecordLines(std::string_view blob) {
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
    const auto decodeFrom = [&](std::size_t first, std::size_t step) {
        for (std::size_t i = first; i < lines.size(); i += step) {
            if (auto json = parseJsonText(lines[i]))
                records[i] = DrawingRecord::fromJson(std::move(*json));
        }
    };
    const std::size_t threads = std::min<std::size_t>(
        std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8), lines.size());
    {
        std::vector<std::jthread> helpers;
        for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(decodeFrom, t, threads);
        decodeFrom(0, threads);
    }
    std::vector<DrawingRecord> out;
    out.reserve(records.size());
    for (auto& record : records) {
        if (!record) return std::nullopt;
        out.push_back(std::move(*record));
    }
    return out;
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
    if (drawings.empty()) return "[]";
    // Still one JSON array, with each record on a line of its own: compact JSON never holds a
    // raw line break, so the reader can split the records without parsing them.
    std::string out = "[\n";
    for (std::size_t i = 0; i < drawings.size(); ++i) {
        if (i > 0) out.append(",\n");
        out.append(writeJsonText(drawings[i].toJson()));
    }
    out.append("\n]");
    return out;
}

std::vector<DrawingRecord> decodeManifest(std::string_view blob) {
    if (auto records = decodeRecordLines(blob)) return std::move(*records);
    return decodeList<DrawingRecord>(blob);
}

}  // namespace kestrin::protocol
