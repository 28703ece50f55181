// The sign-in screen's fields and saved accounts.
#include "app/SignInForm.h"

#include "services/network/KestrinApiClient.h"
#include "services/storage/DeviceStorage.h"

namespace kestrin::app {

// The form starts empty; the fields are filled only once a view model is set, because storage is
// reached through it.
SignInForm::SignInForm(QObject* parent) : QObject(parent) {}

void SignInForm::setViewModel(DrawingsViewModel* viewModel) {
    if (viewModel_ == viewModel) return;
    viewModel_ = viewModel;
    emit viewModelChanged();
    // A null view model is announced but fills nothing, since fillFromStorage() dereferences the
    // pointer at once.
    if (viewModel_) fillFromStorage();
}

// Collects everything in locals and writes the members only after both awaits, so QML sees the
// fields change in one step and never half filled. The view model is used before the first await,
// while it is known to be set.
QCoro::Task<> SignInForm::fillFromStorage() {
    // The coroutine can outlive the form; this pointer turns null when the form is destroyed.
    QPointer<SignInForm> self(this);
    services::DeviceStorage& storage = viewModel_->api().defaults();
    QString url = storage.baseUrl();
    QString email = storage.savedEmail().value_or(QString());
    // After the server ended the session: who was signed in, and the password to type again.
    const std::optional<std::string> ended = viewModel_->endedSessionEmail();
    std::optional<QString> password = co_await storage.savedPassword();
    if (ended) {
        // The ended session's e-mail replaces the saved one, and a stored password is dropped so
        // that its field comes up empty.
        email = QString::fromStdString(*ended);
        password.reset();
    }
    std::vector<SavedAccount> accounts = co_await storage.getSavedAccounts();
    if (!self) co_return;  // the screen went away meanwhile
    serverUrl_ = std::move(url);
    email_ = std::move(email);
    password_ = password.value_or(QString());
    savedAccounts_ = std::move(accounts);
    filled_ = true;
    emit savedAccountsChanged();
    emit fieldsChanged();
}

void SignInForm::setServerUrl(const QString& url) {
    if (url == serverUrl_) return;
    serverUrl_ = url;
    emit fieldsChanged();
}

void SignInForm::setEmail(const QString& email) {
    if (email == email_) return;
    email_ = email;
    emit fieldsChanged();
}

void SignInForm::setPassword(const QString& password) {
    if (password == password_) return;
    password_ = password;
    emit fieldsChanged();
}

QStringList SignInForm::savedAccountLabels() const {
    QStringList labels;
    for (const SavedAccount& account : savedAccounts_) {
        // Without a user name the e-mail appears twice, as the name and in the brackets.
        const std::string& name = account.userName.empty() ? account.email : account.userName;
        labels.push_back(QString::fromStdString(name + " (" + account.email + ")"));
    }
    return labels;
}

QString SignInForm::savedAccountsTitle() const {
    return QStringLiteral("\U0001F464 Saved Accounts (%1)").arg(savedAccounts_.size());
}

QString SignInForm::serverUrlPlaceholder() const {
    return viewModel_ ? viewModel_->appDefaults().defaultServerUrl : QString();
}

QString SignInForm::emailPlaceholder() const {
    const QString host = viewModel_ ? viewModel_->appDefaults().serviceHostName : QString();
    return QStringLiteral("engineer@") + host;
}

// The index counts in the order of savedAccountLabels(), which walks the same vector; one outside
// it, such as -1, is ignored. The members are set directly rather than through the setters, so one
// fieldsChanged covers all three.
void SignInForm::pickSavedAccount(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= savedAccounts_.size()) return;
    const SavedAccount& account = savedAccounts_[static_cast<std::size_t>(index)];
    serverUrl_ = QString::fromStdString(account.serverUrl);
    email_ = QString::fromStdString(account.email);
    password_ = QString::fromStdString(account.password);
    emit fieldsChanged();
}

// Ignored while the view model is loading, so a second press does not start another login.
void SignInForm::signIn() {
    if (!viewModel_ || viewModel_->isLoading()) return;
    viewModel_->login(serverUrl_, email_, password_);
}

void SignInForm::workOffline() {
    if (viewModel_) viewModel_->enterOfflineMode();
}

}  // namespace kestrin::app
