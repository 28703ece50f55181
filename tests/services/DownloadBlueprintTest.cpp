// Filling a blueprint file from a data URL, a server-relative path or an absolute address:
// the address asked for, the bytes written, and that any failure leaves an earlier file as
// it was.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <QFile>
#include <QFileDevice>
#include <QNetworkReply>
#include <csignal>

#include "ClientFixture.h"
#include "FileSizeLimit.h"
#include "TestFiles.h"
#include "services/network/BlueprintDownload.h"

namespace kestrin::services::testing {
namespace {

using namespace std::chrono_literals;
using protocol::ClientError;

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Bytes of every value, long enough to span several reads and decoding steps.
QByteArray sampleBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919 + i / 251) & 0xFF);
    return bytes;
}

class DownloadBlueprint : public ClientFixture {
protected:
    protocol::ApiResult<std::monostate> download(const QString& source) {
        return await(client->downloadBlueprintFile(source, destination));
    }

    QString destination =
        client->defaults().blueprintsDirectory() + QStringLiteral("/drawing_42_1718000000.pdf");
};

TEST_F(DownloadBlueprint, AddressesComeFromTheBaseUrlOrAreUsedAsGiven) {
    server.on("/uploads/l2.pdf", ScriptedResponse::json("%PDF relative"));
    server.on("/uploads/Level%202.pdf", ScriptedResponse::json("%PDF encoded"));
    server.on("/uploads/a%2520b%20c.pdf", ScriptedResponse::json("%PDF percent kept"));
    server.on("/files/B.PDF", ScriptedResponse::json("%PDF absolute"));
    struct Case {
        QString source;
        QByteArray target;
        QByteArray bytes;
    };
    const QString absolute = server.baseUrl().replace("http://", "HTTP://") + "/files/B.PDF";
    const Case cases[] = {
        {"uploads/l2.pdf", "/uploads/l2.pdf", "%PDF relative"},
        {"/uploads/l2.pdf", "/uploads/l2.pdf", "%PDF relative"},
        {"uploads/Level 2.pdf", "/uploads/Level%202.pdf", "%PDF encoded"},
        {"uploads/a%20b c.pdf", "/uploads/a%2520b%20c.pdf", "%PDF percent kept"},
        {absolute, "/files/B.PDF", "%PDF absolute"},
    };
    for (const auto& c : cases) {
        QFile::remove(destination);
        download(c.source);
        ASSERT_FALSE(server.requests().isEmpty());
        EXPECT_EQ(server.requests().last().target, c.target) << c.source.toStdString();
        EXPECT_EQ(readFile(destination), c.bytes) << c.source.toStdString();
    }
}

TEST_F(DownloadBlueprint, AddressesThatCannotBeUsedFailWithInvalidFileUrl) {
    const QString unusable[] = {
        QStringLiteral("http://bad host/a.pdf"),  // no form of it has a valid host
        QStringLiteral("https://"),
        QStringLiteral("httpx:relative.pdf"),                 // taken as absolute, but not http(s)
        QStringLiteral("uploads/") + QChar(0xD800) + ".pdf",  // a lone surrogate
    };
    for (const auto& source : unusable) {
        EXPECT_EQ(errorOf(download(source)), ClientError::invalidFileUrl()) << source.toStdString();
    }
    client->defaults().setBaseUrl(QString());  // "https://", no host
    EXPECT_EQ(errorOf(download(QStringLiteral("uploads/l2.pdf"))), ClientError::invalidFileUrl());
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(QFile::exists(destination));
}

TEST_F(DownloadBlueprint, ALargeBodyIsWrittenWhole) {
    const QByteArray body = sampleBytes(3 * 1024 * 1024 + 17);
    server.on("/big.pdf", ScriptedResponse::json(body));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(download("big.pdf")));
    EXPECT_EQ(readFile(destination), body);
}

TEST_F(DownloadBlueprint, DataUrlsAreDecodedIntoTheFile) {
    struct Case {
        QString url;
        QByteArray bytes;
    };
    const QByteArray big = sampleBytes(2 * 1024 * 1024 + 2);  // spans several decoding steps
    const Case cases[] = {
        {"data:application/pdf;base64,JVBERi0xLjQK", "%PDF-1.4\n"},
        {"data:application/pdf;base64,JVBE\r\nRi0x\nLjQK\r\n", "%PDF-1.4\n"},
        {"data:image/png;base64,iVBORw0KGgo=", QByteArray::fromBase64("iVBORw0KGgo=")},
        {QString::fromLatin1("data:application/pdf;base64," + big.toBase64()), big},
        {QString::fromLatin1("data:application/pdf;base64," +
                             big.toBase64().replace("A", "A\n").replace("Q", "Q\xE9")),
         big},
    };
    for (const auto& c : cases) {
        QFile::remove(destination);
        const auto result = download(c.url);
        EXPECT_TRUE(std::holds_alternative<std::monostate>(result)) << c.url.left(64).toStdString();
        EXPECT_EQ(readFile(destination), c.bytes) << c.url.left(64).toStdString();
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

// Every failure leaves the file that was there before, and no stray temporary file.
TEST_F(DownloadBlueprint, AnyFailureLeavesTheEarlierFileAsItWas) {
    useTimeouts({300ms, 30s, 30s});
    ScriptedResponse cut = ScriptedResponse::json(sampleBytes(100000));
    cut.cutAfter = 40000;
    server.on("/cut.pdf", cut);
    ScriptedResponse late = ScriptedResponse::json("%PDF late");
    late.delayMs = 5000;
    server.on("/late.pdf", late);
    server.on("/gone.pdf", ScriptedResponse::htmlPage(404, "Not Found", "<h1>Not Found</h1>"));
    server.on("/broken.pdf", ScriptedResponse::htmlPage(500, "Internal Server Error", "<p>x</p>"));

    struct Case {
        QString source;
        QString domain;
        std::int64_t code;
    };
    const Case cases[] = {
        {"data:application/pdf;base64", "Kestrin", -3},
        {"data:application/pdf;base64,JVBERi0xLjQKQ", "Kestrin", -4},
        {"data:,QUJD=", "Kestrin", -4},
        {"cut.pdf", "Network", QNetworkReply::RemoteHostClosedError},
        {"late.pdf", "Network", QNetworkReply::TimeoutError},
        {"gone.pdf", "Network", QNetworkReply::ContentNotFoundError},
        {"broken.pdf", "Network", QNetworkReply::InternalServerError},
    };
    const QByteArray earlier = "%PDF earlier blueprint";
    writeFile(destination, earlier);
    for (const auto& c : cases) {
        const ClientError error = errorOf(download(c.source));
        EXPECT_EQ(QString::fromStdString(error.domain), c.domain) << c.source.toStdString();
        EXPECT_EQ(error.code, c.code) << c.source.toStdString();
        EXPECT_FALSE(error.message.empty()) << c.source.toStdString();
        EXPECT_EQ(readFile(destination), earlier) << c.source.toStdString();
    }
    EXPECT_EQ(QDir(client->defaults().blueprintsDirectory()).entryList(QDir::Files),
              QStringList{QFileInfo(destination).fileName()});
}

// A body without a length ends when the connection closes, whether the file was sent whole or
// the connection broke: the file's own structure decides, and a cut one is not kept.
TEST_F(DownloadBlueprint, ABodyWithoutALengthIsKeptOnlyWhenTheFileIsWhole) {
    const QByteArray earlier = "%PDF earlier blueprint";
    for (const char* name : {"pdf/tracemonkey.pdf", "pdf/images/linn.png"}) {
        SCOPED_TRACE(name);
        QFile source(QString::fromStdString((kestrin::testing::corpusDir() / name).string()));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QByteArray bytes = source.readAll();
        ScriptedResponse whole = ScriptedResponse::json(bytes);
        whole.withoutLength = true;
        server.on("/whole.pdf", whole);
        ScriptedResponse cut = whole;
        cut.cutAfter = bytes.size() / 2;
        server.on("/cut.pdf", cut);
        writeFile(destination, earlier);

        const ClientError error = errorOf(download(QStringLiteral("cut.pdf")));
        EXPECT_EQ(error.code, QNetworkReply::RemoteHostClosedError);
        EXPECT_EQ(error.message, "The connection closed before the whole file arrived.");
        EXPECT_EQ(readFile(destination), earlier);
        const auto kept = download(QStringLiteral("whole.pdf"));
        EXPECT_TRUE(std::holds_alternative<std::monostate>(kept)) << errorOf(kept).message;
        EXPECT_EQ(readFile(destination), bytes);
    }
}

// A compressed body that unpacks to far more than it could is refused with its reason named.
TEST_F(DownloadBlueprint, ADecompressionBombIsRefusedWithItsReason) {
    // qCompress writes the length first, then a zlib stream: "deflate" as HTTP means it.
    ScriptedResponse bomb =
        ScriptedResponse::json(qCompress(QByteArray(64 * 1024 * 1024, '\0'), 9).mid(4))
            .withHeader("Content-Encoding", "deflate");
    server.on("/bomb.pdf", bomb);
    const ClientError error = errorOf(download(QStringLiteral("bomb.pdf")));
    EXPECT_EQ(error.domain, "Network");
    EXPECT_EQ(error.message,
              "Decompression failed: the compressed answer unpacks to far more than its size");
}

// The client's idle timeout (no byte for that long) and its total timeout (the whole
// exchange) each end a download only in their own case: a body that keeps coming within
// both arrives whole.
TEST_F(DownloadBlueprint, TheIdleTimeoutEndsAStallAndTheTotalTimeoutATrickle) {
    useTimeouts({300ms, 3s, 30s});
    ScriptedResponse steady = ScriptedResponse::json("%PDF-1.4\n%");
    steady.trickleMs = 100;  // 10 bytes: 1 s in all
    server.on("/steady.pdf", steady);
    ScriptedResponse stalled = ScriptedResponse::json("%PDF stalled");
    stalled.delayMs = 1000;
    server.on("/stalled.pdf", stalled);
    ScriptedResponse trickling = ScriptedResponse::json(sampleBytes(50));
    trickling.trickleMs = 100;  // 5 s in all
    server.on("/trickling.pdf", trickling);

    struct Case {
        QString source;
        bool timesOut;
    };
    const Case cases[] = {
        {"steady.pdf", false},
        {"stalled.pdf", true},
        {"trickling.pdf", true},
    };
    const QByteArray earlier = "%PDF earlier blueprint";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        writeFile(destination, earlier);
        const auto result = download(c.source);
        if (!c.timesOut) {
            EXPECT_TRUE(std::holds_alternative<std::monostate>(result));
            EXPECT_EQ(readFile(destination), steady.body);
            continue;
        }
        const ClientError error = errorOf(result);
        EXPECT_EQ(error.domain, "Network");
        EXPECT_EQ(error.code, QNetworkReply::TimeoutError);
        EXPECT_EQ(readFile(destination), earlier);
    }
}

// A blueprint past the cap is refused before a byte of it is kept; the earlier file stays.
TEST_F(DownloadBlueprint, ABlueprintPastTheCapIsRefused) {
    server.on("/huge.pdf", ScriptedResponse::json(sampleBytes(300 * 1024)));
    server.on("/fits.pdf", ScriptedResponse::json(sampleBytes(100 * 1024)));
    const QByteArray earlier = "%PDF earlier blueprint";
    writeFile(destination, earlier);
    const auto url = [this](const char* name) {
        return QUrl(client->defaults().baseUrl() + QLatin1Char('/') + QLatin1String(name));
    };
    constexpr qint64 cap = 200 * 1024;
    EXPECT_EQ(errorOf(await(downloadToFile(client->session(), url("huge.pdf"), destination, cap))),
              ClientError::blueprintTooLarge());
    EXPECT_EQ(readFile(destination), earlier);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        await(downloadToFile(client->session(), url("fits.pdf"), destination, cap))));
    EXPECT_EQ(readFile(destination), sampleBytes(100 * 1024));
}

// Under a file size limit below the body's size, a body that fits the file's write buffer
// fails only when that buffer is written out at the end; a larger one already on the way.
// Either way it is a write error, from a network body and from a data URL alike, and the
// earlier file stays.
TEST_F(DownloadBlueprint, AFileThatCannotBeWrittenFailsWithTheFileSystemsError) {
    struct Size {
        const char* name;
        qsizetype body;
        rlim_t limit;
    };
    const Size sizes[] = {
        {"smaller than the write buffer", 4000, 2000},
        {"larger than the write buffer", 1024 * 1024, 64 * 1024},
    };
    const QByteArray earlier = "%PDF earlier blueprint";
    for (const Size& size : sizes) {
        const QByteArray body = sampleBytes(size.body);
        server.on("/big.pdf", ScriptedResponse::json(body));
        writeFile(destination, earlier);
        const QString sources[] = {
            "big.pdf", QString::fromLatin1("data:application/pdf;base64," + body.toBase64())};
        for (const auto& source : sources) {
            SCOPED_TRACE(std::string(size.name) + ", " + source.left(30).toStdString());
            ClientError error;
            {
                testing::FileSizeLimit tooSmall(size.limit);
                error = errorOf(download(source));
            }
            EXPECT_EQ(error.domain, "File");
            EXPECT_EQ(error.code, QFileDevice::WriteError);
            EXPECT_FALSE(error.message.empty());
            EXPECT_EQ(readFile(destination), earlier);
        }
    }
    EXPECT_EQ(QDir(client->defaults().blueprintsDirectory()).entryList(QDir::Files),
              QStringList{QFileInfo(destination).fileName()});

    // A folder put in the file's place while the body is on its way: every byte is written,
    // and only putting the file in place fails.
    server.on("/swapped.pdf", [this](const RecordedRequest&) {
        QFile::remove(destination);
        QDir().mkpath(destination + QStringLiteral("/inside"));
        return ScriptedResponse::json("%PDF swapped");
    });
    const ClientError swapped = errorOf(download(QStringLiteral("swapped.pdf")));
    EXPECT_EQ(swapped.domain, "File");
    EXPECT_FALSE(swapped.message.empty());
    EXPECT_TRUE(QFileInfo(destination).isDir());
    EXPECT_TRUE(QDir(client->defaults().blueprintsDirectory()).entryList(QDir::Files).isEmpty());

    const QString nowhere = filePath(QStringLiteral("no-such-folder/drawing_1.pdf"));
    for (const QString& source : {QStringLiteral("big.pdf"), QStringLiteral("data:,QUJD")}) {
        const ClientError error = errorOf(await(client->downloadBlueprintFile(source, nowhere)));
        EXPECT_EQ(error.domain, "File");
        EXPECT_FALSE(QFile::exists(nowhere));
    }
}

}  // namespace
}  // namespace kestrin::services::testing
