// The unread count pill of conversation rows and the jump-to-latest button: accent fill, on-accent digits
// at a fixed 12 px (the user's text scale does not grow it), "99+" above 99.
#pragma once

#include <QString>
#include <QWidget>

namespace kavo {

class VeradUnreadBadge final : public QWidget {
public:
    explicit VeradUnreadBadge(int count = 0, QWidget* parent = nullptr);

    void setCount(int count);
    [[nodiscard]] int count() const { return count_; }
    // What the pill reads: the count, or "99+".
    [[nodiscard]] QString text() const;
    [[nodiscard]] static QString textFor(int count);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QFont badgeFont() const;

    int count_;
};

} // namespace kavo
