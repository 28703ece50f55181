// Keeping the editor and the device's copy of its drawing in step.
#include "editor/SavedCopy.h"

#include <utility>

#include "model/AnnotationsMerge.h"
#include "model/StoredMarkups.h"

namespace kestrin::editor {
namespace {

// Every page of `a` has its equal in `b`, an empty page matching a missing one.
bool pagesCovered(const PageMap& a, const PageMap& b) {
    for (const auto& [number, page] : a) {
        if (page != pageOrEmpty(b, number)) return false;
    }
    return true;
}

// The pages the merge looks at for one page of the editor: base and server cut down to it.
PageMap onlyPage(const PageMap& map, std::int64_t number) {
    PageMap one;
    if (const auto it = map.find(number); it != map.end()) one.emplace(number, it->second);
    return one;
}

void mergeSnapshots(std::vector<PageSnapshot>& snapshots, const PageMap& base,
                    const PageMap& server, ColleagueChanges changes) {
    for (PageSnapshot& snapshot : snapshots) {
        PageMap local{{snapshot.page, snapshot.annotations}};
        MergeResult merged = mergePageMaps(onlyPage(base, snapshot.page),
                                           onlyPage(server, snapshot.page), local, changes);
        snapshot.annotations = std::move(merged.merged[snapshot.page]);
    }
}

}  // namespace

SavedCopy savedCopyOfLoaded(const EditorState& state) {
    const std::optional<std::string>& document = state.document.drawing.annotationsData;
    return SavedCopy{document, state.document.allPagesAnnotations, state.document.scaleRatio,
                     readsWhole(document)};
}

bool samePages(const PageMap& a, const PageMap& b) {
    return pagesCovered(a, b) && pagesCovered(b, a);
}

bool hasUnsavedChanges(const EditorState& state, const SavedCopy& saved) {
    return state.document.scaleRatio != saved.scaleRatio ||
           !samePages(state.document.allPagesAnnotations, saved.pages);
}

bool takeNewerRecord(EditorState& state, SavedCopy& saved, const DrawingRecord& record) {
    state.document.drawing = record;
    if (state.document.scaleRatio == saved.scaleRatio)
        state.document.scaleRatio = record.scaleRatio;
    saved.scaleRatio = record.scaleRatio;
    if (record.annotationsData == saved.document) return false;

    ReadDocument incoming = storedDocument(record.annotationsData);
    const ColleagueChanges changes = saved.wholeDocument && incoming.whole
                                         ? ColleagueChanges::applied
                                         : ColleagueChanges::notApplied;
    if (samePages(state.document.allPagesAnnotations, saved.pages)) {
        state.document.allPagesAnnotations = incoming.pages;
    } else {
        state.document.allPagesAnnotations =
            mergePageMaps(saved.pages, incoming.pages, state.document.allPagesAnnotations, changes)
                .merged;
    }
    mergeSnapshots(state.document.undoStack, saved.pages, incoming.pages, changes);
    mergeSnapshots(state.document.redoStack, saved.pages, incoming.pages, changes);
    // Indexes into the page may now name other elements.
    state.selection.selectedElement.reset();
    saved.document = record.annotationsData;
    saved.pages = std::move(incoming.pages);
    saved.wholeDocument = incoming.whole;
    return true;
}

}  // namespace kestrin::editor
