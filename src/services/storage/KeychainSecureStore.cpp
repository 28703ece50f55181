#include "services/storage/KeychainSecureStore.h"

#include <qt6keychain/keychain.h>
#include <QCoroSignal>
#include <memory>

namespace kestrin::services {
namespace {

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

template <class JobType>
using JobPointer = std::unique_ptr<JobType, DeleteLater>;

template <class JobType>
JobPointer<JobType> makeJob(const QString& service, const QString& name) {
    JobPointer<JobType> job(new JobType(service));
    // The coroutine owns the job: finished() reaches it through a queued connection, which a
    // job that deletes itself could cut before the coroutine resumes.
    job->setAutoDelete(false);
    job->setKey(name);
    return job;
}

// Starts `job` and resumes when it has finished. The signal is awaited before the job starts
// so that no answer can be missed, however quickly it comes.
QCoro::Task<> run(QKeychain::Job* job) {
    auto finished = qCoro(job, &QKeychain::Job::finished);
    job->start();
    co_await std::move(finished);
}

}  // namespace

KeychainSecureStore::KeychainSecureStore(QString serviceName)
    : serviceName_(std::move(serviceName)) {}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString name) {
    auto job = makeJob<QKeychain::ReadPasswordJob>(serviceName_, name);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError) co_return std::nullopt;
    co_return job->textData();
}

QCoro::Task<bool> KeychainSecureStore::write(QString name, QString value) {
    auto job = makeJob<QKeychain::WritePasswordJob>(serviceName_, name);
    job->setTextData(value);
    co_await run(job.get());
    co_return job->error() == QKeychain::NoError;
}

QCoro::Task<bool> KeychainSecureStore::remove(QString name) {
    auto job = makeJob<QKeychain::DeletePasswordJob>(serviceName_, name);
    co_await run(job.get());
    const auto error = job->error();
    co_return error == QKeychain::NoError || error == QKeychain::EntryNotFound;
}

}  // namespace kestrin::services
