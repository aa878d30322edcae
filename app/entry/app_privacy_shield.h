// The privacy cover shown while the program is out of sight: the brand mark, the program's name and a
// "Protected" pill on the canvas, so the task switcher's picture shows nothing of the account.
#pragma once

#include <QString>
#include <QWidget>

namespace kavo {

class BrandMark;

class AppPrivacyShield final : public QWidget {
    Q_OBJECT
public:
    AppPrivacyShield(QString title, QString label, QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& label);
    [[nodiscard]] const QString& title() const { return title_; }
    [[nodiscard]] const QString& label() const { return label_; }
    // 88 when the shorter side is at least 360, else 72.
    [[nodiscard]] static double markSizeFor(QSize size);
    [[nodiscard]] BrandMark* mark() const { return mark_; }
    // Where the title and the pill are painted.
    [[nodiscard]] QRect titleRect() const;
    [[nodiscard]] QRect pillRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Arrangement;
    [[nodiscard]] Arrangement arrange() const;
    void place();

    QString title_;
    QString label_;
    BrandMark* mark_ = nullptr;
};

} // namespace kavo
