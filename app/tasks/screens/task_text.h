// Text of the task screens, painted as plain text (titles, notes and names come from other users and are
// never read as markup) in a colour of the theme it is shown in, wrapped into at most a number of lines
// with an ellipsis at the end of the last.
#pragma once

#include "verad/verad_tokens.h"
#include "verad/verad_type.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace kavo {

class TaskText final : public QWidget {
    Q_OBJECT
public:
    using Color = std::function<QRgb(const VeradTokens&)>;

    // maxLines 0: as many lines as the text takes.
    TaskText(QString text, VeradTextRole role, Color color, int maxLines = 1, QWidget* parent = nullptr);

    void setText(const QString& text);
    [[nodiscard]] const QString& text() const { return text_; }
    void setWeight(int weight);
    void setAlignment(Qt::Alignment alignment);
    void setColor(Color color);
    // The lines as painted at the current width.
    [[nodiscard]] QStringList shownLines() const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QFont textFont() const;
    [[nodiscard]] QStringList linesAt(int width) const;

    QString text_;
    VeradTextRole role_;
    Color color_;
    int maxLines_;
    int weight_ = 0;
    Qt::Alignment alignment_ = Qt::AlignLeading;
};

// The muted, accent and error colours of the task screens, and the ink of plain text.
[[nodiscard]] QRgb taskMuted(const VeradTokens& tokens);
[[nodiscard]] QRgb taskAccent(const VeradTokens& tokens);
[[nodiscard]] QRgb taskError(const VeradTokens& tokens);
[[nodiscard]] QRgb taskInk(const VeradTokens& tokens);

} // namespace kavo
