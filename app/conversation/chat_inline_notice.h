// The strip in which a conversation reports a refused or failed send: an error mark, the text and a
// close button, on the error colour's faint tint.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace kavo {

class VeradRoundButton;

class ChatInlineNotice final : public QWidget {
    Q_OBJECT
public:
    ChatInlineNotice(QString text, std::function<void()> onDismiss, QWidget* parent = nullptr);

    void setText(const QString& text);
    [[nodiscard]] const QString& text() const { return text_; }
    [[nodiscard]] VeradRoundButton* closeButton() const { return close_; }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    [[nodiscard]] QRectF textRect(int width) const;

    QString text_;
    VeradRoundButton* close_;
};

} // namespace kavo
