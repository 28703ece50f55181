#include "FaultSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "TestFiles.h"
#include "model/AnnotationsEnvelope.h"

namespace kestrin {

void PrintTo(const DrawingRecord& drawing, std::ostream* out) {
    *out << drawing.toJson().dump();
}

}  // namespace kestrin

namespace kestrin::testing {

Steps demoSignIn(const std::string& baseUrl) {
    return {"login", baseUrl, "alex@demo.kestrin.example", "demo-alex-2026"};
}

std::vector<Json> sessionStates(const SessionPhone& phone, const Steps& steps) {
    SessionRun run = phone.run(steps);
    EXPECT_TRUE(run.ok()) << run.describe();
    if (!run.ok()) throw std::runtime_error("session failed");
    return std::move(run.states);
}

std::map<std::string, std::string> blueprintFiles(const SessionPhone& phone) {
    std::map<std::string, std::string> files;
    const auto folder = phone.dataDir() / "Documents/KestrinBlueprints";
    if (!std::filesystem::exists(folder)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files[entry.path().filename().string()] = readFileBytes(entry.path());
    }
    return files;
}

DrawingRecord listedDrawing(const Json& state, const std::string& localId) {
    for (const DrawingRecord& drawing : drawingListOf(state)) {
        if (drawing.localId == localId) return drawing;
    }
    ADD_FAILURE() << localId << " is not in the drawing list";
    return {};
}

std::string canonicalMarkups(const std::optional<std::string>& document) {
    return AnnotationsEnvelope::serialize(AnnotationsEnvelope::parse(document));
}

std::string canonicalMarkups(const PageMap& pages) {
    return AnnotationsEnvelope::serialize(pages);
}

PageMap manyPins(int count, const std::string& label) {
    PageMap pages;
    for (int i = 0; i < count; ++i) {
        PinAnnotation pin;
        pin.x = 40 + (i % 50) * 20;
        pin.y = 40 + (i / 50) * 20;
        pin.type = label + " " + std::to_string(i);
        pin.baseType = "Power Socket";
        pin.color = "#ff3b30";
        pages[1].pins.push_back(pin);
    }
    return pages;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace kestrin::testing
