// The editor's host in the app: text metrics in the system font, the blueprint's pages from
// the PDF engine made off the main thread (PageImageRequests), the signed-in user given by the
// owner, the status line as a signal, and the long press as a single-shot timer on the main thread.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "app/editor/PageImageRequests.h"
#include "editor/EditorHost.h"
#include "services/drawing/QtTextMetrics.h"

namespace kestrin::app {

class QtEditorHost : public QObject, public editor::EditorHost {
    Q_OBJECT

public:
    // Page images carry this many pixels per page point, so that a zoomed page stays sharp;
    // the PDF engine lowers it for pages that would be too large.
    static constexpr double kPageDensity = 2.0;

    explicit QtEditorHost(QObject* parent = nullptr);
    ~QtEditorHost() override;

    const render::TextMeasurer& textMeasurer() const override { return metrics_; }
    int pdfPageCount(const std::string& filePath) override;
    editor::PageImageOffer requestPageImage(const std::string& filePath,
                                            std::int64_t pageNumber) override;
    std::optional<std::int64_t> currentUserId() const override { return userId_; }
    void setStatusMessage(const std::string& message) override;
    std::uint64_t scheduleDelayed(double delaySeconds, std::function<void()> action) override;
    void cancelDelayed(std::uint64_t token) override;

    void setCurrentUserId(std::optional<std::int64_t> userId) { userId_ = userId; }
    // Drops every pending delayed action.
    void cancelAllDelayed();

signals:
    void statusMessagePosted(const QString& message);
    // A delayed action has run and may have changed the editor.
    void delayedActionRan();
    // The full image of a page asked for (command::PageImageArrived).
    void pageImageArrived(const QString& filePath, qint64 page,
                          std::shared_ptr<const render::DrawableImage> image);

private:
    services::QtTextMetrics metrics_;
    PageImageRequests pages_;
    std::optional<std::int64_t> userId_;
    std::map<std::uint64_t, QTimer*> timers_;
    std::uint64_t nextToken_ = 1;
};

}  // namespace kestrin::app
