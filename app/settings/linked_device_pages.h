// What the linked computer shows of itself: its settings tab (the account and this computer, the language
// and personal preference pages, the send diagnostics, what lives on the phone, the sign-out) and the
// one-line notice above a conversation that tells of the contact's computers.
#pragma once

#include "session/screen_context.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QTextEdit;
class QPushButton;

namespace kavo {

class VeradSettingsList;

class LinkedDeviceSettingsTab final : public QWidget {
    Q_OBJECT
public:
    explicit LinkedDeviceSettingsTab(const ScreenContext& context, QWidget* parent = nullptr);

    [[nodiscard]] QString text(const QString& key) const;
    // Asks, then signs this computer out.
    QCoro::Task<void> signOut();
    // The diagnostics dialog with the send log as it is now.
    void showDiagnostics();
    [[nodiscard]] VeradSettingsList* list() const { return list_; }

private:
    void refresh();
    void build();

    ScreenContext context_;
    VeradSettingsList* list_ = nullptr;
    QString shown_;
};

// The send log in a dialog: the log opened at its end, a close and a copy action.
class LinkedDiagnosticsDialog;
[[nodiscard]] QTextEdit* linkedDiagnosticsLog(const QWidget* dialog);

class LinkedDeviceChatNotice final : public QWidget {
    Q_OBJECT
public:
    // The action button shows only with both a label and an action; the close button with onDismiss.
    LinkedDeviceChatNotice(QString message, std::function<void()> onDismiss = {},
                           std::optional<QString> actionLabel = std::nullopt, std::function<void()> onAction = {},
                           QWidget* parent = nullptr);

    [[nodiscard]] const QString& message() const { return message_; }
    [[nodiscard]] QPushButton* actionButton() const { return action_; }
    [[nodiscard]] QPushButton* closeButton() const { return close_; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    [[nodiscard]] QRectF messageRect(int width) const;
    void place();

    QString message_;
    QPushButton* action_ = nullptr;
    QPushButton* close_ = nullptr;
};

} // namespace kavo
