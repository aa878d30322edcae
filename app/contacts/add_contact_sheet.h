// The add-contact sheet: look an account up by its exact username (or preview the one account it was
// opened for), see its cover, avatar, signature and showcase thumbnails, and send it a contact request.
// When a request went out, a small dialog confirms it.
#pragma once

#include "contacts/contact_preview.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QPushButton;
class QVBoxLayout;

namespace kavo {

class AppState;
class ContactBottomSheet;
class ContactLabel;
class ContactProgress;
class VeradTextField;

class AddContactSheet final : public QWidget {
    Q_OBJECT
public:
    AddContactSheet(AppState& state, std::optional<QString> targetId, QWidget* parent = nullptr);
    ~AddContactSheet() override;

    // Closes the sheet with the username a request went to, or none.
    std::function<void(std::optional<QString> username)> onClose;

    // Search, the field's submit key, Retry sending; the preview's Add contact; its Cancel.
    void lookup();
    void send();
    void cancel();

    enum class View { search, preview, target };
    [[nodiscard]] View view() const;
    [[nodiscard]] bool loading() const { return loading_; }
    [[nodiscard]] bool sending() const { return sending_; }
    [[nodiscard]] const std::optional<QString>& errorText() const { return error_; }
    [[nodiscard]] const std::optional<ContactPreview>& preview() const { return preview_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    static QCoro::Task<void> runLookup(QPointer<AddContactSheet> self);
    static QCoro::Task<void> runSend(QPointer<AddContactSheet> self);
    void onUsernameChanged();
    [[nodiscard]] bool current() const;
    void buildPreview();
    void refresh();

    AppState& state_;
    const std::optional<QString> targetId_;
    std::uint64_t generation_ = 0;
    std::optional<ContactPreview> preview_;
    bool loading_ = false;
    bool sending_ = false;
    bool lookedOnce_ = false;
    std::optional<QString> error_;

    QVBoxLayout* column_;
    QWidget* searchView_;
    ContactLabel* searchError_;
    VeradTextField* username_;
    ContactProgress* searchProgress_;
    QPushButton* search_;
    QWidget* previewView_;
    QWidget* targetView_;
    ContactProgress* targetProgress_;
    ContactLabel* targetError_;
    QWidget* targetButtons_;
};

// Opens the sheet as a bottom sheet over the context; completes when it, and the result dialog if one was
// shown, are closed. The dialog shows only while the context lives, the session is the one the sheet
// opened in and the app is unlocked.
QCoro::Task<void> showAddContactSheet(QWidget* context, AppState& state, std::optional<QString> targetId = std::nullopt);

} // namespace kavo
