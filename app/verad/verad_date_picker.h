// The month calendar of date dialogs: the month's title with buttons to the months before and after,
// the week's day letters from the locale, and the days as round cells, the chosen one filled with the
// accent and days outside the allowed range muted. Arrow keys move by a day or a week, Page Up and Page
// Down by a month, Home and End to the month's ends; Enter or a double click confirms the day.
#pragma once

#include <QDate>
#include <QRectF>
#include <QWidget>

namespace kavo {

class VeradPaintedButton;

class VeradDatePicker final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kCell = 40;
    static constexpr double kHeader = 48;
    static constexpr double kWeekdays = 28;

    struct Labels {
        QString previousMonth;
        QString nextMonth;
    };

    VeradDatePicker(QDate selected, QDate first, QDate last, Labels labels, QWidget* parent = nullptr);

    // Kept within the range; shows the date's month.
    void setSelectedDate(QDate date);
    [[nodiscard]] QDate selectedDate() const { return selected_; }
    [[nodiscard]] QDate minimumDate() const { return first_; }
    [[nodiscard]] QDate maximumDate() const { return last_; }
    // The first day of the month on show.
    [[nodiscard]] QDate shownMonth() const { return month_; }
    // Shows another month (within the range) and keeps the day's number where it can.
    void stepMonth(int months);

    // The day's cell in the picker, or an empty rectangle when its month is not shown.
    [[nodiscard]] QRectF dayRect(QDate date) const;
    [[nodiscard]] QDate dateAt(QPointF point) const;
    [[nodiscard]] VeradPaintedButton* previousButton() const { return previous_; }
    [[nodiscard]] VeradPaintedButton* nextButton() const { return next_; }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void selectedDateChanged(QDate date);
    // Enter, Space or a double click on a day.
    void activated(QDate date);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    [[nodiscard]] QDate clamp(QDate date) const;
    [[nodiscard]] QRectF grid() const;
    [[nodiscard]] int leadingBlanks() const;
    void refreshButtons();
    void announce();

    QDate selected_;
    QDate first_;
    QDate last_;
    QDate month_;
    VeradPaintedButton* previous_;
    VeradPaintedButton* next_;
};

} // namespace kavo
