// The desktop update bar.
#include "home/desktop_update_bar.h"

#include "platform/url_launcher.h"
#include "session/app_state.h"
#include "session/desktop_shell_texts.h"
#include "session/desktop_update.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_scope.h"
#include "verad/verad_show_if.h"
#include "verad/verad_style.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_text_color.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavo {

namespace {

// The row on the raised surface with a line below it.
class BarRow final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(tokens.surfaceRaised));
        painter.fillRect(QRect(0, height() - 1, width(), 1), QColor::fromRgba(tokens.line));
    }
};

} // namespace

// Stacks the update row over the content and ties it to the checker. DesktopUpdateBarState holds
// whether the bar is visible and what it says; the buttons only call into it, and its changed
// signal leads back to refresh(), which brings the widgets up to date.
DesktopUpdateBar::DesktopUpdateBar(AppState& state, Clock& clock, QWidget* content, QWidget* parent)
    : QWidget(parent), state_(state), bar_(new BarRow(this)), message_(new QLabel(bar_)),
      later_(new QPushButton(bar_)), download_(new QPushButton(bar_)), content_(content)
{
    setObjectName(QStringLiteral("desktop-update-bar"));
    bar_->setObjectName(QStringLiteral("desktop-update-row"));
    message_->setObjectName(QStringLiteral("desktop-update-message"));
    later_->setObjectName(QStringLiteral("desktop-update-later"));
    download_->setObjectName(QStringLiteral("desktop-update-download"));
    later_->setFlat(true);
    download_->setDefault(true);
    VeradStyle::applyTo(later_);
    VeradStyle::applyTo(download_);
    message_->setWordWrap(true);

    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(16, 8, 12, 8);
    row->setSpacing(12);
    icon_ = new VeradGlyphIcon(VeradGlyph::download, 20, 0, bar_);
    icon_->setObjectName(QStringLiteral("desktop-update-icon"));
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    row->addWidget(message_, 1);
    row->addWidget(later_);
    row->addWidget(download_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar_);
    // The content takes all the height the row leaves, so it fills the whole widget while the row
    // is hidden.
    column->addWidget(content_, 1);

    // Without a checker updates_ stays null: the buttons are not connected and showsBar() stays
    // false. The lambdas below use updates_ unchecked and so belong inside this branch.
    if (DesktopUpdateChecker* checker = state_.features().desktopUpdates) {
        // The launcher is captured by itself, so opening the link does not go through this widget.
        updates_ = std::make_unique<DesktopUpdateBarState>(*checker, clock, [launcher = state_.devices().urlLauncher](const QUrl& url) {
            launcher->openUrl(url);
        });
        connect(updates_.get(), &DesktopUpdateBarState::changed, this, [this] { refresh(); });
        connect(later_, &QPushButton::clicked, this, [this] { updates_->later(); });
        connect(download_, &QPushButton::clicked, this, [this] { updates_->download(); });
    }
    state_.whenChanged(StateSlice::config, this, [this] { refresh(); });
    veradWatchScopes(this, [this] { refresh(); });
    // The first call sets the button texts, the colours and the row's visibility, none of which is
    // set above. It comes last because it uses icon_ and updates_.
    refresh();
}

DesktopUpdateBar::~DesktopUpdateBar() = default;

bool DesktopUpdateBar::showsBar() const
{
    return updates_ && updates_->visible();
}

// Sets everything from the current theme, language and update state, whichever of them changed, so
// it can be called at any time and repeatedly.
void DesktopUpdateBar::refresh()
{
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    icon_->setColor(tokens.accent);
    veradSetTextColor(message_, tokens.ink);
    const AppLanguage language = state_.config().language();
    later_->setText(desktopUpdateText(language, QStringLiteral("later")));
    download_->setText(desktopUpdateText(language, QStringLiteral("download")));
    // Without an update state the message keeps its text, which is never seen because the row is
    // hidden.
    if (updates_) message_->setText(updates_->message(language));
    // Must follow setText, or a screen reader would be given the previous message.
    message_->setAccessibleName(message_->text());
    veradShowIf(bar_, showsBar());
    update();
}

void DesktopUpdateBar::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
}

} // namespace kavo
