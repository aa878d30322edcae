// Arrangement, painting and input of the profile card.
#include "settings/verad_profile_card.h"

#include "profile/profile_avatar_button.h"
#include "session/app_state.h"
#include "session/contact_names.h"
#include "settings/verad_settings_group.h"
#include "settings/verad_settings_icon.h"
#include "settings/verad_settings_rules.h"
#include "settings/verad_settings_selection.h"
#include "settings/verad_settings_styles.h"
#include "settings/verad_settings_tap.h"
#include "settings/verad_settings_text_block.h"
#include "texts/local_text.h"
#include "verad/verad_color.h"
#include "verad/verad_focus_ring.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_press_scale.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_view_scope.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

// Lays out, paints and handles taps on the profile card. Its child widgets hold no text or colours
// of their own: they read the session, theme and text scale through the card whenever they measure
// or paint. arrange() turns a width into boxes and a height, and both heightForWidth() and place()
// go through it, so the height reported to the holder matches where the children land. refresh()
// is the way in for changed names, visibility, theme or scale; it asks for a new height, moves the
// children and repaints. A tap runs the callback given at construction.
constexpr int kAvatar = 64;
constexpr int kBadge = 24;

double cardTextScale(const QObject* context) { return std::min(VeradViewScope::textScaleOf(context), 1.4); }

} // namespace

// A line of the card's text, painted from a block the card gives it; its key finds it in tests.
class VeradProfileCard::Line final : public QWidget {
public:
    Line(const QString& key, std::function<VeradTextBlock()> block, QWidget* parent)
        : QWidget(parent), block_(std::move(block))
    {
        setObjectName(key);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The block is built anew on each call, so measuring in arrange() and painting both see the
    // current name, theme and scale without a cache to invalidate.
    [[nodiscard]] VeradTextBlock block() const { return block_(); }
    [[nodiscard]] QString text() const { return block_().text; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        block_().paint(painter, QPointF(0, 0), width(), layoutDirection());
    }

private:
    std::function<VeradTextBlock()> block_;
};

// The "Edit profile" pill.
class VeradProfileCard::Pill final : public QWidget {
public:
    explicit Pill(VeradProfileCard* card) : QWidget(card), card_(card)
    {
        setObjectName(QStringLiteral("settings-profile-edit"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    [[nodiscard]] QString text() const { return card_->context_.state.t().call(QStringLiteral("profile")); }
    [[nodiscard]] QFont font() const
    {
        return veradScaledFont(VeradThemeScope::of(this).textTheme[VeradTextRole::labelMedium], cardTextScale(this));
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        // Room for the centred text with 12 px on each side and 5 px above and below. Rounding up
        // keeps a fractional text width from being cut.
        const QFontMetricsF metrics(font());
        return {int(std::ceil(metrics.horizontalAdvance(text()))) + 24, int(std::ceil(metrics.height())) + 10};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(card_->pillFill()));
        const double r = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), r, r);
        painter.setFont(font());
        painter.setPen(QColor::fromRgba(VeradThemeScope::tokensOf(this).accent));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    VeradProfileCard* card_;
};

// The camera badge at the avatar's bottom end corner; taps pass through to the avatar.
class VeradProfileCard::Badge final : public QWidget {
public:
    explicit Badge(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("settings-profile-camera"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(kBadge, kBadge);
        veradWatchScopes(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor::fromRgba(tokens.surface), 2));
        painter.setBrush(QColor::fromRgba(tokens.accentFill));
        // The 2 px pen is centred on the outline, so an inset of 1 lets the ring reach exactly the
        // widget's edge without being clipped.
        painter.drawEllipse(QRectF(1, 1, kBadge - 2, kBadge - 2));
        // Centres the 13 px glyph: (24 - 13) / 2 = 5.5 px from the left and the top.
        painter.translate((kBadge - 13) / 2.0, (kBadge - 13) / 2.0);
        paintVeradGlyph(painter, VeradGlyph::camera, QSizeF(13, 13), tokens.onAccent, devicePixelRatioF());
    }
};

// The boxes arrange() works out for one width. A handle box left null means the handle is hidden.
struct VeradProfileCard::Arrangement {
    bool stacked = false;
    QRect avatar;
    QRect name;
    QRect handle;
    QRect pill;
    QRect chevron;
    int height = 0;
};

VeradProfileCard::VeradProfileCard(const ScreenContext& context, std::function<void()> onTap, bool selected, QWidget* parent)
    : QWidget(parent), context_(context), onTap_(std::move(onTap)), selected_(selected)
{
    setObjectName(QStringLiteral("settings-profile-card"));
    installVeradSettingsAccessible();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // Layouts ask heightForWidth() only when the size policy carries this flag, and the card's
    // height depends on how the name wraps at its width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    avatarBox_ = new QWidget(this);
    avatar_ = new ProfileAvatarButton(context_, kAvatar, false, avatarBox_);
    avatar_->setGeometry(0, 0, kAvatar, kAvatar);
    // Created after the avatar in the same box, so it stacks above it.
    badge_ = new Badge(avatarBox_);
    // Reaching 2 px beyond the circle at the bottom end corner.
    badge_->move(kAvatar - kBadge + 2, kAvatar - kBadge + 2);
    name_ = new Line(QStringLiteral("settings-profile-name"), [this] {
        const VeradTextStyle style = VeradThemeScope::of(this).textTheme[VeradTextRole::titleLarge];
        // Without a signed-in user the name is looked up from an empty string, so the card can be
        // built and measured before a session has one.
        const QString name = context_.state.session().user ? context_.state.session().user->name() : QString();
        return VeradTextBlock{displayUsername(context_.state, name), veradScaledFont(style, cardTextScale(this)),
                              VeradThemeScope::tokensOf(this).ink, 2};
    }, this);
    handle_ = new Line(QStringLiteral("settings-profile-account"), [this] {
        const VeradTextStyle style = veradSettingsDetailStyle(this);
        const QString username = context_.state.session().user ? context_.state.session().user->username : QString();
        return VeradTextBlock{QStringLiteral("@") + username, veradScaledFont(style, cardTextScale(this)), style.color, 1};
    }, this);
    pill_ = new Pill(this);
    chevron_ = new VeradSettingsChevron(this);
    selection_ = new VeradSettingsSelection(this, selected);
    pressScale_ = new VeradPressScale(this, 0.985);
    tap_ = new VeradSettingsTap(this, [] { return true; }, [this] { tap(); });
    veradWatchScopes(this, [this] { refresh(); });
    // Must come after all the children exist, since it places them and measures the name, the
    // handle and the pill.
    refresh();
}

void VeradProfileCard::setSelected(bool selected)
{
    // Kept beside the painted highlight because accessibleState() reports this flag.
    selected_ = selected;
    selection_->setSelected(selected);
}

void VeradProfileCard::refresh()
{
    // Set together with the layout: arrange() reads the same setting and reserves no room for a
    // hidden handle.
    handle_->setVisible(context_.state.appearance().accountNamesVisible);
    updateGeometry();
    // The holder may keep the card's size, in which case no resize event comes, so the children
    // are moved here as well.
    place();
    update();
    for (QWidget* child : {static_cast<QWidget*>(name_), static_cast<QWidget*>(handle_), static_cast<QWidget*>(pill_)})
        child->update();
}

bool VeradProfileCard::stacked() const { return arrange(width()).stacked; }

QRgb VeradProfileCard::pillFill() const
{
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    // The clamp keeps an amount outside 0 to 1 from mixing colours beyond the two ends.
    return veradLerp(veradOver(tokens.accentSoft, tokens.surface), tokens.surface, std::clamp(selection_->amount(), 0.0, 1.0));
}

// Computes everything for a left-to-right card and mirrors it at the end. It moves no widget, so
// it can be asked about widths the card does not have.
VeradProfileCard::Arrangement VeradProfileCard::arrange(int width) const
{
    Arrangement a;
    a.stacked = veradProfileCardStacked(VeradViewScope::layoutOf(this).size.width(), VeradViewScope::textScaleOf(this));
    const bool handle = context_.state.appearance().accountNamesVisible;
    const QSize pill = pill_->sizeHint();
    // Stacks name, handle and pill from top and returns their total height. With a name of 28, a
    // handle of 18 and a pill of 26, the handle starts at 30, the pill at 58, and the result is
    // 84; without the handle it is 28 + 10 + 26 = 64.
    const auto column = [&](int x, int top, int w) {
        const int nameH = int(std::ceil(name_->block().height(w)));
        a.name = QRect(x, top, w, nameH);
        int y = top + nameH;
        if (handle) {
            const int handleH = int(std::ceil(handle_->block().height(w)));
            a.handle = QRect(x, y + 2, w, handleH);
            y += 2 + handleH;
        }
        a.pill = QRect(QPoint(x, y + 10), pill);
        return y + 10 + pill.height() - top;
    };
    const int inner = std::max(0, width - 32);
    if (a.stacked) {
        a.avatar = QRect(16, 16, kAvatar, kAvatar);
        a.chevron = QRect(width - 16 - 24, 16 + (kAvatar - 24) / 2, 24, 24);
        // The text goes under the avatar: it starts at y = 92, and at a card width of 320 it is
        // 288 wide.
        const int h = column(16, 16 + kAvatar + 12, inner);
        a.height = 16 + kAvatar + 12 + h + 16;
    } else {
        const int x = 16 + kAvatar + 16;
        // What is left between the avatar and the chevron, with 8 px before the chevron: at a
        // width of 320, x is 96 and w is 176. A narrower card stops at 0 instead of going
        // negative.
        const int w = std::max(0, width - 16 - 24 - 8 - x);
        // Laid out from 0 first, because the column's offset depends on its height, which is known
        // only afterwards.
        const int textH = column(x, 0, w);
        const int content = std::max(kAvatar, textH);
        a.height = content + 32;
        // Centres the column against the avatar when it is the shorter one. A column of 52 gives a
        // content of 64, a card of 96 and a shift of 22; a column of 84 gives a card of 116 and a
        // shift of 16, and the avatar is centred instead.
        const int shift = 16 + (content - textH) / 2;
        for (QRect* box : {&a.name, &a.handle, &a.pill})
            if (!box->isNull()) box->translate(0, shift);
        a.avatar = QRect(16, 16 + (content - kAvatar) / 2, kAvatar, kAvatar);
        a.chevron = QRect(width - 16 - 24, 16 + (content - 24) / 2, 24, 24);
    }
    const QRect whole(0, 0, width, a.height);
    // Mirrors the boxes in a right-to-left layout: at a width of 320 the avatar moves from x = 16
    // to x = 240.
    for (QRect* box : {&a.avatar, &a.name, &a.handle, &a.pill, &a.chevron})
        if (!box->isNull()) *box = QStyle::visualRect(layoutDirection(), whole, *box);
    return a;
}

void VeradProfileCard::place()
{
    const Arrangement a = arrange(width());
    // Two pixels larger than the avatar each way, since the badge ends at 66 and a parent clips
    // its children.
    avatarBox_->setGeometry(a.avatar.adjusted(0, 0, 2, 2));
    name_->setGeometry(a.name);
    handle_->setGeometry(a.handle);
    pill_->setGeometry(a.pill);
    chevron_->setGeometry(a.chevron);
}

int VeradProfileCard::heightForWidth(int width) const { return arrange(width).height; }

QSize VeradProfileCard::sizeHint() const
{
    // The height at the width the row has (a guess before it has one).
    const int w = width() > 0 ? width() : 320;
    return {w, heightForWidth(w)};
}

void VeradProfileCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Inside a settings card the highlight follows that card's outline; elsewhere it fills the
    // plain rectangle.
    if (const VeradSettingsCard* card = VeradSettingsCard::enclosing(this)) shape = card->shapeIn(this);
    else shape.addRect(QRectF(rect()));
    selection_->paint(painter, shape);
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    if (tap_->pressed()) {
        // The clip is undone before the focus ring, which is drawn last so that neither fill
        // covers it.
        painter.save();
        painter.setClipPath(shape);
        painter.fillRect(rect(), QColor::fromRgba(tokens.fillSubtle));
        painter.restore();
    }
    if (veradShowsFocusRing(this)) {
        QPainterPath ring;
        ring.addRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 20, 20);
        veradPaintFocusRing(painter, ring, tokens);
    }
}

void VeradProfileCard::resizeEvent(QResizeEvent* event)
{
    // Another width gives another height: the holder asks again.
    if (event->size().width() != event->oldSize().width()) updateGeometry();
    place();
}

bool VeradProfileCard::event(QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) update();
    // Mirroring is baked into the children's geometry, so a new direction needs them placed again.
    if (event->type() == QEvent::LayoutDirectionChange) place();
    return QWidget::event(event);
}

void VeradProfileCard::tap()
{
    // Runs a copy, so the function stays alive even if the action destroys the card. An empty
    // callback does nothing.
    if (const auto action = onTap_) action();
}

QString VeradProfileCard::accessibleText() const { return name_->text(); }

QAccessible::State VeradProfileCard::accessibleState() const
{
    QAccessible::State state;
    state.selectable = true;
    state.selected = selected_;
    return state;
}

} // namespace kavo
