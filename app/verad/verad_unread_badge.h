// The unread count pill of conversation rows and the jump-to-latest button: accent fill, on-accent digits
// at a fixed 12 px (the user's text scale does not grow it), "99+" above 99.
#pragma once

#include "verad/verad_tokens.h"

#include <QString>
#include <QWidget>

class QPainter;

namespace kavo {

class VeradUnreadBadge final : public QWidget {
public:
    explicit VeradUnreadBadge(int count = 0, QWidget* parent = nullptr);

    void setCount(int count);
    [[nodiscard]] int count() const { return count_; }
    // What the pill reads: the count, or "99+".
    [[nodiscard]] QString text() const;
    [[nodiscard]] static QString textFor(int count);
    // The pill's size for a count, and the pill painted into a rectangle of that size (for controls that
    // paint the badge themselves, as under a fade).
    [[nodiscard]] static QSizeF sizeFor(int count);
    static void paint(QPainter& painter, const QRectF& pill, int count, const VeradTokens& tokens);

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int count_;
};

} // namespace kavo
