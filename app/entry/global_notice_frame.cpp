// The global notice frame and its notice area.
#include "entry/global_notice_frame.h"

#include "session/app_state.h"
#include "texts/local_text.h"
#include "verad/verad_theme_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavo {

namespace {

QLabel* noticeText(const QString& key, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(key);
    label->setWordWrap(true);
    return label;
}

// A key notice with its dismiss button; dismissing clears the flag and the status line.
QWidget* dismissibleNotice(const QString& key, QWidget* parent, std::function<void()> dismiss)
{
    auto* row = new QWidget(parent);
    row->setObjectName(key);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(noticeText(key + QStringLiteral("-text"), row), 1);
    auto* close = new QPushButton(row);
    close->setObjectName(key + QStringLiteral("-dismiss"));
    close->setFlat(true);
    QObject::connect(close, &QPushButton::clicked, row, [dismiss = std::move(dismiss)] { dismiss(); });
    layout->addWidget(close);
    return row;
}

void setTexts(QWidget* notice, const QString& text, const QString& closeText)
{
    auto* label = notice->findChild<QLabel*>();
    label->setText(text);
    label->setAccessibleName(text);
    auto* close = notice->findChild<QPushButton*>();
    close->setText(closeText);
    close->setAccessibleName(closeText);
}

} // namespace

GlobalNoticeFrame::GlobalNoticeFrame(AppState& state, QWidget* screen, QWidget* parent)
    : QWidget(parent), state_(state), screen_(screen)
{
    setObjectName(QStringLiteral("global-notice-frame"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    area_ = new QWidget(this);
    area_->setObjectName(QStringLiteral("global-notice-area"));
    area_->setAutoFillBackground(true);
    auto* notices = new QVBoxLayout(area_);
    notices->setContentsMargins(16, 10, 16, 10);
    network_ = noticeText(QStringLiteral("network-notice"), area_);
    ownKey_ = noticeText(QStringLiteral("own-key-notice"), area_);
    contactKey_ = dismissibleNotice(QStringLiteral("contact-key-notice"), area_, [this] {
        state_.keyNotices().contactKeyChanged = false;
        state_.setStatus({}, StateSlice::keyNotices);
    });
    groupKey_ = dismissibleNotice(QStringLiteral("group-key-notice"), area_, [this] {
        state_.keyNotices().groupKeyChanged = false;
        state_.setStatus({}, StateSlice::keyNotices);
    });
    for (QWidget* notice : {static_cast<QWidget*>(network_), static_cast<QWidget*>(ownKey_), contactKey_, groupKey_})
        notices->addWidget(notice);
    column->addWidget(area_);

    // The framed screen is one container for accessibility services.
    screen_->setParent(this);
    screen_->setAccessibleName(screen_->accessibleName().isEmpty() ? screen_->objectName() : screen_->accessibleName());
    column->addWidget(screen_, 1);

    state_.whenChanged(StateSlice::session | StateSlice::keyNotices | StateSlice::config, this, [this] { refresh(); });
    veradWatchScopes(this, [this] { refresh(); });
    refresh();
}

bool GlobalNoticeFrame::noticeVisible(const AppState& state)
{
    const KeyNoticeSlice& keys = state.keyNotices();
    return state.session().networkUnavailable || keys.ownKeyMismatch || keys.contactKeyChanged || keys.groupKeyChanged;
}

void GlobalNoticeFrame::refresh()
{
    const bool visible = noticeVisible(state_);
    area_->setVisible(visible);
    if (!visible) return;
    const LocalText t = state_.t();
    const KeyNoticeSlice& keys = state_.keyNotices();
    const bool offline = state_.session().networkUnavailable;
    network_->setText(t.call(QStringLiteral("networkError")));
    network_->setAccessibleName(network_->text());
    network_->setVisible(offline);
    ownKey_->setText(t.call(QStringLiteral("safetyOwnKeyMismatch")));
    ownKey_->setAccessibleName(ownKey_->text());
    ownKey_->setVisible(keys.ownKeyMismatch);
    const QString close = t.call(QStringLiteral("close"));
    setTexts(contactKey_, t.call(QStringLiteral("safetyKeyChangedNotice")), close);
    contactKey_->setVisible(keys.contactKeyChanged);
    setTexts(groupKey_, t.call(QStringLiteral("groupKeyChangedNotice")), close);
    groupKey_->setVisible(keys.groupKeyChanged);

    // On the error colour while the network is unavailable, else on the warning fill; the ink is the
    // scheme's own for that fill (dark on the lighter error colour of the dark theme).
    const VeradAppTheme& theme = VeradThemeScope::of(this);
    QPalette palette = area_->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(offline ? theme.scheme.error : theme.tokens.warningFill));
    const QColor ink = QColor::fromRgba(offline ? theme.scheme.onError : theme.tokens.onWarning);
    palette.setColor(QPalette::WindowText, ink);
    palette.setColor(QPalette::ButtonText, ink);
    area_->setPalette(palette);
}

} // namespace kavo
