// The desktop's ways to hand on a file or open a link, for the share sheet and the update
// banners: open with the default application, show the folder, save a copy elsewhere (the
// save dialog starting in the user's documents folder), copy the path, open a web address.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

namespace kestrin::app {

class DesktopActions final : public QObject {
    Q_OBJECT

public:
    explicit DesktopActions(QObject* parent = nullptr);

    // The address only when it parses as an absolute URL; an empty URL otherwise.
    static QUrl linkFrom(const QString& text);

    Q_INVOKABLE QString fileName(const QString& filePath) const;
    // The user's documents folder, where a saved copy goes unless the engineer picks another;
    // the home folder where there is no documents folder (a dialog given a folder that does
    // not exist would open in the program's working folder).
    Q_INVOKABLE QUrl documentsFolder() const;
    // Where the save dialog proposes a copy of the file: its name in the documents folder.
    Q_INVOKABLE QUrl copyDestination(const QString& filePath) const;
    // Opens `text` with the desktop's URL opener when it forms a valid URL; false otherwise.
    Q_INVOKABLE bool openLink(const QString& text);
    Q_INVOKABLE bool openFile(const QString& filePath);
    Q_INVOKABLE bool showInFolder(const QString& filePath);
    // Copies the file to `destination` (a file URL from a save dialog), replacing what is
    // there; false when it could not be written.
    Q_INVOKABLE bool saveCopy(const QString& filePath, const QUrl& destination);
    Q_INVOKABLE void copyPath(const QString& filePath);

signals:
    // Every address handed to the desktop's opener.
    void urlOpened(const QUrl& url);

private:
    bool open(const QUrl& url);
};

}  // namespace kestrin::app
