// The small avatar beside a member's messages in a group conversation: the account's own picture for the
// signed-in user, the member object's preset and picture for anybody else; a button named by the name
// that opens the member's showcase.
#pragma once

#include "base/json.h"

#include <QAbstractButton>
#include <QString>

namespace kavo {

class AppState;
class UserAvatar;

class GroupMessageAvatar final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr double size = 28;

    // member: the sender's member object as the server sent it, none when the group no longer lists it.
    GroupMessageAvatar(AppState& state, QString senderId, QString name, const Json* member, QWidget* parent = nullptr);

    [[nodiscard]] UserAvatar* avatar() const { return avatar_; }
    [[nodiscard]] const QString& senderId() const { return senderId_; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void openShowcase();

    AppState& state_;
    QString senderId_;
    UserAvatar* avatar_;
};

} // namespace kavo
