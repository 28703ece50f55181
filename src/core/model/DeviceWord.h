// How the app names the device it runs on: "this computer" on desktops, "iPhone" on iOS and
// "this phone" on Android. Every text that speaks of the device (status lines, the list's
// storage filter, the editor's save state) takes its words from here, so a build never says
// "iPhone" on a desktop. The build's platform comes from the compiler's predefined macros.
#pragma once

#include <string>
#include <string_view>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace kestrin {

enum class Platform { desktop, iOS, android };

// The platform this build is compiled for.
constexpr Platform buildPlatform() {
#if defined(__ANDROID__)
    return Platform::android;
#elif defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
    return Platform::iOS;
#else
    return Platform::desktop;
#endif
}

struct DeviceWords {
    std::string_view device;        // after "on" or "onto": "this computer", "iPhone"
    std::string_view noun;          // after "the" or "your": "computer", "iPhone", "phone"
    std::string_view storageTitle;  // "Computer Storage", "iPhone Storage", "Phone Storage"
    std::string_view emoji;         // the device's symbol: 💻 or 📱
    std::string_view pointVerb;     // how a button is pressed: "Click" or "Tap"
};

DeviceWords deviceWords(Platform platform);

// "Saved on " and the device: "Saved on this computer".
std::string savedOnThisDevice(Platform platform = buildPlatform());

}  // namespace kestrin
