// The list's picture requests: each answered once, on the main thread, and none for a card
// that gave its request up or asked for another file since.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <tuple>
#include <vector>

#include "app/CardThumbnails.h"

namespace kestrin::app {
namespace {

struct Answer {
    QString key;
    QString blueprint;
    bool hasPicture = false;
    bool onMainThread = false;
    friend bool operator==(const Answer&, const Answer&) = default;
};

void PrintTo(const Answer& a, std::ostream* os) {
    *os << a.key.toStdString() << " " << QFileInfo(a.blueprint).fileName().toStdString()
        << (a.hasPicture ? " picture" : " none") << (a.onMainThread ? "" : " off main");
}

// Lets the render threads answer, then waits a little longer for answers that must not come.
void settle(const std::vector<Answer>& answers, std::size_t expected) {
    QDeadlineTimer deadline(20000);
    while (answers.size() < expected && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QDeadlineTimer grace(200);
    while (!grace.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST(CardThumbnails, AnswersOnlyTheRequestsStillWanted) {
    QTemporaryDir dir;
    const auto image = [&](const QString& name) {
        QImage picture(800, 600, QImage::Format_RGB32);
        picture.fill(Qt::white);
        EXPECT_TRUE(picture.save(dir.filePath(name)));
        return dir.filePath(name);
    };
    const QString a = image("a.png");
    const QString b = image("b.png");
    const QString gone = dir.filePath("gone.pdf");

    std::vector<Answer> answers;
    {
        CardThumbnails pictures(dir.filePath("thumbnails"));
        QObject::connect(&pictures, &CardThumbnails::ready,
                         [&](const QString& key, const QString& blueprint, const QString& picture) {
                             answers.push_back({key, blueprint, !picture.isEmpty(),
                                                QThread::currentThread() == qApp->thread()});
                         });
        pictures.request("released", a);
        pictures.release("released");
        pictures.request("replaced", a);
        pictures.request("replaced", b);
        pictures.request("kept", a);
        pictures.request("kept", a);
        pictures.request("missing", gone);
        settle(answers, 3);

        // Requests still under way when the screen goes are given up without an answer.
        for (int i = 0; i < 6; ++i) pictures.request("late" + QString::number(i), b);
    }
    QCoreApplication::processEvents();

    std::sort(answers.begin(), answers.end(),
              [](const Answer& x, const Answer& y) { return x.key < y.key; });
    EXPECT_EQ(answers, (std::vector<Answer>{{"kept", a, true, true},
                                            {"missing", gone, false, true},
                                            {"replaced", b, true, true}}));
}

}  // namespace
}  // namespace kestrin::app
