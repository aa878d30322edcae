// The column the lock and sign-in screens share: a scroll view with a margin, holding a box at most 440
// wide and at least as high as the view, whose children take its full width, centred or from the top.
#pragma once

#include <QScrollArea>

class QVBoxLayout;

namespace kavo {

class EntryLayout final : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 440;
    static constexpr int kMargin = 24;

    explicit EntryLayout(bool centred, QWidget* parent = nullptr);

    // Adds a child under the previous ones, stretched to the column's width unless aligned.
    void addWidget(QWidget* child, Qt::Alignment alignment = {});
    void addSpacing(int pixels);
    // The room between the children (12 unless set).
    void setSpacing(int pixels);
    [[nodiscard]] QWidget* box() const { return box_; }

private:
    QWidget* box_;
    QVBoxLayout* column_;
};

} // namespace kavo
