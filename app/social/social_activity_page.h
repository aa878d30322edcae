// The user's social activity as the hub keeps it: one tile per event with its unread dot and a check that
// marks it read; a circle event with a post opens the post, any other is marked read.
#pragma once

#include "base/json.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace kavo {

class SocialController;

class SocialActivityPage final : public QWidget {
public:
    explicit SocialActivityPage(SocialController& social, QWidget* parent = nullptr);

    // start with force: capabilities, the periodic refresh, the activity.
    QCoro::Task<void> load();
    QCoro::Task<void> openEvent(Json event);
    QCoro::Task<void> markRead(QString eventId);
    [[nodiscard]] const std::optional<QString>& errorText() const { return error_; }
    // The list's entries by object name, in order.
    [[nodiscard]] QStringList entries() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();

    SocialController& social_;
    std::optional<QString> error_;
    QWidget* body_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    std::vector<QWidget*> items_;
};

} // namespace kavo
