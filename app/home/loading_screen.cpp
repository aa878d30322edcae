// The loading screen.
#include "home/loading_screen.h"

#include "home/brand_images.h"
#include "verad/delayed_spinner.h"
#include "verad/verad_painted_button.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"

#include <QPainter>

namespace kavo {

class LoadingScreen::Disc final : public QWidget {
public:
    explicit Disc(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("loading-disc"));
        setFixedSize(kDisc, kDisc);
        veradHideFromAccessibility(this);
        veradWatchScopes(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // White on the light canvas; the dark surface in dark, where white would glare.
        painter.setBrush(QColor::fromRgba(VeradThemeScope::tokensOf(this).surface));
        // Only the ellipse is painted, so the parent's canvas shows in the corners of this square
        // widget. The colour is read anew at each paint and not stored.
        painter.drawEllipse(QRectF(rect()));
    }
};

// The icon, decoded for the screen it stands on and hidden from assistive technology.
class LoadingScreen::Mark final : public QWidget {
public:
    explicit Mark(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("loading-mark"));
        setFixedSize(kMark, kMark);
        veradHideFromAccessibility(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const double ratio = paintPixelRatio(painter);
        // The image is kept between paints and decoded again only when the pixel ratio changes, as
        // when the window moves from a 1.0 to a 2.0 screen. A null image is asked for again at the
        // next paint.
        if (image_.isNull() || ratio != ratio_) {
            ratio_ = ratio;
            image_ = brandImage(kAppIconAsset, kMark, ratio);
        }
        drawCoverFitted(painter, image_, QRectF(rect()));
    }

private:
    QImage image_;
    double ratio_ = 0;
};

// Siblings stack in the order they are made, and members are made in the order the header declares
// them. The disc must stay declared before the mark, or it would cover the icon.
LoadingScreen::LoadingScreen(Clock& clock, QWidget* parent)
    : QWidget(parent), disc_(new Disc(this)), mark_(new Mark(this)), spinner_(new DelayedSpinner(clock, this))
{
    setObjectName(QStringLiteral("loading-screen"));
    veradWatchScopes(this);
}

void LoadingScreen::resizeEvent(QResizeEvent*)
{
    // QRect::center() rounds down from the last pixel, so an even size needs the extra one: a
    // width of 400 gives 199, then 200. The disc then starts at 200 - 73 = 127 and leaves 127 on
    // its right as well.
    const QPoint centre = rect().center() + QPoint(1, 1);
    disc_->move(centre - QPoint(kDisc / 2, kDisc / 2));
    mark_->move(centre - QPoint(kMark / 2, kMark / 2));
    // No layout places the children; the spinner's size is read at this moment, on each resize.
    spinner_->move(centre - QPoint(spinner_->width() / 2, spinner_->height() / 2) + QPoint(0, kSpinnerOffset));
}

void LoadingScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
}

} // namespace kavo
