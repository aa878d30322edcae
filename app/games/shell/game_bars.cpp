// The top, player, action and spectator bars.
#include "games/shell/game_bars.h"

#include "games/shell/game_animations.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_round_face.h"
#include "games/shell/game_seat_face.h"
#include "games/shell/game_texts.h"
#include "verad/verad_animation.h"
#include "verad/verad_color.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_icon_font.h"
#include "verad/verad_navigator.h"
#include "verad/verad_raster_cache.h"
#include "verad/verad_text_fit.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QPainter>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QStringList>
#include <QVBoxLayout>

#include <cmath>

namespace kavo {
namespace {

// Builds the bars around a game screen from the shell's text, glyph and button widgets. The
// constructors lay out the children under fixed object names, and the setters then change texts
// and visibility or swap whole child widgets. Colours come from gameTokens, read while painting or
// through role functions, so what is kept as a plain colour has to be refreshed on a theme change.
// The top bar takes its extra buttons from the nearest GameTopBarExtras above it and rebuilds them
// when that scope carries another list. The player bar blends its colours from a stored start look
// to the look of its current state.
QRgb softOverSurface(const VeradTokens& t) { return veradOver(t.accentSoft, t.surface); }

// The path is inset by half the border width because a stroke is centred on its path: with a 1 px
// border in a box 100 wide it runs from 0.5 to 99.5 and the stroke covers 0 to 100, so nothing is
// clipped at the widget's edge.
void fillRounded(QPainter& painter, const QRectF& box, double radius, QRgb fill, QRgb border, double borderWidth)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(box.adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2), radius, radius);
    painter.fillPath(shape, QColor::fromRgba(fill));
    // Qt draws a pen of width 0 as a one-pixel line, so a shape without a border has to skip the
    // stroke altogether.
    if (borderWidth > 0) painter.strokePath(shape, QPen(QColor::fromRgba(border), borderWidth));
}

} // namespace

GameTopBarExtras::GameTopBarExtras(QWidget* host, List extras) : VeradScope(host), extras_(std::move(extras)) {}

void GameTopBarExtras::setExtras(List extras)
{
    // Compares the shared pointers, not the builders: an equal list in a new object still counts
    // as a change. The new list is stored before changed() goes out, so a listener that calls of()
    // already gets it.
    if (extras == extras_) return;
    extras_ = std::move(extras);
    emit changed();
}

GameTopBarExtras::List GameTopBarExtras::of(const QObject* context)
{
    // One empty list shared by all calls, so that repeated lookups return the same pointer and
    // syncExtras sees no change. It also stands in for a scope holding a null list, so callers may
    // dereference the result unchecked.
    static const List none = std::make_shared<const std::vector<GameElementBuilder>>();
    const GameTopBarExtras* scope = veradNearestScope<GameTopBarExtras>(context);
    return scope != nullptr && scope->extras_ ? scope->extras_ : none;
}

GameIconButton::GameIconButton(VeradGlyph glyph, const QString& tooltip, Role role, std::function<void()> action,
                               QWidget* parent)
    : VeradRoundButton(glyph, tooltip, VeradRoundLook{}, parent), role_(std::move(role))
{
    // The base class is built with a default look because role_ is initialised only after it; the
    // real look can be worked out only here.
    setLook(lookIn(gameTokens(parent)));
    // Must run before the action is moved into the connection below. An empty action leaves the
    // button disabled and unconnected, as calling an empty std::function throws.
    setEnabled(bool(action));
    if (action) connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

VeradRoundLook GameIconButton::lookIn(const VeradTokens& tokens) const
{
    // Without a role the glyph falls back to the theme's ink.
    return {0, role_ ? role_(tokens) : tokens.ink, 40, 22, {}, tokens.fillSubtle};
}

// The look holds finished colours rather than the role, so it has to be worked out anew from the
// new tokens.
void GameIconButton::themeChanged() { setLook(lookIn(gameTokens(this))); }

GameIconButton* gameAutoPlayButton(const QString& tooltip, GameIconButton::Role role, std::function<void()> action,
                                   QWidget* parent)
{
    auto* button = new GameIconButton(VeradGlyph::device, tooltip, std::move(role), std::move(action), parent);
    button->setFacePoint(kVeradRobotPoint);
    return button;
}

GameTopBar::GameTopBar(QString title, QString subtitle, std::function<void()> onRules,
                       std::function<void()> onSettings, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("game-top-bar"));
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(4, 4, 8, 4);
    row_->setSpacing(4);
    // The navigator is looked up at the click, not when the bar is built; where there is none, the
    // click does nothing.
    auto* back = new GameIconButton(VeradGlyph::back, gameText(parent, QStringLiteral("back")), gameInk, [this] {
        // A page that refuses to close stays.
        if (VeradNavigator* navigator = VeradNavigator::of(this)) (void)navigator->maybePop();
    }, this);
    back->setObjectName(QStringLiteral("game-back"));
    row_->addWidget(back);

    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    title_ = new GameLineText(std::move(title), 17, 700, gameInk, this);
    title_->setMayElide(true); // one line with an ellipsis, as every game bar has it
    title_->setObjectName(QStringLiteral("game-title"));
    subtitle_ = new GameLineText(QString(), 13, 400, gameInkSecondary, this);
    // A long subtitle (a match's state and its result) wraps whole onto a second line before it is cut.
    subtitle_->setMaxLines(2);
    subtitle_->setLinesAsNeeded(true);
    subtitle_->setMayElide(true);
    subtitle_->setObjectName(QStringLiteral("game-subtitle"));
    // Goes through the setter rather than the label's constructor, so that the parts repeating the
    // title are dropped from the start. It reads title_ and writes subtitle_, so both must exist
    // by now.
    setSubtitle(subtitle);
    // The stretches above and below keep the texts centred in height, and the title alone when the
    // subtitle is hidden.
    column->addStretch();
    column->addWidget(title_);
    column->addWidget(subtitle_);
    column->addStretch();
    row_->addLayout(column, 1);

    // The extras get a host of their own so that they stay between the title and the rules button
    // however often they are rebuilt; added straight to the row, later ones would land after the
    // settings button.
    extrasHost_ = new QWidget(this);
    extrasRow_ = new QHBoxLayout(extrasHost_);
    extrasRow_->setContentsMargins(0, 0, 0, 0);
    extrasRow_->setSpacing(4);
    row_->addWidget(extrasHost_);
    // Tested before the button is made, as GameIconButton would show one with an empty action as
    // disabled instead of leaving it out.
    if (onRules) {
        auto* rules = new GameIconButton(VeradGlyph::help, gameText(parent, QStringLiteral("rules")), gameInk,
                                         std::move(onRules), this);
        rules->setObjectName(QStringLiteral("game-rules"));
        row_->addWidget(rules);
    }
    if (onSettings) {
        auto* settings = new GameIconButton(VeradGlyph::sliders, gameText(parent, QStringLiteral("settings")), gameInk,
                                            std::move(onSettings), this);
        settings->setObjectName(QStringLiteral("game-settings"));
        row_->addWidget(settings);
    }
    setMinimumHeight(56);
    syncExtras();
    veradWatchScopes(this, [this] { syncExtras(); });
}

void GameTopBar::setTitle(const QString& title)
{
    title_->setText(title);
    // What the subtitle leaves out depends on the title, so a new title has to filter the asked
    // text again.
    showSubtitle();
}

void GameTopBar::setSubtitle(const QString& subtitle)
{
    askedSubtitle_ = subtitle;
    showSubtitle();
}

// Filters askedSubtitle_, which keeps the full text, so a part dropped for one title can return
// with the next. With the title "Chess", "chess · Room 4" shows as "Room 4"; once the title
// becomes "Blitz", the whole text shows again.
void GameTopBar::showSubtitle()
{
    const QString separator = QStringLiteral(" · ");
    const QString title = title_->text().trimmed();
    QStringList parts = askedSubtitle_.split(separator);
    // Only a whole part equal to the title goes, ignoring case and outer spaces: under the title
    // "Chess" a part "Chess club" stays.
    parts.removeIf([&title](const QString& part) { return part.trimmed().compare(title, Qt::CaseInsensitive) == 0; });
    const QString shown = parts.join(separator).trimmed();
    subtitle_->setText(shown);
    subtitle_->setVisible(!shown.isEmpty());
}

// The text as shown, after filtering, not the one passed to setSubtitle.
QString GameTopBar::subtitle() const { return subtitle_->text(); }

void GameTopBar::syncExtras()
{
    const GameTopBarExtras::List extras = GameTopBarExtras::of(this);
    // shownExtras_ starts null while of() never returns null, so the first call always gets past
    // this line and sets the host's visibility, even without extras.
    if (extras == shownExtras_) return;
    shownExtras_ = extras;
    for (QWidget* widget : extraWidgets_) delete widget;
    extraWidgets_.clear();
    for (const GameElementBuilder& build : *extras) {
        // An empty builder would throw when called, and a builder may return null to add nothing;
        // both are skipped.
        if (!build) continue;
        if (QWidget* widget = build(extrasHost_)) {
            extrasRow_->addWidget(widget);
            extraWidgets_.push_back(widget);
        }
    }
    // A visible but empty host would still cost the row its 4 px spacing.
    extrasHost_->setVisible(!extraWidgets_.empty());
}

GamePlayerBar::GamePlayerBar(QString name, QWidget* avatar, QWidget* parent)
    : QWidget(parent), change_(new VeradAnimation(this, 1.0))
{
    setObjectName(QStringLiteral("game-player-bar"));
    // With change_ resting at 1 the target look is what shows; from_ is filled so that it holds
    // real colours from the start.
    from_ = targetLook();
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(10, 8, 10, 8);
    row_->setSpacing(10);
    avatarHolder_ = new QWidget(this);
    avatarHolder_->setFixedSize(36, 36);
    // A seat without a picture of its own shows its initials, never an empty circle.
    if (avatar == nullptr) avatar = initials_ = new GameInitialsFace(name, avatarHolder_);
    gameMarkSeatAvatar(avatarHolder_, new GameRoundFace(avatar, 36, avatarHolder_));
    row_->addWidget(avatarHolder_, 0, Qt::AlignVCenter);

    column_ = new QVBoxLayout;
    column_->setSpacing(1);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    // The name is moved away only here, after the initials face above has taken it.
    name_ = new GameLineText(std::move(name), 15, 700, gameInk, this);
    name_->setMayElide(true); // one line with an ellipsis, as every player bar has it
    name_->setObjectName(QStringLiteral("game-player-name"));
    dots_ = new GameThinkingDots(gameTokens(parent).accent, 5, 1.5, this);
    dots_->hide();
    nameRow->addWidget(name_, 0);
    nameRow->addWidget(dots_, 0, Qt::AlignVCenter);
    // Takes the spare width, so the dots stay right beside the name instead of drifting to the far
    // end.
    nameRow->addStretch(1);
    column_->addLayout(nameRow);
    subtitle_ = new GameLineText(QString(), 13, 400, gameInkSecondary, this);
    // A seat's colour, its turn and its count ("White · moves second · 6 discs") wrap whole onto a second
    // line beside a clock before they are cut.
    subtitle_->setMaxLines(2);
    subtitle_->setLinesAsNeeded(true);
    subtitle_->setMayElide(true);
    subtitle_->setObjectName(QStringLiteral("game-player-subtitle"));
    subtitle_->hide();
    column_->addWidget(subtitle_);
    row_->addLayout(column_, 1);
    veradWatchScopes(this, [this] {
        // The dots hold a plain colour, unlike the texts, which are given a colour role, so they
        // need the new accent handed to them.
        dots_->setColor(gameTokens(this).accent);
        update();
    });
}

void GamePlayerBar::setName(const QString& name)
{
    name_->setText(name);
    // Null when the seat brought its own avatar, which does not depend on the name.
    if (initials_ != nullptr) {
        initials_->setName(name);
        avatarHolder_->update(); // the round face draws the initials it holds
    }
}

void GamePlayerBar::setSubtitle(const QString& subtitle)
{
    subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());
}

// Worked out afresh from active_ and the current theme at each call, so a theme change during the
// blend moves its end colours while from_ keeps the start.
GamePlayerBar::Look GamePlayerBar::targetLook() const
{
    const VeradTokens& t = gameTokens(this);
    if (active_) return {veradOver(t.accentSoft, t.surface), veradWithAlpha(t.accent, 0.45)};
    return {t.surface, t.line};
}

// At 0 this is from_, at 1 the target look, and at 0.5 the colour halfway between them.
QRgb GamePlayerBar::fillColor() const { return veradLerp(from_.fill, targetLook().fill, change_->value()); }
QRgb GamePlayerBar::borderColor() const { return veradLerp(from_.border, targetLook().border, change_->value()); }

QString GamePlayerBar::subtitle() const { return subtitle_->text(); }

void GamePlayerBar::setActive(bool active)
{
    // A repeated call with the same state must not start the blend over.
    if (active == active_) return;
    // Takes the colours on screen now, so it must come before active_ and the animation value
    // change, as both feed fillColor and borderColor. If the seat flips back halfway through, the
    // new blend starts from the mixed colour and nothing jumps.
    from_ = {fillColor(), borderColor()};
    active_ = active;
    change_->jumpTo(0);
    change_->animateTo(1, std::chrono::milliseconds(180), QEasingCurve(QEasingCurve::OutCubic));
    update();
}

void GamePlayerBar::setThinking(bool thinking)
{
    // Kept apart from the dots' visibility, which Qt reports as false whenever the bar itself is
    // hidden.
    thinking_ = thinking;
    dots_->setVisible(thinking);
}

void GamePlayerBar::setBelow(QWidget* below)
{
    // The page hands the same widget again at every change.
    if (below == below_) return;
    // Relies on the return above: without it, a widget passed in again would be deleted here and
    // then added to the column.
    delete below_;
    below_ = below;
    // Adding it to the column makes the bar its parent, and so its owner.
    if (below_ != nullptr) column_->addWidget(below_);
}

void GamePlayerBar::setTrailing(QWidget* trailing)
{
    delete trailing_;
    trailing_ = trailing;
    if (trailing_ != nullptr) row_->addWidget(trailing_, 0, Qt::AlignVCenter);
}

QWidget* gamePlayerPieceLine(QWidget* icon, const QString& text, const QString& name)
{
    // Made without a parent: the caller owns it until a bar takes it, as GamePlayerBar::setBelow
    // does.
    auto* below = new QWidget;
    auto* row = new QHBoxLayout(below);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    icon->setParent(below);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    auto* line = new GameLineText(text, 12.5, 400, gameInkSecondary, below);
    // The bar's detail line, whole on a second line beside a clock as the subtitle it stands for.
    line->setMaxLines(2);
    line->setLinesAsNeeded(true);
    line->setMayElide(true);
    line->setObjectName(name);
    row->addWidget(line, 1);
    return below;
}

void GamePlayerBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    fillRounded(painter, QRectF(rect()), kRadius, fillColor(), borderColor(), 1);
}

GameActionButton::GameActionButton(GameAction action, QWidget* parent) : VeradPaintedButton(parent), action_(std::move(action))
{
    setObjectName(action_.key.isEmpty() ? QStringLiteral("game-action") : action_.key);
    setAccessibleName(action_.label);
    setToolTip(action_.label);
    setEnabled(bool(action_.action));
    // Ignored drops the width hint, so the equal stretch factors in GameActionBar alone divide the
    // row; the height stays fixed at the hint's 58.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Dropping the point when the icon font cannot be registered makes paintButton draw the glyph
    // instead and facePoint() report none. The font is asked for only by actions that have a
    // point.
    if (action_.facePoint && !registerVeradIconFont()) action_.facePoint.reset();
    if (action_.action) connect(this, &QAbstractButton::clicked, this, [this] { action_.action(); });
}

QRgb GameActionButton::foreground() const
{
    const VeradTokens& t = gameTokens(this);
    // Comes before the danger test, so a disabled dangerous action looks muted, not red;
    // foregroundOpacity then halves its strength as well.
    if (!isEnabled()) return t.inkMuted;
    return action_.danger ? t.danger : t.ink;
}

QSize GameActionButton::sizeHint() const { return {72, 58}; }
QSize GameActionButton::minimumSizeHint() const { return {40, 58}; }

QFont GameActionButton::labelFont() const
{
    // Matches the 4 px margin on each side of the label box in paintButton.
    const double room = width() - 8;
    // Measures 12 and 11 px only; 10 px is returned unmeasured, and a label still too wide is cut
    // with an ellipsis when drawn. In a button 60 wide the room is 52, so a label 55 wide at 12 px
    // and 50 at 11 px gets 11 px.
    for (int size = 12; size > 10; --size) {
        const QFont font = veradPlainFont(size, 600);
        if (QFontMetricsF(font).horizontalAdvance(action_.label) <= room) return font;
    }
    return veradPlainFont(10, 600);
}

void GameActionButton::paintButton(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown() || underMouse()) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 12, 12);
        painter.fillPath(shape, QColor::fromRgba(gameTokens(this).fillSubtle));
    }
    // Set after the highlight, which keeps its full strength, and before save(), so that restore()
    // undoes only the translation and the label is dimmed like the icon.
    painter.setOpacity(foregroundOpacity());
    const QRgb color = foreground();
    painter.save();
    painter.translate((width() - kGlyphSize) / 2, 8);
    if (action_.facePoint) paintVeradFacePoint(painter, *action_.facePoint, QRectF(0, 0, kGlyphSize, kGlyphSize), color);
    else paintVeradGlyph(painter, action_.icon, QSizeF(kGlyphSize, kGlyphSize), color, veradPixelRatio(painter));
    painter.restore();
    painter.setFont(labelFont());
    painter.setPen(QColor::fromRgba(color));
    // The label starts 4 px below the icon, at 8 + 22 + 4 = 34, and ends at 52 of the 58 px
    // height.
    veradDrawElided(painter, QRectF(4, 8 + kGlyphSize + 4, width() - 8, 18), Qt::AlignCenter, action_.label);
    QPainterPath ring;
    ring.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    paintFocusRing(painter, ring);
}

GameActionBar::GameActionBar(std::vector<GameAction> actions, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("game-action-bar"));
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(8, 4, 8, 4);
    row_->setSpacing(4);
    setActions(std::move(actions));
}

void GameActionBar::setActions(std::vector<GameAction> actions)
{
    // The row is rebuilt whole, so pointers taken earlier from buttons() are no longer valid after
    // this.
    for (GameActionButton* button : buttons_) delete button;
    buttons_.clear();
    for (GameAction& action : actions) {
        auto* button = new GameActionButton(std::move(action), this);
        row_->addWidget(button, 1);
        buttons_.push_back(button);
    }
}

GameIconButton* gameSpectatorAction(VeradGlyph icon, const QString& tooltip, std::function<void()> action, QWidget* parent)
{
    auto* button = new GameIconButton(icon, tooltip, gameInkSecondary, std::move(action), parent);
    button->setObjectName(QStringLiteral("game-spectator-action"));
    return button;
}

GameSpectatorBar::GameSpectatorBar(QString label, std::vector<QWidget*> trailing, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("game-spectator-bar"));
    // One labelled container: the label inside is not announced a second time.
    setAccessibleName(label);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 6, 6);
    row->setSpacing(8);
    auto* eye = new GameGlyph(VeradGlyph::eye, 20, gameAccent, this);
    veradHideFromAccessibility(eye);
    row->addWidget(eye);
    label_ = new GameLineText(std::move(label), 14, 700, gameInk, this);
    veradHideFromAccessibility(label_);
    row->addWidget(label_, 1);
    for (QWidget* widget : trailing) {
        // The bar becomes the owner of the trailing widgets; none of them may be null.
        widget->setParent(this);
        row->addWidget(widget);
    }
    setMinimumHeight(48);
    veradWatchScopes(this);
}

void GameSpectatorBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const VeradTokens& t = gameTokens(this);
    fillRounded(painter, QRectF(rect()), 14, t.surface, t.line, 1);
}

GameSpectatorChip::GameSpectatorChip(QString label, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("game-spectator-chip"));
    setAccessibleName(label);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 4, 12, 4);
    row->setSpacing(6);
    auto* eye = new GameGlyph(VeradGlyph::eye, 16, gameAccent, this);
    veradHideFromAccessibility(eye);
    row->addWidget(eye);
    label_ = new GameLineText(std::move(label), 13, 700, gameAccent, this);
    veradHideFromAccessibility(label_);
    row->addWidget(label_);
    // Maximum keeps a layout from stretching the chip past its size hint, so the pill hugs its
    // label.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    veradWatchScopes(this);
}

// The same blend of soft accent over surface that fills an active player bar.
QRgb GameSpectatorChip::fillColor() const { return softOverSurface(gameTokens(this)); }

void GameSpectatorChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A radius of half the height makes the ends full half circles, 13 for a chip 26 high; the
    // border width of 0 means no outline and the border colour goes unused.
    fillRounded(painter, QRectF(rect()), height() / 2.0, fillColor(), 0, 0);
}

} // namespace kavo
