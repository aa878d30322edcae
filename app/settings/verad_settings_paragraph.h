// A paragraph of a settings page (an explanation above a group, a footer, a hint in a panel): wrapped
// text in a style taken from the theme of the scope it is shown in, padded at the start and the end.
#pragma once

#include "verad/verad_type.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace kavo {

class VeradSettingsParagraph final : public QWidget {
    Q_OBJECT
public:
    using Style = std::function<VeradTextStyle(const QObject* context)>;

    // style: none for the settings detail style.
    VeradSettingsParagraph(QString text, double sidePadding = 0, Style style = {}, QWidget* parent = nullptr);

    void setText(const QString& text);
    [[nodiscard]] const QString& text() const { return text_; }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Block;
    [[nodiscard]] double textWidth(int width) const { return std::max(1.0, width - 2 * side_); }

    QString text_;
    double side_;
    Style style_;
};

} // namespace kavo
