// One app per data folder, as desktop programs are: the first process started on a data
// folder serves it, and a later one hands that first one the files it was started with and
// leaves. Two apps on one folder would each hold the drawing list and the editor's copy of a
// drawing, and one's saves would overwrite what the other just saved.
//
// The first instance holds a lock file in the data folder for as long as it runs (a lock left
// by a process that died is taken over) and listens on a local socket named after the folder.
#pragma once

#include <QList>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <memory>

namespace kestrin::app {

// The local socket's name for a data folder: the same for every spelling of its path.
QString instanceServerName(const QString& dataFolder);

class SingleInstance final : public QObject {
    Q_OBJECT

public:
    enum class Role {
        first,       // this process serves the folder
        handedOver,  // another one does and took the files: this one leaves
        alone,       // neither could be done; this process runs by itself
    };

    explicit SingleInstance(QString dataFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Becomes the folder's first instance, or hands `files` to the one that is (waiting up to
    // `patience` for it to answer).
    Role start(const QList<QUrl>& files,
               std::chrono::milliseconds patience = std::chrono::seconds(5));

signals:
    // A later instance was started with these files (none: with no file at all). The first
    // instance imports them as it imports its own command line's, and comes to the front.
    void filesHandedOver(const QList<QUrl>& files);

private:
    bool listen();
    bool handOver(const QList<QUrl>& files, std::chrono::milliseconds patience);
    void takeConnection();

    QString dataFolder_;
    QString serverName_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
};

}  // namespace kestrin::app
