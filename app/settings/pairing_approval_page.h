// The page on which the account's primary device approves a computer's sign-in: the computer's name, the
// code the computer shows typed in, approve or reject. A refusal shows under the field; a request the
// server has closed can only be left.
#pragma once

#include "linked/linked_device_record.h"
#include "session/screen_context.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class QLineEdit;
class QPushButton;

namespace kavo {

class VeradSettingsParagraph;

class PairingApprovalPage final : public QWidget {
    Q_OBJECT
public:
    PairingApprovalPage(const ScreenContext& context, DevicePairingRequest request, QWidget* parent = nullptr);

    [[nodiscard]] QLineEdit* codeField() const { return code_; }
    [[nodiscard]] QPushButton* approveButton() const { return approve_; }
    [[nodiscard]] QPushButton* rejectButton() const { return reject_; }
    // The line under the code field, or none.
    [[nodiscard]] const std::optional<QString>& error() const { return error_; }
    [[nodiscard]] bool busy() const { return busy_; }
    [[nodiscard]] bool closed() const { return closed_; }
    [[nodiscard]] bool progressShown() const;

    QCoro::Task<void> approve();
    QCoro::Task<void> reject();

protected:
    void showEvent(QShowEvent* event) override;

private:
    [[nodiscard]] QString text(const QString& key) const;
    void refresh();
    // Shows the text in a snack bar and leaves the page, when it is still shown.
    void finish(const QString& text);
    void leave();

    ScreenContext context_;
    DevicePairingRequest request_;
    QLineEdit* code_;
    QPushButton* approve_;
    QPushButton* reject_;
    VeradSettingsParagraph* errorLine_;
    QWidget* progress_;
    std::optional<QString> error_;
    bool busy_ = false;
    bool closed_ = false;
    bool focusedOnce_ = false;
};

// Pushes the page under "/devices/approve" over whatever shows; completes when the page is popped.
QCoro::Task<void> openPairingApproval(ScreenContext context, DevicePairingRequest request);

} // namespace kavo
