// What the fault tests share: the demo engineer and drawing they work with, sessions that must
// run through, the phone's blueprint files, and markups compared as markups.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "SessionPhone.h"
#include "model/DrawingRecord.h"
#include "model/JsonFields.h"
#include "model/PageAnnotations.h"

namespace kestrin {
// Failure messages show a record as its JSON.
void PrintTo(const DrawingRecord& drawing, std::ostream* out);
}  // namespace kestrin

namespace kestrin::testing {

// The demo seed's first drawing, and its blueprint under the server's data folder.
inline constexpr char kLevel1Plan[] = "srv_1";
inline constexpr char kLevel1PlanFile[] = "files/plan-level1.pdf";

// Alex, an engineer of the demo company, signing in to the server at `baseUrl`.
Steps demoSignIn(const std::string& baseUrl);

// The state lines of a session that must run through; one that does not fails the test and
// throws, so the test stops there.
std::vector<Json> sessionStates(const SessionPhone& phone, const Steps& steps);

// The files of the phone's blueprints folder: name and bytes.
std::map<std::string, std::string> blueprintFiles(const SessionPhone& phone);

// The record listed under `localId` in a state line; fails the test when there is none.
DrawingRecord listedDrawing(const Json& state, const std::string& localId);

// A document's markups in one canonical spelling, so documents compare as markups.
std::string canonicalMarkups(const std::optional<std::string>& document);
std::string canonicalMarkups(const PageMap& pages);

// `count` pins on page 1, captioned after `label`: a document as large as a busy sheet's.
PageMap manyPins(int count, const std::string& label);

bool startsWith(const std::string& text, const std::string& prefix);

}  // namespace kestrin::testing
