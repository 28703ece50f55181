/*
 * Converts a project to and from a JSON object; a key that cannot be read leaves that field at the
 * struct's default instead of failing the record.
 */
#include "model/Project.h"

#include "model/UnicodeText.h"
#include "model/User.h"

namespace kestrin {

std::optional<Project> Project::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    Project project;
    project.id = User::decodeInt(value, "id").value_or(project.id);
    project.name = readString(member(value, "name")).value_or(project.name);
    project.companyId = User::decodeInt(value, "company_id").value_or(project.companyId);
    return project;
}

Json Project::toJson() const {
    Json out = Json::object();
    out["id"] = id;
    out["name"] = name;
    out["company_id"] = companyId;
    return out;
}

bool operator==(const Project& a, const Project& b) {
    // A precomposed "é" and an "e" followed by a combining accent count as the same name, while
    // the ids must match exactly.
    return a.id == b.id && unicode::canonicallyEqual(a.name, b.name) && a.companyId == b.companyId;
}

}  // namespace kestrin
