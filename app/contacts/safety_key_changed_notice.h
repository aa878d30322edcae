// The banner with which a conversation announces a pending key change: a shield with a question mark,
// the message, and one action (the review).
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace kavo {

class SafetyKeyChangedNotice final : public QWidget {
    Q_OBJECT
public:
    SafetyKeyChangedNotice(const QString& message, const QString& actionLabel, std::function<void()> action,
                           QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* message_ = nullptr;
    QPushButton* action_ = nullptr;
};

} // namespace kavo
