// The drawing list screen's own state and actions: the project and storage filters, the
// search and the order, the cards of the drawings they list, the cards' pictures, the project
// and order menus, and the calls into the view model that its buttons make. QML creates one
// per screen, so the filters start afresh each time the list is shown.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <cstddef>
#include <memory>
#include <vector>

#include "app/CardThumbnails.h"
#include "app/DrawingsViewModel.h"
#include "state/DrawingListQuery.h"

namespace kestrin::app {

class DashboardScreen : public QObject {
    Q_OBJECT
    Q_PROPERTY(kestrin::app::DrawingsViewModel* viewModel READ viewModel WRITE setViewModel NOTIFY
                   viewModelChanged)
    Q_PROPERTY(qint64 selectedProjectId READ selectedProjectId WRITE setSelectedProjectId NOTIFY
                   filtersChanged)
    Q_PROPERTY(
        QString storageFilter READ storageFilter WRITE setStorageFilter NOTIFY filtersChanged)
    // Words each found in a drawing's name or its project's name.
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY filtersChanged)
    // "lastChange" (newest first, the default) or "name".
    Q_PROPERTY(QString order READ order WRITE setOrder NOTIFY filtersChanged)
    Q_PROPERTY(QString orderMenuLabel READ orderMenuLabel NOTIFY filtersChanged)
    // [{key, title}] of the orders, for the order menu.
    Q_PROPERTY(QVariantList orderEntries READ orderEntries CONSTANT)
    // [{key, title, projectLabel, storage ("modifiedOffline" | "onDevice" | "cloud"),
    //   storageLabel, kindLabel, actionLabel, hasPicture, downloading, uploading, uploadShare,
    //   cancellable (the action label stops a transfer), changeLabel,
    //   actions: [{key, title}]}] in the chosen order.
    Q_PROPERTY(QVariantList cards READ cards NOTIFY cardsChanged)
    // Card key -> file URL of the card's picture, for the cards whose picture has come.
    Q_PROPERTY(QVariantMap thumbnails READ thumbnails NOTIFY thumbnailsChanged)
    // Card key -> "3 pages", for the cards whose picture has come (which counts the pages).
    Q_PROPERTY(QVariantMap pageLabels READ pageLabels NOTIFY thumbnailsChanged)
    Q_PROPERTY(QString projectMenuLabel READ projectMenuLabel NOTIFY cardsChanged)
    // [{title, projectId}]: "All Projects" first, then one per project.
    Q_PROPERTY(QVariantList projectEntries READ projectEntries NOTIFY cardsChanged)
    Q_PROPERTY(QString syncConfirmMessage READ syncConfirmMessage NOTIFY viewModelChanged)
    // The storage filter that keeps the drawings on this device, and what an empty list
    // suggests; both name the device as the platform does.
    Q_PROPERTY(QString deviceFilterLabel READ deviceFilterLabel CONSTANT)
    Q_PROPERTY(QString emptyListHint READ emptyListHint CONSTANT)
    // Where the import dialog opens: the folder the last import came from while it exists,
    // else the user's home folder.
    Q_PROPERTY(QUrl importStartFolder READ importStartFolder NOTIFY importStartFolderChanged)
    // What signing out asks while drawings hold changes the server does not have; empty when
    // signing out needs no question.
    Q_PROPERTY(QString signOutQuestion READ signOutQuestion NOTIFY cardsChanged)
    // The status line reports a failed download, which retryDownload() starts again.
    Q_PROPERTY(bool retryOffered READ retryOffered NOTIFY retryOfferedChanged)
    // [{title, projectId}] of the company's projects, for "Add to project…".
    Q_PROPERTY(QVariantList projectChoices READ projectChoices NOTIFY cardsChanged)

public:
    explicit DashboardScreen(QObject* parent = nullptr);

    DrawingsViewModel* viewModel() const { return viewModel_; }
    void setViewModel(DrawingsViewModel* viewModel);
    qint64 selectedProjectId() const { return query_.projectId; }
    void setSelectedProjectId(qint64 projectId);
    QString storageFilter() const;
    void setStorageFilter(const QString& filter);
    QString searchText() const;
    void setSearchText(const QString& text);
    QString order() const;
    void setOrder(const QString& order);
    QString orderMenuLabel() const;
    QVariantList orderEntries() const;
    QVariantMap thumbnails() const { return thumbnails_; }
    QVariantMap pageLabels() const { return pageLabels_; }

    QVariantList cards() const { return cards_; }
    QString projectMenuLabel() const;
    QVariantList projectEntries() const;
    QString syncConfirmMessage() const;
    QString deviceFilterLabel() const;
    QString emptyListHint() const;
    QUrl importStartFolder() const;
    QString signOutQuestion() const;
    bool retryOffered() const;
    QVariantList projectChoices() const;

    // The drawing behind a card (a position in `cards`): downloads it when needed and opens it.
    Q_INVOKABLE void openCard(int cardIndex);
    // Stops the download of the card's blueprint (a card whose `downloading` is set).
    Q_INVOKABLE void cancelCard(int cardIndex);
    Q_INVOKABLE void retryDownload();
    // A card shown on screen wants its picture (when it has one); a card no longer shown
    // gives up its request. The picture arrives later in `thumbnails`.
    Q_INVOKABLE void requestThumbnail(int cardIndex);
    Q_INVOKABLE void releaseThumbnail(const QString& cardKey);
    // The list's first frame is on screen. Pictures are made only from then on, so that frame
    // never waits for one nor shares the processor with their rendering; the requests made
    // before go out now.
    Q_INVOKABLE void listShown();
    // A file picked in the importer, into the selected project (or "General"); its folder is
    // where the next import starts.
    Q_INVOKABLE void importFile(const QUrl& file);
    // The file picked for a card's "Issue new revision…": it goes up as the drawing's new
    // revision.
    Q_INVOKABLE void issueRevision(const QString& cardKey, const QUrl& file);
    Q_INVOKABLE void syncNow();
    Q_INVOKABLE void signOut();
    // Uploads what was edited offline, then signs out.
    Q_INVOKABLE void syncAndSignOut();
    Q_INVOKABLE void dismissStatus();

    // A card's menu entry (an action key of its `actions`) for the drawing with the card's
    // key: asks what the action needs (projectChoiceAsked, renameAsked, confirmationAsked,
    // revisionFileAsked),
    // or does it at once when it needs nothing.
    Q_INVOKABLE void requestAction(const QString& cardKey, const QString& action);
    // The answers: the project chosen, the name typed, the button of a confirmation.
    Q_INVOKABLE void chooseProject(const QString& cardKey, qint64 projectId);
    Q_INVOKABLE void rename(const QString& cardKey, const QString& name);
    Q_INVOKABLE void confirm(const QString& cardKey, const QString& question,
                             const QString& answer);

signals:
    void projectChoiceAsked(const QString& cardKey, const QString& title);
    void renameAsked(const QString& cardKey, const QString& name);
    // "Issue new revision…": the screen asks for the file.
    void revisionFileAsked(const QString& cardKey);
    // `question` is handed back to confirm() with the key of the button chosen; `buttons` is
    // [{key, title, primary}], the first one cancelling.
    void confirmationAsked(const QString& cardKey, const QString& question, const QString& title,
                           const QString& message, const QVariantList& buttons);
    void viewModelChanged();
    void filtersChanged();
    void cardsChanged();
    void thumbnailsChanged();
    void importStartFolderChanged();
    void retryOfferedChanged();

private:
    void setQuery(const state::dashboard::ListQuery& query);
    void rebuild();
    // Forgets the pictures of drawings gone from the list or now on another file, and gives
    // up the requests of cards no longer listed.
    void prunePictures(const QStringList& previousKeys);
    void takePicture(const QString& key, const QString& blueprintPath, const QString& picture,
                     int pages);
    void askForPicture(const QString& key);

    QPointer<DrawingsViewModel> viewModel_;
    state::dashboard::ListQuery query_;
    std::vector<std::size_t> positions_;  // of each card in the view model's list
    QStringList cardKeys_;                // of each card
    QVariantList cards_;

    std::unique_ptr<CardThumbnails> pictures_;
    bool listShown_ = false;
    QSet<QString> waitingForFirstFrame_;    // keys of cards that asked before it
    QHash<QString, QString> pictureFiles_;  // key -> blueprint file of every listed drawing
    QSet<QString> filesWithoutPicture_;     // gave none on this screen; not asked again
    QVariantMap thumbnails_;
    QHash<QString, QString> pictureOrigins_;  // key -> blueprint file its picture shows
    QVariantMap pageLabels_;
    QTimer minute_;  // the cards' "… ago" move on
};

}  // namespace kestrin::app
