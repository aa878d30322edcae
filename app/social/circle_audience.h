// Who may see a circle post: the audience value with its JSON form, and the page on which the user picks
// the mode and, for "include" and "exclude", the friends (the privacy page uses it to pick friends only).
#pragma once

#include "base/json_fwd.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace kavo {

class SocialController;
class SocialToneLabel;

struct CircleAudience {
    // "friends", "only_me", "include" or "exclude".
    QString visibility = QStringLiteral("friends");
    // Contact ids in the order picked, without repeats; empty unless "include" or "exclude".
    QStringList audienceIds;

    // A post's "visibility" ("friends" when absent or null) and "audience_ids" (repeats dropped).
    [[nodiscard]] static CircleAudience fromPost(const Json& post);
    // "visibility" and "audience_ids", the ids sorted.
    [[nodiscard]] Json toJson() const;
    friend bool operator==(const CircleAudience&, const CircleAudience&) = default;
};

class CircleAudiencePage final : public QWidget {
    Q_OBJECT
public:
    static inline const QStringList modes{QStringLiteral("friends"), QStringLiteral("only_me"),
                                          QStringLiteral("include"), QStringLiteral("exclude")};

    CircleAudiencePage(SocialController& social, CircleAudience audience, bool selectionOnly = false,
                       QWidget* parent = nullptr);

    [[nodiscard]] const QString& mode() const { return mode_; }
    [[nodiscard]] const QStringList& selectedIds() const { return selected_; }
    [[nodiscard]] const QString& errorText() const { return error_; }
    void setMode(const QString& mode);
    void toggleFriend(const QString& id);
    // The confirm button: the chosen audience, or none when the page refuses ("Select at least one friend").
    std::optional<CircleAudience> confirm();

signals:
    void confirmed(const kavo::CircleAudience& audience);

private:
    void rebuildFriends();
    void refresh();

    SocialController& social_;
    const bool selectionOnly_;
    QString mode_;
    QStringList selected_;
    QString error_;
    QPushButton* confirmButton_ = nullptr;
    QWidget* body_ = nullptr;
    std::vector<QWidget*> modeRows_;
    QWidget* friendsSection_ = nullptr;
    QLineEdit* search_ = nullptr;
    SocialToneLabel* errorLine_ = nullptr;
    QVBoxLayout* friendList_ = nullptr;
};

// Pushes the page on the context's navigator; the audience it was confirmed with, or none after a back.
QCoro::Task<std::optional<CircleAudience>> chooseCircleAudience(QWidget* context, SocialController& social,
                                                                CircleAudience audience, bool selectionOnly = false);

} // namespace kavo
