// The sign-in screen's own state: the three fields, filled from the device's storage when the
// screen is shown (after the server ended the session: its server and e-mail, the password
// left to type), and the saved accounts that fill them. QML creates one per screen, so
// values typed during a failed sign-in stay until the screen goes away.
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <vector>

#include "app/DrawingsViewModel.h"
#include "model/SavedAccount.h"

namespace kestrin::app {

class SignInForm : public QObject {
    Q_OBJECT
    Q_PROPERTY(kestrin::app::DrawingsViewModel* viewModel READ viewModel WRITE setViewModel NOTIFY
                   viewModelChanged)
    Q_PROPERTY(QString serverUrl READ serverUrl WRITE setServerUrl NOTIFY fieldsChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY fieldsChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY fieldsChanged)
    // One text per saved account, newest first: "name (e-mail)", the e-mail standing in for
    // an empty name.
    Q_PROPERTY(QStringList savedAccountLabels READ savedAccountLabels NOTIFY savedAccountsChanged)
    Q_PROPERTY(QString savedAccountsTitle READ savedAccountsTitle NOTIFY savedAccountsChanged)
    Q_PROPERTY(QString serverUrlPlaceholder READ serverUrlPlaceholder NOTIFY viewModelChanged)
    Q_PROPERTY(QString emailPlaceholder READ emailPlaceholder NOTIFY viewModelChanged)
    // True once the fields hold what storage had when the screen was shown.
    Q_PROPERTY(bool filled READ filled NOTIFY fieldsChanged)

public:
    explicit SignInForm(QObject* parent = nullptr);

    DrawingsViewModel* viewModel() const { return viewModel_; }
    // Setting the view model fills the fields from storage.
    void setViewModel(DrawingsViewModel* viewModel);

    QString serverUrl() const { return serverUrl_; }
    void setServerUrl(const QString& url);
    QString email() const { return email_; }
    void setEmail(const QString& email);
    QString password() const { return password_; }
    void setPassword(const QString& password);
    QStringList savedAccountLabels() const;
    QString savedAccountsTitle() const;
    QString serverUrlPlaceholder() const;
    QString emailPlaceholder() const;
    bool filled() const { return filled_; }

    // Fills the three fields from the account at `index` of the saved-accounts menu.
    Q_INVOKABLE void pickSavedAccount(int index);
    Q_INVOKABLE void signIn();
    Q_INVOKABLE void workOffline();

signals:
    void viewModelChanged();
    void fieldsChanged();
    void savedAccountsChanged();

private:
    QCoro::Task<> fillFromStorage();

    QPointer<DrawingsViewModel> viewModel_;
    QString serverUrl_;
    QString email_;
    QString password_;
    std::vector<SavedAccount> savedAccounts_;
    bool filled_ = false;
};

}  // namespace kestrin::app
