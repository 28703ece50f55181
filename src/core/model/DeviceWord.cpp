/*
 * Picks a fixed set of words for a platform; the views point to string literals, so they stay
 * valid after the call.
 */
#include "model/DeviceWord.h"

namespace kestrin {

DeviceWords deviceWords(Platform platform) {
    switch (platform) {
        case Platform::iOS:
            return {"iPhone", "iPhone", "iPhone Storage", "\U0001F4F1", "Tap"};
        case Platform::android:
            return {"this phone", "phone", "Phone Storage", "\U0001F4F1", "Tap"};
        case Platform::desktop:
            // Desktop shares the return below, which also covers a value outside the enum.
            break;
    }
    return {"this computer", "computer", "Computer Storage", "\U0001F4BB", "Click"};
}

std::string savedOnThisDevice(Platform platform) {
    return "Saved on " + std::string(deviceWords(platform).device);
}

}  // namespace kestrin
