/*
 * Assembles the sentences of the annotation import offer and its outcome, with counted choosing
 * singular or plural for each number.
 */
#include "state/AnnotationImportTexts.h"

namespace kestrin::state {
namespace {

// Every count but 1 takes the plural, so 0 reads "0 markups".
std::string counted(int count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

std::string annotationImportQuestion(int markups, int otherKinds) {
    std::string text = "This blueprint holds " + counted(markups, "markup", "markups") +
                       " made in another program.";
    if (otherKinds > 0) {
        // The verb must agree with the count as well: "1 annotation of another kind stays", "3
        // annotations of other kinds stay".
        text += " " + counted(otherKinds, "annotation", "annotations") +
                (otherKinds == 1 ? " of another kind stays" : " of other kinds stay") +
                " part of the blueprint.";
    }
    return text + " Bring them in as markups you can edit?";
}

std::string annotationsBroughtIn(int markups) {
    return "Brought in " + counted(markups, "markup", "markups") + " from the blueprint.";
}

std::string annotationImportFailed(std::string_view reason) {
    // The reason ends the text as given, so its punctuation is the caller's.
    return "The blueprint's markups could not be brought in: " + std::string(reason);
}

}  // namespace kestrin::state
