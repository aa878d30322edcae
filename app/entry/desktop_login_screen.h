// The sign-in screen of a computer without a session: the form (account, password, computer name) that
// asks the server for a pairing code, and the pairing view that shows the code until the phone answers.
#pragma once

#include "base/life_guard.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <exception>
#include <memory>
#include <optional>

class QAction;
class QToolButton;
class QLabel;
class QProgressBar;
class QStackedLayout;

namespace kavo {

class AppState;
class DelayedSpinner;
class DesktopPairingCode;
class DesktopPairingPort;
class VeradTextField;
class EntryLayout;
class EntryTextButton;
class PrimaryAction;
class VeradCircleButton;

class DesktopLoginScreen final : public QWidget {
    Q_OBJECT
public:
    DesktopLoginScreen(AppState& state, std::shared_ptr<DesktopPairingPort> pairing, QWidget* parent = nullptr);
    ~DesktopLoginScreen() override;

    [[nodiscard]] bool busy() const { return busy_; }
    [[nodiscard]] bool showsPairing() const;

    // The text a failed start of the sign-in shows.
    [[nodiscard]] static QString loginError(const AppState& state, const std::exception_ptr& failure);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> signIn();
    QCoro::Task<void> chooseLanguage();
    void buildForm();
    void buildCode();
    void refresh();
    void applyTheme();
    void backToForm();
    [[nodiscard]] bool credentialsFilled() const;
    // The account when it is empty, else the password.
    [[nodiscard]] QWidget* firstEmptyField() const;
    [[nodiscard]] QString text(const QString& key) const;

    AppState& state_;
    std::shared_ptr<DesktopPairingPort> pairing_;
    QStackedLayout* views_;

    EntryLayout* form_;
    VeradCircleButton* language_;
    QLabel* title_;
    QLabel* body_;
    VeradTextField* account_;
    VeradTextField* password_;
    QAction* reveal_;
    QToolButton* revealButton_ = nullptr;
    VeradTextField* computer_;
    QLabel* error_;
    PrimaryAction* submit_;
    QProgressBar* progress_;
    QLabel* noRegister_;
    QLabel* status_;

    EntryLayout* code_;
    QLabel* codeTitle_;
    QLabel* codeBody_;
    DesktopPairingCode* codeBoxes_;
    QLabel* expires_;
    QLabel* hint_;
    QLabel* attempts_;
    QWidget* waiting_;
    QLabel* waitingText_;
    EntryTextButton* cancel_;
    QLabel* ended_;
    PrimaryAction* restart_;

    bool busy_ = false;
    std::optional<QString> errorText_;
    // The error asks for both fields; it goes once both hold text.
    bool askedForCredentials_ = false;
    LifeGuard life_;
};

} // namespace kavo
