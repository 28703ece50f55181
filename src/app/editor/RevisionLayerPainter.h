// What the canvas shows of a new blueprint revision over the page and its markups: the
// changed regions as revision clouds ("Changes since rev A", while shown), and in the compare
// view the previous revision, moved onto the current page, in its own colour over it, or
// ("Show rev A") alone.
#pragma once

#include <QImage>
#include <QPainter>
#include <vector>

#include "editor/EditorState.h"
#include "revision/PageComparison.h"

namespace kestrin::app {

enum class RevisionView { current, compare, previousOnly };

struct RevisionLayer {
    const revision::PageComparison* page = nullptr;  // the current page's comparison, if any
    bool cloudsShown = true;
    RevisionView view = RevisionView::current;
    // The previous revision's page, tinted for the compare view (or as it is, for the previous
    // sheet alone), over its own page units `previousSize`.
    QImage previousImage;
    QSizeF previousSize;
};

void paintRevisionLayer(QPainter& painter, const editor::EditorState& state,
                        editor::SizeValue canvas, const RevisionLayer& layer);

// The previous revision's page as the compare view shows it: its ink in red, its paper clear.
QImage tintedForComparison(const QImage& page);

}  // namespace kestrin::app
