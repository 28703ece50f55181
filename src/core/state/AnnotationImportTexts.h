// The words of the one-time offer to bring a blueprint's own annotations (made in another PDF
// program) in as markups, and of its outcome.
#pragma once

#include <string>
#include <string_view>

namespace kestrin::state {

// "This blueprint holds 14 markups made in another program. Bring them in as markups you can
// edit?", saying how many of other kinds stay part of the blueprint when there are any.
std::string annotationImportQuestion(int markups, int otherKinds);

// "Brought in 14 markups from the blueprint."
std::string annotationsBroughtIn(int markups);

// "The blueprint's markups could not be brought in: REASON"
std::string annotationImportFailed(std::string_view reason);

}  // namespace kestrin::state
