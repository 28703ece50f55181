// What the fault tests share: the demo engineer and drawing they work with, the phone's
// blueprint files, and a large document.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "SessionPhone.h"
#include "model/PageAnnotations.h"

namespace kestrin::testing {

// The demo seed's first drawing, and its blueprint under the server's data folder.
inline constexpr char kLevel1Plan[] = "srv_1";
inline constexpr char kLevel1PlanFile[] = "files/plan-level1.pdf";

// Alex, an engineer of the demo company, signing in to the server at `baseUrl`.
Steps demoSignIn(const std::string& baseUrl);

// The files of the phone's blueprints folder: name and bytes.
std::map<std::string, std::string> blueprintFiles(const SessionPhone& phone);

// `count` pins on page 1, captioned after `label`: a document as large as a busy sheet's.
PageMap manyPins(int count, const std::string& label);

}  // namespace kestrin::testing
