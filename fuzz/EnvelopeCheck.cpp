// Annotation documents: whatever parse makes of a text, serialize writes, and writing what
// that reads back gives the same text and the same pages.
#include "FuzzChecks.h"
#include "model/AnnotationsEnvelope.h"

namespace kestrin::fuzz {

void checkEnvelopeRoundTrip(std::string_view input) {
    const PageMap first = AnnotationsEnvelope::parse(input);
    const std::string written = AnnotationsEnvelope::serialize(first);
    const PageMap second = AnnotationsEnvelope::parse(written);
    const std::string rewritten = AnnotationsEnvelope::serialize(second);
    if (first.empty()) {
        // An empty map writes an empty "pages", which reads as the single-page form.
        require(second == PageMap{{1, PageAnnotations{}}},
                "an empty document reads back as " + rewritten);
        return;
    }
    require(written != "{}", "a document read from JSON holds a number that cannot be written");
    require(second == first, "the pages read back differ from the pages written: " + written);
    require(rewritten == written,
            "the second writing differs from the first:\n" + written + "\n" + rewritten);
}

}  // namespace kestrin::fuzz
