// The desktop's ways to hand on a file or open a link, for the share sheet, the file dialogs
// and the update banners: open with the default application, show the folder, save a copy
// elsewhere (the save dialog starting in the folder the last copy went to, else the user's
// documents folder), read a path typed into a file dialog, copy the path, open a web address.
// Every way that can fail has a text that says why and what is left to do.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <optional>

namespace kestrin::services {
class DeviceStorage;
}

namespace kestrin::app {

class DesktopActions final : public QObject {
    Q_OBJECT
    // Under a file dialog's folder field: that a path can be typed there.
    Q_PROPERTY(QString typedPathHint READ typedPathHint CONSTANT)

public:
    explicit DesktopActions(QObject* parent = nullptr);

    // Where the folder of the last saved copy is kept between launches; without a store it is
    // kept while the process runs.
    void rememberFoldersIn(services::DeviceStorage* storage);

    // The address only when it parses as an absolute URL; an empty URL otherwise.
    static QUrl linkFrom(const QString& text);
    // The local path a dialog's URL names: a file URL's path, or the path of a URL without a
    // scheme that holds an absolute path (what Qt's own file dialog hands over for a typed
    // name); empty otherwise.
    static QString localPathOf(const QUrl& url);

    QString typedPathHint() const;
    // localPathOf(url) in the platform's spelling, for a dialog's folder field.
    Q_INVOKABLE QString pathOf(const QUrl& url) const;
    Q_INVOKABLE QString fileName(const QString& filePath) const;
    // The user's documents folder, where a saved copy goes unless the engineer picks another;
    // the home folder where there is no documents folder (a dialog given a folder that does
    // not exist would open in the program's working folder).
    Q_INVOKABLE QUrl documentsFolder() const;
    // Where the save dialog opens: the folder the last copy was saved in while it exists,
    // else documentsFolder().
    Q_INVOKABLE QUrl saveFolder() const;
    // Where the save dialog proposes a copy of the file: its name in saveFolder().
    Q_INVOKABLE QUrl copyDestination(const QString& filePath) const;
    // What `typed` names seen from the folder a dialog shows (TypedPath.h): a map of "kind"
    // ("folder", "file" or "refused"), "url", "path", "exists" and "reason".
    Q_INVOKABLE QVariantMap readTypedPath(const QUrl& shownFolder, const QString& typed,
                                          bool saving, const QString& defaultSuffix) const;
    // The question a save over an existing file asks first.
    Q_INVOKABLE QString replaceQuestion(const QUrl& file, const QString& acceptLabel) const;
    // Opens `text` with the desktop's URL opener when it forms a valid URL; false otherwise.
    Q_INVOKABLE bool openLink(const QString& text);
    Q_INVOKABLE bool openFile(const QString& filePath);
    Q_INVOKABLE bool showInFolder(const QString& filePath);
    // What to say when openFile found no program: where the file is, and its folder offered.
    Q_INVOKABLE QString notOpenedText(const QString& filePath) const;
    // What to say when showInFolder could not show the folder either.
    Q_INVOKABLE QString folderNotShownText(const QString& filePath) const;
    // Copies the file to `destination` (a URL from a save dialog), replacing what is there,
    // and remembers its folder for the next save dialog: a map of "saved" (bool) and
    // "message", the text that says where the copy went or why it was not written.
    Q_INVOKABLE QVariantMap saveCopy(const QString& filePath, const QUrl& destination);
    Q_INVOKABLE void copyPath(const QString& filePath);

    // The copy itself: none when `target` holds the file's bytes, else why not.
    static std::optional<QString> copyFile(const QString& filePath, const QString& target);

signals:
    // Every address handed to the desktop's opener.
    void urlOpened(const QUrl& url);

private:
    bool open(const QUrl& url);

    services::DeviceStorage* storage_ = nullptr;
    QString lastSaveFolder_;
};

}  // namespace kestrin::app
