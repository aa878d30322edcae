// The privacy cover, painted on the theme it is shown in; only the brand mark is a widget of its own.
#include "entry/app_privacy_shield.h"

#include "entry/brand_mark.h"
#include "verad/verad_theme_scope.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kavo {

namespace {

constexpr double kMarkGap = 18;
constexpr double kTitleGap = 8;
constexpr double kPillRadius = 8;
constexpr double kPillAcross = 12;
constexpr double kPillDown = 7;

VeradTextStyle titleStyle(const QObject* context)
{
    VeradTextStyle style = VeradThemeScope::of(context).textTheme[VeradTextRole::titleLarge];
    style.weight = 900;
    style.color = VeradThemeScope::tokensOf(context).ink;
    return style;
}

// The pill's own style: nothing of the theme's text styles but the colour.
VeradTextStyle pillStyle(const QObject* context)
{
    VeradTextStyle style;
    style.size = 13;
    style.weight = 800;
    style.lineHeight = 18;
    style.color = VeradThemeScope::tokensOf(context).inkMuted;
    return style;
}

} // namespace

struct AppPrivacyShield::Arrangement {
    QRectF mark;  // the visible square
    QRectF title;
    QRectF pill;
};

AppPrivacyShield::AppPrivacyShield(QString title, QString label, QWidget* parent)
    : QWidget(parent), title_(std::move(title)), label_(std::move(label))
{
    setObjectName(QStringLiteral("privacy-shield"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(title_);
    setAccessibleDescription(label_);
    veradWatchScopes(this);
}

void AppPrivacyShield::setTexts(const QString& title, const QString& label)
{
    if (title == title_ && label == label_) return;
    title_ = title;
    label_ = label;
    setAccessibleName(title_);
    setAccessibleDescription(label_);
    place();
    update();
}

double AppPrivacyShield::markSizeFor(QSize size) { return std::min(size.width(), size.height()) >= 360 ? 88 : 72; }

AppPrivacyShield::Arrangement AppPrivacyShield::arrange() const
{
    const double mark = markSizeFor(size());
    const VeradTextStyle title = titleStyle(this);
    const VeradTextStyle pill = pillStyle(this);
    const double titleWidth = std::min<double>(width() - 32, QFontMetricsF(title.font()).horizontalAdvance(title_) + 2);
    const double titleHeight = std::max(title.lineHeight, QFontMetricsF(title.font()).height());
    const QFontMetricsF pillMetrics(pill.font());
    const QSizeF pillSize(pillMetrics.horizontalAdvance(label_) + 2 * kPillAcross + 2,
                          std::max(pill.lineHeight, pillMetrics.height()) + 2 * kPillDown + 2);
    const double column = mark + kMarkGap + titleHeight + kTitleGap + pillSize.height();
    const double top = std::round((height() - column) / 2);
    const double middle = width() / 2.0;
    Arrangement a;
    a.mark = QRectF(std::round(middle - mark / 2), top, mark, mark);
    a.title = QRectF(std::round(middle - titleWidth / 2), a.mark.bottom() + kMarkGap, titleWidth, titleHeight);
    a.pill = QRectF(std::round(middle - pillSize.width() / 2), a.title.bottom() + kTitleGap, pillSize.width(), pillSize.height());
    return a;
}

void AppPrivacyShield::place()
{
    const Arrangement a = arrange();
    if (!mark_ || mark_->markSize() != a.mark.width()) {
        delete mark_;
        mark_ = new BrandMark(a.mark.width(), true, this);
        mark_->setAttribute(Qt::WA_TransparentForMouseEvents);
        mark_->show();
    }
    // The mark's widget holds room for its shadow around the square.
    const QSize hint = mark_->sizeHint();
    const double sideRoom = (hint.width() - a.mark.width()) / 2;
    const double topRoom = BrandMark::kShadowBlur / 2;
    mark_->setGeometry(QRectF(a.mark.left() - sideRoom, a.mark.top() - topRoom, hint.width(), hint.height()).toRect());
}

QRect AppPrivacyShield::titleRect() const { return arrange().title.toAlignedRect(); }

QRect AppPrivacyShield::pillRect() const { return arrange().pill.toAlignedRect(); }

void AppPrivacyShield::resizeEvent(QResizeEvent*) { place(); }

bool AppPrivacyShield::event(QEvent* event)
{
    if (event->type() == QEvent::Polish) place();
    return QWidget::event(event);
}

void AppPrivacyShield::paintEvent(QPaintEvent*)
{
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    const Arrangement a = arrange();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor::fromRgba(tokens.canvas));

    const VeradTextStyle title = titleStyle(this);
    painter.setFont(title.font());
    painter.setPen(QColor::fromRgba(title.color));
    painter.drawText(a.title, Qt::AlignCenter | Qt::TextSingleLine,
                     QFontMetricsF(title.font()).elidedText(title_, Qt::ElideRight, a.title.width()));

    QPainterPath pill;
    const QRectF border = a.pill.adjusted(0.5, 0.5, -0.5, -0.5);
    pill.addRoundedRect(border, kPillRadius, kPillRadius);
    painter.fillPath(pill, QColor::fromRgba(tokens.surface));
    painter.setPen(QPen(QColor::fromRgba(tokens.line), 1));
    painter.drawPath(pill);
    const VeradTextStyle label = pillStyle(this);
    painter.setFont(label.font());
    painter.setPen(QColor::fromRgba(label.color));
    painter.drawText(a.pill, Qt::AlignCenter | Qt::TextSingleLine, label_);
}

} // namespace kavo
