// The editor screen's state object: owns the editor state of one drawing and exposes what the
// chrome shows (every value derived from the editor state) and what its controls do, for QML.
// Every rule lives in the editor core; this class only calls it and announces each change with
// one signal, editorChanged, after every operation.
//
// Saving is not done here: the save buttons ask whoever holds the editor (AppSession) to save
// its markups, and that holder tells the editor what the device holds (markSaved, takeRecord),
// from which the editor knows whether it has unsaved changes. The export runs on a worker
// thread from a copy of the page map, so the screen stays responsive while a large drawing is
// written. Outcomes of saves, syncs and exports show in the editor as a notice that clears
// itself after a few seconds; an error's notice stays until it is dismissed.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/editor/PageStripThumbnails.h"
#include "app/editor/PageTileCache.h"
#include "app/editor/QtEditorHost.h"
#include "app/editor/RevisionLayerPainter.h"
#include "editor/ChromeControls.h"
#include "editor/EditorCommand.h"
#include "editor/EditorState.h"
#include "editor/MarkupList.h"
#include "editor/PageStrip.h"
#include "editor/SavedCopy.h"
#include "model/DrawingRecord.h"
#include "services/pdf/PdfAnnotationImport.h"
#include "services/revision/RevisionFollowUp.h"

namespace kestrin::app {

class DrawingEditorController : public QObject {
    Q_OBJECT
    QML_ELEMENT

    // Header bar.
    Q_PROPERTY(bool loaded READ loaded NOTIFY editorChanged)
    // The current page's full image is still being made; a stand-in or nothing shows.
    Q_PROPERTY(bool pageImagePending READ pageImagePending NOTIFY editorChanged)
    Q_PROPERTY(QString drawingName READ drawingName NOTIFY editorChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY editorChanged)
    Q_PROPERTY(int totalPages READ totalPages NOTIFY editorChanged)
    Q_PROPERTY(QString pageLabel READ pageLabel NOTIFY editorChanged)
    Q_PROPERTY(bool pageNavigationShown READ pageNavigationShown NOTIFY editorChanged)
    Q_PROPERTY(bool previousPageEnabled READ previousPageEnabled NOTIFY editorChanged)
    Q_PROPERTY(bool nextPageEnabled READ nextPageEnabled NOTIFY editorChanged)

    // Floating toolbar and its menus.
    Q_PROPERTY(bool floatingToolbarShown READ floatingToolbarShown NOTIFY editorChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY editorChanged)
    Q_PROPERTY(QString selectionManipMode READ selectionManipMode NOTIFY editorChanged)
    Q_PROPERTY(bool moveActive READ moveActive NOTIFY editorChanged)
    Q_PROPERTY(QString currentColor READ currentColor NOTIFY editorChanged)
    // The current colour as the canvas paints it (unreadable strings give the fallback red).
    Q_PROPERTY(QColor currentSwatchColor READ currentSwatchColor NOTIFY editorChanged)
    Q_PROPERTY(QString colorName READ colorName NOTIFY editorChanged)
    Q_PROPERTY(int currentPaletteIndex READ currentPaletteIndex NOTIFY editorChanged)
    Q_PROPERTY(bool fillOn READ fillOn NOTIFY editorChanged)
    Q_PROPERTY(QString fillLabel READ fillLabel NOTIFY editorChanged)
    Q_PROPERTY(bool borderOn READ borderOn NOTIFY editorChanged)
    Q_PROPERTY(QString borderLabel READ borderLabel NOTIFY editorChanged)
    Q_PROPERTY(int currentWidth READ currentWidth NOTIFY editorChanged)
    Q_PROPERTY(QString widthButtonLabel READ widthButtonLabel NOTIFY editorChanged)
    Q_PROPERTY(bool cloneEnabled READ cloneEnabled NOTIFY editorChanged)
    Q_PROPERTY(bool deleteEnabled READ deleteEnabled NOTIFY editorChanged)
    Q_PROPERTY(bool editingKeysActive READ editingKeysActive NOTIFY editorChanged)
    Q_PROPERTY(bool saveKeysActive READ saveKeysActive NOTIFY editorChanged)
    Q_PROPERTY(bool lineLike READ lineLike NOTIFY editorChanged)
    Q_PROPERTY(bool continuousLineMode READ continuousLineMode NOTIFY editorChanged)
    Q_PROPERTY(QString continuousLabel READ continuousLabel NOTIFY editorChanged)

    // Bottom dock.
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY editorChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY editorChanged)
    Q_PROPERTY(bool toolsMenuOpen READ toolsMenuOpen NOTIFY editorChanged)
    Q_PROPERTY(QString toolsButtonLabel READ toolsButtonLabel NOTIFY editorChanged)
    Q_PROPERTY(bool focusMode READ focusMode NOTIFY editorChanged)
    Q_PROPERTY(QString focusButtonLabel READ focusButtonLabel NOTIFY editorChanged)
    Q_PROPERTY(double rotationAngle READ rotationAngle NOTIFY editorChanged)
    Q_PROPERTY(double zoomScale READ zoomScale NOTIFY editorChanged)
    // The view's scale: "150 %" when a page unit shows as 1.5 canvas points.
    Q_PROPERTY(QString zoomLabel READ zoomLabel NOTIFY editorChanged)

    // Docked tool bar and keys.
    // [{tool, icon, name, toolTip}] in the bar's order.
    Q_PROPERTY(QVariantList dockedTools READ dockedTools CONSTANT)
    Q_PROPERTY(QString calibrateToolTip READ calibrateToolTip CONSTANT)
    // [{sequences: [..], keys: "Ctrl+Shift+Z, Ctrl+Y", description}] in the sheet's order;
    // runKey(index) runs one.
    Q_PROPERTY(QVariantList keyBindings READ keyBindings CONSTANT)
    // Whether each key binding works now, by index.
    Q_PROPERTY(QVariantList keysAvailable READ keysAvailable NOTIFY editorChanged)
    // [{input, description}]: what the mouse, wheel and touchpad do.
    Q_PROPERTY(QVariantList pointerHints READ pointerHints CONSTANT)
    Q_PROPERTY(bool showShortcutSheet READ showShortcutSheet NOTIFY editorChanged)
    // The markups panel: whether it shows, its entries ({header: true, title, onPage,
    // inDrawing} before each group's rows {header: false, label, detail}; showMarkupEntry(i)
    // shows the markup of entry i), the filters' choices and the chosen filters ("" / 0 for
    // all).
    Q_PROPERTY(bool showMarkupPanel READ showMarkupPanel NOTIFY editorChanged)
    Q_PROPERTY(QVariantList markupEntries READ markupEntries NOTIFY markupListChanged)
    Q_PROPERTY(QStringList markupSectionChoices READ markupSectionChoices CONSTANT)
    Q_PROPERTY(QVariantList markupAuthorChoices READ markupAuthorChoices NOTIFY markupListChanged)
    // The summed areas and lengths of the listed shapes per colour, {color, name, shapes,
    // summary, area} (area: "24.00 m²", "18.40 m" or both, "24.00 m² · 18.40 m").
    Q_PROPERTY(QVariantList areaTotalEntries READ areaTotalEntries NOTIFY markupListChanged)
    // The selected shape's area and perimeter, empty when it has none.
    Q_PROPERTY(QString selectionMeasureLabel READ selectionMeasureLabel NOTIFY editorChanged)
    Q_PROPERTY(QString markupSection READ markupSection NOTIFY editorChanged)
    Q_PROPERTY(QString markupAuthor READ markupAuthor NOTIFY editorChanged)
    Q_PROPERTY(int markupPage READ markupPage NOTIFY editorChanged)
    // The status filter (app/editor/DrawingEditorPinRecords.cpp): "All statuses", then each
    // status with its count of pins ("Installed (3)"); the chosen one's index, 0 for all.
    Q_PROPERTY(QStringList markupStatusChoices READ markupStatusChoices NOTIFY markupListChanged)
    Q_PROPERTY(int markupStatusIndex READ markupStatusIndex NOTIFY editorChanged)
    // The pin editor, open on the selected pin: its fields as they are, and the statuses.
    Q_PROPERTY(bool pinEditorShown READ pinEditorShown NOTIFY editorChanged)
    Q_PROPERTY(QString pinEditorTitle READ pinEditorTitle NOTIFY editorChanged)
    Q_PROPERTY(QString pinEditorLabel READ pinEditorLabel NOTIFY editorChanged)
    Q_PROPERTY(QString pinEditorNote READ pinEditorNote NOTIFY editorChanged)
    Q_PROPERTY(int pinEditorStatusIndex READ pinEditorStatusIndex NOTIFY editorChanged)
    Q_PROPERTY(QString pinEditorPrefix READ pinEditorPrefix NOTIFY editorChanged)
    Q_PROPERTY(QString pinEditorPrefixLabel READ pinEditorPrefixLabel NOTIFY editorChanged)
    Q_PROPERTY(QStringList pinStatusChoices READ pinStatusChoices CONSTANT)
    // Photo markers (app/editor/DrawingEditorPhotos.cpp): the Photo tool waits for a picture;
    // the drawing's photos for the markups panel, [{caption, detail, source, page, index}]
    // (source: the picture's file URL on this device, empty until a colleague's is here); the
    // picture shown large, empty while none is.
    Q_PROPERTY(bool photoPickShown READ photoPickShown NOTIFY editorChanged)
    Q_PROPERTY(QVariantList photoEntries READ photoEntries NOTIFY editorChanged)
    Q_PROPERTY(QString largePhotoSource READ largePhotoSource NOTIFY photoViewChanged)
    Q_PROPERTY(QString largePhotoCaption READ largePhotoCaption NOTIFY photoViewChanged)
    Q_PROPERTY(QVariantMap shownPhoto READ shownPhoto NOTIFY photoViewChanged)
    // The photo marker under the pointer (photoAtCanvas), empty when there is none.
    Q_PROPERTY(QVariantMap hoveredPhoto READ hoveredPhoto NOTIFY photoViewChanged)
    // [{name, shown}]: the markup layers ("Shapes", "Texts", then the trades) in order.
    Q_PROPERTY(QVariantList layerEntries READ layerEntries NOTIFY editorChanged)

    // Tools palette.
    Q_PROPERTY(QString activeTool READ activeTool NOTIFY editorChanged)
    Q_PROPERTY(QString selectedPinBaseType READ selectedPinBaseType NOTIFY editorChanged)
    Q_PROPERTY(QString pinMenuLabel READ pinMenuLabel NOTIFY editorChanged)
    Q_PROPERTY(bool isCalibratingScale READ isCalibratingScale NOTIFY editorChanged)
    Q_PROPERTY(QVariant scaleRatio READ scaleRatio NOTIFY editorChanged)

    // Prompts.
    Q_PROPERTY(bool showTextPrompt READ showTextPrompt NOTIFY editorChanged)
    Q_PROPERTY(QString textPromptTitle READ textPromptTitle NOTIFY editorChanged)
    Q_PROPERTY(
        QString textPromptWithBorderLabel READ textPromptWithBorderLabel NOTIFY editorChanged)
    Q_PROPERTY(QString textPromptNoBorderLabel READ textPromptNoBorderLabel NOTIFY editorChanged)
    Q_PROPERTY(
        QString textPromptInput READ textPromptInput WRITE setTextPromptInput NOTIFY editorChanged)
    Q_PROPERTY(bool showScalePrompt READ showScalePrompt NOTIFY editorChanged)
    Q_PROPERTY(QString scaleMetersInput READ scaleMetersInput WRITE setScaleMetersInput NOTIFY
                   editorChanged)
    // Why "Set Scale" refused what was typed; empty while there is nothing to say.
    Q_PROPERTY(QString scalePromptError READ scalePromptError NOTIFY editorChanged)
    // The scale prompt's measuring choices (DrawingEditorMeasuring.cpp): each a list of labels
    // and the chosen one's index; the field's text, placeholder and unit by the chosen method;
    // the sheet scales to pick from; a region's name; what one page unit then measures.
    Q_PROPERTY(QString scalePromptTitle READ scalePromptTitle NOTIFY editorChanged)
    Q_PROPERTY(QStringList scaleMethodChoices READ scaleMethodChoices NOTIFY editorChanged)
    Q_PROPERTY(int scaleMethodIndex READ scaleMethodIndex NOTIFY editorChanged)
    Q_PROPERTY(QStringList scaleScopeChoices READ scaleScopeChoices NOTIFY editorChanged)
    Q_PROPERTY(int scaleScopeIndex READ scaleScopeIndex NOTIFY editorChanged)
    Q_PROPERTY(QStringList measureUnitChoices READ measureUnitChoices CONSTANT)
    Q_PROPERTY(int measureUnitIndex READ measureUnitIndex NOTIFY editorChanged)
    Q_PROPERTY(QStringList commonScales READ commonScales CONSTANT)
    Q_PROPERTY(bool sheetScaleChosen READ sheetScaleChosen NOTIFY editorChanged)
    Q_PROPERTY(bool regionPending READ regionPending NOTIFY editorChanged)
    Q_PROPERTY(
        QString scaleFieldText READ scaleFieldText WRITE setScaleFieldText NOTIFY editorChanged)
    Q_PROPERTY(QString scaleFieldPlaceholder READ scaleFieldPlaceholder NOTIFY editorChanged)
    Q_PROPERTY(QString scaleFieldUnit READ scaleFieldUnit NOTIFY editorChanged)
    Q_PROPERTY(QString regionName READ regionName WRITE setRegionName NOTIFY editorChanged)
    Q_PROPERTY(QString scalePromptReadout READ scalePromptReadout NOTIFY editorChanged)
    Q_PROPERTY(QString sheetScaleToolTip READ sheetScaleToolTip CONSTANT)

    // The header's save button: "💾 Save" on a desktop.
    Q_PROPERTY(QString saveOnDeviceLabel READ saveOnDeviceLabel CONSTANT)
    // Where the markups are kept: "Unsaved changes", "Saved on this computer", "Saved and
    // synced".
    Q_PROPERTY(bool unsavedChanges READ unsavedChanges NOTIFY editorChanged)
    Q_PROPERTY(QString saveStateLabel READ saveStateLabel NOTIFY editorChanged)
    // "unsaved", "device" or "synced", for the label's colour.
    Q_PROPERTY(QString saveState READ saveState NOTIFY editorChanged)

    // A new blueprint revision at its first open (DrawingEditorRevision.cpp): compared with the
    // previous one on a worker, its markups moved as one undoable step. The header's "3
    // markups sit in changed areas" until they are seen; the clouds' layer "Changes since rev
    // A"; the compare view's "Show rev A".
    Q_PROPERTY(bool revisionComparing READ revisionComparing NOTIFY revisionChanged)
    Q_PROPERTY(QString revisionHeader READ revisionHeader NOTIFY revisionChanged)
    Q_PROPERTY(QString changesLayerName READ changesLayerName NOTIFY revisionChanged)
    Q_PROPERTY(
        QString showPreviousRevisionLabel READ showPreviousRevisionLabel NOTIFY revisionChanged)
    // The clouds' layer shows (on by default, hidden like the others); the view is "current",
    // "compare" (the previous revision over the current one, in its own colour) or "previous"
    // (the previous sheet alone).
    Q_PROPERTY(bool changesLayerShown READ changesLayerShown NOTIFY revisionChanged)
    Q_PROPERTY(QString revisionView READ revisionViewName NOTIFY revisionChanged)
    // The markups panel's filter "In changed areas (3)" ("" without a compared revision), and
    // whether it narrows the panel to them.
    Q_PROPERTY(QString changedAreasFilterLabel READ changedAreasFilterLabel NOTIFY editorChanged)
    Q_PROPERTY(bool changedAreasFilterOn READ changedAreasFilterOn NOTIFY editorChanged)

    // The latest outcome shown over the canvas; empty when none shows.
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    Q_PROPERTY(bool noticeIsError READ noticeIsError NOTIFY noticeChanged)

    // Status, export and share sheet.
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY editorChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY editorChanged)
    Q_PROPERTY(QString exportedFilePath READ exportedFilePath NOTIFY editorChanged)
    Q_PROPERTY(bool showShareSheet READ showShareSheet NOTIFY editorChanged)
    // Whether the export ends with the device schedule's pages; changing it while the share
    // sheet shows a PDF exports that PDF again.
    Q_PROPERTY(bool exportSchedule READ exportSchedule WRITE setExportSchedule NOTIFY
                   exportScheduleChanged)
    // Whether the export draws the markups into the pages (vector, in layers) instead of
    // writing them as annotations other PDF programs can edit; changing it while the share
    // sheet shows a PDF exports that PDF again.
    Q_PROPERTY(bool exportFlattened READ exportFlattened WRITE setExportFlattened NOTIFY
                   exportFlattenedChanged)
    // The one-time offer to bring the blueprint's own annotations in as markups; empty while
    // there is none (DrawingEditorImport.cpp).
    Q_PROPERTY(QString importOfferText READ importOfferText NOTIFY importOfferChanged)

    // Fixed menu contents: lists of maps, built once.
    // A selection of many: "3 markups selected"; empty otherwise (editor/Selection).
    Q_PROPERTY(QString selectionCountLabel READ selectionCountLabel NOTIFY editorChanged)

    // The outline of shapes (DrawingEditorStyle.cpp): whether the control shows, the chosen
    // style as an index of lineStyleChoices (-1 for a selection that mixes them), its button's
    // label, and [{value, label}] for its menu.
    Q_PROPERTY(bool lineStyleShown READ lineStyleShown NOTIFY editorChanged)
    Q_PROPERTY(int currentLineStyle READ currentLineStyle NOTIFY editorChanged)
    Q_PROPERTY(QString lineStyleLabel READ lineStyleLabel NOTIFY editorChanged)
    Q_PROPERTY(QVariantList lineStyleChoices READ lineStyleChoices CONSTANT)
    // A text edited in place (DrawingEditorTextEditing.cpp): whether it is, the text's box on
    // the canvas (canvas points), its font's size there, and the width its lines wrap at on the
    // canvas (0 for none).
    Q_PROPERTY(bool textEditInPlace READ textEditInPlace NOTIFY editorChanged)
    Q_PROPERTY(QRectF textEditRect READ textEditRect NOTIFY editorChanged)
    Q_PROPERTY(double textEditFontSize READ textEditFontSize NOTIFY editorChanged)
    Q_PROPERTY(double textEditWrapWidth READ textEditWrapWidth NOTIFY editorChanged)
    // The page strip (DrawingEditorPages.cpp): whether it shows, and its entries [{page,
    // current, markups, label, picture}] (the picture an empty URL until it is made).
    Q_PROPERTY(bool showPageStrip READ showPageStrip NOTIFY editorChanged)
    Q_PROPERTY(QVariantList pageStripEntries READ pageStripEntries NOTIFY pageStripChanged)
    // The custom colour picker's grid ("#rrggbb", row by row) and its columns.
    Q_PROPERTY(QStringList customColors READ customColors CONSTANT)
    Q_PROPERTY(int customColorColumns READ customColorColumns CONSTANT)

    // [{hex, name}] in menu order.
    Q_PROPERTY(QVariantList colorPalette READ colorPalette CONSTANT)
    // [{value, label}]: "0px (No Border)", "1px", ...
    Q_PROPERTY(QVariantList widthChoices READ widthChoices CONSTANT)
    // [{title, entries: [{kind: "tool" | "pinMenu" | "calibrate", tool, label}]}]
    Q_PROPERTY(QVariantList toolSections READ toolSections CONSTANT)
    // [{categoryName, items: [{name, emoji, label}]}]
    Q_PROPERTY(QVariantList pinCatalog READ pinCatalog CONSTANT)

public:
    // The palette entry that starts a scale calibration.
    static inline const QString kCalibrateLabel = QStringLiteral("\U0001F4D0 Calibrate");

    explicit DrawingEditorController(QObject* parent = nullptr);

    // A fresh editor for `drawing`: every field at its initial value, then the markups, the
    // scale, the page count and the first page loaded.
    void load(const DrawingRecord& drawing, std::optional<std::int64_t> userId);
    // The signed-in user whose id new elements carry.
    void setCurrentUserId(std::optional<std::int64_t> userId);
    // The device now holds `saved`, made from `pages` (the editor's markups when the save
    // began): the editor's record becomes it, and changes made since remain unsaved.
    void markSaved(const DrawingRecord& saved, PageMap pages);
    // A newer record of the open drawing (a cloud save's result, a sync): its markups are
    // merged into the editor's, whose own changes stay; the view stays as it is.
    void takeRecord(const DrawingRecord& record);

    // A short message over the canvas; one that is no error clears itself after a few seconds.
    void postNotice(const QString& text, bool isError);
    // How long a notice that is no error stays.
    static constexpr int kNoticeMilliseconds = 4000;

    const editor::EditorState& state() const { return state_; }

    // Canvas gestures, in canvas points (the canvas item's coordinates).
    // `toggles`: Shift or Ctrl is held, so a click adds to the selection or takes away.
    void dragChanged(QPointF startLocation, QPointF location, QSizeF canvas, bool toggles = false);
    void dragEnded(QPointF startLocation, QPointF location, QSizeF canvas, bool toggles = false);
    void pinchChanged(double scale);
    void pinchEnded();
    // Desktop navigation, in canvas points: a Ctrl+wheel step or touchpad pinch about the
    // pointer, the wheel's and the middle-button or Space drag's pan, and a change of the
    // canvas's place on screen (the page stays where it is on screen; an empty `before` is a
    // canvas being laid out).
    void zoomAbout(QPointF anchor, double factor);
    void panBy(QPointF delta);
    void canvasMoved(QRectF before, QRectF after);
    // Device pixels per canvas point, for tiles as fine as the screen.
    void setCanvasPixelRatio(double ratio);
    // Canvas points per physical inch on the canvas's screen, for "100 %" at actual size.
    void setScreenPointsPerInch(double pointsPerInch);
    double canvasPixelRatio() const { return pixelRatio_; }
    // Tiles rendered so far, for tests and benchmarks.
    PageTileCache& pageTiles() { return tiles_; }

    bool loaded() const { return loaded_; }
    bool pageImagePending() const { return state_.document.pageImagePending; }
    QString drawingName() const;
    int currentPage() const;
    int totalPages() const;
    QString pageLabel() const;
    bool pageNavigationShown() const;
    bool previousPageEnabled() const;
    bool nextPageEnabled() const;

    bool floatingToolbarShown() const;
    bool hasSelection() const { return state_.selection.selectedElement.has_value(); }
    QString selectionManipMode() const;
    bool moveActive() const { return chrome_.moveActive; }
    QString currentColor() const { return QString::fromStdString(chrome_.currentColor); }
    QColor currentSwatchColor() const;
    QString colorName() const { return QString::fromStdString(chrome_.colorName); }
    int currentPaletteIndex() const;
    bool fillOn() const { return chrome_.fillOn; }
    QString fillLabel() const;
    bool borderOn() const { return chrome_.borderOn; }
    QString borderLabel() const;
    int currentWidth() const;
    QString widthButtonLabel() const;
    bool cloneEnabled() const { return chrome_.cloneEnabled; }
    bool deleteEnabled() const { return chrome_.deleteEnabled; }
    bool editingKeysActive() const { return chrome_.editingKeysActive; }
    bool saveKeysActive() const { return chrome_.saveKeysActive; }
    bool lineLike() const { return chrome_.lineLike; }
    bool continuousLineMode() const { return state_.style.continuousLineMode; }
    QString continuousLabel() const;

    bool canUndo() const;
    bool canRedo() const;
    bool toolsMenuOpen() const { return state_.chrome.showBottomToolsMenu; }
    QString toolsButtonLabel() const;
    bool focusMode() const { return state_.chrome.isFocusMode; }
    QString focusButtonLabel() const;
    double rotationAngle() const { return state_.view.rotationAngle; }
    double zoomScale() const { return state_.view.zoomScale; }
    QString zoomLabel() const;

    QVariantList dockedTools() const;
    QString calibrateToolTip() const;
    QVariantList keyBindings() const;
    QVariantList keysAvailable() const;
    QVariantList pointerHints() const;
    bool showShortcutSheet() const { return state_.chrome.showShortcutSheet; }
    QVariantList layerEntries() const;
    bool showMarkupPanel() const { return state_.chrome.showMarkupPanel; }
    QVariantList markupEntries() const { return markupEntries_; }
    QVariantList areaTotalEntries() const { return areaTotalEntries_; }
    QString selectionMeasureLabel() const;
    QStringList markupSectionChoices() const;
    QVariantList markupAuthorChoices() const;
    QString markupSection() const;
    QString markupAuthor() const;
    int markupPage() const;
    // The team's names by user id, for naming the markups' authors.
    void setTeamNames(std::map<std::int64_t, std::string> names);
    // The names of the hidden layers, as the device remembers them per drawing.
    QStringList hiddenLayers() const;
    void setHiddenLayers(const QStringList& names);

    QString activeTool() const;
    QString selectedPinBaseType() const;
    QString pinMenuLabel() const;
    bool isCalibratingScale() const { return state_.prompts.isCalibratingScale; }
    QVariant scaleRatio() const;

    bool showTextPrompt() const { return state_.prompts.showTextPrompt; }
    QString textPromptTitle() const;
    QString textPromptWithBorderLabel() const;
    QString textPromptNoBorderLabel() const;
    QString textPromptInput() const;
    void setTextPromptInput(const QString& text);
    bool showScalePrompt() const { return state_.prompts.showScalePrompt; }
    QString scaleMetersInput() const;
    void setScaleMetersInput(const QString& text);
    QString scalePromptError() const {
        return QString::fromStdString(state_.prompts.scalePromptError);
    }
    QString scalePromptTitle() const;
    QStringList scaleMethodChoices() const;
    int scaleMethodIndex() const;
    QStringList scaleScopeChoices() const;
    int scaleScopeIndex() const;
    QStringList measureUnitChoices() const;
    int measureUnitIndex() const;
    QStringList commonScales() const;
    bool sheetScaleChosen() const;
    bool regionPending() const { return state_.measure.pendingRegion.has_value(); }
    QString scaleFieldText() const;
    void setScaleFieldText(const QString& text);
    QString scaleFieldPlaceholder() const;
    QString scaleFieldUnit() const;
    QString regionName() const;
    void setRegionName(const QString& text);
    QString scalePromptReadout() const;
    QString sheetScaleToolTip() const;

    bool unsavedChanges() const { return unsaved_; }
    QString saveStateLabel() const;
    QString saveOnDeviceLabel() const;
    QString saveState() const;
    QString notice() const { return notice_; }
    bool noticeIsError() const { return noticeIsError_; }
    bool revisionComparing() const { return revisionComparing_; }
    QString revisionHeader() const;
    QString changesLayerName() const;
    QString showPreviousRevisionLabel() const;
    // What the first open of a new revision found, once it has; none otherwise.
    const std::optional<services::RevisionFollowUp>& revisionFollowUp() const { return revision_; }
    // The engineer has looked at the markups in changed areas: the header no longer counts them.
    Q_INVOKABLE void markChangedAreasSeen();
    bool changesLayerShown() const { return revisionLayer_.cloudsShown; }
    Q_INVOKABLE void toggleChangesLayer();
    QString revisionViewName() const;
    // "current", "compare" or "previous"; the previous page is rendered on a worker.
    Q_INVOKABLE void setRevisionView(const QString& view);
    // What the canvas draws of the revision on the current page.
    const RevisionLayer& revisionLayer() const;
    QString changedAreasFilterLabel() const;
    bool changedAreasFilterOn() const { return state_.chrome.markupFilter.only.has_value(); }
    Q_INVOKABLE void toggleChangedAreasFilter();
    // The markups of the drawing as it is now that sit in the revision's changed areas.
    std::vector<editor::MarkupOnPage> markupsInChangedAreas() const;

    QString statusMessage() const { return statusMessage_; }
    bool busy() const { return busy_; }
    QString exportedFilePath() const;
    bool showShareSheet() const { return state_.chrome.showShareSheet; }

    QVariantList colorPalette() const;
    QVariantList widthChoices() const;
    QVariantList toolSections() const;
    QVariantList pinCatalog() const;
    // The picker's list for what was typed: {header, text, name} maps, headers above devices.
    Q_INVOKABLE QVariantList pinCatalogEntries(const QString& search) const;

    // Header bar.
    Q_INVOKABLE void back();
    Q_INVOKABLE void previousPage();
    // The page field: goes to the page typed ("3", "3 / 60"); false, staying, for no page.
    Q_INVOKABLE bool goToTypedPage(const QString& typed);
    Q_INVOKABLE void nextPage();
    Q_INVOKABLE void saveToPhone();
    Q_INVOKABLE void saveToCloud();
    Q_INVOKABLE void exportPdf();
    Q_INVOKABLE void closeShareSheet();
    bool exportSchedule() const { return exportSchedule_; }
    void setExportSchedule(bool on);
    bool exportFlattened() const { return exportFlattened_; }
    void setExportFlattened(bool on);
    // Reads the open drawing's PDF for annotations of other programs, and offers to bring
    // them in when it holds any; importOfferAnswered follows Yes or No.
    void offerAnnotationImport();
    QString importOfferText() const { return importOfferText_; }
    // Yes: the annotations become markups and leave the blueprint file. No: they stay in it.
    Q_INVOKABLE void acceptAnnotationImport();
    Q_INVOKABLE void declineAnnotationImport();
    // Writes the drawing's device schedule as CSV beside the exported PDF and gives its path;
    // an empty path, with an error notice, when it cannot be written.
    Q_INVOKABLE QString writeDeviceSchedule();
    // The handover files (app/editor/DrawingEditorReports.cpp): the markup register as CSV,
    // written at once, its path given (empty, with an error notice, when not written); the
    // markup report as PDF, written on a worker and announced by markupReportWritten.
    Q_INVOKABLE QString writeMarkupRegister();
    Q_INVOKABLE void writeMarkupReport();
    // The pin editor and the status filter.
    Q_INVOKABLE void editSelectedPin();
    Q_INVOKABLE void savePinRecord(const QString& label, const QString& note, int statusIndex,
                                   const QString& prefix);
    // The numbering prefixes per device type, which the device keeps for the engineer.
    void setPinLabelPrefixes(PinLabelPrefixes prefixes);
    const PinLabelPrefixes& pinLabelPrefixes() const { return state_.style.pinLabelPrefixes; }
    Q_INVOKABLE void cancelPinEditor();
    Q_INVOKABLE void setMarkupStatus(int index);
    QStringList markupStatusChoices() const;
    int markupStatusIndex() const;
    bool pinEditorShown() const;
    QString pinEditorTitle() const;
    QString pinEditorLabel() const;
    QString pinEditorNote() const;
    int pinEditorStatusIndex() const;
    QString pinEditorPrefix() const;
    QString pinEditorPrefixLabel() const;
    QStringList pinStatusChoices() const;
    // Photos: pictures dropped on the canvas (canvas points) or picked for the Photo tool
    // are copied into the device's photos folder and placed; what is not a picture is said.
    Q_INVOKABLE bool dropPictures(const QList<QUrl>& files, QPointF at);
    Q_INVOKABLE void placePickedPhoto(const QUrl& file);
    Q_INVOKABLE void cancelPhotoPick();
    // The photo marker under a canvas point, for the hover preview: {source, caption, x, y}
    // (x, y the marker's canvas point), empty when there is none.
    Q_INVOKABLE QVariantMap photoAtCanvas(QPointF at);
    Q_INVOKABLE void showPhotoLarge(int page, int index);
    Q_INVOKABLE void closeLargePhoto();
    // The photo marker at `at` (canvas points) opened large; false when there is none.
    bool showPhotoLargeAt(QPointF at);
    // A tap: the photo marker under it shows its picture (shownPhoto), until a tap elsewhere.
    void canvasTapped(QPointF at);
    QVariantMap shownPhoto() const { return shownPhoto_; }
    bool photoPickShown() const;
    QVariantList photoEntries() const;
    QString largePhotoSource() const { return largePhotoSource_; }
    QString largePhotoCaption() const { return largePhotoCaption_; }
    // How the editor finds a photo's picture, and asks for a colleague's to be downloaded.
    void setPhotoDownloader(std::function<void(const std::string& url)> download);
    // A colleague's picture is now on this device: the photos show it.
    void photoArrived();

    // Floating toolbar, colour and width menus.
    Q_INVOKABLE void chooseMove();
    Q_INVOKABLE void chooseColor(const QString& hex);
    Q_INVOKABLE void toggleFill();
    Q_INVOKABLE void toggleBorder();
    Q_INVOKABLE void chooseWidth(double width);
    Q_INVOKABLE void toggleContinuousLine();
    Q_INVOKABLE void cloneSelection();
    Q_INVOKABLE void deleteSelection();

    // Bottom dock.
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    Q_INVOKABLE void toggleToolsMenu();
    Q_INVOKABLE void rotateView();
    Q_INVOKABLE void toggleFocusMode();

    // Tools palette.
    Q_INVOKABLE void chooseTool(const QString& tool);
    Q_INVOKABLE void choosePin(const QString& baseType);
    Q_INVOKABLE void startCalibration();
    Q_INVOKABLE void fitPage();
    Q_INVOKABLE void zoomIn();
    Q_INVOKABLE void zoomOut();
    // One page unit as one canvas point.
    Q_INVOKABLE void zoomToActualSize();
    Q_INVOKABLE void toggleShortcutSheet();
    Q_INVOKABLE void toggleMarkupPanel();
    // "" for every section, else one of markupSectionChoices.
    Q_INVOKABLE void setMarkupSection(const QString& section);
    // "" for every author, else an author's id as text.
    Q_INVOKABLE void setMarkupAuthor(const QString& authorId);
    // 0 for every page.
    Q_INVOKABLE void setMarkupPage(int page);
    Q_INVOKABLE void showMarkupEntry(int index);
    // Shows or hides the layer at `index` of layerEntries.
    Q_INVOKABLE void setLayerShown(int index, bool shown);
    // Runs the key binding at `index` of keyBindings, when it works now.
    Q_INVOKABLE void runKey(int index);
    Q_INVOKABLE void closeToolsMenu();

    // The selection of many, the clipboard and the right-click menu
    // (DrawingEditorSelection.cpp). The clipboard carries markups as the document format
    // under editor::kMarkupsMimeType and as text for other programs.
    QString selectionCountLabel() const;
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void copySelection();
    Q_INVOKABLE void cutSelection();
    // At the pointer while it is over the canvas, else a step from the copied place.
    Q_INVOKABLE void paste();
    Q_INVOKABLE void duplicateSelection();
    Q_INVOKABLE void bringToFront();
    Q_INVOKABLE void sendToBack();
    // Whether the system clipboard holds markups.
    Q_INVOKABLE bool clipboardHasMarkups() const;
    // A right-click at `at` (canvas points): selects what is under it and gives the menu's
    // entries [{action, label, keys, enabled}]; runContextAction(action) runs one.
    Q_INVOKABLE QVariantList openContextMenu(QPointF at);
    Q_INVOKABLE void runContextAction(int action);
    // Enter on the selected text, or a double-click on a text (canvas points): edits it.
    Q_INVOKABLE void editSelectedText();
    // A double click (canvas points): the photo marker under it opens large, else the pin the
    // first click selected opens its editor, else a text there is edited in place.
    void doubleClicked(QPointF at);
    // Where the pointer is over the canvas, in canvas points; none once it has left.
    // Where the pointer is over the canvas (canvas points), none once it left: for pastes at
    // the pointer and the hovered photo's picture.
    void setPointer(std::optional<QPointF> at);
    QVariantMap hoveredPhoto() const { return hoveredPhoto_; }

    bool textEditInPlace() const;
    QRectF textEditRect() const;
    double textEditFontSize() const;
    double textEditWrapWidth() const;
    Q_INVOKABLE void commitTextInPlace();
    // The wrap width dragged on the canvas, in canvas points; 0 or less for none.
    Q_INVOKABLE void setTextWrapWidth(double canvasWidth);
    bool showPageStrip() const { return state_.chrome.showPageStrip; }
    QVariantList pageStripEntries() const;
    Q_INVOKABLE void togglePageStrip();
    Q_INVOKABLE void goToPage(int page);
    bool lineStyleShown() const { return chrome_.lineStyleShown; }
    int currentLineStyle() const;
    QString lineStyleLabel() const;
    QVariantList lineStyleChoices() const;
    QStringList customColors() const;
    int customColorColumns() const;
    Q_INVOKABLE void chooseLineStyle(int index);
    // A colour typed or picked in the custom picker; false (nothing changes) when it is no
    // colour.
    Q_INVOKABLE bool chooseCustomColor(const QString& typed);

    // Prompts.
    Q_INVOKABLE void commitText(bool withBorder);
    Q_INVOKABLE void cancelText();
    Q_INVOKABLE void setScale();
    Q_INVOKABLE void cancelScale();
    // Measuring: the prompt's choices by index into their lists, the prompt for a scale as
    // the sheet states it, and Enter's finishing of a length or area.
    Q_INVOKABLE void chooseScaleMethod(int index);
    Q_INVOKABLE void chooseScaleScope(int index);
    Q_INVOKABLE void chooseMeasureUnits(int index);
    Q_INVOKABLE void chooseCommonScale(int index);
    Q_INVOKABLE void openSheetScale();
    Q_INVOKABLE void finishMeasure();
    // The Escape key: cancels the open prompt, else closes the share sheet, else the tools
    // palette.
    Q_INVOKABLE void dismissTopmost();
    Q_INVOKABLE void dismissNotice();

signals:
    void editorChanged();
    void noticeChanged();
    void revisionChanged();
    void markupListChanged();
    void pageStripChanged();
    // "💾 Save" (or Ctrl+S) and "☁️ Cloud": save the editor's markups and scale.
    void saveToPhoneRequested();
    void saveToCloudRequested();
    void exportFinished(const QString& filePath);
    void exportScheduleChanged();
    void exportFlattenedChanged();
    void importOfferChanged();
    void importOfferAnswered();
    void backRequested();
    // A message for the status line.
    void statusMessagePosted(const QString& message);
    // The engineer showed or hid a layer: what the device should remember for this drawing.
    void hiddenLayersChanged(const QStringList& hidden);
    // The engineer set or cleared a type's numbering prefix in the pin editor.
    void pinLabelPrefixesChanged();
    // The markup report is written at `filePath`.
    void markupReportWritten(const QString& filePath);
    void photoViewChanged();

private:
    // Runs one operation on the state, then announces the change.
    template <typename Operation>
    void apply(Operation&& operation);
    // Runs one editor command and announces the change; a command with nothing to act on
    // announces nothing.
    void run(const editor::EditorCommand& command);
    void changed();

    editor::SizeValue canvas_{};  // the canvas's size, as the canvas item last reported it
    double pixelRatio_ = 1;
    PageTileCache tiles_;
    // Whether the view is moving under a finger or the mouse: tiles wait until it settles.
    bool viewMoving_ = false;
    void refreshTiles();
    // The markups panel's entries and the row each shows (none for a group's header); made
    // again after a change to the markups or the filter while the panel shows.
    void refreshMarkupList();
    bool markupsDirty_ = true;
    QVariantList markupEntries_;
    QVariantList areaTotalEntries_;
    std::vector<std::optional<editor::MarkupRow>> markupRows_;
    std::map<std::int64_t, std::string> teamNames_;
    QString largePhotoSource_;
    QString largePhotoCaption_;
    QVariantMap shownPhoto_;
    QVariantMap hoveredPhoto_;
    std::optional<std::pair<int, int>> largePhoto_;  // page and index of the picture shown large
    std::function<void(const std::string& url)> downloadPhoto_;
    // The picture's file URL on this device; asks for a colleague's to be downloaded.
    QString photoSource(const PhotoAnnotation& photo) const;

    QtEditorHost host_;
    editor::EditorState state_;
    editor::SavedCopy saved_;
    bool unsaved_ = false;
    QString notice_;
    bool noticeIsError_ = false;
    QTimer noticeTimer_;
    editor::ChromeValues chrome_;
    bool loaded_ = false;
    bool busy_ = false;
    bool exportSchedule_ = false;
    bool exportFlattened_ = false;
    QString importOfferText_;
    std::shared_ptr<const services::ImportedAnnotations> offeredImport_;
    QString statusMessage_;
    std::uint64_t loadGeneration_ = 0;  // exports started before a load are not shown
    std::optional<QPointF> pointer_;
    PageStripThumbnails pagePictures_;
    // Asks for the page strip's pictures while it shows, and announces its entries when they
    // change (not at every step of a drag).
    void refreshPageStrip();
    std::vector<editor::PageStripEntry> stripShown_;
    int pasteSteps_ = 1;  // pastes away from the pointer since the last copy, plus one

    void startRevisionFollowUp(const DrawingRecord& drawing);
    void takeRevisionComparisons(std::vector<revision::PageComparison> pages);
    // A later open of a drawing that keeps its previous revision: the changes shown again,
    // nothing moved.
    void showRevisionChanges(std::vector<revision::PageComparison> pages);
    std::optional<services::RevisionFollowUp> revision_;
    mutable RevisionLayer revisionLayer_;
    std::int64_t previousImagePage_ = 0;  // the page revisionLayer_.previousImage shows
    void requestPreviousPage();
    bool revisionFollowsPages_ = false;  // a page change renders that page's previous revision
    bool revisionComparing_ = false;
    bool changedAreasSeen_ = false;
};

}  // namespace kestrin::app
