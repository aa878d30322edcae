// The status strips.
#include "home/v2_status.h"

#include "session/app_state.h"
#include "texts/local_text.h"
#include "verad/verad_buttons.h"
#include "verad/verad_scope.h"
#include "verad/verad_show_if.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_text_color.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kavo {

namespace {

struct StripSpec {
    const char* key;
    const char* textKey;
    bool closes;
};

// The global notices in the order they stand.
constexpr StripSpec kGlobalStrips[] = {
    {"own-key-mismatch-notice", "safetyOwnKeyMismatch", false},
    {"contact-key-changed-notice", "safetyKeyChangedNotice", true},
    {"group-key-changed-notice", "groupKeyChangedNotice", true},
};

} // namespace

V2Status::Strip::Strip(const QString& key, std::function<void()> close, bool closeTooltip, QWidget* parent)
    : QWidget(parent), label_(new QLabel(this)), closeTooltip_(closeTooltip)
{
    setObjectName(key);
    label_->setObjectName(key + QStringLiteral("-text"));
    label_->setWordWrap(true);
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = label_->font();
    font.setPixelSize(13);
    label_->setFont(font);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 0, close ? 8 : 24, 0);
    row->setSpacing(8);
    label_->setContentsMargins(0, 12, 0, 12);
    row->addWidget(label_, 1);
    if (close) {
        close_ = new VeradRoundButton(VeradGlyph::close, QString(), {}, this);
        close_->setObjectName(key + QStringLiteral("-close"));
        connect(close_, &QAbstractButton::clicked, this, [close = std::move(close)] { close(); });
        row->addWidget(close_, 0, Qt::AlignVCenter);
    }
    veradWatchScopes(this, [this] { restyle(); });
    restyle();
}

void V2Status::Strip::setTexts(const QString& text, const QString& closeLabel)
{
    label_->setText(text);
    setAccessibleName(text);
    if (!close_) return;
    close_->setAccessibleName(closeLabel);
    close_->setToolTip(closeTooltip_ ? closeLabel : QString());
}

void V2Status::Strip::restyle()
{
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    veradSetTextColor(label_, tokens.ink);
    if (close_) {
        VeradRoundLook look;
        look.diameter = 40;
        look.glyphSize = 18;
        look.glyphColor = tokens.inkSecondary;
        look.pressHighlight = tokens.fillSubtle;
        close_->setLook(look);
    }
    update();
}

void V2Status::Strip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
}

void V2Status::Strip::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The strips stand in a live region: a strip that appears is read out.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

V2Status::V2Status(AppState& state, bool global, QWidget* parent) : QWidget(parent), state_(state), global_(global)
{
    setObjectName(global ? QStringLiteral("global-key-notices") : QStringLiteral("status-line"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (global_) {
        strips_.push_back(new Strip(QString::fromLatin1(kGlobalStrips[0].key), {}, false, this));
        strips_.push_back(new Strip(QString::fromLatin1(kGlobalStrips[1].key), [this] {
            state_.keyNotices().contactKeyChanged = false;
            state_.setStatus({}, StateSlice::keyNotices);
        }, false, this));
        strips_.push_back(new Strip(QString::fromLatin1(kGlobalStrips[2].key), [this] {
            state_.keyNotices().groupKeyChanged = false;
            state_.setStatus({}, StateSlice::keyNotices);
        }, false, this));
    } else {
        strips_.push_back(new Strip(QStringLiteral("status-line-strip"), [this] { state_.setStatus({}); }, true, this));
    }
    for (Strip* strip : strips_) column->addWidget(strip);
    state_.whenChanged(StateSlice::status | StateSlice::keyNotices | StateSlice::config, this, [this] { refresh(); });
    refresh();
}

bool V2Status::shows() const
{
    if (!global_) return !state_.status().isEmpty();
    const KeyNoticeSlice& keys = state_.keyNotices();
    return keys.ownKeyMismatch || keys.contactKeyChanged || keys.groupKeyChanged;
}

void V2Status::refresh()
{
    const LocalText t = state_.t();
    const QString close = t.call(QStringLiteral("close"));
    if (global_) {
        const KeyNoticeSlice& keys = state_.keyNotices();
        const bool raised[] = {keys.ownKeyMismatch, keys.contactKeyChanged, keys.groupKeyChanged};
        for (std::size_t i = 0; i < strips_.size(); ++i) {
            strips_[i]->setTexts(t.call(QString::fromLatin1(kGlobalStrips[i].textKey)), close);
            veradShowIf(strips_[i], raised[i]);
        }
    } else {
        strips_.front()->setTexts(state_.status(), close);
        veradShowIf(strips_.front(), !state_.status().isEmpty());
    }
    veradShowIf(this, shows());
}

} // namespace kavo
