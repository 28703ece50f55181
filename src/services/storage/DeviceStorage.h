// Everything the app keeps on the device between launches: the settings store (server URL,
// last e-mail, cached user, saved accounts, the local drawings manifest), the secure store for
// the remember token and passwords, and the blueprints folder. KestrinApiClient holds one and
// hands it out as its `defaults`.
//
// Settings keys: "kestrin_base_url", "kestrin_saved_email", "kestrin_last_import_folder"
// (texts); "kestrin_cached_user", "kestrin_saved_accounts" (UTF-8 JSON bytes). The drawing
// list is a database of its own (DrawingDatabase, AppPaths::drawingsDatabase), one row a
// record. Older versions kept it as one JSON manifest, first under the settings key
// "kestrin_local_drawings_manifest", then in a file of its own (ManifestFile); the first
// start makes the database from it and keeps the manifest as a copy
// (AppPaths::manifestCopyFile). Like the legacy texts "kestrin_saved_password" and
// "kestrin_remember_token", the settings key is only read until the migration moves it.
// No password or token is ever written to the settings store. Secrets that older versions
// left there are removed only once the secure store holds them, so an unavailable secure
// store never costs the only copy.
#pragma once

#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "model/DrawingRecord.h"
#include "model/SavedAccount.h"
#include "model/User.h"
#include "services/storage/AppDefaults.h"
#include "services/storage/AppPaths.h"
#include "services/storage/SecureStore.h"
#include "state/SyncChanges.h"

namespace kestrin::services {

class SettingsStore;

class DeviceStorage {
public:
    DeviceStorage(AppPaths paths, AppDefaults defaults, std::shared_ptr<SecureStore> secureStore);
    ~DeviceStorage();
    DeviceStorage(const DeviceStorage&) = delete;
    DeviceStorage& operator=(const DeviceStorage&) = delete;

    const AppPaths& paths() const;
    const AppDefaults& appDefaults() const;
    SettingsStore& settings();

    // The stored server base URL, or the default server URL when none is stored.
    QString baseUrl() const;
    // Normalises (trim, drop trailing "/", "https://" in front unless it begins with "http")
    // and stores.
    void setBaseUrl(const QString& url);
    // The last signed-in e-mail as stored (read directly by the sign-in screen).
    std::optional<QString> savedEmail() const;
    // Trims white space and line breaks at both ends and stores.
    void setSavedEmail(const QString& email);
    // This install's own id, made once and kept: the server ends an install's older remember
    // tokens when it signs in again.
    QString deviceId();
    // The folder the last imported file was picked from, as stored.
    std::optional<QString> lastImportFolder() const;
    void setLastImportFolder(const QString& folder);
    // The folder the last exported copy was saved in, as stored.
    std::optional<QString> lastSaveFolder() const;
    void setLastSaveFolder(const QString& folder);
    // The markup layers the engineer hid on one drawing (by its local id), in the order kept;
    // none hidden when nothing is stored.
    QStringList hiddenLayers(const std::string& localId) const;
    void setHiddenLayers(const std::string& localId, const QStringList& layers);
    // The engineer's numbering prefixes per device type, for every drawing, in the text form
    // the core writes (pinLabelPrefixesText); none when nothing is stored.
    std::optional<std::string> pinLabelPrefixes() const;
    void setPinLabelPrefixes(const std::string& text);
    // Whether the engineer was asked, once, to bring a drawing's blueprint annotations in as
    // markups (answered either way).
    bool annotationImportOffered(const std::string& localId) const;
    void setAnnotationImportOffered(const std::string& localId);

    // The saved sign-ins, newest first, each with its password from the secure store; empty
    // when the list is absent or does not decode.
    QCoro::Task<std::vector<SavedAccount>> getSavedAccounts();
    // Records a successful sign-in: base URL, e-mail, saved password, the account list (at most
    // five, newest first, one per server and e-mail ignoring case) and each kept account's
    // password under its identity; dropped accounts' passwords are removed.
    QCoro::Task<> saveAccountCredentials(QString serverUrl, QString email, QString password,
                                         QString userName);

    std::optional<User> getCachedUser() const;
    // Stores the user without its remember token; none (or an encoding failure) removes the key.
    void saveCachedUser(const std::optional<User>& user);

    // The drawing list as the database holds it (made from an older version's manifest on
    // the first call); empty when it cannot be read.
    std::vector<DrawingRecord> loadLocalDrawingsManifest() const;
    // Makes the database hold `drawings`, writing only the records that changed since this
    // object last read or wrote the list (and the places of those that moved), in one
    // transaction; another process's records stay. False, and nothing written, when the
    // transaction does not commit.
    bool saveLocalDrawingsManifest(const std::vector<DrawingRecord>& drawings);

    // What the last sync that counted changes knew (state::SyncMark), kept in the list's
    // database, so that a list started anew (a damaged database, a first start) has none;
    // none when absent or unreadable. None removes it.
    std::optional<state::SyncMark> syncMark() const;
    void saveSyncMark(const std::optional<state::SyncMark>& mark);

    // The blueprints folder, created (with its parents) on every call; a failure to create it
    // is ignored.
    QString blueprintsDirectory() const;

    QCoro::Task<std::optional<QString>> rememberToken();
    QCoro::Task<> setRememberToken(QString token);
    QCoro::Task<> removeRememberToken();
    // The password typed at the last successful sign-in, for the sign-in screen.
    QCoro::Task<std::optional<QString>> savedPassword();

    // Moves what older versions left in the settings store where it now belongs: the manifest
    // into the database (first, before anything waits), secrets into the secure store. Runs
    // once when the client is created; harmless when repeated.
    QCoro::Task<> migrateSecrets();

private:
    // The legacy manifest key's records into the database, then the key removed; the key
    // stays when the database cannot be made.
    void moveLegacyManifest();

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kestrin::services
