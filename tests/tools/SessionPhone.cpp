// The sessions run with a D-Bus address that leads nowhere, so the keychain fails fast and no
// secret outlives a process: a session that talks to the server signs in itself.
#include "SessionPhone.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "model/AnnotationsEnvelope.h"

namespace kestrin {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DrawingRecord; a failed list comparison then prints JSON.
void PrintTo(const DrawingRecord& drawing, std::ostream* out) {
    *out << drawing.toJson().dump();
}

}  // namespace kestrin

namespace kestrin::testing {
namespace {

// Generous: a session signs in, syncs and downloads on a machine shared with other builds.
constexpr int kSessionTimeoutMs = 180'000;

QString native(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// Keeps the lines of a session's output that parse as a JSON object with a "currentUser" key and
// skips the rest, so other printed text does no harm. The order is that of printing: index 0 is
// the first state printed.
std::vector<Json> stateLines(const std::string& out) {
    std::vector<Json> states;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::optional<Json> value = parseJsonText(line);
        if (value && value->is_object() && value->contains("currentUser")) {
            states.push_back(std::move(*value));
        }
    }
    return states;
}

}  // namespace

Steps join(std::initializer_list<Steps> parts) {
    Steps all;
    for (const Steps& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// An exit code of -1 reads as a crash here; a session that run() gave up on shows "exit 124".
std::string SessionRun::describe() const {
    return "kestrin session " + steps + "\n" +
           (exitCode == -1 ? std::string("crashed") : "exit " + std::to_string(exitCode)) + ", " +
           std::to_string(states.size()) + " of " + std::to_string(stateSteps) +
           " state lines\nstdout:\n" + out + "stderr:\n" + err;
}

std::string hostAndPortOf(const std::string& baseUrl) {
    const auto schemeEnd = baseUrl.find("://");
    return schemeEnd == std::string::npos ? baseUrl : baseUrl.substr(schemeEnd + 3);
}

std::string statusLineOf(const Json& state) {
    const Json& value = state.at("statusBannerMessage");
    return value.is_null() ? "<none>" : value.get<std::string>();
}

// Keeps the order of the state's list, so comparing two results with == also compares the order.
std::vector<DrawingRecord> drawingListOf(const Json& state) {
    std::vector<DrawingRecord> list;
    for (const Json& value : state.at("drawings")) list.push_back(*DrawingRecord::fromJson(value));
    return list;
}

// A missing drawing fails the test but does not stop it: the caller goes on with a default record.
DrawingRecord listedDrawing(const Json& state, const std::string& localId) {
    for (const DrawingRecord& drawing : drawingListOf(state)) {
        if (drawing.localId == localId) return drawing;
    }
    ADD_FAILURE() << localId << " is not in the drawing list";
    return {};
}

// Parsing and serializing again puts stored text into the same form as the PageMap overload, so
// the two results can be compared as strings.
std::string canonicalMarkups(const std::optional<std::string>& document) {
    return AnnotationsEnvelope::serialize(AnnotationsEnvelope::parse(document));
}

std::string canonicalMarkups(const PageMap& pages) {
    return AnnotationsEnvelope::serialize(pages);
}

// The expectation reports the session's output first; the throw then ends the test body, before a
// caller indexes states that were never printed.
std::vector<Json> sessionStates(const SessionPhone& phone, const Steps& steps) {
    SessionRun run = phone.run(steps);
    EXPECT_TRUE(run.ok()) << run.describe();
    if (!run.ok()) throw std::runtime_error("session failed");
    return std::move(run.states);
}

// dataDir_ is built from scratch_, so scratch_ must be declared before it in the class.
SessionPhone::SessionPhone(std::filesystem::path platformHome, DataDirVia via)
    : dataDir_(scratch_.path() / "phone"), platformHome_(std::move(platformHome)), via_(via) {
    std::filesystem::create_directories(dataDir_);
}

SessionRun SessionPhone::run(const Steps& steps) const {
    const std::unique_ptr<QProcess> process = this->process(steps);
    process->start();
    if (!process->waitForFinished(kSessionTimeoutMs)) {
        process->kill();
        process->waitForFinished();
        SessionRun run = collect(*process, steps);
        // Set after collect(), which would otherwise leave a killed session looking like a crash.
        run.exitCode = 124;
        return run;
    }
    return collect(*process, steps);
}

// Returns the process unstarted, so callers can time or kill it themselves. Every process gets the
// same data folder, which is how a later session reads what an earlier one left.
std::unique_ptr<QProcess> SessionPhone::process(const Steps& steps) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS",
                       "unix:path=" + native(scratch_.path() / "no-session-bus"));
    environment.insert("XDG_CONFIG_HOME", native(platformHome_ / "config"));
    environment.insert("XDG_DATA_HOME", native(platformHome_ / "data"));
    environment.insert("XDG_CACHE_HOME", native(platformHome_ / "cache"));
    environment.insert("KESTRIN_SERVICE_HOST_NAME", kServiceHostName);
    environment.insert("KESTRIN_OFFLINE_USER_EMAIL", kOfflineUserEmail);
    // Before a first sign-in the app talks to its default server; here that is a port on this
    // machine where nothing answers, so no session waits on a name lookup.
    environment.insert("KESTRIN_DEFAULT_SERVER_URL", "http://127.0.0.1:9");
    // Drops a value inherited from the caller's environment, which could blur what the option case
    // tests. It must come before the insert below, which sets the variable for the other case.
    environment.remove("KESTRIN_DATA_DIR");

    QStringList arguments{"session"};
    if (via_ == DataDirVia::option) {
        arguments << "--data-dir" << native(dataDir_);
    } else {
        environment.insert("KESTRIN_DATA_DIR", native(dataDir_));
    }
    // Each step is an argument of its own and no shell is involved, so spaces in a path need no
    // quoting.
    for (const std::string& step : steps) arguments << QString::fromStdString(step);

    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setProgram(QStringLiteral(KESTRIN_TOOL_PATH));
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    return process;
}

// Call it once, after the process has ended: reading drains the output buffers. For the steps
// "state", "sync", "state", stateSteps is 2, to be held against the states found.
SessionRun SessionPhone::collect(QProcess& ended, const Steps& steps) {
    SessionRun run;
    run.stateSteps = std::size_t(std::count(steps.begin(), steps.end(), "state"));
    for (const std::string& step : steps) run.steps += step + " ";
    // After a crash or a kill the exit code has no meaning, so the field keeps its initial value.
    if (ended.exitStatus() == QProcess::NormalExit) run.exitCode = ended.exitCode();
    run.out = ended.readAllStandardOutput().toStdString();
    run.err = ended.readAllStandardError().toStdString();
    run.states = stateLines(run.out);
    return run;
}

// Returns the path of the written file, ready to be the argument of a "save-phone" or "save-cloud"
// step.
std::string SessionPhone::document(const std::string& name, const PageMap& pages) const {
    return scratch_.write(name, AnnotationsEnvelope::serialize(pages)).string();
}

}  // namespace kestrin::testing
