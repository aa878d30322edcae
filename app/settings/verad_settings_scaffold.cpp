// The settings page frame.
#include "settings/verad_settings_scaffold.h"

#include "verad/verad_page_header.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"

#include <QPainter>
#include <QVBoxLayout>

namespace kavo {

// The header is created without a parent and takes the actions. Adding header and body to the
// layout makes both children of the scaffold, which then deletes them with itself.
VeradSettingsScaffold::VeradSettingsScaffold(const QString& title, QWidget* body, std::vector<QWidget*> actions,
                                             QWidget* parent)
    : QWidget(parent), header_(new VeradPageHeader(title, std::move(actions))), body_(body)
{
    setObjectName(QStringLiteral("settings-scaffold"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header_);
    // The stretch of 1 gives the body the height left below the header.
    layout->addWidget(body_, 1);
    veradWatchScopes(this);
}

void VeradSettingsScaffold::paintEvent(QPaintEvent*)
{
    // The canvas colour is looked up at each paint, so a repaint is enough to show a changed
    // theme.
    QPainter(this).fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
}

} // namespace kavo
