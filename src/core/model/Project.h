// A project of the user's company; drawings belong to projects.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/JsonFields.h"

namespace kestrin {

struct Project {
    std::int64_t id = 0;
    std::string name;
    std::int64_t companyId = 0;

    // Tolerant: fails only when `value` is not an object.
    static std::optional<Project> fromJson(const Json& value);
    Json toJson() const;

    // The name by canonical equivalence.
    friend bool operator==(const Project& a, const Project& b);
};

}  // namespace kestrin
