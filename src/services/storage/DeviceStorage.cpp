#include "services/storage/DeviceStorage.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QUuid>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "model/UnicodeText.h"
#include "protocol/BaseUrl.h"
#include "protocol/SavedAccountList.h"
#include "protocol/StorageBlobs.h"
#include "services/storage/DrawingDatabase.h"
#include "services/storage/ManifestFile.h"
#include "services/storage/SettingsStore.h"

namespace kestrin::services {
namespace {

namespace keys {
const QString baseUrl = QStringLiteral("kestrin_base_url");
const QString savedEmail = QStringLiteral("kestrin_saved_email");
const QString lastImportFolder = QStringLiteral("kestrin_last_import_folder");
const QString lastSaveFolder = QStringLiteral("kestrin_last_save_folder");
const QString pinLabelPrefixes = QStringLiteral("kestrin_pin_label_prefixes");
QString hiddenLayers(const std::string& localId) {
    return QStringLiteral("kestrin_hidden_layers/") + QString::fromStdString(localId);
}
QString annotationImportOffered(const std::string& localId) {
    return QStringLiteral("kestrin_annotation_import_offered/") + QString::fromStdString(localId);
}
const QString deviceId = QStringLiteral("kestrin_device_id");
const QString cachedUser = QStringLiteral("kestrin_cached_user");
const QString savedAccounts = QStringLiteral("kestrin_saved_accounts");
const QString manifest = QStringLiteral("kestrin_local_drawings_manifest");
const QString legacySavedPassword = QStringLiteral("kestrin_saved_password");
const QString legacyRememberToken = QStringLiteral("kestrin_remember_token");
}  // namespace keys

namespace items {
const QString rememberToken = QStringLiteral("remember_token");
const QString savedPassword = QStringLiteral("saved_password");
QString accountPassword(const SavedAccount& account) {
    return QStringLiteral("account_password:") + QString::fromStdString(account.identity());
}
}  // namespace items

std::string toStd(const QString& text) {
    return text.toStdString();
}

std::string_view view(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QByteArray toBytes(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Where each record of a list is, by local id.
std::unordered_map<std::string, const DrawingDatabase::Entry*> byLocalId(
    const std::vector<DrawingDatabase::Entry>& entries) {
    std::unordered_map<std::string, const DrawingDatabase::Entry*> map;
    map.reserve(entries.size());
    for (const DrawingDatabase::Entry& entry : entries) map.emplace(entry.localId, &entry);
    return map;
}

// The rows to write so that the database holds `ours`, given what this process last read or
// wrote (`base`) and the rows as they are now, which another process may have changed:
// - a record this process changed or added since its base is written as it has it;
// - a record it left as it was stays as the database has it (only moved to its place), and
//   stays out when another process removed it;
// - a record it removed goes, unless another process changed it meanwhile;
// - rows only the database has (another process's records) stay.
DrawingDatabase::Write listWrite(const std::vector<DrawingRecord>& drawings,
                                 const std::vector<DrawingDatabase::Entry>& ours,
                                 const std::vector<DrawingDatabase::Entry>& base,
                                 const std::vector<DrawingDatabase::Entry>& current) {
    const auto known = byLocalId(base);
    const auto stored = byLocalId(current);
    const auto kept = byLocalId(ours);
    DrawingDatabase::Write write;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const DrawingDatabase::Entry& entry = ours[i];
        const auto before = known.find(entry.localId);
        const auto now = stored.find(entry.localId);
        if (before == known.end() || before->second->fingerprint != entry.fingerprint) {
            write.puts.push_back({&drawings[i], entry.fingerprint, entry.position});
        } else if (now != stored.end() && now->second->position != entry.position) {
            write.moves.push_back(entry);
        }
    }
    for (const DrawingDatabase::Entry& entry : base) {
        if (kept.count(entry.localId) == 0) write.removals.push_back(entry);
    }
    return write;
}

}  // namespace

struct DeviceStorage::Impl {
    Impl(AppPaths p, AppDefaults d, std::shared_ptr<SecureStore> s)
        : paths(std::move(p)),
          defaults(std::move(d)),
          secureStore(std::move(s)),
          settings(paths.settingsFile()),
          manifest(paths.manifestFile()),
          database(paths.drawingsDatabase()) {}

    std::vector<SavedAccount> storedAccounts() const {
        const auto blob = settings.bytes(keys::savedAccounts);
        return blob ? protocol::decodeSavedAccounts(view(*blob)) : std::vector<SavedAccount>{};
    }

    // Stores the list as given. Callers empty every password the secure store holds; one is
    // only left where an older version stored it in the list and the secure store could not
    // take it, since the list then holds its only copy until a later migration moves it.
    bool storeAccounts(const std::vector<SavedAccount>& accounts) {
        return settings.setBytes(keys::savedAccounts,
                                 toBytes(protocol::encodeSavedAccounts(accounts)));
    }

    // Moves a legacy secret to the secure store unless the store already holds one. True when
    // the secret is safe there (or was empty and so not worth keeping), so the legacy copy can
    // go.
    QCoro::Task<bool> moveLegacySecret(QString item, QString secret) {
        if (secret.isEmpty()) co_return true;
        const auto existing = co_await secureStore->read(item);
        if (existing) co_return true;
        co_return co_await secureStore->write(item, secret);
    }

    // Makes sure the database is there, made from the manifest of an older version (its own
    // file, or before that its settings key) on the first start; the manifest is kept as a
    // copy beside it. Under a lock file, so that two processes starting at once make it once.
    bool ensureDatabase() {
        if (database.exists()) {
            keepManifestCopy();
            return true;
        }
        QDir().mkpath(QFileInfo(database.path()).absolutePath());
        QLockFile making(database.path() + QStringLiteral(".lock"));
        if (!making.lock()) return false;
        if (database.exists()) return true;
        const bool inFile = manifest.exists();
        const std::optional<QByteArray> legacy =
            inFile ? manifest.read() : settings.bytes(keys::manifest);
        if (inFile && !legacy) return false;  // there but unreadable: tried again next time
        const std::vector<DrawingRecord> records =
            legacy ? protocol::decodeManifest(view(*legacy)) : std::vector<DrawingRecord>{};
        if (!database.create(records)) return false;
        if (legacy && !inFile) writeCopy(*legacy);
        keepManifestCopy();
        return true;
    }

    // The manifest file, once the database holds its records, under the copy's name.
    void keepManifestCopy() {
        if (!manifest.exists()) return;
        QFile::remove(paths.manifestCopyFile());
        QFile::rename(paths.manifestFile(), paths.manifestCopyFile());
    }

    void writeCopy(const QByteArray& bytes) {
        QFile copy(paths.manifestCopyFile());
        if (copy.open(QIODevice::WriteOnly | QIODevice::Truncate)) copy.write(bytes);
    }

    // A database that is no SQLite database any more is kept aside and started anew.
    void setDamagedDatabaseAside() {
        const QString aside = database.path() + QStringLiteral(".damaged");
        QFile::remove(aside);
        QFile::rename(database.path(), aside);
        database.create({});
    }

    AppPaths paths;
    AppDefaults defaults;
    std::shared_ptr<SecureStore> secureStore;
    SettingsStore settings;
    ManifestFile manifest;  // an older version's list, read once into the database
    DrawingDatabase database;
    // What this process last read from the database or wrote to it (the list it wrote, which
    // the database may hold beside other processes' records): the base its next write merges
    // from. Guarded by the mutex, which also keeps this process's writes in turn.
    std::mutex listBaseMutex;
    std::vector<DrawingDatabase::Entry> listBase;
};

DeviceStorage::DeviceStorage(AppPaths paths, AppDefaults defaults,
                             std::shared_ptr<SecureStore> secureStore)
    : impl_(std::make_unique<Impl>(std::move(paths), std::move(defaults), std::move(secureStore))) {
}

DeviceStorage::~DeviceStorage() = default;

const AppPaths& DeviceStorage::paths() const {
    return impl_->paths;
}

const AppDefaults& DeviceStorage::appDefaults() const {
    return impl_->defaults;
}

SettingsStore& DeviceStorage::settings() {
    return impl_->settings;
}

QString DeviceStorage::baseUrl() const {
    return impl_->settings.text(keys::baseUrl).value_or(impl_->defaults.defaultServerUrl);
}

void DeviceStorage::setBaseUrl(const QString& url) {
    impl_->settings.setText(keys::baseUrl,
                            QString::fromStdString(protocol::normalizeBaseUrl(toStd(url))));
}

QString DeviceStorage::deviceId() {
    if (const auto kept = impl_->settings.text(keys::deviceId); kept && !kept->isEmpty()) {
        return *kept;
    }
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces);
    impl_->settings.setText(keys::deviceId, made);
    return made;
}

std::optional<QString> DeviceStorage::lastImportFolder() const {
    return impl_->settings.text(keys::lastImportFolder);
}

void DeviceStorage::setLastImportFolder(const QString& folder) {
    impl_->settings.setText(keys::lastImportFolder, folder);
}

std::optional<QString> DeviceStorage::lastSaveFolder() const {
    return impl_->settings.text(keys::lastSaveFolder);
}

void DeviceStorage::setLastSaveFolder(const QString& folder) {
    impl_->settings.setText(keys::lastSaveFolder, folder);
}

QStringList DeviceStorage::hiddenLayers(const std::string& localId) const {
    const auto kept = impl_->settings.text(keys::hiddenLayers(localId));
    if (!kept || kept->isEmpty()) return {};
    return kept->split(QLatin1Char('\n'));
}

std::optional<std::string> DeviceStorage::pinLabelPrefixes() const {
    const auto kept = impl_->settings.text(keys::pinLabelPrefixes);
    if (!kept) return std::nullopt;
    return kept->toStdString();
}

void DeviceStorage::setPinLabelPrefixes(const std::string& text) {
    impl_->settings.setText(keys::pinLabelPrefixes, QString::fromStdString(text));
}

void DeviceStorage::setHiddenLayers(const std::string& localId, const QStringList& layers) {
    impl_->settings.setText(keys::hiddenLayers(localId), layers.join(QLatin1Char('\n')));
}

bool DeviceStorage::annotationImportOffered(const std::string& localId) const {
    return impl_->settings.text(keys::annotationImportOffered(localId)).has_value();
}

void DeviceStorage::setAnnotationImportOffered(const std::string& localId) {
    impl_->settings.setText(keys::annotationImportOffered(localId), QStringLiteral("1"));
}

std::optional<QString> DeviceStorage::savedEmail() const {
    return impl_->settings.text(keys::savedEmail);
}

void DeviceStorage::setSavedEmail(const QString& email) {
    const std::string address = toStd(email);
    impl_->settings.setText(keys::savedEmail,
                            QString::fromStdString(std::string(unicode::trimmed(address))));
}

QCoro::Task<std::vector<SavedAccount>> DeviceStorage::getSavedAccounts() {
    std::vector<SavedAccount> accounts = impl_->storedAccounts();
    for (SavedAccount& account : accounts) {
        const auto secret = co_await impl_->secureStore->read(items::accountPassword(account));
        if (secret) account.password = toStd(*secret);
    }
    co_return accounts;
}

QCoro::Task<> DeviceStorage::saveAccountCredentials(QString serverUrl, QString email,
                                                    QString password, QString userName) {
    setBaseUrl(serverUrl);
    const std::string typedEmail = toStd(email);
    const std::string address(unicode::trimmed(typedEmail));
    setSavedEmail(QString::fromStdString(address));
    co_await impl_->secureStore->write(items::savedPassword, password);

    const SavedAccount signedIn{toStd(baseUrl()), address, toStd(password), toStd(userName)};
    auto [kept, dropped] =
        protocol::SavedAccountList::withSignIn(impl_->storedAccounts(), signedIn);

    // Secrets first, then the list that refers to them, then the secrets nothing refers to:
    // a crash in between leaves at worst an unused item, never an account without its
    // password. `dropped` shares no identity with a kept account, so removing its items can
    // never take the password just written.
    for (std::size_t i = 0; i < kept.size(); ++i) {
        SavedAccount& account = kept[i];
        const bool isNew = i == 0;
        if (!isNew && account.password.empty()) continue;  // its secret is already stored
        const bool stored = co_await impl_->secureStore->write(
            items::accountPassword(account), QString::fromStdString(account.password));
        if (stored || isNew) account.password.clear();
    }
    impl_->storeAccounts(kept);
    for (const SavedAccount& account : dropped) {
        co_await impl_->secureStore->remove(items::accountPassword(account));
    }
}

std::optional<User> DeviceStorage::getCachedUser() const {
    const auto blob = impl_->settings.bytes(keys::cachedUser);
    if (!blob) return std::nullopt;
    return protocol::decodeCachedUser(view(*blob));
}

void DeviceStorage::saveCachedUser(const std::optional<User>& user) {
    if (!user) {
        impl_->settings.remove(keys::cachedUser);
        return;
    }
    impl_->settings.setBytes(keys::cachedUser, toBytes(protocol::encodeCachedUser(*user)));
}

std::vector<DrawingRecord> DeviceStorage::loadLocalDrawingsManifest() const {
    std::lock_guard lock(impl_->listBaseMutex);
    impl_->listBase.clear();
    if (!impl_->ensureDatabase()) return {};
    std::optional<std::vector<DrawingDatabase::Row>> rows = impl_->database.readAll();
    if (!rows) return {};  // the next write starts the database anew
    std::vector<DrawingRecord> records;
    records.reserve(rows->size());
    impl_->listBase.reserve(rows->size());
    for (DrawingDatabase::Row& row : *rows) {
        impl_->listBase.push_back(
            {row.record.localId, row.fingerprint, static_cast<std::int64_t>(records.size())});
        records.push_back(std::move(row.record));
    }
    return records;
}

bool DeviceStorage::saveLocalDrawingsManifest(const std::vector<DrawingRecord>& drawings) {
    std::lock_guard lock(impl_->listBaseMutex);
    if (!impl_->ensureDatabase()) return false;
    std::vector<DrawingDatabase::Entry> ours;
    ours.reserve(drawings.size());
    for (std::size_t i = 0; i < drawings.size(); ++i) {
        ours.push_back({drawings[i].localId, DrawingDatabase::fingerprintOf(drawings[i]),
                        static_cast<std::int64_t>(i)});
    }
    const auto decide = [&](const std::vector<DrawingDatabase::Entry>& current) {
        return listWrite(drawings, ours, impl_->listBase, current);
    };
    if (!impl_->database.update(decide)) {
        // A database that cannot even be read is no list to merge with: it is replaced.
        if (impl_->database.readEntries()) return false;
        impl_->setDamagedDatabaseAside();
        impl_->listBase.clear();
        if (!impl_->database.update(decide)) return false;
    }
    impl_->listBase = std::move(ours);
    if (impl_->settings.contains(keys::manifest)) impl_->settings.remove(keys::manifest);
    return true;
}

std::optional<state::SyncMark> DeviceStorage::syncMark() const {
    // Not behind the list's mutex: a sync asks for it on the main thread, which must not wait
    // for a list being written (the database's own lock orders the two).
    if (!impl_->ensureDatabase()) return std::nullopt;
    const std::optional<QByteArray> blob = impl_->database.readNote();
    if (!blob) return std::nullopt;
    const auto json = parseJsonText(view(*blob));
    return json ? state::SyncMark::fromJson(*json) : std::nullopt;
}

void DeviceStorage::saveSyncMark(const std::optional<state::SyncMark>& mark) {
    std::lock_guard lock(impl_->listBaseMutex);
    if (!impl_->ensureDatabase()) return;
    std::optional<QByteArray> note;
    if (mark) note = toBytes(dumpCompact(mark->toJson()));
    impl_->database.writeNote(note);
}

void DeviceStorage::moveLegacyManifest() {
    std::lock_guard lock(impl_->listBaseMutex);
    SettingsStore& settings = impl_->settings;
    // The database takes the list in; the key stays when it cannot be made.
    if (!impl_->ensureDatabase() || !settings.contains(keys::manifest)) return;
    settings.remove(keys::manifest);
}

QString DeviceStorage::blueprintsDirectory() const {
    const QString folder = impl_->paths.blueprintsDirectory();
    QDir().mkpath(folder);  // a failure shows in the file write that follows
    return folder;
}

QCoro::Task<std::optional<QString>> DeviceStorage::rememberToken() {
    co_return co_await impl_->secureStore->read(items::rememberToken);
}

QCoro::Task<> DeviceStorage::setRememberToken(QString token) {
    co_await impl_->secureStore->write(items::rememberToken, token);
}

QCoro::Task<> DeviceStorage::removeRememberToken() {
    impl_->settings.remove(keys::legacyRememberToken);
    co_await impl_->secureStore->remove(items::rememberToken);
}

QCoro::Task<std::optional<QString>> DeviceStorage::savedPassword() {
    co_return co_await impl_->secureStore->read(items::savedPassword);
}

QCoro::Task<> DeviceStorage::migrateSecrets() {
    moveLegacyManifest();
    SettingsStore& settings = impl_->settings;

    // A legacy copy is removed only once the secure store holds the secret; while it is
    // unavailable the copy stays, so that a later start can still move it.
    const std::pair<QString, QString> legacyTexts[] = {
        {keys::legacyRememberToken, items::rememberToken},
        {keys::legacySavedPassword, items::savedPassword},
    };
    for (const auto& [key, item] : legacyTexts) {
        const auto legacy = settings.bytes(key);
        if (!legacy) continue;
        const QString secret = QString::fromUtf8(*legacy);
        if (co_await impl_->moveLegacySecret(item, secret)) settings.remove(key);
    }

    std::vector<SavedAccount> accounts = impl_->storedAccounts();
    bool accountsChanged = false;
    for (SavedAccount& account : accounts) {
        if (account.password.empty()) continue;
        const bool stored = co_await impl_->secureStore->write(
            items::accountPassword(account), QString::fromStdString(account.password));
        if (!stored) continue;
        account.password.clear();
        accountsChanged = true;
    }
    if (accountsChanged) impl_->storeAccounts(accounts);

    if (auto user = getCachedUser(); user && user->rememberToken) {
        const QString token = QString::fromStdString(*user->rememberToken);
        if (co_await impl_->moveLegacySecret(items::rememberToken, token)) saveCachedUser(user);
    }
}

}  // namespace kestrin::services
