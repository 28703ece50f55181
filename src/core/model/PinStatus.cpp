/*
 * Translates a pin's status between the enum, the stored word, the shown label and the ring
 * colour. kStatuses feeds both the public list and the lookup in pinStatusFromWord, so a status
 * missing from it could be stored by setPinStatus but would read back as none. The switches have
 * no default, which lets a compiler warn about an unhandled status.
 */
#include "model/PinStatus.h"

#include <array>

#include "model/UnicodeText.h"

namespace kestrin {

namespace {

constexpr std::array kStatuses{PinStatus::none, PinStatus::planned, PinStatus::installed,
                               PinStatus::tested, PinStatus::defective};

}  // namespace

std::span<const PinStatus> allPinStatuses() {
    return kStatuses;
}

std::string_view statusWord(PinStatus status) {
    switch (status) {
        case PinStatus::none:
            return "";
        case PinStatus::planned:
            return "planned";
        case PinStatus::installed:
            return "installed";
        case PinStatus::tested:
            return "tested";
        case PinStatus::defective:
            return "defective";
    }
    // Reached only by a value that is none of the enumerators, such as one cast from an integer.
    return "";
}

std::string_view statusLabel(PinStatus status) {
    switch (status) {
        case PinStatus::none:
            return "No status";
        case PinStatus::planned:
            return "Planned";
        case PinStatus::installed:
            return "Installed";
        case PinStatus::tested:
            return "Tested";
        case PinStatus::defective:
            return "Defective";
    }
    return "";
}

std::string_view statusColorHex(PinStatus status) {
    switch (status) {
        case PinStatus::none:
            return "";
        case PinStatus::planned:
            return "#8e8e93";
        case PinStatus::installed:
            return "#007aff";
        case PinStatus::tested:
            return "#34c759";
        case PinStatus::defective:
            return "#ff3b30";
    }
    return "";
}

PinStatus pinStatusFromWord(std::string_view word) {
    for (const PinStatus status : kStatuses) {
        // None is left out because its word is empty; an empty or unknown word ends at the return
        // below instead.
        if (status != PinStatus::none && unicode::equalIgnoringCase(statusWord(status), word))
            return status;
    }
    return PinStatus::none;
}

PinStatus pinStatusOf(const PinAnnotation& pin) {
    // Reading leaves the pin alone: an unknown word counts as none but stays stored until
    // setPinStatus replaces it.
    return pin.status ? pinStatusFromWord(*pin.status) : PinStatus::none;
}

void setPinStatus(PinAnnotation& pin, PinStatus status) {
    if (status == PinStatus::none) {
        pin.status.reset();
    } else {
        // The list's own spelling is stored, so setting installed on a pin that held "INSTALLED"
        // leaves "installed".
        pin.status = std::string(statusWord(status));
    }
}

}  // namespace kestrin
