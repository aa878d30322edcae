// The empty state: the mascot at 144 px over a muted line of text, centred and 32 px clear of every edge.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace kavo {

class V2Empty final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMascot = 144;

    explicit V2Empty(QString text, QWidget* parent = nullptr);

    void setText(const QString& text);
    [[nodiscard]] const QString& text() const { return text_; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QImage mascot_;
    double ratio_ = 0;
};

} // namespace kavo
