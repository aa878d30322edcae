// The history search page's own buttons: a glyph with one or two lines of text on a soft pill, or a
// glyph alone in a 40 px circle that names itself by its tooltip.
#pragma once

#include "verad/verad_glyphs.h"
#include "verad/verad_painted_button.h"

#include <QString>

namespace kavo {

class HistorySearchButton final : public VeradPaintedButton {
    Q_OBJECT
public:
    enum class Look { pill, quiet, icon };

    HistorySearchButton(VeradGlyph glyph, QString text, Look look, QString key, QWidget* parent = nullptr);

    // A second, quieter line under the text (the bound's value).
    void setLines(QString text, QString detail = {});
    [[nodiscard]] const QString& detail() const { return detail_; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintButton(QPainter& painter) override;

private:
    VeradGlyph glyph_;
    QString text_;
    QString detail_;
    Look look_;
};

} // namespace kavo
