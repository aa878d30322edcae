// The state page frame.
#include "home/v2_state_page.h"

#include "home/settings_status_beside.h"
#include "home/v2_status.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_page_header.h"
#include "verad/verad_readable_width.h"
#include "verad/verad_scope.h"
#include "verad/verad_show_if.h"
#include "verad/verad_theme_scope.h"

#include <QPainter>
#include <QVBoxLayout>

namespace kavo {

// Frames a body widget with a header and a status line, and hides all of it while there is no
// session or the app is locked. State changes, scope changes and a new parent all lead to
// refresh(), which sets the title anew and decides what shows. Without a session, refresh() also
// schedules the closing of the page after the next frame, and closing_ keeps further refreshes
// from scheduling it twice. The constructor's own refresh() must come last, since it touches the
// header, the content and the status holder.
V2StatePage::V2StatePage(AppState& state, QString titleKey, const BodyBuilder& body, bool readable, QWidget* parent)
    : QWidget(parent), state_(state), titleKey_(std::move(titleKey)), header_(new VeradPageHeader(QString())),
      content_(new QWidget(this)), statusHolder_(new QWidget), body_(body ? body() : new QWidget)
{
    setObjectName(QStringLiteral("state-page"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(content_);

    auto* content = new QVBoxLayout(content_);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(header_);

    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    auto* statusLayout = new QVBoxLayout(statusHolder_);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->addWidget(new V2Status(state_, false));
    // V2Status sets its own visibility from the status text. The holder around it carries the
    // page's decision, so the two do not overwrite each other.
    columnLayout->addWidget(statusHolder_);
    columnLayout->addWidget(body_, 1);
    content->addWidget(readable ? new VeradReadableWidth(column) : column, 1);

    state_.whenChanged(allStateSlices, this, [this] { refresh(); });
    veradWatchScopes(this, [this] { refresh(); });
    refresh();
}

bool V2StatePage::sessionMissing() const
{
    return !state_.signedIn();
}

bool V2StatePage::hiddenByLock() const
{
    const LockSlice& lock = state_.lock();
    // A running media handoff keeps the content up even while the lock is on.
    return lock.appLockEnabled && !lock.unlocked && !lock.mediaHandoffRunning;
}

bool V2StatePage::showsContent() const
{
    // isHidden() reads the widget's own flag, so the answer does not depend on whether the page or
    // its window is on screen.
    return !content_->isHidden();
}

bool V2StatePage::showsStatusLine() const
{
    return showsContent() && !statusHolder_->isHidden() && !state_.status().isEmpty();
}

void V2StatePage::refresh()
{
    header_->setTitle(state_.t().call(titleKey_));
    veradShowIf(statusHolder_, !state_.status().isEmpty() && !SettingsStatusBeside::of(this));
    veradShowIf(content_, !sessionMissing() && !hiddenByLock());
    update();
    if (!sessionMissing() || closing_) return;
    // After sign-out the page closes itself, once the frame shows it empty.
    closing_ = true;
    VeradFrames::afterNextFrame(this, [this] {
        // Cleared before the session is asked for again: if it has come back the page stays, and a
        // later sign-out can schedule a new close.
        closing_ = false;
        if (!sessionMissing()) return;
        // The page may stand outside a navigator; then it only stays empty.
        if (VeradNavigator* navigator = VeradNavigator::of(this))
            navigator->popUntil([](const QString&) { return false; });
    });
}

bool V2StatePage::event(QEvent* event)
{
    // Placed in (or taken out of) the settings pane: look at the mark again.
    if (event->type() == QEvent::ParentChange) refresh();
    return QWidget::event(event);
}

void V2StatePage::paintEvent(QPaintEvent*)
{
    if (!showsContent()) return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
}

} // namespace kavo
