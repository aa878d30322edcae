// The appearance pages' titled sections.
#include "appearance/views/verad_section.h"

#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

namespace kavo {

VeradSectionTitle::VeradSectionTitle(QString title, QWidget* parent) : QWidget(parent), title_(std::move(title))
{
    installVeradSettingsAccessible();
    setAccessibleName(title_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    veradWatchScopes(this);
}

void VeradSectionTitle::setTitle(const QString& title)
{
    title_ = title;
    setAccessibleName(title_);
    update();
}

QFont VeradSectionTitle::titleFont() const
{
    QFont font = this->font();
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    return font;
}

QSize VeradSectionTitle::sizeHint() const
{
    const QFontMetricsF metrics(titleFont());
    return {int(std::ceil(metrics.horizontalAdvance(title_))) + 8, int(std::ceil(metrics.height())) + 8};
}

void VeradSectionTitle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(titleFont());
    painter.setPen(QColor::fromRgba(VeradThemeScope::tokensOf(this).inkSecondary));
    painter.drawText(rect().adjusted(4, 0, 0, -4), Qt::AlignLeft | Qt::AlignBottom,
                     QFontMetricsF(titleFont()).elidedText(title_, Qt::ElideRight, width() - 4));
}

VeradSection::VeradSection(QString title, QWidget* child, QWidget* parent)
    : QWidget(parent), title_(new VeradSectionTitle(std::move(title))), child_(child)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(title_);
    column->addWidget(child_);
}

} // namespace kavo
