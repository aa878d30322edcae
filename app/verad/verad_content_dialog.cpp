// The content dialog: title, scrolling content and actions on the dialog card, centred in the host.
#include "verad/verad_content_dialog.h"

#include "verad/verad_dialog_panel.h"
#include "verad/verad_scope.h"
#include "verad/verad_style.h"
#include "verad/verad_theme_scope.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo {
namespace {

constexpr int kMargin = 24;
constexpr int kGap = 16;

} // namespace

VeradContentDialog::VeradContentDialog(QWidget* context, const QString& title, const QString& key)
    : VeradOverlay(Options{})
{
    const VeradAppTheme& theme = VeradThemeScope::of(context);
    setObjectName(key);
    panel_ = new VeradDialogPanel(this, theme.looks.dialogColor, theme.looks.dialogRadius, theme.looks.dialogRadius);
    veradWatchScopes(this, [this] {
        applyTheme();
        themeChanged();
    });
    panel_->setAccessibleName(title);
    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(kMargin, kMargin, kMargin, 20);
    column->setSpacing(kGap);
    title_ = new QLabel(title, panel_);
    title_->setObjectName(key + QStringLiteral("-title"));
    title_->setWordWrap(true);
    title_->setFont(theme.textTheme[VeradTextRole::headlineSmall].font());
    column->addWidget(title_);
    scroll_ = new QScrollArea(panel_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The card shows through: neither the area nor its viewport paints a background of its own.
    for (QWidget* layer : {static_cast<QWidget*>(scroll_), scroll_->viewport()}) {
        QPalette clear = layer->palette();
        clear.setColor(QPalette::Window, Qt::transparent);
        layer->setPalette(clear);
        layer->setAutoFillBackground(false);
    }
    scroll_->setFocusPolicy(Qt::NoFocus);
    column->addWidget(scroll_);
    actions_ = new QHBoxLayout;
    actions_->addStretch();
    column->addLayout(actions_);
    minWidth_ = theme.looks.dialogMinWidth;
    maxWidth_ = theme.looks.dialogMaxWidth;
}

VeradContentDialog::~VeradContentDialog() = default;

void VeradContentDialog::applyTheme()
{
    const VeradAppTheme& theme = VeradThemeScope::of(this);
    panel_->setLook(theme.looks.dialogColor, theme.looks.dialogRadius, theme.looks.dialogRadius);
    title_->setFont(theme.textTheme[VeradTextRole::headlineSmall].font());
    minWidth_ = theme.looks.dialogMinWidth;
    maxWidth_ = theme.looks.dialogMaxWidth;
    layoutPanel();
}

void VeradContentDialog::setContent(QWidget* content)
{
    QWidget* focused = focusWidget();
    const bool focusInside = content_ && focused && content_->isAncestorOf(focused);
    QWidget* old = scroll_->takeWidget();
    if (old) old->removeEventFilter(this);
    content->setAutoFillBackground(false);
    scroll_->setWidget(content);
    content_ = content;
    // Text that settles later (polish, fonts) asks for another layout; the card follows it.
    content->installEventFilter(this);
    if (old) old->deleteLater();
    // The focus was in what went away: the first control of the new content takes it.
    if (focusInside) content->setFocus(Qt::OtherFocusReason);
    layoutPanel();
}

QPushButton* VeradContentDialog::addAction(const QString& label, const QString& key, bool filled)
{
    auto* button = new QPushButton(label, panel_);
    VeradStyle::applyTo(button);
    button->setObjectName(key);
    button->setFlat(!filled);
    button->setDefault(filled);
    if (filled) mainAction_ = button;
    actions_->addWidget(button);
    return button;
}

QRect VeradContentDialog::panelRect() const
{
    return panel_->geometry();
}

void VeradContentDialog::layoutPanel()
{
    const int width =
        int(std::min(std::clamp(double(this->width()) - 80, minWidth_, maxWidth_), double(this->width()) - 32));
    const int inner = width - 2 * kMargin;
    int wanted = 0;
    if (content_) {
        content_->ensurePolished();
        const int forWidth = content_->hasHeightForWidth() ? content_->heightForWidth(inner) : -1;
        wanted = forWidth > 0 ? forWidth : content_->sizeHint().height();
    }
    const int titleHeight = title_->heightForWidth(inner);
    const int actionsHeight = actions_->sizeHint().height();
    const int chrome = kMargin + 20 + 2 * kGap + titleHeight + actionsHeight;
    // The content scrolls when the host is too low for all of it.
    const int room = std::max(48, height() - 48 - chrome);
    scroll_->setFixedHeight(std::min(wanted, room));
    // A bar only when the content does not fit: one left over from a shorter content would narrow it.
    scroll_->setVerticalScrollBarPolicy(wanted > room ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    const int h = chrome + scroll_->height();
    panel_->setGeometry((this->width() - width) / 2, (height() - h) / 2, width, h);
}

bool VeradContentDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == content_ && event->type() == QEvent::LayoutRequest) layoutPanel();
    return VeradOverlay::eventFilter(watched, event);
}

void VeradContentDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter presses the focused action; from anywhere else in the dialog the main one.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        QPushButton* target = focused && isAncestorOf(focused) ? focused : mainAction_;
        if (target && target->isEnabled()) {
            event->accept();
            target->click();
            return;
        }
    }
    VeradOverlay::keyPressEvent(event);
}

} // namespace kavo
