#include "services/DeviceStorage.h"

#include <QDir>
#include <QUuid>
#include <mutex>
#include <string>
#include <utility>

#include "model/UnicodeText.h"
#include "protocol/BaseUrl.h"
#include "protocol/SavedAccountList.h"
#include "protocol/StorageBlobs.h"
#include "services/ManifestFile.h"
#include "services/SettingsStore.h"
#include "state/ManifestMerge.h"

namespace kestrin::services {
namespace {

namespace keys {
const QString baseUrl = QStringLiteral("kestrin_base_url");
const QString savedEmail = QStringLiteral("kestrin_saved_email");
const QString lastImportFolder = QStringLiteral("kestrin_last_import_folder");
const QString lastSaveFolder = QStringLiteral("kestrin_last_save_folder");
QString hiddenLayers(const std::string& localId) {
    return QStringLiteral("kestrin_hidden_layers/") + QString::fromStdString(localId);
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

std::vector<state::ManifestEntry> manifestEntries(const std::vector<DrawingRecord>& drawings,
                                                  const std::vector<std::uint64_t>& fingerprints) {
    std::vector<state::ManifestEntry> entries;
    entries.reserve(drawings.size());
    for (std::size_t i = 0; i < drawings.size(); ++i) {
        entries.push_back({drawings[i].id, drawings[i].localId, fingerprints[i]});
    }
    return entries;
}

}  // namespace

struct DeviceStorage::Impl {
    Impl(AppPaths p, AppDefaults d, std::shared_ptr<SecureStore> s)
        : paths(std::move(p)),
          defaults(std::move(d)),
          secureStore(std::move(s)),
          settings(paths.settingsFile()),
          manifest(paths.manifestFile()) {}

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

    AppPaths paths;
    AppDefaults defaults;
    std::shared_ptr<SecureStore> secureStore;
    SettingsStore settings;
    ManifestFile manifest;
    // What this process last read from the manifest or wrote to it (the list it wrote, which
    // the file may hold merged with other processes' records): the base its next write merges
    // from. Guarded by the mutex, which also keeps this process's manifest writes in turn.
    std::mutex manifestBaseMutex;
    std::vector<state::ManifestEntry> manifestBase;
    // The file held exactly the base when it was last read or written.
    bool manifestBaseIsFile = false;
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

void DeviceStorage::setHiddenLayers(const std::string& localId, const QStringList& layers) {
    impl_->settings.setText(keys::hiddenLayers(localId), layers.join(QLatin1Char('\n')));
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
    std::lock_guard lock(impl_->manifestBaseMutex);
    // Versions before the manifest had its own file kept it in the settings; that copy counts
    // until the first start (or save) moves it.
    const bool inFile = impl_->manifest.exists();
    const auto blob = inFile ? impl_->manifest.read() : impl_->settings.bytes(keys::manifest);
    std::optional<protocol::StoredManifest> stored =
        blob ? protocol::decodeStoredManifest(view(*blob)) : std::nullopt;
    impl_->manifestBaseIsFile = inFile && stored;
    if (!stored) stored.emplace();
    impl_->manifestBase = manifestEntries(stored->records, stored->fingerprints);
    return std::move(stored->records);
}

bool DeviceStorage::saveLocalDrawingsManifest(const std::vector<DrawingRecord>& drawings) {
    std::lock_guard lock(impl_->manifestBaseMutex);
    protocol::EncodedManifest encoded = protocol::encodeManifestLines(drawings);
    std::vector<std::uint64_t> fingerprints;
    fingerprints.reserve(encoded.lines.size());
    for (std::size_t i = 0; i < encoded.lines.size(); ++i) {
        fingerprints.push_back(protocol::manifestLineFingerprint(encoded.line(i)));
    }
    std::vector<state::ManifestEntry> ours = manifestEntries(drawings, fingerprints);

    bool theirsKept = false;
    const auto merged = [&](const ManifestFile::Current& current) {
        std::optional<QByteArray> bytes = current.bytes;
        if (!current.unchanged && !bytes) bytes = impl_->settings.bytes(keys::manifest);
        // A file this process read or wrote last, or one that does not decode, is replaced.
        std::optional<protocol::StoredManifest> onDisk =
            current.unchanged || !bytes ? std::nullopt
                                        : protocol::decodeStoredManifest(view(*bytes));
        if (!onDisk) return toBytes(encoded.text);
        const std::vector<state::ManifestPick> picks = state::mergedManifest(
            impl_->manifestBase, ours, manifestEntries(onDisk->records, onDisk->fingerprints));
        // The file's records that stay; reserved, so the lines taken from them stay valid.
        std::vector<protocol::EncodedManifest> theirs;
        theirs.reserve(picks.size());
        std::vector<std::string_view> lines;
        lines.reserve(picks.size());
        for (const state::ManifestPick& pick : picks) {
            theirsKept = theirsKept || !pick.ours || pick.index != lines.size();
            if (pick.ours) {
                lines.push_back(encoded.line(pick.index));
            } else {
                theirs.push_back(protocol::encodeManifestLines({onDisk->records[pick.index]}));
                lines.push_back(theirs.back().line(0));
            }
        }
        theirsKept = theirsKept || lines.size() != encoded.lines.size();
        return toBytes(protocol::joinManifestLines(lines));
    };
    if (!impl_->manifest.update(merged, impl_->manifestBaseIsFile)) return false;
    impl_->manifestBase = std::move(ours);
    impl_->manifestBaseIsFile = !theirsKept;
    if (impl_->settings.contains(keys::manifest)) impl_->settings.remove(keys::manifest);
    return true;
}

void DeviceStorage::moveLegacyManifest() {
    SettingsStore& settings = impl_->settings;
    if (!settings.contains(keys::manifest)) return;
    // A file already there was written after the legacy copy, so only the copy goes.
    if (!impl_->manifest.exists()) {
        const auto legacy = settings.bytes(keys::manifest);
        if (!legacy || !impl_->manifest.write(*legacy)) return;
    }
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
