/*
 * Prepares what the fault tests feed in and compare: a login step, a snapshot of a phone's
 * blueprint folder and a page map filled with pins.
 */
#include "FaultSupport.h"

#include "TestFiles.h"

namespace kestrin::testing {

Steps demoSignIn(const std::string& baseUrl) {
    return {"login", baseUrl, "alex@demo.kestrin.example", "demo-alex-2026"};
}

std::map<std::string, std::string> blueprintFiles(const SessionPhone& phone) {
    std::map<std::string, std::string> files;
    const auto folder = phone.dataDir() / "Documents/KestrinBlueprints";
    // directory_iterator throws on a missing folder, so a phone without one gives an empty map.
    if (!std::filesystem::exists(folder)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files[entry.path().filename().string()] = readFileBytes(entry.path());
    }
    return files;
}

PageMap manyPins(int count, const std::string& label) {
    PageMap pages;
    for (int i = 0; i < count; ++i) {
        PinAnnotation pin;
        // Fifty pins to a row, 20 apart: pin 73 lands at x = 40 + 23 * 20 = 500, y = 40 + 1 * 20 =
        // 60.
        pin.x = 40 + (i % 50) * 20;
        pin.y = 40 + (i / 50) * 20;
        pin.type = label + " " + std::to_string(i);
        pin.baseType = "Power Socket";
        pin.color = "#ff3b30";
        pages[1].pins.push_back(pin);
    }
    return pages;
}

}  // namespace kestrin::testing
