// A device's state in the installation record: none, planned, installed, tested, defective.
// A pin stores it as its optional "status" word; no word, or one this list lacks, is none.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/PinAnnotation.h"

namespace kestrin {

enum class PinStatus { none, planned, installed, tested, defective };

// Every status, in the order the editor and the report list them.
std::span<const PinStatus> allPinStatuses();

// The word a pin stores ("installed"); empty for none, which stores no word.
std::string_view statusWord(PinStatus status);
// How texts name it ("Installed"; "No status" for none).
std::string_view statusLabel(PinStatus status);
// The colour of its ring on the pin ("#34c759"); empty for none, which draws no ring.
std::string_view statusColorHex(PinStatus status);

// The status a word names, letter case ignored; none for an absent, empty or unknown word.
PinStatus pinStatusFromWord(std::string_view word);
PinStatus pinStatusOf(const PinAnnotation& pin);
// Sets the pin's status field: the word, or no field for none.
void setPinStatus(PinAnnotation& pin, PinStatus status);

}  // namespace kestrin
