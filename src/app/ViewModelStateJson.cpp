/*
 * Reads the view model through its const getters and builds one JSON object as text, member by
 * member, so that their order is the order of the calls. The jsonOf() overloads turn optional
 * values and lists into JSON first; append() then adds the punctuation.
 */
#include "app/ViewModelStateJson.h"

#include <optional>
#include <string_view>
#include <vector>

#include "app/DrawingsViewModel.h"
#include "model/JsonFields.h"

namespace kestrin::app {
namespace {

template <class Record>
Json jsonOf(const std::optional<Record>& record) {
    return record ? record->toJson() : Json(nullptr);
}

// Chosen over the template for an optional string, since a plain function wins an equal match; a
// string has no toJson() to call.
Json jsonOf(const std::optional<std::string>& text) {
    return text ? Json(*text) : Json(nullptr);
}

template <class Record>
Json jsonOf(const std::vector<Record>& records) {
    Json list = Json::array();
    for (const Record& record : records) list.push_back(record.toJson());
    return list;
}

// Members are written in the order given; a JSON object's own order would be alphabetical.
void append(std::string& out, std::string_view key, const Json& value) {
    // An empty text means this is the first member, which opens the object: the text grows from
    // {"currentUser":null to {"currentUser":null,"projects":[] and is closed by the caller.
    out += out.empty() ? '{' : ',';
    out += dumpCompact(Json(std::string(key)));
    out += ':';
    out += dumpCompact(value);
}

}  // namespace

std::string viewModelStateJson(const DrawingsViewModel& viewModel) {
    std::string out;
    append(out, "currentUser", jsonOf(viewModel.currentUser()));
    append(out, "projects", jsonOf(viewModel.projects()));
    append(out, "drawings", jsonOf(viewModel.drawings()));
    append(out, "teamUsers", jsonOf(viewModel.teamUsers()));
    append(out, "isLoading", Json(viewModel.isLoading()));
    append(out, "statusBannerMessage", jsonOf(viewModel.statusBannerMessage()));
    append(out, "activeDrawing", jsonOf(viewModel.activeDrawing()));
    append(out, "availableUpdateVersion", jsonOf(viewModel.availableUpdateVersion()));
    append(out, "availableUpdateUrl", jsonOf(viewModel.availableUpdateUrl()));
    append(out, "installedVersionName", Json(viewModel.installedVersionName()));
    append(out, "statusBannerIsError", Json(viewModel.statusBannerIsError()));
    out += '}';
    return out;
}

}  // namespace kestrin::app
