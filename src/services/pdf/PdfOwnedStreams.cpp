/*
 * Walks everything reachable from a root with an explicit stack, reading each stream's data into
 * memory and attaching that buffer to the stream.
 */
#include "services/pdf/PdfOwnedStreams.h"

#include <qpdf/Buffer.hh>

#include <memory>
#include <vector>

namespace kestrin::services {

void ownStreamData(const QPDFObjectHandle& root, std::set<QPDFObjGen>& owned) {
    std::vector<QPDFObjectHandle> pending{root};
    while (!pending.empty()) {
        QPDFObjectHandle object = pending.back();
        pending.pop_back();
        // Marking an object before descending ends loops such as /Parent and /Kids; direct objects
        // have no number to mark.
        if (object.isIndirect() && !owned.insert(object.getObjGen()).second) continue;
        if (object.isStream()) {
            QPDFObjectHandle dictionary = object.getDict();
            const std::shared_ptr<Buffer> stored = object.getRawStreamData();
            // The raw bytes are still encoded, so their filter entries must go with them.
            object.replaceStreamData(stored, dictionary.getKey("/Filter"),
                                     dictionary.getKey("/DecodeParms"));
            pending.push_back(dictionary);
        } else if (object.isDictionary()) {
            for (const auto& entry : object.ditems()) pending.push_back(entry.second);
        } else if (object.isArray()) {
            for (const QPDFObjectHandle& item : object.aitems()) pending.push_back(item);
        }
    }
}

}  // namespace kestrin::services
