// The page header: a back button when the route has a way back, the title as a one-line heading and
// trailing actions, in a 64 high bar on the canvas whose content keeps to a centred 720 px column.
#pragma once

#include "verad/verad_glyphs.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace kavo {

class VeradRoundButton;

// One trailing action of a conversation header, as the chat, group and room screens describe it.
struct VeradHeaderAction {
    VeradGlyph glyph = VeradGlyph::more;
    QString label;
    std::function<void()> action;
    QString key;
};

class VeradPageHeader final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 64;
    static constexpr double kColumn = 720;

    // The header takes the trailing controls; backLabel is the back button's tooltip and name.
    VeradPageHeader(const QString& title, std::vector<QWidget*> trailing = {}, const QString& backLabel = tr("Back"),
                    QWidget* parent = nullptr);

    // max(16, (viewWidth − safe padding − 720) / 2): the side room that centres the column.
    [[nodiscard]] static double gutterFor(double viewWidth, double safePadding = 0);

    void setTitle(const QString& title);
    [[nodiscard]] QString title() const;
    // Shown while the enclosing navigator can pop or its first route implies dismissal.
    [[nodiscard]] VeradRoundButton* backButton() const { return back_; }
    // The title's rectangle in the header.
    [[nodiscard]] QRect titleRect() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class Title;
    void arrange();

    VeradRoundButton* back_;
    Title* title_;
    std::vector<QWidget*> trailing_;
};

} // namespace kavo
