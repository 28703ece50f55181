// One engineer's phone in the integration tests: a data folder of its own, over which
// `kestrin session` processes run as the app would start on that phone, with no keychain.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ToolRunner.h"
#include "model/DrawingRecord.h"
#include "model/JsonFields.h"
#include "model/PageAnnotations.h"

class QProcess;

namespace kestrin {
// Failure messages show a record as its JSON.
void PrintTo(const DrawingRecord& drawing, std::ostream* out);
}  // namespace kestrin

namespace kestrin::testing {

using Steps = std::vector<std::string>;

// The app's settings as every session is given them, so status texts can be checked exactly.
inline constexpr char kServiceHostName[] = "drawings.demo.test";
inline constexpr char kOfflineUserEmail[] = "offline@demo.test";

// The step lists, one after the other.
Steps join(std::initializer_list<Steps> parts);

struct SessionRun {
    int exitCode = -1;  // -1: ended by a signal
    std::string out;
    std::string err;
    std::vector<Json> states;  // the line of each `state` step, in order
    std::size_t stateSteps = 0;
    std::string steps;  // as given, for failure messages

    // A clean exit with one state line for every `state` step.
    bool ok() const { return exitCode == 0 && states.size() == stateSteps; }
    std::string describe() const;
};

// How the status texts name a server of these tests: its base URL "http://127.0.0.1:PORT"
// without the scheme.
std::string hostAndPortOf(const std::string& baseUrl);

// A state line's status line ("<none>" when it has none) and drawing list.
std::string statusLineOf(const Json& state);
std::vector<DrawingRecord> drawingListOf(const Json& state);
// The record listed under `localId` in a state line; fails the test when there is none.
DrawingRecord listedDrawing(const Json& state, const std::string& localId);

// A document's markups in one canonical spelling, so documents compare as markups.
std::string canonicalMarkups(const std::optional<std::string>& document);
std::string canonicalMarkups(const PageMap& pages);

class SessionPhone {
public:
    // How the session is told where the phone's data lives.
    enum class DataDirVia { option, environment };

    // `platformHome` stands for the platform's own locations (configuration, data, cache): a
    // session that ignored its data folder would write there, where every phone of the test
    // shares it.
    SessionPhone(std::filesystem::path platformHome, DataDirVia via);

    const std::filesystem::path& dataDir() const { return dataDir_; }

    SessionRun run(const Steps& steps) const;
    // The session ready to start, for a test that acts while it runs (kills it, or the
    // server); collect() then reads what it printed once it has ended.
    std::unique_ptr<QProcess> process(const Steps& steps) const;
    static SessionRun collect(QProcess& ended, const Steps& steps);
    // `pages` as an annotation document in a file of the phone's scratch folder.
    std::string document(const std::string& name, const PageMap& pages) const;

private:
    ScratchDir scratch_;
    std::filesystem::path dataDir_;
    std::filesystem::path platformHome_;
    DataDirVia via_;
};

// The state lines of a session that must run through; one that does not fails the test and
// throws, so the test stops there.
std::vector<Json> sessionStates(const SessionPhone& phone, const Steps& steps);

}  // namespace kestrin::testing
