// The clock of time dialogs: two large two-digit fields, hours and minutes, with a colon between. In a
// field the Up and Down keys (or the wheel, or a click on its upper or lower part) step the value round
// the clock, Page Up and Page Down by ten, digits type it, and Left and Right move between the fields.
#pragma once

#include <QTime>
#include <QWidget>

namespace kavo {

// One of the two fields: a number between 0 and its maximum shown with two digits.
class VeradClockField final : public QWidget {
    Q_OBJECT
public:
    VeradClockField(int maximum, int value, const QString& name, QWidget* parent = nullptr);

    void setValue(int value);
    [[nodiscard]] int value() const { return value_; }
    [[nodiscard]] int maximum() const { return maximum_; }
    // Steps round: past the maximum comes 0.
    void step(int by);
    [[nodiscard]] QString text() const;

    [[nodiscard]] QSize sizeHint() const override { return {88, 80}; }
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void valueChanged(int value);
    // Left or Right at the field: the picker moves to the neighbour.
    void leave(bool forward);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int maximum_;
    int value_;
    int typed_ = -1; // the first digit typed, waiting for the second
};

class VeradTimePicker final : public QWidget {
    Q_OBJECT
public:
    struct Labels {
        QString hour;
        QString minute;
    };

    VeradTimePicker(QTime time, Labels labels, QWidget* parent = nullptr);

    void setTime(QTime time);
    [[nodiscard]] QTime time() const;
    [[nodiscard]] VeradClockField* hourField() const { return hour_; }
    [[nodiscard]] VeradClockField* minuteField() const { return minute_; }

signals:
    void timeChanged(QTime time);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VeradClockField* hour_;
    VeradClockField* minute_;
};

} // namespace kavo
