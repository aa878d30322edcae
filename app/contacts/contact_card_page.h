// The page that shares one account as a contact card: a preview of the card, an optional note, the
// card's public switch on the user's own page, and either a send to one chosen contact as a text
// message or a hand-over of the card text to the system share sheet.
#pragma once

#include "social/showcase_photo.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace kavo {

class AppState;
class ContactLabel;
class VeradSwitch;

struct ContactCardSubject {
    QString accountId;
    QString displayName;
    std::optional<QString> avatarImage;
    int avatarPreset = 0;
    std::shared_ptr<const QByteArray> cover;
    std::vector<ShowcasePhoto> photos;
};

class ContactCardSharePage final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNoteLimit = 500;

    ContactCardSharePage(AppState& state, ContactCardSubject subject, QWidget* parent = nullptr);
    ~ContactCardSharePage() override;

    // Called once the card went out: the page goes away.
    std::function<void()> onSent;

    [[nodiscard]] bool owner() const;
    [[nodiscard]] bool available() const;
    [[nodiscard]] const std::optional<bool>& publicFlag() const { return public_; }
    [[nodiscard]] const std::optional<QString>& errorText() const { return error_; }
    [[nodiscard]] bool sending() const { return sending_; }

    void select(const QString& contactId);
    void setPublic(bool value);
    void send();
    void shareOutside();

private:
    static QCoro::Task<void> loadPublic(QPointer<ContactCardSharePage> self);
    static QCoro::Task<void> runSetPublic(QPointer<ContactCardSharePage> self, bool value);
    static QCoro::Task<void> runSend(QPointer<ContactCardSharePage> self);
    void fillContacts();
    void refresh();

    AppState& state_;
    const ContactCardSubject subject_;
    const std::optional<QString> token_;
    std::optional<QString> selected_;
    bool sending_ = false;
    bool switching_ = false;
    std::optional<bool> public_;
    std::optional<QString> error_;

    QPlainTextEdit* note_;
    ContactLabel* counter_;
    VeradSwitch* switch_ = nullptr;
    QListWidget* contacts_;
    ContactLabel* errorLine_;
    QPushButton* send_;
    QPushButton* share_;
};

} // namespace kavo
