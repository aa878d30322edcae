// The bar across the top of a conversation that shows its pinned message: a pin, the label over one line
// of the message, and a close button; a tap elsewhere jumps to the message.
#pragma once

#include <QAbstractButton>
#include <QString>

#include <functional>

namespace kavo {

class VeradRoundButton;

class VeradPinnedBar final : public QAbstractButton {
    Q_OBJECT
public:
    VeradPinnedBar(QString label, QString text, QString closeTooltip, std::function<void()> onTap,
                   std::function<void()> onClose, double horizontalInset, QWidget* parent = nullptr);

    [[nodiscard]] const QString& label() const { return label_; }
    [[nodiscard]] const QString& text() const { return text_; }
    [[nodiscard]] VeradRoundButton* closeButton() const { return close_; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    [[nodiscard]] QRect barRect() const;

    QString label_;
    QString text_;
    double inset_;
    VeradRoundButton* close_;
};

} // namespace kavo
