// The status strips.
#include "home/v2_status.h"

#include "home/notice_fill.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "verad/verad_buttons.h"
#include "verad/verad_color.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_painted_button.h"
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

using Tone = V2Status::Tone;

// Shows notices as strips in one column, either the three key notices or the single status line,
// and hides the whole widget when none is up. The strips are made once in the constructor; after
// that refresh() only changes their texts and visibility. A close button does not hide its strip,
// it clears the state that raised it and leaves the hiding to refresh(). The constructor,
// kGlobalStrips and the raised flags in refresh() share one order by index, so a change to one
// must be made in all three.
struct StripSpec {
    // The strip's object name, and the stem for the names of its text, mark and close button.
    const char* key;
    // The LocalText key, looked up at each refresh so that a new language reaches the strip.
    const char* textKey;
    bool closes;
    Tone tone;
};

// The global notices in the order they stand: a key that does not match this device may mean interception.
constexpr StripSpec kGlobalStrips[] = {
    {"own-key-mismatch-notice", "safetyOwnKeyMismatch", false, Tone::danger},
    {"contact-key-changed-notice", "safetyKeyChangedNotice", true, Tone::warning},
    {"group-key-changed-notice", "groupKeyChangedNotice", true, Tone::warning},
};

} // namespace

// An empty close function means no close button, and the plain tone means no shield. close_ and
// mark_ then stay null, which is why setTexts and restyle test them before use.
V2Status::Strip::Strip(const QString& key, std::function<void()> close, bool closeTooltip, Tone tone, QWidget* parent)
    : QWidget(parent), label_(new QLabel(this)), closeTooltip_(closeTooltip), tone_(tone)
{
    setObjectName(key);
    label_->setObjectName(key + QStringLiteral("-text"));
    label_->setWordWrap(true);
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = label_->font();
    font.setPixelSize(13);
    if (tone_ != Tone::plain) font.setWeight(QFont::DemiBold);
    label_->setFont(font);
    auto* row = new QHBoxLayout(this);
    // With a close button the right margin shrinks from 24 to 8, because the round button has room
    // of its own around the glyph: (40 - 18) / 2 = 11 px on each side.
    row->setContentsMargins(tone_ == Tone::plain ? 24 : 16, 0, close ? 8 : 24, 0);
    row->setSpacing(tone_ == Tone::plain ? 8 : 12);
    // The vertical padding sits on the label and not on the row, so it does not add to the height
    // of the close button.
    label_->setContentsMargins(0, 12, 0, 12);
    if (tone_ != Tone::plain) {
        mark_ = new VeradGlyphIcon(VeradGlyph::shield, 20, 0, this);
        mark_->setObjectName(key + QStringLiteral("-mark"));
        // The shield only decorates; the strip's text already says it all to a screen reader.
        veradHideFromAccessibility(mark_);
        row->addWidget(mark_, 0, Qt::AlignVCenter);
    }
    row->addWidget(label_, 1);
    if (close) {
        close_ = new VeradRoundButton(VeradGlyph::close, QString(), {}, this);
        close_->setObjectName(key + QStringLiteral("-close"));
        // The function is moved into the handler here, so the tests of close for the margin and
        // the button have to come before.
        connect(close_, &QAbstractButton::clicked, this, [close = std::move(close)] { close(); });
        row->addWidget(close_, 0, Qt::AlignVCenter);
    }
    veradWatchScopes(this, [this] { restyle(); });
    // Runs after the optional children exist, so that they get their colours too.
    restyle();
}

void V2Status::Strip::setTexts(const QString& text, const QString& closeLabel)
{
    label_->setText(text);
    // The strip itself carries the text as its name, since the alert in showEvent is raised for
    // the strip and not for the label.
    setAccessibleName(text);
    if (!close_) return;
    close_->setAccessibleName(closeLabel);
    close_->setToolTip(closeTooltip_ ? closeLabel : QString());
}

QRgb V2Status::Strip::fill() const
{
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    switch (tone_) {
    case Tone::plain: return tokens.canvas;
    case Tone::warning: return tokens.warningFill;
    case Tone::danger: return noticeErrorColors(VeradThemeScope::of(this)).fill;
    }
    // Reached only by a value outside the enum, which then looks like the plain tone.
    return tokens.canvas;
}

QRgb V2Status::Strip::ink() const
{
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    switch (tone_) {
    case Tone::plain: return tokens.ink;
    case Tone::warning: return tokens.onWarning;
    case Tone::danger: return noticeErrorColors(VeradThemeScope::of(this)).ink;
    }
    return tokens.ink;
}

void V2Status::Strip::restyle()
{
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    veradSetTextColor(label_, ink());
    if (mark_) mark_->setColor(ink());
    if (close_) {
        VeradRoundLook look;
        look.diameter = 40;
        look.glyphSize = 18;
        look.glyphColor = tone_ == Tone::plain ? tokens.inkSecondary : ink();
        // On a coloured banner the press tint is made from the ink, so it follows the tone instead
        // of the neutral canvas fill.
        look.pressHighlight = tone_ == Tone::plain ? tokens.fillSubtle : veradWithAlpha(ink(), 0.12);
        close_->setLook(look);
    }
    update();
}

void V2Status::Strip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(fill()));
}

void V2Status::Strip::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The strips stand in a live region: a strip that appears is read out.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

// The strips are children of this widget, so strips_ holds plain pointers and Qt deletes the
// strips with their parent.
V2Status::V2Status(AppState& state, bool global, QWidget* parent) : QWidget(parent), state_(state), global_(global)
{
    setObjectName(global ? QStringLiteral("global-key-notices") : QStringLiteral("status-line"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (global_) {
        strips_.push_back(new Strip(QString::fromLatin1(kGlobalStrips[0].key), {}, false, kGlobalStrips[0].tone, this));
        strips_.push_back(new Strip(QString::fromLatin1(kGlobalStrips[1].key), [this] {
            // The flag goes down before setStatus names the key notice slice, so a listener that
            // reads the state then finds the notice closed.
            state_.keyNotices().contactKeyChanged = false;
            state_.setStatus({}, StateSlice::keyNotices);
        }, false, kGlobalStrips[1].tone, this));
        strips_.push_back(new Strip(QString::fromLatin1(kGlobalStrips[2].key), [this] {
            state_.keyNotices().groupKeyChanged = false;
            state_.setStatus({}, StateSlice::keyNotices);
        }, false, kGlobalStrips[2].tone, this));
    } else {
        strips_.push_back(new Strip(QStringLiteral("status-line-strip"), [this] { state_.setStatus({}); }, true, Tone::plain, this));
    }
    for (Strip* strip : strips_) column->addWidget(strip);
    // config is watched besides the two message slices because the texts depend on the interface
    // language.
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
        // Same order as kGlobalStrips: raised[1] is the contact's key change, so strips_[1] shows
        // for it.
        const bool raised[] = {keys.ownKeyMismatch, keys.contactKeyChanged, keys.groupKeyChanged};
        for (std::size_t i = 0; i < strips_.size(); ++i) {
            strips_[i]->setTexts(t.call(QString::fromLatin1(kGlobalStrips[i].textKey)), close);
            veradShowIf(strips_[i], raised[i]);
        }
    } else {
        strips_.front()->setTexts(state_.status(), close);
        veradShowIf(strips_.front(), !state_.status().isEmpty());
    }
    // With nothing to show the widget itself is hidden, so it takes no room in the layout around
    // it. The answer comes from the state and not from the strips' visibility.
    veradShowIf(this, shows());
}

} // namespace kavo
