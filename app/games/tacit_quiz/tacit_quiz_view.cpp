// The quiz screen's frame, its pieces and its five panes.
#include "games/tacit_quiz/tacit_quiz_view.h"

#include "games/shell/game_bars.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_rounded_fill.h"
#include "games/shell/game_text_parts.h"
#include "games/shell/game_texts.h"
#include "games/tacit_quiz/tacit_quiz_animations.h"
#include "games/tacit_quiz/tacit_quiz_cover.h"
#include "games/tacit_quiz/tacit_quiz_kit.h"
#include "games/tacit_quiz/tacit_quiz_result.h"
#include "games/tacit_quiz/tacit_quiz_strings.h"
#include "verad/verad_animation.h"
#include "verad/verad_color.h"
#include "verad/verad_motion.h"
#include "verad/verad_navigator.h"
#include "verad/verad_scroll_content.h"

#include <QBoxLayout>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>

#include <algorithm>
#include <cmath>

namespace kavo::tacit {
namespace {

// Builds the quiz screen from one set of inputs taken at construction. The view's constructor lays
// down the top bar, the optional reconnecting strip, tip and toast, and an empty pane host; a
// layout pass then measures that host, decides between wide and narrow and has one pane built for
// the game's pace and phase. The pane builders read the game through `inputs()` and send user
// actions out through the callbacks in `inputs().actions`. Countdown pieces follow the ticker and
// update themselves without a rebuild. The previous pane key and previous looks in the inputs let
// a fresh view animate from what was shown before.
constexpr QRgb kQvPink = 0xFFFF4F81;
constexpr QRgb kQvAmber = 0xFFFFC94D;
constexpr QRgb kQvWhite = 0xFFFFFFFF;

QColor qvColor(QRgb rgb) { return QColor::fromRgba(rgb); }
// A role is a function of the theme tokens, not a finished colour. QvCard and QvBar call theirs
// while painting, so they use the tokens in force at that moment rather than those at
// construction.
TacitRole qvInk() { return [](const VeradTokens& t) { return t.ink; }; }
TacitRole qvSecondary() { return [](const VeradTokens& t) { return t.inkSecondary; }; }
TacitRole qvMuted() { return [](const VeradTokens& t) { return t.inkMuted; }; }
TacitRole qvPositive() { return [](const VeradTokens& t) { return t.positive; }; }
// The hue is captured by value: the role is kept by a widget and called long after the caller's
// reference to the hue has gone out of scope.
TacitRole qvHueInk(TacitHue hue) { return [hue](const VeradTokens& t) { return hue.ink(t.isDark()); }; }
TacitRole qvHueSoft(TacitHue hue, double light, double dark)
{
    // The tint has one strength per theme. The subject banner passes 0.12 and 0.2, so `soft` gets
    // 0.12 on a light surface and 0.2 on a dark one.
    return [hue, light, dark](const VeradTokens& t) { return hue.soft(t.surface, t.isDark() ? dark : light); };
}

// Passes the length along, because a string_view need not end in a zero byte.
QString qvQ(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

GameTextArgs qvArgs(std::initializer_list<GameTextArg> args) { return GameTextArgs(args); }

// A widget that paints a rounded card (fill, border, optional shadow) behind its layout.
class QvCard : public QWidget {
public:
    QvCard(double radius, TacitRole fill, std::optional<TacitRole> border, double borderWidth, QWidget* parent = nullptr,
           bool shadow = false)
        : QWidget(parent), radius_(radius), fill_(std::move(fill)), border_(std::move(border)), borderWidth_(borderWidth),
          shadow_(shadow)
    {
    }
    // Read on each paint, so it may be set after construction. It gets the card's box but no clip,
    // so it has to fill a rounded shape itself; a plain fillRect would square off the corners.
    std::function<void(QPainter&, QRectF)> gradient; // a fill of its own in place of the colour

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const VeradTokens& tokens = gameTokens(this);
        // The one-pixel inset keeps the border's stroke inside the widget. With a shadow the
        // bottom gives up three pixels: the shadow is the same shape moved down by two and would
        // otherwise be cut off at the edge. Dark themes draw no shadow and keep the even inset.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, shadow_ && !tokens.isDark() ? -3 : -1);
        QPainterPath shape;
        shape.addRoundedRect(box, radius_, radius_);
        if (shadow_ && !tokens.isDark()) painter.fillPath(shape.translated(0, 2), qvColor(veradWithAlpha(tokens.ink, 0.06)));
        if (gradient) gradient(painter, box);
        else painter.fillPath(shape, qvColor(fill_(tokens)));
        // No brush has been set on the painter, so drawPath only strokes the outline and leaves
        // the fill or gradient beneath it visible.
        if (border_) {
            painter.setPen(QPen(qvColor((*border_)(tokens)), borderWidth_));
            painter.drawPath(shape);
        }
    }

private:
    double radius_;
    TacitRole fill_;
    std::optional<TacitRole> border_;
    double borderWidth_;
    bool shadow_;
};

// A centred indeterminate progress mark.
class QvProgress final : public QWidget {
public:
    explicit QvProgress(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("tacit-progress")); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(qvColor(gameTokens(this).accent), 3);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // Qt counts arc angles in sixteenths of a degree, with negative spans running clockwise:
        // this starts at twelve o'clock and covers three quarters of the circle, ending at nine
        // o'clock.
        painter.drawArc(QRectF(width() / 2.0 - 14, height() / 2.0 - 14, 28, 28), 90 * 16, -270 * 16);
    }
};

// The outcome of a history item for the dots in guess mode.
TacitMatch qvGuessOutcome(const TacitView& view, const TacitHistoryItem& item, int mySeat)
{
    // The subject stored with the history item wins; the view's subject stands in only when the
    // item has none of its own.
    const std::optional<TacitSeat> subject = item.subject ? item.subject : view.subject;
    // Without a valid subject who answered there is nothing to compare a guess with. The range
    // checks must stay ahead of the indexing, as `||` stops at the first one that holds.
    if (!subject || *subject < 0 || *subject >= TacitSeat(item.answers.size()) || !item.answers[std::size_t(*subject)])
        return TacitMatch::empty;
    // The subject had nobody to guess, so the question counts as `some` for them, which the dots
    // paint amber.
    if (*subject == mySeat) return TacitMatch::some;
    // Compares the viewer's option with the subject's. With answers {2, 2}, viewer 0 and subject 1
    // the result is `all` and a pink dot; with {1, 2} it is `none` and a muted one.
    if (mySeat >= 0 && mySeat < int(item.answers.size()) && item.answers[std::size_t(mySeat)])
        return *item.answers[std::size_t(mySeat)] == *item.answers[std::size_t(*subject)] ? TacitMatch::all : TacitMatch::none;
    // Reached by a spectator, whose seat is out of range, and by a player who gave no answer.
    return TacitMatch::empty;
}

// Makes one dot per question and centres the row. The first rule that fits gives the colour: the
// current question, then a marked one, then the outcome found in the history, then the plain line
// colour. Returns null for a quiz without questions, which the scroll column skips. An empty `tap`
// makes dots that only display.
QWidget* qvDots(const TacitQuizView& screen, std::int64_t current, int ownSeat, const std::set<std::int64_t>& marked,
                std::function<void(std::int64_t)> tap, QWidget* parent)
{
    const TacitView& view = screen.inputs().view;
    const TacitShownLooks& previous = screen.inputs().previousLooks;
    const std::optional<std::pair<double, double>> box = pieces::progressDotsBox(view.count);
    if (!box) return nullptr;
    const TacitHue& hue = tacitHue(view.theme);
    const VeradTokens& tokens = gameTokens(&screen);
    const bool dark = tokens.isDark();
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("tacit-dots"));
    row->setFixedSize(int(std::round(box->first)), 12);
    const std::int64_t count = std::min(view.count, tacitMostQuestions);
    // Shares out what the gaps leave. Ten questions get a 280 wide box with gaps of 6, so each dot
    // is (280 - 54) / 10 = 22.6 wide; twenty get 340 with gaps of 4, so 13.2.
    const double gap = box->second, w = (box->first - gap * double(count - 1)) / double(count);
    for (std::int64_t i = 0; i < count; ++i) {
        QRgb color = tokens.line;
        if (i == current) color = hue.ink(dark);
        else if (marked.contains(i)) color = veradWithAlpha(hue.primary, 0.55);
        else {
            const auto item = std::find_if(view.history.begin(), view.history.end(), [i](const TacitHistoryItem& h) { return h.q == i; });
            if (item != view.history.end()) {
                const TacitMatch match = view.mode == "guess" ? qvGuessOutcome(view, *item, ownSeat) : tacitMatchOf(item->answers);
                // `none` and `empty` share the muted colour, so a missed question and an
                // unanswered one look alike here.
                color = match == TacitMatch::all ? kQvPink : match == TacitMatch::some ? kQvAmber : veradWithAlpha(tokens.inkMuted, 0.55);
            }
        }
        const QString name = tacitText(&screen, QStringLiteral("q_of"), qvArgs({{QStringLiteral("n"), i + 1}, {QStringLiteral("total"), view.count}}));
        auto* dot = new TacitProgressDot(color, i == current, name, bool(tap), row);
        dot->setObjectName(QStringLiteral("tacit-dot-") + QString::number(i));
        // The object name is the key that ties this dot to the same question's dot in the previous
        // view. A dot found there starts from its old colour and current mark; one that is not
        // found simply appears.
        if (const auto was = previous.dots.find(dot->objectName()); was != previous.dots.end())
            dot->animateFrom(was->second.color, was->second.current);
        // Each position is rounded from the exact product, so rounding errors do not add up along
        // the row: dot 1 of ten starts at 28.6, drawn at 29. The width stays at least 1 pixel.
        dot->setGeometry(int(std::round(double(i) * (w + gap))), 0, std::max(1, int(std::round(w))), 12);
        // The dot is its own connection context, and `tap` and the question number are copied in,
        // so nothing here refers back to this function's locals.
        if (tap) QObject::connect(dot, &QAbstractButton::clicked, dot, [tap, i] { tap(i); });
    }
    // The row has a fixed width, so a holder with a stretch on either side centres it in whatever
    // width the column gives.
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    row->setParent(holder);
    layout->addWidget(row);
    layout->addStretch();
    return holder;
}

// Shows the present seats in equal cells with an avatar and a name. `answered` may be empty, as on
// the intro, and then no avatar is ticked. It is called only while the strip is being built, so it
// may capture the caller's locals by reference.
QWidget* qvSeatsStrip(const TacitQuizView& screen, const std::function<bool(TacitSeat)>& answered,
                      std::optional<TacitSeat> subject, QWidget* parent)
{
    const TacitQuizInputs& in = screen.inputs();
    const std::vector<TacitSeat> seats = in.view.presentSeats();
    auto* strip = new QWidget(parent);
    strip->setObjectName(QStringLiteral("tacit-seats"));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // Five or more seats take the smaller avatar: with equal cells each further seat narrows the
    // rest.
    const double size = seats.size() <= 4 ? 40 : 34;
    for (const TacitSeat seat : seats) {
        auto* cell = new QWidget(strip);
        cell->setObjectName(QStringLiteral("tacit-seat-") + QString::number(seat));
        auto* column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        const GameSeatInfo info = screen.infoOf(seat);
        auto* avatar = new TacitAvatar(info, size, answered && answered(seat),
                                       subject && *subject == seat ? std::optional<QRgb>(kQvAmber) : std::nullopt, std::nullopt, cell);
        column->addWidget(avatar, 0, Qt::AlignHCenter);
        const bool me = seat == in.mySeat;
        column->addWidget(tacitLabel(me ? tacitText(&screen, QStringLiteral("you_tag")) : info.label,
                                     TacitTextStyle{.size = 12, .weight = me ? 700 : 500, .color = me ? qvInk() : qvSecondary()}, cell, 1,
                                     Qt::AlignHCenter));
        row->addWidget(cell, 1);
    }
    return strip;
}

QWidget* qvSubjectBanner(const TacitQuizView& screen, TacitSeat subject, QWidget* parent)
{
    const TacitQuizInputs& in = screen.inputs();
    const TacitHue& hue = tacitHue(in.view.theme);
    const bool mine = subject == in.mySeat;
    // Has two looks. When the question is about the viewer, the card takes the hue's full
    // gradient, white text and no border; otherwise it is softly tinted with a thin border and
    // asks the viewer to guess the named player.
    auto* banner = new QvCard(18, qvHueSoft(hue, 0.12, 0.2),
                              mine ? std::nullopt : std::optional<TacitRole>(tacitFixed(veradWithAlpha(hue.primary, 0.3))), 1, parent);
    banner->setObjectName(QStringLiteral("tacit-subject"));
    // The banner owns this function, so the raw pointer to it cannot outlive the widget. The
    // tokens are read on each paint, which lets the gradient follow a theme change. The radius of
    // 18 repeats the card's own.
    if (mine) banner->gradient = [hue, banner](QPainter& p, QRectF box) {
        QPainterPath shape;
        shape.addRoundedRect(box, 18, 18);
        p.fillPath(shape, hue.gradient(gameTokens(banner).isDark(), box));
    };
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(12, 10, 14, 10);
    row->setSpacing(10);
    row->addWidget(new TacitAvatar(screen.infoOf(subject), 36, false, kQvAmber, std::nullopt, banner));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const GameSeatInfo info = screen.infoOf(subject);
    texts->addWidget(tacitLabel(mine ? tacitText(&screen, QStringLiteral("about_you"))
                                     : tacitText(&screen, QStringLiteral("guess_name"), qvArgs({{QStringLiteral("name"), info.label}})),
                                TacitTextStyle{.size = 16, .weight = 800, .color = mine ? tacitFixed(kQvWhite) : qvInk()}, banner, 2));
    texts->addWidget(tacitLabel(tacitText(&screen, mine ? QStringLiteral("about_you_sub") : QStringLiteral("guess_sub")),
                                TacitTextStyle{.size = 12.5, .color = mine ? tacitFixed(kQvWhite) : qvSecondary()}, banner, 2));
    row->addLayout(texts, 1);
    row->addWidget(tacitIconView(mine ? TacitIcon::star : TacitIcon::thinking, 24, mine ? tacitFixed(kQvWhite) : qvHueInk(hue), banner));
    return banner;
}

// The question card: the hue's band with the number and the countdown, the text centred below.
class QvQuestionCard final : public QWidget {
public:
    // Only lays out the children; the band's gradient and the card's surface are painted by this
    // widget beneath them. `compact` is the reveal's form with a lower band, left-aligned smaller
    // text and no large background icon. A `minHeight` of 0 sets no minimum, and `countdown` may
    // be null.
    QvQuestionCard(const TacitQuizView& screen, const TacitQuestion& question, QWidget* countdown, bool compact, int minHeight,
                   QWidget* parent)
        : QWidget(parent), hue_(tacitHue(screen.inputs().view.theme)), compact_(compact)
    {
        setObjectName(QStringLiteral("tacit-question-") + QString::number(question.q));
        const TacitView& view = screen.inputs().view;
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        band_ = new QWidget(this);
        band_->setFixedHeight(compact ? 36 : 44);
        auto* row = new QHBoxLayout(band_);
        row->setContentsMargins(14, 0, 10, 0);
        row->setSpacing(8);
        row->addWidget(tacitIconView(hue_.icon, 18, tacitFixed(kQvWhite), band_));
        // Questions are numbered from 0 in the data, so question 0 of ten reads as 1 of 10.
        row->addWidget(tacitLabel(tacitText(&screen, QStringLiteral("q_of"),
                                            qvArgs({{QStringLiteral("n"), question.q + 1}, {QStringLiteral("total"), view.count}})),
                                  TacitTextStyle{.size = 14, .weight = 800, .color = tacitFixed(kQvWhite)}, band_));
        if (question.custom)
            row->addWidget(new TacitPill(tacitText(&screen, QStringLiteral("custom_tag")), TacitIcon::edit, tacitFixed(kQvWhite),
                                         tacitFixed(veradWithAlpha(kQvWhite, 0.22)), false, band_));
        row->addStretch();
        // The countdown arrives without a parent; giving it to the band makes the card its owner,
        // so it is deleted along with the card.
        if (countdown) {
            countdown->setParent(band_);
            row->addWidget(countdown);
        }
        column->addWidget(band_);
        const QString text = qvQ(question.text);
        text_ = new TacitFitText(text, TacitTextStyle{.size = pieces::questionTextSize(text, compact), .weight = 800, .color = qvInk(),
                                                      .height = 1.3, .letterSpacing = -0.2},
                                 6, pieces::questionTextSize(text, compact), (compact ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter, this);
        text_->setObjectName(QStringLiteral("tacit-question-text"));
        auto* body = new QVBoxLayout;
        body->setContentsMargins(18, compact ? 10 : 16, 18, compact ? 12 : 18);
        body->addWidget(text_);
        column->addLayout(body, 1);
        if (minHeight > 0) setMinimumHeight(minHeight);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    [[nodiscard]] TacitFitText* textView() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const VeradTokens& tokens = gameTokens(this);
        const bool dark = tokens.isDark();
        // On a light theme the bottom gives up four pixels, enough for the lower of the two shadow
        // layers, which lies three pixels down. The dark theme has an outline instead and needs
        // only one pixel.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, dark ? -1 : -4);
        QPainterPath shape;
        shape.addRoundedRect(box, 24, 24);
        if (!dark) {
            painter.fillPath(shape.translated(0, 1), qvColor(veradWithAlpha(tokens.ink, 0.05)));
            painter.fillPath(shape.translated(0, 3), qvColor(veradWithAlpha(tokens.ink, 0.04)));
        }
        painter.fillPath(shape, qvColor(tokens.surface));
        painter.save();
        // The clip gives the square band its rounded top corners and cuts off the big icon, which
        // hangs 18 pixels past the right edge and 26 past the bottom. The restore below lifts it
        // again before the outline is drawn, which would otherwise lose its outer half.
        painter.setClipPath(shape);
        if (!compact_)
            paintTacitIcon(painter, hue_.icon, QRectF(box.right() - 120 + 18, box.bottom() - 120 + 26, 120, 120),
                           veradWithAlpha(hue_.primary, dark ? 0.1 : 0.07));
        // The painted band takes its height from the band widget, so the gradient stays behind the
        // number and countdown in both card sizes.
        const QRectF band(box.left(), box.top(), box.width(), band_->height());
        painter.fillRect(band, hue_.gradient(dark, band));
        painter.restore();
        if (dark) {
            painter.setPen(QPen(qvColor(tokens.line), 1));
            painter.drawPath(shape);
        }
    }

private:
    TacitHue hue_;
    bool compact_;
    QWidget* band_ = nullptr;
    TacitFitText* text_ = nullptr;
};

// The timer ring that follows the ticker, and only it.
QWidget* qvCountdown(const TacitQuizView& screen, TacitRole color, TacitRole track, double size, bool warn, QWidget* parent,
                     std::function<std::int64_t(std::int64_t)> shape = {})
{
    const TacitQuizInputs& in = screen.inputs();
    // The function is copied out of the inputs, so the ticker connection below does not refer to
    // the view. Without a time source the ring shows 0. A `shape`, when given, maps the remaining
    // milliseconds before the ring sees them.
    const auto msLeft = [msLeft = in.msLeft, shape] {
        const std::int64_t ms = msLeft ? msLeft() : 0;
        return shape ? shape(ms) : ms;
    };
    auto* ring = new TacitTimerRing(msLeft(), in.spanMs, std::move(color), std::move(track), size, warn, parent);
    // The ring is the connection's context, so Qt drops the connection when a rebuilt pane deletes
    // the ring. Each tick moves only the ring; the rest of the pane is left alone.
    if (in.ticker) QObject::connect(in.ticker, &TacitTicker::changed, ring, [ring, msLeft] { ring->setMsLeft(msLeft()); });
    return ring;
}

// The options column together with its buttons in display order. The pane keeps the buttons so
// that a letter key can press the one in that place.
struct QvOptions {
    QWidget* widget = nullptr;
    std::vector<TacitOptionButton*> buttons;
};
// Builds one button per option and settles each state from `chosen`, `sending` and `locked`. The
// caller decides what counts as chosen, since an answer may be confirmed by the game or only
// picked on this device.
QvOptions qvOptions(const TacitQuestion& question, const TacitHue& hue, std::optional<std::int64_t> chosen, bool sending, bool locked,
                    std::function<void(std::int64_t)> pick, const TacitShownLooks& previous, QWidget* parent)
{
    QvOptions out;
    out.widget = new QWidget(parent);
    out.widget->setObjectName(QStringLiteral("tacit-options"));
    auto* column = new QVBoxLayout(out.widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    int position = 0;
    for (const TacitOption& option : question.options) {
        TacitOptionState state = TacitOptionState::idle;
        // The chosen option shows as `sending` until the game confirms it, then as `chosen`. Once
        // there is a choice the others lock; for a spectator `locked` does this to the whole list
        // without a choice.
        if (chosen && *chosen == option.i) state = sending ? TacitOptionState::sending : TacitOptionState::chosen;
        else if (chosen || locked) state = TacitOptionState::locked;
        std::function<void()> tap;
        // Reports the option's own number, not its place in the list. If the options carry the
        // numbers 3 and 1, the first button, pressed by A, answers 3.
        if (pick) tap = [pick, i = option.i] { pick(i); };
        auto* button = new TacitOptionButton(position++, qvQ(option.text), hue, state, tap, out.widget);
        // The name holds both question and option, so the lookup below finds an earlier look only
        // for the same option of the same question. The next question's buttons start fresh.
        button->setObjectName(QStringLiteral("tacit-option-%1-%2").arg(question.q).arg(option.i));
        if (const auto was = previous.options.find(button->objectName()); was != previous.options.end())
            button->animateFrom(was->second);
        column->addWidget(button);
        out.buttons.push_back(button);
    }
    return out;
}

QWidget* qvStatus(const QWidget* context, const QString& text, TacitIcon icon, QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("tacit-status"));
    // The whole line carries the text as its accessible name, because the icon beside the label
    // says nothing on its own.
    line->setAccessibleName(text);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addStretch();
    row->addWidget(tacitIconView(icon, 15, qvMuted(), line));
    auto* label = tacitLabel(text, TacitTextStyle{.size = 13, .color = qvSecondary()}, line, 2, Qt::AlignHCenter);
    label->setObjectName(QStringLiteral("tacit-status-text"));
    // The Maximum policy keeps the label from growing beyond its text, so the stretches on both
    // sides centre icon and words together as one group.
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    row->addWidget(label);
    row->addStretch();
    (void)context;
    return line;
}

// The scrolling column: the top views, a gap (or a spring pushing the bottom down), the bottom views.
QScrollArea* qvFillScroll(const std::vector<QWidget*>& top, const std::vector<QWidget*>& bottom, bool centre, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("tacit-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 4, 16, 20);
    column->setSpacing(12);
    // Centred panes get a stretch at both ends, so top and bottom views sit together in the
    // middle. The others have a single stretch between the groups, which pushes the bottom views
    // to the lower edge when there is room and shrinks to nothing when the content has to scroll.
    if (centre) column->addStretch(1);
    // Null entries are allowed: the dots are null for a quiz without questions. Adding a view to
    // the layout also makes the content widget its parent, so views built without one are owned
    // from here on.
    for (QWidget* view : top)
        if (view) column->addWidget(view);
    if (centre) column->addSpacing(20);
    else column->addStretch(1);
    column->addSpacing(4);
    for (QWidget* view : bottom)
        if (view) column->addWidget(view);
    if (centre) column->addStretch(1);
    veradSetSeeThroughWidget(scroll, content);
    return scroll;
}

// A pane that presses its options with the letters A to D.
class QvPane : public QWidget {
public:
    explicit QvPane(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
    std::vector<TacitOptionButton*> options;

    // To be called once per pane: Qt does not install a second layout on a widget that already has
    // one.
    void setContent(QWidget* content)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
    }
    // Maps A to the first button and D to the fourth. Returns false for other keys and for a
    // letter past the last option, so with two options C and D go on to the normal key handling.
    // Panes that set no options let every letter through.
    bool pressLetter(int key)
    {
        if (key < Qt::Key_A || key > Qt::Key_D) return false;
        const std::size_t index = std::size_t(key - Qt::Key_A);
        if (index >= options.size()) return false;
        options[index]->click();
        return true;
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Plain letters only: with Shift, Ctrl or another modifier the event goes to the base
        // class, which leaves shortcuts to the parent widgets.
        if (event->modifiers() == Qt::NoModifier && pressLetter(event->key())) return;
        QWidget::keyPressEvent(event);
    }
};

// Reads one entry with a range check; none means out of range or unanswered. It serves lists
// indexed by seat, such as a reveal's answers, and also the viewer's own async answers, which are
// indexed by question number.
std::optional<std::int64_t> qvAt(const TacitAnswers& answers, TacitSeat seat)
{
    if (seat < 0 || seat >= TacitSeat(answers.size())) return std::nullopt;
    return answers[std::size_t(seat)];
}

// A seat beyond the list counts as false, so a short or empty list of flags needs no padding.
bool qvFlag(const std::vector<bool>& flags, TacitSeat seat) { return seat >= 0 && seat < TacitSeat(flags.size()) && flags[std::size_t(seat)]; }

// Gives the question card a minimum height in tall panes: a height of 700 gives 210, and 1000
// would give 300 but is held at 280. At 640 or less the result is 0, which the card takes as no
// minimum.
int qvMinHeight(const QSize& pane) { return pane.height() > 640 ? std::clamp(int(0.3 * pane.height()), 170, 280) : 0; }

// ---- the intro ---------------------------------------------------------------------------------------

// The disc that hides the ring's own number under the digit.
class QvDisc final : public QWidget {
public:
    QvDisc(TacitHue hue, QWidget* parent) : QWidget(parent), hue_(hue) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const VeradTokens& tokens = gameTokens(this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(qvColor(hue_.soft(tokens.surface, tokens.isDark() ? 0.22 : 0.12)));
        // Centred in the 132 pixel block, as 14 + 104 + 14 = 132. It leaves the outer 14 pixels to
        // the ring around it.
        painter.drawEllipse(QRectF(14, 14, 104, 104));
    }

private:
    TacitHue hue_;
};

// One digit of the intro: fades in while growing on an ease-out-back curve over 210 ms.
class QvDigitFace final : public QWidget {
public:
    QvDigitFace(int digit, QRgb color, QWidget* parent) : QWidget(parent), digit_(digit), color_(color)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleName(QString::number(digit));
        // With reduced motion the value starts at 1, so the digit is drawn at full size and
        // opacity at once and no animation is started.
        run_ = new VeradAnimation(this, VeradMotion::reduceMotion(parent) ? 1.0 : 0.0);
        // Queued, so the run starts from the event loop, after the creator has placed and shown
        // the digit.
        if (run_->value() < 1)
            QMetaObject::invokeMethod(this, [this] { run_->animateTo(1, std::chrono::milliseconds(210), QEasingCurve(QEasingCurve::Linear)); },
                                      Qt::QueuedConnection);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const double t = run_->value();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF c(width() / 2.0, height() / 2.0);
        // The ease-out-back curve shapes only the size; the opacity below uses the plain linear
        // value. The translate, scale and translate back keep the digit growing from its centre
        // rather than from the top left corner.
        const double scale = t >= 1 ? 1 : tacitEaseOutBack(t);
        painter.translate(c);
        painter.scale(scale, scale);
        painter.translate(-c);
        painter.setOpacity(t);
        painter.setFont(tacitFont(TacitTextStyle{.size = 56, .weight = 900}, 56, 1));
        painter.setPen(qvColor(color_));
        painter.drawText(QRectF(rect()), Qt::AlignCenter, QString::number(digit_));
    }

private:
    int digit_;
    QRgb color_;
    VeradAnimation* run_;
};

// Stacks the ring, the disc and the current digit in a fixed square without a layout. Later
// children lie on top, so the ring is made first, then the disc, and each new digit comes above
// both.
class QvIntroDigit final : public QWidget {
public:
    QvIntroDigit(const TacitQuizView& screen, QWidget* parent) : QWidget(parent), hue_(tacitHue(screen.inputs().view.theme))
    {
        setFixedSize(132, 132);
        msLeft_ = screen.inputs().msLeft;
        ring_ = new TacitTimerRing(clampedMs(), 3000, tacitFixed(hue_.primary), std::nullopt, 132, false, this);
        (new QvDisc(hue_, this))->setGeometry(0, 0, 132, 132);
        follow();
        // The view is the connection's context only through this child: when the intro is torn
        // down, this widget goes and the ticks stop reaching `follow`.
        if (TacitTicker* ticker = screen.inputs().ticker) QObject::connect(ticker, &TacitTicker::changed, this, [this] { follow(); });
    }
    [[nodiscard]] int digit() const { return digit_; }
    [[nodiscard]] static int digitFor(std::int64_t ms)
    {
        // Rounds up to whole seconds: 3000 down to 2001 ms give 3, 2000 down to 1001 give 2, and
        // 1000 or less give 1. At 0 the sum is 999 / 1000 = 0, and the outer clamp keeps it at 1,
        // so the intro does not count to zero.
        return int(std::clamp<std::int64_t>((std::clamp<std::int64_t>(ms, 0, 3000) + 999) / 1000, 1, 3));
    }

protected:
    void paintEvent(QPaintEvent*) override {}

private:
    [[nodiscard]] std::int64_t clampedMs() const { return std::clamp<std::int64_t>(msLeft_ ? msLeft_() : 0, 0, 3000); }
    void follow()
    {
        ring_->setMsLeft(clampedMs());
        const int digit = digitFor(clampedMs());
        // Ticks come more often than the digit changes. Leaving the face alone in between lets its
        // entrance play once; a new face per tick would restart the fade each time. The check on
        // `face_` makes the first call build one.
        if (digit == digit_ && face_) return;
        digit_ = digit;
        delete face_;
        const bool dark = gameTokens(this).isDark();
        // The ink is fixed when the face is made and holds until the next digit replaces it.
        face_ = new QvDigitFace(digit, hue_.ink(dark), this);
        face_->setObjectName(QStringLiteral("tacit-intro-") + QString::number(digit));
        face_->setGeometry(0, 0, 132, 132);
        // A child made after its parent is on screen stays hidden until it is shown, which is the
        // case for each digit that follows the first.
        face_->show();
    }
    TacitHue hue_;
    std::function<std::int64_t()> msLeft_;
    TacitTimerRing* ring_ = nullptr;
    QWidget* face_ = nullptr;
    int digit_ = 0;
};

QWidget* qvIntroPane(const TacitQuizView& screen, QWidget* parent)
{
    const TacitQuizInputs& in = screen.inputs();
    const TacitView& view = in.view;
    const TacitHue& hue = tacitHue(view.theme);
    auto* pane = new QvPane(parent);
    pane->setObjectName(QStringLiteral("tacit-intro"));
    std::vector<QWidget*> top;
    auto* badgeRow = new QWidget;
    auto* br = new QHBoxLayout(badgeRow);
    br->setContentsMargins(0, 0, 0, 0);
    br->addStretch();
    br->addWidget(tacitThemeBadge(qvQ(view.theme), 56, badgeRow));
    br->addStretch();
    top.push_back(badgeRow);
    top.push_back(tacitLabel(tacitThemeName(&screen, qvQ(view.theme)) + QStringLiteral(" · ") + tacitModeName(&screen, qvQ(view.mode)),
                             TacitTextStyle{.size = 15, .weight = 800, .color = qvHueInk(hue)}, nullptr, 1, Qt::AlignHCenter));
    top.push_back(tacitLabel(tacitText(&screen, QStringLiteral("intro_ready")), TacitTextStyle{.size = 30, .weight = 900, .color = qvInk()},
                             nullptr, 1, Qt::AlignHCenter));
    auto* block = new QWidget;
    auto* bl = new QHBoxLayout(block);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addStretch();
    auto* holder = new QWidget(block);
    holder->setFixedSize(132, 132);
    // Not added to a layout: the digit has the same fixed 132 by 132 size as its holder and sits
    // at its top left corner. The holder is its owner.
    new QvIntroDigit(screen, holder);
    bl->addWidget(holder);
    bl->addStretch();
    top.push_back(block);
    top.push_back(tacitLabel(tacitText(&screen, QStringLiteral("intro_sub"), qvArgs({{QStringLiteral("n"), view.count}})),
                             TacitTextStyle{.size = 14, .color = qvSecondary()}, nullptr, 1, Qt::AlignHCenter));
    auto* note = tacitLabel(tacitText(&screen, view.mode == "guess" ? QStringLiteral("note_guess_live") : QStringLiteral("note_match")),
                            TacitTextStyle{.size = 14, .color = qvSecondary(), .height = 1.4}, nullptr, 4, Qt::AlignHCenter);
    note->setMaximumWidth(360);
    auto* noteRow = new QWidget;
    auto* nr = new QHBoxLayout(noteRow);
    nr->setContentsMargins(0, 0, 0, 0);
    nr->addStretch();
    nr->addWidget(note, 1);
    nr->addStretch();
    top.push_back(noteRow);
    // An empty `answered` function and no subject: before the first question there is nothing to
    // tick or ring.
    top.push_back(qvSeatsStrip(screen, {}, std::nullopt, nullptr));
    pane->setContent(qvFillScroll(top, {}, true, pane));
    return pane;
}

// ---- answering ---------------------------------------------------------------------------------------

QWidget* qvAnswerPane(const TacitQuizView& screen, bool wide, QSize space, QWidget* parent)
{
    const TacitQuizInputs& in = screen.inputs();
    const TacitView& view = in.view;
    auto* pane = new QvPane(parent);
    pane->setObjectName(QStringLiteral("tacit-answer"));
    // The phase can arrive before its question does. The progress mark fills the pane until a view
    // with the question replaces it.
    if (!view.question) {
        pane->setContent(new QvProgress(pane));
        return pane;
    }
    const TacitQuestion& question = *view.question;
    const TacitHue& hue = tacitHue(view.theme);
    // The answer the game has confirmed comes first. The local pick fills in until then, so a tap
    // shows its choice without waiting for the reply.
    std::optional<std::int64_t> chosen = view.myAnswer;
    if (!chosen) {
        const auto pick = in.local.picks.find(question.q);
        if (pick != in.local.picks.end()) chosen = pick->second;
    }
    // A confirmed answer ends the sending look, even if the question is still listed as being
    // sent.
    const bool sending = !view.myAnswer && in.local.sending.contains(question.q);
    const std::optional<TacitSeat> subject = view.subjectOf(&question);
    const bool isSeated = TacitQuizView::seated(in);
    // The viewer's own seat counts as answered from the moment of the pick, ahead of the game's
    // flags. `view` is captured by reference, which holds because the strip and the count below
    // use the function only during this build.
    const auto answered = [&view, mySeat = in.mySeat, chosen](TacitSeat seat) {
        return qvFlag(view.answered, seat) || (seat == mySeat && chosen.has_value());
    };
    int waiting = 0;
    for (const TacitSeat seat : view.presentSeats())
        if (!answered(seat)) ++waiting;

    std::vector<QWidget*> top;
    top.push_back(qvDots(screen, question.q, in.mySeat, {}, {}, nullptr));
    // The wide layout lists the seats with their ticks in the side panel, so the strip is needed
    // only in the narrow one.
    if (!wide) top.push_back(qvSeatsStrip(screen, answered, subject, nullptr));
    if (view.mode == "guess" && subject) top.push_back(qvSubjectBanner(screen, *subject, nullptr));
    QWidget* countdown = qvCountdown(screen, tacitFixed(kQvWhite), tacitFixed(veradWithAlpha(kQvWhite, 0.3)), 34, true, nullptr);
    top.push_back(new QvQuestionCard(screen, question, countdown, false, qvMinHeight(space), nullptr));

    const auto answer = in.actions.answer;
    std::function<void(std::int64_t)> pick;
    // The question number is bound here, so a press always answers the question that was on
    // screen. Without an answer action `pick` stays empty and the buttons get no tap.
    if (answer) pick = [answer, q = question.q](std::int64_t option) { answer(q, option); };
    QvOptions options = qvOptions(question, hue, chosen, sending, !isSeated, pick, screen.inputs().previousLooks, nullptr);
    pane->options = options.buttons;
    QString status;
    TacitIcon icon = TacitIcon::eyeOff;
    if (!isSeated) {
        status = QStringLiteral("spectating");
        icon = TacitIcon::eye;
    } else if (!chosen) {
        status = view.mode == "guess" ? QStringLiteral("answers_hidden") : QStringLiteral("pick_honest");
    } else {
        // Once the viewer has answered, the line speaks of waiting while any present seat is still
        // open, and changes to the hidden-answers text when none is. With three present and two
        // answered, `waiting` is 1.
        status = waiting > 0 ? QStringLiteral("answered_wait") : QStringLiteral("answers_hidden");
        icon = TacitIcon::checkCircle;
    }
    QWidget* line = qvStatus(&screen, tacitText(&screen, status), icon, nullptr);
    // Keeps the untranslated text key on the widget, so the status can be told apart whatever the
    // language.
    line->setProperty("tacitKey", status);
    pane->setContent(qvFillScroll(top, {options.widget, line}, wide, pane));
    return pane;
}

// ---- the reveal --------------------------------------------------------------------------------------

class QvRevealFace final : public QWidget {
public:
    // `correct` has three states: true or false for a guess that was judged, and none where
    // nothing is judged, as in match mode or for the subject. A missing `answer` shows the
    // no-answer text in muted italics. `pair` selects the larger centred form.
    QvRevealFace(const TacitQuizView& screen, const GameSeatInfo& info, bool me, bool isSubject, bool popular, bool pair,
                 std::optional<QString> answer, std::optional<bool> correct, QWidget* parent)
        : QWidget(parent), subject_(isSubject), popular_(popular), correct_(correct)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(10, 10, 10, 10);
        column->setSpacing(6);
        auto* header = new QHBoxLayout;
        header->setSpacing(6);
        std::optional<TacitBadge> badge;
        // The star takes precedence: the subject's answer is the one being guessed, so it gets no
        // check or cross. Without a verdict there is no badge.
        if (isSubject) badge = TacitBadge{TacitIcon::star, tacitFixed(0xFFF2A900)};
        else if (correct && *correct) badge = TacitBadge{TacitIcon::check, qvPositive()};
        else if (correct) badge = TacitBadge{TacitIcon::cross, qvMuted()};
        header->addWidget(new TacitAvatar(info, pair ? 32 : 28, false, std::nullopt, badge, this));
        const QString name = me ? tacitText(&screen, QStringLiteral("you_tag")) : info.label;
        header->addWidget(tacitLabel(name, TacitTextStyle{.size = 12.5, .weight = 700, .color = qvSecondary()}, this), 1);
        if (isSubject)
            header->addWidget(tacitLabel(tacitText(&screen, QStringLiteral("answer_label")),
                                         TacitTextStyle{.size = 11.5, .weight = 800, .color = tacitFixed(0xFFC98A00)}, this));
        column->addLayout(header);
        const Qt::Alignment align = (pair ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
        TacitFitText* text = nullptr;
        if (answer) {
            const double size = pair ? 21 : 17;
            text = new TacitFitText(*answer, TacitTextStyle{.size = size, .weight = 800, .color = qvInk(), .height = 1.2}, 3, 13, align, this);
        } else {
            text = new TacitFitText(tacitText(&screen, QStringLiteral("no_answer")),
                                    TacitTextStyle{.size = 15, .weight = 800, .color = qvMuted(), .height = 1.2, .italic = true}, 3, 13, align, this);
        }
        text->setObjectName(QStringLiteral("tacit-face-answer"));
        column->addWidget(text, 1);
        // Builds one spoken line for the card, such as the name, a colon, the answer and a check
        // mark. It reads the text from the label, so it covers the no-answer case as well.
        QString spoken = name + QStringLiteral(": ") + text->text();
        if (isSubject) spoken += QStringLiteral(" (") + tacitText(&screen, QStringLiteral("answer_label")) + QLatin1Char(')');
        else if (correct) spoken += *correct ? QStringLiteral(" ✓") : QStringLiteral(" ✗");
        setAccessibleName(spoken);
    }
    // Chooses the tint and border colour: amber for the subject, pink for an answer shared with
    // others or a correct guess, and none otherwise. In the none case the paint code falls back to
    // the plain surface and a thin line.
    [[nodiscard]] std::optional<QRgb> highlight() const
    {
        if (subject_) return kQvAmber;
        if (popular_ || (correct_ && *correct_)) return kQvPink;
        return std::nullopt;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const VeradTokens& tokens = gameTokens(this);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath shape;
        shape.addRoundedRect(box, 18, 18);
        const std::optional<QRgb> light = highlight();
        if (!tokens.isDark()) painter.fillPath(shape.translated(0, 1.5), qvColor(veradWithAlpha(tokens.ink, 0.05)));
        painter.fillPath(shape, qvColor(light ? veradLerp(tokens.surface, *light, tokens.isDark() ? 0.16 : 0.1) : tokens.surface));
        painter.setPen(QPen(qvColor(light ? *light : tokens.line), light ? 2 : 1));
        painter.drawPath(shape);
    }

private:
    bool subject_;
    bool popular_;
    std::optional<bool> correct_;
};

// The reveal's cards: a pair side by side, else a centred grid of two or three columns.
class QvCardGrid final : public QWidget {
public:
    QvCardGrid(bool pair, bool tall, QWidget* parent) : QWidget(parent), pair_(pair), tall_(tall)
    {
        // The height depends on the width through the column count, so the policy has to announce
        // it; otherwise the layout would not ask `heightForWidth`.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    std::vector<QWidget*> cards;
    QWidget* seal = nullptr;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int w) const override
    {
        if (pair_) return tall_ ? 168 : 140;
        // This is the same limit as `paneW >= 560` in resizeEvent, written for the width without
        // the 32 pixels of padding. The two must change together, or the height reserved would not
        // match the rows laid out.
        const int columns = w >= 560 - 32 ? 3 : 2;
        // Rounds the row count up. Five cards in three columns make (5 + 2) / 3 = 2 rows, so the
        // height is 2 * 118 + 10 = 246.
        const int rows = int((cards.size() + std::size_t(columns) - 1) / std::size_t(columns));
        return rows * 118 + std::max(0, rows - 1) * 10;
    }
    [[nodiscard]] QSize sizeHint() const override { return {360, heightForWidth(360)}; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // The pane width W is this width plus the 16 of padding on each side.
        const double paneW = width() + 32;
        if (pair_) {
            // The 42 is 32 of padding plus the gap of 10. For a width of 328 the pane is 360, each
            // card 159, and 159 + 10 + 159 fills the width exactly.
            const double w = (paneW - 42) / 2, h = tall_ ? 168 : 140;
            const double left = (width() - (2 * w + 10)) / 2;
            for (std::size_t k = 0; k < cards.size(); ++k)
                cards[k]->setGeometry(int(std::round(left + double(k) * (w + 10))), 0, int(std::round(w)), int(h));
            if (seal) seal->setGeometry(int(width() / 2.0 - 40), int(h / 2 - 40), 80, 80);
        } else {
            const int columns = paneW >= 560 ? 3 : 2;
            const double w = (paneW - 32 - (columns - 1) * 10) / columns;
            for (std::size_t k = 0; k < cards.size(); ++k) {
                const int row = int(k) / columns, column = int(k) % columns;
                // Counts the cards in this row, so a last row that is not full is centred. With
                // three cards in two columns at a width of 328, the third has inRow 1 and starts
                // at (328 - 159) / 2 = 84.5, drawn at 85.
                const int inRow = std::min<int>(columns, int(cards.size()) - row * columns);
                const double left = (width() - (inRow * w + (inRow - 1) * 10)) / 2;
                // The row step of 128 is the card height of 118 plus the gap of 10, the same
                // figures that `heightForWidth` uses.
                cards[k]->setGeometry(int(std::round(left + column * (w + 10))), row * 128, int(std::round(w)), 118);
            }
        }
        // The seal overlaps the inner edges of both cards, so it has to stay above them.
        if (seal) seal->raise();
    }

private:
    bool pair_;
    bool tall_;
};

// The heart seal between a matching pair.
void qvPaintSeal(QPainter& painter, QRectF box, QRgb surface)
{
    const QPointF c = box.center();
    painter.setRenderHint(QPainter::Antialiasing);
    // Draws the halo from the outside in, with radii 35, 31 and 27 and alphas of about 0.11, 0.15
    // and 0.23. The discs overlap, so the glow grows stronger toward the seal. The largest fits
    // the 80 pixel box the seal is given.
    for (int i = 3; i > 0; --i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(qvColor(veradWithAlpha(kQvPink, 0.45 / (i + 1))));
        painter.drawEllipse(c, 23 + i * 4, 23 + i * 4);
    }
    painter.setBrush(qvColor(kQvPink));
    painter.setPen(QPen(qvColor(surface), 3));
    painter.drawEllipse(c, 21.5, 21.5);
    painter.fillPath(tacitHeartPath(c + QPointF(0, 1), 24), Qt::white);
}

// Lays out a finished question: one flip card per seat, the outcome in words, the button to go on
// and, for a good outcome, a burst. Everything is built in the constructor from `view.reveal`,
// which must be set; buildPane checks that. The effects share one delay, so they follow the
// flipping of the cards.
class QvRevealPane final : public QvPane {
public:
    QvRevealPane(const TacitQuizView& screen, QSize space, QWidget* parent) : QvPane(parent)
    {
        setObjectName(QStringLiteral("tacit-reveal"));
        const TacitQuizInputs& in = screen.inputs();
        const TacitView& view = in.view;
        const TacitReveal& reveal = *view.reveal;
        // The view's current question is used if there is one, else the one with the reveal's
        // number is looked up. If neither exists the pane stays empty, and `words`, `nextButton`
        // and `burst` stay null.
        const TacitQuestion* question = view.question ? &*view.question : view.questionNumber(reveal.q);
        if (!question) return;
        const TacitHue& hue = tacitHue(view.theme);
        const std::optional<TacitSeat> subject = view.subjectOf(question);
        const TacitOutcome outcome = tacitOutcome(view, in.mySeat);
        const bool celebrate = outcome == TacitOutcome::allMatch || outcome == TacitOutcome::right || outcome == TacitOutcome::subjectAll;
        const bool miss = outcome == TacitOutcome::noMatch || outcome == TacitOutcome::wrong || outcome == TacitOutcome::subjectNone;
        std::vector<TacitSeat> seats;
        // A player who answered and then left still gets a card, as does a present player who did
        // not answer.
        for (TacitSeat seat = 0; seat < view.seatCount(); ++seat)
            if (view.isPresent(seat) || qvAt(reveal.answers, seat)) seats.push_back(seat);
        if (subject) {
            const auto found = std::find(seats.begin(), seats.end(), *subject);
            // Moves the subject to the front and keeps the order of the rest: seats {0, 1, 2} with
            // subject 2 become {2, 0, 1}.
            if (found != seats.end()) std::rotate(seats.begin(), found, found + 1);
        }
        // Counts how many seats picked each option; the answers {0, 0, 1} give 2 for option 0 and
        // 1 for option 1. The shared-answer highlight and the someMatch words both read it.
        std::map<std::int64_t, int> counts;
        for (const auto& answer : reveal.answers)
            if (answer) ++counts[*answer];
        const bool pair = seats.size() == 2;
        const bool last = question->q + 1 >= view.count;
        const bool nextSent = in.local.nextSent.contains(reveal.q);
        const int perCard = in.animateReveal ? 85 : 0;
        // Time for the cards to turn before the words, tilt, seal and burst set in. Cards start 85
        // ms apart, so a pair starts at 0 and 85 and the effects at 2 * 85 + 380 = 550 ms. Without
        // animation it is all 0.
        const int d = in.animateReveal ? 85 * int(seats.size()) + 380 : 0;
        delayMs_ = d;
        const bool isSeated = TacitQuizView::seated(in);

        std::vector<QWidget*> top;
        top.push_back(qvDots(screen, question->q, in.mySeat, {}, {}, nullptr));
        top.push_back(new QvQuestionCard(screen, *question, nullptr, true, 0, nullptr));
        // When the subject gave no answer there is nothing to judge, so a note naming them appears
        // here and the outcome words below are left out.
        if (outcome == TacitOutcome::skipped)
            top.push_back(qvStatus(&screen, tacitText(&screen, QStringLiteral("subject_skipped"),
                                                      qvArgs({{QStringLiteral("name"), subject ? screen.infoOf(*subject).label : QString()}})),
                                   TacitIcon::info, nullptr));
        auto* grid = new QvCardGrid(pair, space.height() > 700, nullptr);
        grid->setObjectName(QStringLiteral("tacit-cards"));
        const std::vector<bool> noCorrect;
        for (std::size_t k = 0; k < seats.size(); ++k) {
            const TacitSeat seat = seats[k];
            const std::optional<std::int64_t> answer = qvAt(reveal.answers, seat);
            // An answer is highlighted when at least one other seat gave it too. Guess mode leaves
            // this out, since there only the match with the subject matters. An answer present
            // here has already been counted, so the lookup adds no new entry.
            const bool popular = view.mode != "guess" && answer && counts[*answer] > 1;
            std::optional<bool> correct;
            // Only guessers get a verdict. The size check covers a list shorter than the seats,
            // and such a seat keeps an empty `correct`, shown without a badge.
            if (view.mode == "guess" && subject && seat != *subject && reveal.correct && seat < TacitSeat(reveal.correct->size()))
                correct = (*reveal.correct)[std::size_t(seat)];
            const std::optional<std::string> text = question->optionText(answer);
            auto* face = new QvRevealFace(screen, screen.infoOf(seat), seat == in.mySeat, subject && seat == *subject, popular, pair,
                                          text ? std::optional<QString>(qvQ(*text)) : std::nullopt, correct, nullptr);
            face->setObjectName(QStringLiteral("tacit-face-") + QString::number(seat));
            auto* card = new TacitFlipCard(face, tacitCardBack(hue), std::chrono::milliseconds(int(k) * perCard), !in.animateReveal, grid);
            card->setObjectName(QStringLiteral("tacit-reveal-%1-%2").arg(reveal.q).arg(seat));
            QWidget* shown = card;
            if (pair) {
                // On a miss the two cards lean in opposite directions; otherwise the angle is 0.
                // The wrapper is used for any pair, so the grid then places the tilt and not the
                // card inside it.
                const double angle = miss ? (k == 0 ? -0.045 : 0.045) : 0;
                auto* tilt = new TacitTilt(angle, std::chrono::milliseconds(d), card, grid);
                tilt->setObjectName(QStringLiteral("tacit-tilt-") + QString::number(seat));
                shown = tilt;
            }
            grid->cards.push_back(shown);
            flips.push_back(card);
        }
        // Only two cards have a middle to seal. A larger group that agrees gets the words and the
        // burst instead.
        if (pair && outcome == TacitOutcome::allMatch) {
            auto* seal = new TacitPopText(QString(), kQvPink, std::nullopt, 30, std::chrono::milliseconds(d), false, grid,
                                          [grid](QPainter& p, QRectF box) { qvPaintSeal(p, box, gameTokens(grid).surface); }, QSizeF(80, 80));
            seal->setObjectName(QStringLiteral("tacit-link-") + QString::number(reveal.q));
            grid->seal = seal;
        }
        top.push_back(grid);
        if (outcome != TacitOutcome::none && outcome != TacitOutcome::skipped) {
            QString key;
            GameTextArgs args;
            QRgb color = 0;
            TacitIcon icon = TacitIcon::smile;
            const VeradTokens& tokens = gameTokens(&screen);
            const QRgb amber = tokens.isDark() ? kQvAmber : QRgb(0xFFC98400);
            switch (outcome) {
            case TacitOutcome::allMatch: key = QStringLiteral("fx_sync"); color = kQvPink; icon = TacitIcon::heart; break;
            // Names the size of the largest group that agreed: with counts of 2 and 1 the text
            // gets n = 2.
            case TacitOutcome::someMatch: {
                int most = 0;
                for (const auto& [option, n] : counts) most = std::max(most, n);
                key = QStringLiteral("fx_some");
                args.emplace_back(QStringLiteral("n"), most);
                color = amber;
                icon = TacitIcon::sparkles;
                break;
            }
            case TacitOutcome::noMatch: key = seats.size() <= 2 ? QStringLiteral("fx_miss") : QStringLiteral("fx_miss_group"); color = tokens.inkSecondary; break;
            case TacitOutcome::right: key = QStringLiteral("fx_right"); color = kQvPink; icon = TacitIcon::heart; break;
            case TacitOutcome::wrong: key = QStringLiteral("fx_wrong"); color = tokens.inkSecondary; break;
            case TacitOutcome::subjectAll: key = QStringLiteral("fx_all_right"); color = kQvPink; icon = TacitIcon::heart; break;
            // Counts the guesses marked correct; entries without a verdict, such as a seat that
            // gave no guess, add nothing.
            case TacitOutcome::subjectSome: {
                int right = 0;
                if (reveal.correct)
                    for (const auto& c : *reveal.correct) right += c && *c ? 1 : 0;
                key = QStringLiteral("fx_n_right");
                args.emplace_back(QStringLiteral("n"), right);
                color = amber;
                icon = TacitIcon::sparkles;
                break;
            }
            // With `none` and `skipped` ruled out above, this is the outcome where nobody guessed
            // the subject's answer.
            default: key = QStringLiteral("fx_none_right"); color = tokens.inkSecondary; break;
            }
            // The words start after the shared delay. Celebrated outcomes use the larger size of
            // 30 and the others 24.
            words = new TacitPopText(tacitText(&screen, key, args), color, icon, celebrate ? 30 : 24, std::chrono::milliseconds(d), miss, nullptr);
            words->setObjectName(QStringLiteral("tacit-words-") + QString::number(reveal.q));
            words->setProperty("tacitKey", key);
            top.push_back(words);
        }
        if (miss && isSeated)
            top.push_back(tacitLabel(tacitText(&screen, QStringLiteral("miss_hint")), TacitTextStyle{.size = 13, .color = qvMuted()}, nullptr,
                                     2, Qt::AlignHCenter));
        std::vector<QWidget*> bottom;
        if (isSeated) {
            // A request already sent comes first, so the waiting text also shows on the last
            // question. `last` compares the zero-based number: with ten questions, number 9 is the
            // one that leads to the result.
            const QString label = nextSent ? QStringLiteral("next_wait") : last ? QStringLiteral("see_result") : QStringLiteral("next");
            const auto nextAction = in.actions.next;
            std::function<void()> tap;
            // Binds the revealed question's number, so the action says which question the player
            // is done with.
            if (nextAction) tap = [nextAction, q = reveal.q] { nextAction(q); };
            nextButton = new TacitActionButton(tacitText(&screen, label), TacitButtonKind::filled, tacitFixed(hue.primary),
                                               tacitFixed(kQvWhite), 52, std::nullopt, tap, nullptr);
            nextButton->setObjectName(QStringLiteral("tacit-next"));
            nextButton->setProperty("tacitKey", label);
            nextButton->setMinimumWidth(220);
            // Stays disabled once the player has asked to go on, so the request is not sent again
            // from this pane.
            nextButton->setEnabled(!nextSent);
            // The ring shows the time left in this phase inside the button. Its colours follow the
            // button's state: white on the filled hue, muted once the button is disabled.
            nextButton->setTrailing(qvCountdown(screen, nextSent ? qvSecondary() : tacitFixed(kQvWhite),
                                                nextSent ? TacitRole([](const VeradTokens& t) { return t.line; })
                                                         : tacitFixed(veradWithAlpha(kQvWhite, 0.3)),
                                                26, false, nullptr));
            auto* row = new QWidget;
            auto* r = new QHBoxLayout(row);
            r->setContentsMargins(0, 0, 0, 0);
            r->addStretch();
            r->addWidget(nextButton, 1);
            r->addStretch();
            nextButton->setMaximumWidth(420);
            bottom.push_back(row);
        }
        setContent(qvFillScroll(top, bottom, false, this));
        if (celebrate) {
            // Made after the content and raised, so it plays over the scrolling column. It lies
            // outside the layout, which is why resizeEvent gives it the pane's full area.
            burst = new TacitDelayedBurst(std::chrono::milliseconds(d),
                                          outcome == TacitOutcome::right ? TacitBurstKind::sparkles : TacitBurstKind::hearts, this);
            burst->setObjectName(QStringLiteral("tacit-burst-") + QString::number(reveal.q));
            burst->raise();
        }
    }
    std::vector<TacitFlipCard*> flips;
    TacitPopText* words = nullptr;
    TacitActionButton* nextButton = nullptr;
    TacitDelayedBurst* burst = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QvPane::resizeEvent(event);
        // The pointer is null for outcomes without a celebration, and also when a resize comes
        // before the burst exists.
        if (burst) burst->setGeometry(rect());
    }

private:
    int delayMs_ = 0;
};

// ---- the anytime pace --------------------------------------------------------------------------------

QWidget* qvTimeLeftPill(const TacitQuizView& screen, QWidget* parent)
{
    const TacitQuizInputs& in = screen.inputs();
    // This captures the view by reference, so it serves only for the first text just below. The
    // ticker's handler builds its own text through a guarded pointer instead.
    const auto text = [&screen, msLeft = in.msLeft] {
        return tacitText(&screen, QStringLiteral("time_left"),
                         qvArgs({{QStringLiteral("time"), tacitDuration(&screen, std::max<std::int64_t>(0, msLeft ? msLeft() : 0))}}));
    };
    auto* pill = new TacitPill(text(), TacitIcon::clock, std::nullopt, std::nullopt, false, parent);
    pill->setObjectName(QStringLiteral("tacit-time-left"));
    if (in.ticker) {
        // The pill ends the connection when it is deleted, but the handler also needs the view for
        // the language. The guard turns null once the view is destroyed, and a tick arriving then
        // is dropped.
        const QPointer<const TacitQuizView> guard(&screen);
        QObject::connect(in.ticker, &TacitTicker::changed, pill, [pill, guard, msLeft = in.msLeft] {
            if (!guard) return;
            pill->setText(tacitText(guard, QStringLiteral("time_left"),
                                    qvArgs({{QStringLiteral("time"), tacitDuration(guard, std::max<std::int64_t>(0, msLeft ? msLeft() : 0))}})));
        });
    }
    return pill;
}

// A view that slides its one child in from 8 % of its width to the right while it fades in.
class QvSlide final : public QWidget {
public:
    QvSlide(QWidget* child, bool slides, QWidget* parent = nullptr) : QWidget(parent), child_(child)
    {
        child_->setParent(this);
        // Copies the child's policy and adds height-for-width, so the column treats the wrapper as
        // it would the child itself and asks it for a height at each width.
        QSizePolicy policy = child_->sizePolicy();
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        // Derived from the child's name, so the child must have its name before it is wrapped.
        setObjectName(child_->objectName() + QStringLiteral("-slide"));
        run_ = new VeradAnimation(this, slides ? 0.0 : 1.0, [this] { place(); });
        // Queued, so the slide starts once the new pane is in place rather than during its
        // construction. With `slides` false the value starts at 1 and the child sits still.
        if (slides)
            QMetaObject::invokeMethod(this, [this] {
                QEasingCurve curve(QEasingCurve::BezierSpline);
                curve.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0), QPointF(1, 1));
                run_->animateTo(1, std::chrono::milliseconds(220), curve);
            }, Qt::QueuedConnection);
    }
    [[nodiscard]] double value() const { return run_->value(); }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int w) const override
    {
        const int natural = child_->hasHeightForWidth() ? child_->heightForWidth(w) : child_->sizeHint().height();
        // Takes the largest of the natural height and the two minimums, so a minimum height set on
        // the question card survives the wrapping.
        return std::max({natural, child_->minimumHeight(), child_->minimumSizeHint().height()});
    }
    [[nodiscard]] QSize sizeHint() const override { return {child_->sizeHint().width(), heightForWidth(std::max(1, width()))}; }
    [[nodiscard]] QSize minimumSizeHint() const override { return {0, std::max(child_->minimumHeight(), child_->minimumSizeHint().height())}; }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    void place()
    {
        const double v = run_->value();
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(child_->graphicsEffect());
        if (v >= 1) {
            // Removing the effect deletes it and returns the child to direct drawing. While an
            // effect is set, Qt renders the child to an off-screen image first, which is not
            // needed at full opacity.
            if (fade) child_->setGraphicsEffect(nullptr);
        } else {
            if (!fade) {
                fade = new QGraphicsOpacityEffect(child_);
                child_->setGraphicsEffect(fade);
            }
            fade->setOpacity(v);
        }
        // The offset shrinks from 8 % of the width to 0: at a width of 360 it starts at 29 pixels
        // and is 14 halfway. Reduced motion keeps the fade and drops the movement.
        const int dx = VeradMotion::reduceMotion(this) ? 0 : int(std::round((1 - v) * 0.08 * width()));
        child_->setGeometry(dx, 0, width(), height());
    }
    QWidget* child_;
    VeradAnimation* run_;
};

// Lets a player answer the questions in any order at the anytime pace. asyncDone sends spectators
// to the waiting pane, so this one is built for a seated player and passes `locked` as false.
QWidget* qvAsyncAnswerPane(const TacitQuizView& screen, bool wide, QSize space, QWidget* parent)
{
    const TacitQuizInputs& in = screen.inputs();
    const TacitView& view = in.view;
    auto* pane = new QvPane(parent);
    pane->setObjectName(QStringLiteral("tacit-async-answer"));
    // An absent list and an empty one are treated alike. Past this point `front()` has a question
    // to return.
    if (!view.questions || view.questions->empty()) {
        pane->setContent(new QvProgress(pane));
        return pane;
    }
    const TacitHue& hue = tacitHue(view.theme);
    // Before the first confirmed answer there may be no list; an empty one makes each lookup give
    // none.
    const TacitAnswers mine = view.myAnswers.value_or(TacitAnswers{});
    std::set<std::int64_t> done;
    // A question counts as done when the game has the answer or a local pick exists. The progress
    // figure and the marked dots both come from this set, so they agree.
    for (const TacitQuestion& q : *view.questions)
        if (qvAt(mine, q.q) || in.local.picks.contains(q.q)) done.insert(q.q);
    // A question the player opened through the dots wins. Otherwise the pane opens the first one
    // without an answer or local pick, and if there is none, the first in the list.
    std::int64_t cursor = in.local.cursor ? *in.local.cursor
                                          : view.firstUnanswered(in.local.picks).value_or(view.questions->front().q);
    const TacitQuestion* found = view.questionNumber(cursor);
    // A cursor that matches no question falls back to the first. The reference points into the
    // view's own list, so it lasts as long as the inputs do.
    const TacitQuestion& current = found ? *found : view.questions->front();
    std::optional<std::int64_t> chosen = qvAt(mine, current.q);
    if (!chosen && in.local.picks.contains(current.q)) chosen = in.local.picks.at(current.q);
    // Sending applies only while the game has not confirmed the answer, as in the live pane.
    const bool sending = !qvAt(mine, current.q) && in.local.sending.contains(current.q);
    const std::optional<TacitSeat> subject = view.subjectOf(&current);

    std::vector<QWidget*> top;
    auto* pills = new QWidget;
    auto* pr = new QHBoxLayout(pills);
    pr->setContentsMargins(0, 0, 0, 0);
    auto* progress = new TacitPill(tacitText(&screen, QStringLiteral("async_progress"),
                                             qvArgs({{QStringLiteral("n"), std::int64_t(done.size())}, {QStringLiteral("total"), view.count}})),
                                   TacitIcon::checkCircle, qvHueInk(hue), qvHueSoft(hue, 0.14, 0.14), true, pills);
    progress->setObjectName(QStringLiteral("tacit-async-progress"));
    pr->addWidget(progress);
    pr->addStretch();
    if (view.deadlineAt) pr->addWidget(qvTimeLeftPill(screen, pills));
    top.push_back(pills);
    // Passes -1 as the viewer's seat and the done set as marks; the select action makes the dots
    // clickable. If that action is empty they only display.
    top.push_back(qvDots(screen, current.q, -1, done, in.actions.select, nullptr));
    if (view.mode == "guess" && subject) top.push_back(qvSubjectBanner(screen, *subject, nullptr));
    auto* card = new QvQuestionCard(screen, current, nullptr, false, qvMinHeight(space), nullptr);
    card->setObjectName(QStringLiteral("tacit-async-q-") + QString::number(current.q));
    // Slides only when the last pane was this one and showed another question. A rebuild for the
    // same question, such as after a pick, leaves the card where it is.
    const bool slides = in.previousPaneKey == QStringLiteral("async-answer") && in.previousAsyncQuestion &&
                        *in.previousAsyncQuestion != current.q;
    top.push_back(new QvSlide(card, slides));
    const auto answer = in.actions.answer;
    std::function<void(std::int64_t)> pick;
    if (answer) pick = [answer, q = current.q](std::int64_t option) { answer(q, option); };
    QvOptions options = qvOptions(current, hue, chosen, sending, false, pick, screen.inputs().previousLooks, nullptr);
    // Replaces the general name given by `qvOptions` before the slide is built below, because the
    // slide takes its own name from it.
    options.widget->setObjectName(QStringLiteral("tacit-async-o-") + QString::number(current.q));
    pane->options = options.buttons;
    QWidget* line = qvStatus(&screen, tacitText(&screen, QStringLiteral("locked_tip")), TacitIcon::lock, nullptr);
    pane->setContent(qvFillScroll(top, {new QvSlide(options.widget, slides), line}, wide, pane));
    return pane;
}

// Draws the waiting pane's envelope from simple paths. Positions are shares of the fixed 168 by
// 132 size, so the body, flap, hearts and sparkles keep their places relative to each other.
class QvEnvelope final : public QWidget {
public:
    QvEnvelope(TacitHue hue, QWidget* parent) : QWidget(parent), hue_(hue) { setFixedSize(168, 132); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double w = width(), h = height();
        const QRectF body(0.12 * w, 0.32 * h, 0.76 * w, 0.6 * h);
        // The tip of the flap, a little below the body's middle. The fold lines, the lower seams
        // and the round heart seal are all placed from this point.
        const QPointF flap(body.center().x(), body.top() + 0.55 * body.height());
        QPainterPath shape;
        shape.addRoundedRect(body, 0.06 * w, 0.06 * w);
        painter.fillPath(shape.translated(0, 6), qvColor(veradWithAlpha(hue_.primary, 0.18)));
        painter.fillPath(shape, hue_.gradient(gameTokens(this).isDark(), body));
        QPen pen(qvColor(veradWithAlpha(kQvWhite, 0.8)), 3);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        QPainterPath fold;
        fold.moveTo(body.left() + 4, body.top() + 6);
        fold.lineTo(flap);
        fold.lineTo(body.right() - 4, body.top() + 6);
        painter.drawPath(fold);
        painter.setPen(QPen(qvColor(veradWithAlpha(kQvWhite, 0.45)), 2));
        painter.drawLine(QPointF(body.left() + 6, body.bottom() - 6), QPointF(flap.x() - 0.14 * body.width(), flap.y()));
        painter.drawLine(QPointF(body.right() - 6, body.bottom() - 6), QPointF(flap.x() + 0.14 * body.width(), flap.y()));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(flap, 0.1 * w, 0.1 * w);
        painter.fillPath(tacitHeartPath(flap + QPointF(0, 1), 0.11 * w), qvColor(kQvPink));
        painter.fillPath(tacitHeartPath(QPointF(0.22 * w, 0.2 * h), 16), qvColor(veradWithAlpha(kQvPink, 0.72)));
        painter.fillPath(tacitHeartPath(QPointF(0.5 * w, 0.08 * h), 20), qvColor(veradWithAlpha(kQvPink, 0.8)));
        painter.fillPath(tacitHeartPath(QPointF(0.8 * w, 0.18 * h), 14), qvColor(veradWithAlpha(kQvPink, 0.56)));
        painter.fillPath(tacitSparklePath(QPointF(0.36 * w, 0.14 * h), 5), qvColor(kQvAmber));
        painter.fillPath(tacitSparklePath(QPointF(0.68 * w, 0.06 * h), 4), qvColor(kQvAmber));
    }

private:
    TacitHue hue_;
};

// A bar of the answered share.
class QvBar final : public QWidget {
public:
    QvBar(double share, TacitRole color, QWidget* parent) : QWidget(parent), share_(share), color_(std::move(color)) { setFixedHeight(5); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const VeradTokens& tokens = gameTokens(this);
        gameFillRounded(painter, QRectF(rect()), qvColor(tokens.line), 3);
        // Without the check an empty share would still call for a rounded bar of no width. The
        // clamp holds a share above 1 to the full width.
        if (share_ > 0) {
            painter.setBrush(qvColor(color_(tokens)));
            painter.drawRoundedRect(QRectF(0, 0, width() * std::clamp(share_, 0.0, 1.0), height()), 3, 3);
        }
    }

private:
    double share_;
    TacitRole color_;
};

// One line of the waiting list. Without progress the seat is open: a blank round mark, the
// open-seat text, a dash and no bar. With progress it shows the player, a bar, and either the done
// text or a count.
QWidget* qvProgressRow(const TacitQuizView& screen, TacitSeat seat, QWidget* parent)
{
    const TacitQuizInputs& in = screen.inputs();
    const TacitView& view = in.view;
    const TacitHue& hue = tacitHue(view.theme);
    const std::optional<TacitProgress> progress = view.progressOf(seat);
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("tacit-progress-") + QString::number(seat));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(10);
    const bool isSubject = view.mode == "guess" && view.subject && *view.subject == seat;
    if (!progress) {
        // A radius of 21 on a square of 42 makes the card a circle, standing in for the avatar.
        auto* open = new QvCard(21, [](const VeradTokens& t) { return t.fillSubtle; }, TacitRole([](const VeradTokens& t) { return t.line; }),
                                1.5, row);
        open->setFixedSize(42, 42);
        auto* ol = new QHBoxLayout(open);
        ol->setContentsMargins(0, 0, 0, 0);
        ol->addWidget(tacitIconView(TacitIcon::person, 20, qvMuted(), open), 0, Qt::AlignCenter);
        layout->addWidget(open);
    } else {
        layout->addWidget(new TacitAvatar(screen.infoOf(seat), 36, progress->done,
                                          isSubject ? std::optional<QRgb>(kQvAmber) : std::nullopt, std::nullopt, row));
    }
    auto* middle = new QVBoxLayout;
    middle->setSpacing(6);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    QString name;
    if (!progress) name = tacitText(&screen, QStringLiteral("open_seat"));
    else if (seat == in.mySeat) name = screen.infoOf(seat).label + QStringLiteral(" (") + tacitText(&screen, QStringLiteral("you_tag")) + QLatin1Char(')');
    else name = screen.infoOf(seat).label;
    nameRow->addWidget(tacitLabel(name, TacitTextStyle{.size = 15, .weight = 700, .color = progress ? qvInk() : qvMuted()}, row), 1);
    if (isSubject)
        nameRow->addWidget(new TacitPill(tacitText(&screen, QStringLiteral("subject_tag")), std::nullopt, tacitFixed(0xFFB07800),
                                         tacitFixed(veradWithAlpha(kQvAmber, 0.22)), false, row));
    middle->addLayout(nameRow);
    if (progress)
        middle->addWidget(new QvBar(view.count > 0 ? double(progress->answered) / double(view.count) : 0,
                                    progress->done ? qvPositive() : tacitFixed(hue.primary), row));
    layout->addLayout(middle, 1);
    QString end;
    TacitTextStyle endStyle{.size = 13, .color = qvSecondary()};
    if (!progress) {
        end = QStringLiteral("—");
        endStyle.color = qvMuted();
    } else if (progress->done) {
        end = tacitText(&screen, QStringLiteral("done"));
        endStyle = TacitTextStyle{.size = 13, .weight = 800, .color = qvPositive()};
    } else {
        end = tacitText(&screen, QStringLiteral("progress_n"), qvArgs({{QStringLiteral("n"), progress->answered}, {QStringLiteral("total"), view.count}}));
    }
    layout->addWidget(tacitLabel(end, endStyle, row));
    return row;
}

// Shown to a player whose answers are in, and also to spectators at the anytime pace. It lists
// every seat, open ones too, and offers to settle early when the view allows it.
QWidget* qvAsyncWaitPane(const TacitQuizView& screen, QWidget* parent)
{
    const TacitQuizInputs& in = screen.inputs();
    const TacitView& view = in.view;
    const TacitHue& hue = tacitHue(view.theme);
    auto* pane = new QvPane(parent);
    pane->setObjectName(QStringLiteral("tacit-async-wait"));
    // Compares with all seats, not only the joined ones, so the title keeps to waiting until the
    // number done reaches the full seat count. The first condition keeps a game nobody has joined
    // out of it.
    const bool allDone = view.joinedCount() > 0 && view.doneCount() == view.seatCount();
    auto* scroll = new QScrollArea(pane);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 8, 16, 24);
    column->setSpacing(12);
    column->addWidget(new QvEnvelope(hue, content), 0, Qt::AlignHCenter);
    const QString title = allDone ? QStringLiteral("all_answered_reveal") : QStringLiteral("wait_them");
    auto* heading = tacitLabel(tacitText(&screen, title), TacitTextStyle{.size = 24, .weight = 900, .color = qvInk()}, content, 2, Qt::AlignHCenter);
    heading->setObjectName(QStringLiteral("tacit-wait-title"));
    heading->setProperty("tacitKey", title);
    column->addWidget(heading);
    column->addWidget(tacitLabel(tacitText(&screen, QStringLiteral("wait_them_sub")),
                                 TacitTextStyle{.size = 14, .color = qvSecondary(), .height = 1.4}, content, 4, Qt::AlignHCenter));
    auto* card = new QvCard(22, [](const VeradTokens& t) { return t.surface; }, TacitRole([](const VeradTokens& t) { return t.line; }), 1, content);
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(14, 8, 14, 8);
    rows->setSpacing(0);
    for (TacitSeat seat = 0; seat < view.seatCount(); ++seat) rows->addWidget(qvProgressRow(screen, seat, card));
    column->addWidget(card);
    if (view.deadlineAt) column->addWidget(qvTimeLeftPill(screen, content), 0, Qt::AlignHCenter);
    // Needs both the view's permission and an action to call. While another request is running the
    // button stays visible but disabled.
    if (view.canSettle && in.actions.settle) {
        auto* settle = new TacitActionButton(tacitText(&screen, QStringLiteral("settle_now")), TacitButtonKind::outlined, qvInk(), qvInk(), 48,
                                             TacitIcon::flag, in.actions.settle, content);
        settle->setObjectName(QStringLiteral("tacit-settle"));
        settle->setEnabled(!in.local.busy);
        column->addWidget(settle);
        column->addWidget(tacitLabel(tacitText(&screen, QStringLiteral("settle_sub"), qvArgs({{QStringLiteral("n"), view.doneCount()}})),
                                     TacitTextStyle{.size = 12.5, .color = qvMuted()}, content, 2, Qt::AlignHCenter));
    }
    column->addStretch(1);
    veradSetSeeThroughWidget(scroll, content);
    pane->setContent(scroll);
    return pane;
}

// ---- the frame ---------------------------------------------------------------------------------------

QWidget* qvSidePanel(const TacitQuizView& screen, QWidget* parent)
{
    const TacitQuizInputs& in = screen.inputs();
    const TacitView& view = in.view;
    const TacitHue& hue = tacitHue(view.theme);
    auto* card = new QvCard(24, [](const VeradTokens& t) { return t.surface; }, TacitRole([](const VeradTokens& t) { return t.line; }), 1, parent);
    card->setObjectName(QStringLiteral("tacit-side"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(tacitThemeBadge(qvQ(view.theme), 40, card));
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(tacitLabel(tacitThemeName(&screen, qvQ(view.theme)), TacitTextStyle{.size = 17, .weight = 800, .color = qvInk()}, card));
    names->addWidget(tacitLabel(tacitModeName(&screen, qvQ(view.mode)), TacitTextStyle{.size = 13, .color = qvSecondary()}, card));
    header->addLayout(names, 1);
    column->addLayout(header);
    // The running sync figure belongs to live match games and appears once at least one question
    // is in the history; before that there would be nothing behind the number.
    if (view.pace == "live" && view.mode != "guess" && view.sync && !view.history.empty())
        column->addWidget(new TacitPill(tacitText(&screen, QStringLiteral("sync_live"), qvArgs({{QStringLiteral("n"), *view.sync}})), TacitIcon::heart,
                                        qvHueInk(hue), qvHueSoft(hue, 0.14, 0.14), true, card),
                          0, Qt::AlignLeft);
    // May be called without a current question, as at the anytime pace; the subject then comes
    // from the view alone.
    const std::optional<TacitSeat> subject = view.subjectOf(view.question ? &*view.question : nullptr);
    for (TacitSeat seat = 0; seat < view.seatCount(); ++seat) {
        const std::optional<TacitProgress> progress = view.progressOf(seat);
        const bool async = view.pace == "async";
        // Live games list only the players present. At the anytime pace a player who is away but
        // has joined keeps the line, because their progress still counts.
        if (!view.isPresent(seat) && !(async && progress)) continue;
        bool tick = false;
        // The tick means finished at the anytime pace and answered in the live answering phase,
        // where the viewer's own pick counts at once. In the other live phases no seat is ticked.
        if (async) tick = progress && progress->done;
        else if (view.phase == "answering")
            tick = qvFlag(view.answered, seat) || (seat == in.mySeat && view.question && in.local.picks.contains(view.question->q));
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(new TacitAvatar(screen.infoOf(seat), 36, tick, subject && *subject == seat ? std::optional<QRgb>(kQvAmber) : std::nullopt,
                                       std::nullopt, card));
        const bool me = seat == in.mySeat;
        const QString label = me ? screen.infoOf(seat).label + QStringLiteral(" (") + tacitText(&screen, QStringLiteral("you_tag")) + QLatin1Char(')')
                                 : screen.infoOf(seat).label;
        row->addWidget(tacitLabel(label, TacitTextStyle{.size = 14.5, .weight = me ? 700 : 500, .color = qvInk()}, card), 1);
        QString trailing;
        // Async progress takes precedence over the score, so a guess game at the anytime pace
        // shows how far each player is. Otherwise the line ends with the score in guess mode and
        // nothing in match mode.
        if (async && progress)
            trailing = tacitText(&screen, QStringLiteral("progress_n"), qvArgs({{QStringLiteral("n"), progress->answered}, {QStringLiteral("total"), view.count}}));
        else if (view.mode == "guess" && qvAt(view.scores, seat))
            trailing = tacitText(&screen, QStringLiteral("score_n"), qvArgs({{QStringLiteral("n"), *qvAt(view.scores, seat)}}));
        if (!trailing.isEmpty()) row->addWidget(tacitLabel(trailing, TacitTextStyle{.size = 12.5, .color = qvSecondary()}, card));
        column->addLayout(row);
    }
    column->addStretch(1);
    return card;
}

// The top bar's menu: settings, and leave while the user may leave.
class QvMenu final : public QvCard {
public:
    QvMenu(const TacitQuizView& screen, bool mayLeave, QWidget* parent)
        : QvCard(14, [](const VeradTokens& t) { return t.surfaceRaised; }, TacitRole([](const VeradTokens& t) { return t.line; }), 1, parent, true)
    {
        setObjectName(QStringLiteral("tacit-menu-card"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(6, 6, 6, 8);
        column->setSpacing(2);
        const TacitActions& actions = screen.inputs().actions;
        // Hides the menu before calling the action, so it is already closed when the action opens
        // something or replaces the screen. The action is copied, so the item keeps working from
        // its own copy.
        auto* settings = new TacitActionButton(gameText(&screen, QStringLiteral("settings")), TacitButtonKind::text, qvInk(), qvInk(), 40,
                                               TacitIcon::menu, [this, a = actions.settings] { hide(); if (a) a(); }, this);
        settings->setObjectName(QStringLiteral("tacit-settings-item"));
        column->addWidget(settings);
        // The item exists only when leaving is allowed and there is an action behind it; the view
        // allows it to a seated player while the game is being played.
        if (mayLeave && actions.leave) {
            auto* leave = new TacitActionButton(tacitText(&screen, QStringLiteral("leave_game")), TacitButtonKind::text,
                                                [](const VeradTokens& t) { return t.danger; }, [](const VeradTokens& t) { return t.danger; }, 40,
                                                TacitIcon::walk, [this, a = actions.leave] { hide(); if (a) a(); }, this);
            leave->setObjectName(QStringLiteral("tacit-leave-item"));
            column->addWidget(leave);
        }
        // The menu is in no layout, so it has to size itself: the width is fixed first, then
        // adjustSize finds the height. Opening it relies on that width for its position.
        setFixedWidth(220);
        adjustSize();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Escape works because the menu takes the focus when it opens.
        if (event->key() == Qt::Key_Escape) hide();
        else QvCard::keyPressEvent(event);
    }
};

// Builds the bar with back, titles, rules and the menu button, and makes the menu card as a child
// of the whole screen, because it hangs below the bar's 56 pixels.
QWidget* qvTopBar(TacitQuizView& screen, bool mayLeave)
{
    const TacitQuizInputs& in = screen.inputs();
    const TacitView& view = in.view;
    auto* bar = new QWidget(&screen);
    bar->setObjectName(QStringLiteral("tacit-top-bar"));
    bar->setFixedHeight(56);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);
    const QPointer<TacitQuizView> guard(&screen);
    // A back action, when given, replaces the default. Without one the screen's navigator, if
    // there is one, goes back a page. The guard covers a view that has already been destroyed.
    auto* back = new GameIconButton(VeradGlyph::back, gameText(&screen, QStringLiteral("back")), gameInk, [guard, action = in.actions.back] {
        if (action) action();
        else if (guard)
            if (VeradNavigator* navigator = VeradNavigator::of(guard)) navigator->pop();
    }, bar);
    back->setObjectName(QStringLiteral("tacit-back"));
    row->addWidget(back);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addStretch(1);
    titles->addWidget(tacitLabel(in.title, TacitTextStyle{.size = 17, .weight = 700, .color = qvInk()}, bar));
    const QString subtitle = tacitThemeName(&screen, qvQ(view.theme)) + QStringLiteral(" · ") + tacitModeName(&screen, qvQ(view.mode)) +
                             QStringLiteral(" · ") + tacitText(&screen, view.pace == "async" ? QStringLiteral("pace_async") : QStringLiteral("pace_live"));
    // Whole on a second line where a phone's bar is too narrow for it ("What if… · Guess them · Together now").
    auto* sub = tacitLabel(gameUnbrokenParts(subtitle), TacitTextStyle{.size = 12.5, .color = qvSecondary()}, bar, 2);
    sub->setObjectName(QStringLiteral("tacit-subtitle"));
    titles->addWidget(sub);
    titles->addStretch(1);
    row->addLayout(titles, 1);
    if (in.actions.rules) {
        auto* rules = new GameIconButton(VeradGlyph::help, gameText(&screen, QStringLiteral("rules")), gameInk, in.actions.rules, bar);
        rules->setObjectName(QStringLiteral("tacit-rules"));
        row->addWidget(rules);
    }
    auto* menu = new QvMenu(screen, mayLeave, &screen);
    menu->hide();
    auto* more = new GameIconButton(VeradGlyph::more, tacitText(&screen, QStringLiteral("more")), gameInk, [menu, bar] {
        // The same button closes an open menu.
        if (menu->isVisible()) {
            menu->hide();
            return;
        }
        // Computed on each opening, so it fits the bar's present width. The menu's right edge lies
        // 8 pixels from the bar's: on a 360 wide bar it starts at 360 - 220 - 8 = 132.
        const QPoint corner = bar->mapTo(menu->parentWidget(), QPoint(bar->width() - menu->width() - 8, bar->height()));
        menu->move(corner);
        menu->show();
        // The pane host is created after the menu and would cover it, so the menu has to be raised
        // each time it opens.
        menu->raise();
        menu->setFocus();
    }, bar);
    more->setObjectName(QStringLiteral("tacit-menu"));
    row->addWidget(more);
    return bar;
}

// A message that lets mouse events through to what lies under it. It draws its own text, and its
// height has to be asked for with `heightFor` and set by the view.
class QvToast final : public QWidget {
public:
    QvToast(const QString& text, QWidget* parent) : QWidget(parent), text_(text)
    {
        setObjectName(QStringLiteral("tacit-toast"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleName(text);
    }
    // Measures the wrapped text in the width less 32 and adds 24, which are the side and top
    // insets used when painting. The font and flags must stay the same in both places, or the last
    // line could be cut.
    [[nodiscard]] int heightFor(int width) const
    {
        const QFont font = tacitFont(TacitTextStyle{.size = 14, .weight = 600}, 14, 1);
        return QFontMetricsF(font).boundingRect(QRectF(0, 0, width - 32, 1000), Qt::TextWordWrap | Qt::AlignCenter, text_).height() + 24;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const VeradTokens& tokens = gameTokens(this);
        gameFillRounded(painter, QRectF(rect()), qvColor(veradWithAlpha(tokens.ink, 0.88)), 14);
        painter.setFont(tacitFont(TacitTextStyle{.size = 14, .weight = 600}, 14, 1));
        painter.setPen(qvColor(tokens.canvas));
        painter.drawText(QRectF(rect()).adjusted(16, 12, -16, -12), Qt::TextWordWrap | Qt::AlignCenter, text_);
    }

private:
    QString text_;
};

// The tinted line under the top bar that the view adds when its inputs say the connection is not
// live. Its height follows from its label and margins.
class QvStrip final : public QWidget {
public:
    explicit QvStrip(const QString& text, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("tacit-reconnecting"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 6, 12, 6);
        row->addWidget(tacitLabel(text, TacitTextStyle{.size = 13, .color = qvInk()}, this, 1, Qt::AlignHCenter));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), qvColor(veradWithAlpha(gameTokens(this).warningFill, 0.18)));
    }
};

} // namespace

namespace pieces {

// Gives the row's width and the gap between dots; none for fewer than one question. Ten questions
// get 280 and 6, eleven get 220 and 4, and from 17 on the width stays at 340, so the dots grow
// narrower instead.
std::optional<std::pair<double, double>> progressDotsBox(std::int64_t count)
{
    if (count < 1) return std::nullopt;
    if (count <= 10) return std::pair(std::clamp(double(count) * 28, 0.0, 340.0), 6.0);
    return std::pair(std::clamp(double(count) * 20, 0.0, 340.0), 4.0);
}

// Picks the starting text size by length. A full card uses 26 up to 40 characters, 22 up to 80 and
// 20 beyond; the compact card uses 18 up to 60, then 16.
double questionTextSize(const QString& text, bool compact)
{
    // Counts code points instead of UTF-16 units, so an emoji that takes two units counts once.
    const qsizetype points = text.toUcs4().size();
    if (compact) return points <= 60 ? 18 : 16;
    if (points <= 40) return 26;
    if (points <= 80) return 22;
    return 20;
}

} // namespace pieces

// Creates the frame but not the pane, which needs a real size and is built by the first
// layoutPane. The inputs are stored before anything else, because the top bar and the other
// builders read them through `inputs()`.
TacitQuizView::TacitQuizView(TacitQuizInputs inputs, QWidget* parent) : QWidget(parent), in_(std::move(inputs))
{
    setObjectName(QStringLiteral("tacit-quiz"));
    setFocusPolicy(Qt::StrongFocus);
    const bool isSeated = seated(in_);
    // Only a seated player in a running game may leave; for a spectator or after the end the menu
    // has settings alone.
    top_ = qvTopBar(*this, isSeated && in_.view.playing());
    if (!in_.live) strip_ = new QvStrip(gameText(this, QStringLiteral("reconnecting")), this);
    // The tip is for players, not spectators, and needs a store to remember that it was seen. The
    // key contains the pace, so the live tip and the async tip are remembered separately.
    if (isSeated && in_.view.playing() && in_.tipStore) {
        const QString key = QStringLiteral("tacit_quiz.") + qvQ(in_.view.pace);
        tip_ = new GameCoachTip(key, tacitText(this, in_.view.pace == "async" ? QStringLiteral("tip_async") : QStringLiteral("tip_live")), in_.tipStore, this);
        tip_->setObjectName(QStringLiteral("tacit-tip"));
        // The tip shows itself once it has read its preference and hides on "got it": the pane follows.
        tip_->installEventFilter(this);
    }
    paneHost_ = new QWidget(this);
    paneHost_->setObjectName(QStringLiteral("tacit-pane-host"));
    if (in_.toast) {
        toast_ = new QvToast(*in_.toast, this);
    }
    // Only a change of pane plays the entrance. A first view has no previous key, and a view with
    // the same key starts at 1, fully in place.
    const bool enters = in_.previousPaneKey && *in_.previousPaneKey != paneKey(in_);
    entry_ = new VeradAnimation(this, enters ? 0.0 : 1.0, [this] { placeEntry(); });
    if (enters) {
        // Started once shown, so the motion runs from the first frame the user sees.
        QMetaObject::invokeMethod(this, [this] {
            QEasingCurve curve(QEasingCurve::BezierSpline);
            curve.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0), QPointF(1, 1));
            entry_->animateTo(1, std::chrono::milliseconds(220), curve);
        }, Qt::QueuedConnection);
    }
}

// Counts as fully entered when no animation exists, so a layout pass that comes early places the
// pane normally.
double TacitQuizView::paneEntry() const { return entry_ ? entry_->value() : 1; }

void TacitQuizView::placeEntry()
{
    // The animation can report a value before a layout pass has built the pane.
    if (!pane_) return;
    const double e = paneEntry();
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(pane_->graphicsEffect());
    if (e >= 1) {
        // Dropping the effect at the end returns the pane, with its scrolling and timers, to
        // direct drawing instead of the off-screen image an effect needs.
        if (fade) pane_->setGraphicsEffect(nullptr);
    } else {
        if (!fade) {
            fade = new QGraphicsOpacityEffect(pane_);
            pane_->setGraphicsEffect(fade);
        }
        fade->setOpacity(e);
    }
    // Reduced motion keeps the fade and leaves the rise out.
    const int rise = VeradMotion::reduceMotion(this) ? 0 : int(std::round((1 - e) * 0.03 * pane_->height()));
    // Moves the pane to the left edge saved by layoutPane, so the wide layout keeps its column.
    // For a height of 800 the pane starts 24 pixels low and ends at 0.
    pane_->move(paneX_, rise);
}

// A seat number alone is not enough: the seat must also be present in the view, so a player who
// has left counts as a spectator.
bool TacitQuizView::seated(const TacitQuizInputs& in) { return in.mySeat >= 0 && in.view.isPresent(in.mySeat); }

// Decides between the waiting and the answering pane at the anytime pace. The order of the checks
// matters, as each settles a case that the later ones would judge differently.
bool TacitQuizView::asyncDone(const TacitQuizInputs& in)
{
    if (!seated(in)) return true;
    // An open question keeps the player in the answering pane even when everything is answered,
    // which lets them look back through the dots.
    if (in.local.cursor) return false;
    if (const std::optional<TacitProgress> progress = in.view.progressOf(in.mySeat); progress && progress->done) return true;
    // Local picks count as answered here, so the last pick leads to the waiting pane without the
    // game's confirmation.
    if (in.view.firstUnanswered(in.local.picks)) return false;
    // Having no unanswered question also holds when the questions have not arrived. Then this
    // returns false, and the answering pane shows its progress mark.
    return in.view.questions && !in.view.questions->empty();
}

// Names the pane the inputs lead to. A changed key is what makes a new view play its entrance, so
// it must differ exactly where the whole pane should move in.
QString TacitQuizView::paneKey(const TacitQuizInputs& in)
{
    if (in.view.finished()) return QStringLiteral("result");
    // The question number is left out, so going to another question keeps the key; the answering
    // pane slides just the card and options.
    if (in.view.pace == "async") return asyncDone(in) ? QStringLiteral("async-wait") : QStringLiteral("async-answer");
    // Combines phase and question index, giving for example answering-3 or intro-null. The next
    // question therefore enters as a new pane.
    return qvQ(in.view.phase) + QLatin1Char('-') + (in.view.qIndex ? QString::number(*in.view.qIndex) : QStringLiteral("null"));
}

// Needs both the width and a clearly landscape shape: 1000 by 800 is wide, as 1000 > 920, while
// 800 by 700 is not, as 1.15 * 700 = 805.
bool TacitQuizView::isWide(QSize space) { return space.width() >= 720 && space.width() > 1.15 * space.height(); }

GameSeatInfo TacitQuizView::infoOf(TacitSeat seat) const
{
    // Without a lookup function each seat is called the opponent and has no further details, so
    // callers can always draw a name.
    if (in_.seatInfo) return in_.seatInfo(seat);
    return GameSeatInfo{gameText(this, QStringLiteral("opponent")), {}};
}

QString TacitQuizView::nameOf(TacitSeat seat) const
{
    return seat == in_.mySeat ? tacitText(this, QStringLiteral("you_tag")) : infoOf(seat).label;
}

void TacitQuizView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), qvColor(gameTokens(this).canvas));
}

// Also brings about the first build: the pane does not exist until a layout pass has run.
void TacitQuizView::resizeEvent(QResizeEvent*) { layoutPane(); }

bool TacitQuizView::eventFilter(QObject* watched, QEvent* event)
{
    // Queued, because a filter sees the event before the tip has handled it; laying out later
    // finds the tip's new visibility and height. The event is passed on, not consumed.
    if (watched == tip_ && (event->type() == QEvent::Show || event->type() == QEvent::Hide || event->type() == QEvent::LayoutRequest))
        QMetaObject::invokeMethod(this, [this] { layoutPane(); }, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

// Records the state of the visible options and dots by object name, in the same form the builders
// look up in `previousLooks`. Names carry the question and option numbers, so a match means the
// same control.
TacitShownLooks TacitQuizView::shownLooks() const
{
    TacitShownLooks looks;
    // A pane on its way out is hidden; only the shown one counts.
    for (const TacitOptionButton* option : findChildren<TacitOptionButton*>())
        if (option->isVisibleTo(this)) looks.options[option->objectName()] = option->state();
    for (const TacitProgressDot* dot : findChildren<TacitProgressDot*>())
        if (dot->isVisibleTo(this)) looks.dots[dot->objectName()] = {dot->color(), dot->isCurrent()};
    return looks;
}

// Stacks the bar, strip and tip from the top and gives the pane host the rest. It may run at any
// time and as often as needed; the pane is rebuilt only when the choice between wide and narrow
// changes.
void TacitQuizView::layoutPane()
{
    int y = 0;
    top_->setGeometry(0, 0, width(), 56);
    y += 56;
    if (strip_) {
        const int h = strip_->sizeHint().height();
        strip_->setGeometry(0, y, width(), h);
        y += h;
    }
    if (tip_ && tip_->isVisible()) {
        // The tip sets its own height for the width it is given.
        tip_->resize(width(), tip_->height());
        const int h = tip_->height();
        tip_->setGeometry(0, y, width(), h);
        y += h;
    }
    paneHost_->setGeometry(0, y, width(), std::max(0, height() - y));
    // Measured on the host after the bars have taken their share, so the strip or the tip can tip
    // the balance. The result pane has no side panel and always uses the full width.
    const bool wide = !in_.view.finished() && isWide(paneHost_->size());
    // Other resizes keep the existing pane, and with it the scroll position and running
    // animations.
    if (!built_ || wide != wide_) {
        wide_ = wide;
        buildPane();
    }
    if (pane_) {
        if (wide_) {
            const int side = 320;
            if (side_) side_->setGeometry(16, 8, side, paneHost_->height() - 16);
            const int rest = paneHost_->width() - side - 32;
            // The pane takes at most 640 and is centred in the space right of the panel. A host
            // 1200 wide leaves 1200 - 320 - 32 = 848, so the pane starts at 320 + 16 + 104 + 16 =
            // 456; at 800 it fills the remaining 448 from 352.
            const int w = std::min(640, rest);
            pane_->setGeometry(side + 16 + (rest - w) / 2 + 16, 0, w, paneHost_->height());
        } else {
            pane_->setGeometry(paneHost_->rect());
        }
        // Saved before placeEntry, which moves the pane to this edge and adds the rise of a
        // running entrance.
        paneX_ = pane_->x();
        placeEntry();
    }
    if (toast_) {
        const int w = std::max(0, width() - 48);
        // The constructor stores a QvToast in this pointer, which the cast relies on. The height
        // depends on the width, so it is measured again on each layout.
        const int h = static_cast<QvToast*>(toast_)->heightFor(w);
        toast_->setGeometry(24, height() - 28 - h, w, h);
        // Panes are created after the toast and would lie above it, so it is raised on each pass.
        toast_->raise();
    }
}

// Replaces the pane and the side panel from the current inputs. It is called by layoutPane, which
// has already set `wide_` and the host's size and gives the new widgets their geometry afterwards.
void TacitQuizView::buildPane()
{
    built_ = true;
    for (QWidget* old : {pane_, side_})
        if (old) {
            // Hidden at once, so the old pane drops out of `shownLooks`. It is deleted later from
            // the event loop, since a rebuild may be running inside one of its own event handlers.
            old->hide();
            old->deleteLater();
        }
    pane_ = nullptr;
    side_ = nullptr;
    shownKey_ = paneKey(in_);
    // The builders take their height-dependent sizes, such as the question card's minimum, from
    // the host as it is now.
    const QSize space = paneHost_->size();
    const TacitView& view = in_.view;
    if (view.finished()) {
        TacitResultInputs result;
        result.view = view;
        result.mySeat = in_.mySeat;
        result.seatInfo = in_.seatInfo;
        result.rematchAsked = in_.local.rematchAsked;
        result.busy = in_.local.busy;
        result.onRematch = in_.actions.rematch;
        result.onPlayAgain = in_.actions.playAgain;
        result.onBack = in_.actions.back;
        result.animate = true;
        pane_ = new TacitResultView(std::move(result), paneHost_);
    } else if (view.pace == "async") {
        pane_ = asyncDone(in_) ? qvAsyncWaitPane(*this, paneHost_) : qvAsyncAnswerPane(*this, wide_, space, paneHost_);
    } else if (view.phase == "intro") {
        // The two conditions on the reveal matter: the reveal pane dereferences `view.reveal`. A
        // reveal phase without its data, like any other live phase, falls to the answering pane.
        pane_ = qvIntroPane(*this, paneHost_);
    } else if (view.phase == "reveal" && view.reveal) {
        pane_ = new QvRevealPane(*this, space, paneHost_);
    } else {
        pane_ = qvAnswerPane(*this, wide_, space, paneHost_);
    }
    pane_->setProperty("tacitPaneKey", shownKey_);
    if (wide_ && !view.finished()) {
        auto* scroll = new QScrollArea(paneHost_);
        scroll->setObjectName(QStringLiteral("tacit-side-scroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* holder = new QWidget;
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(qvSidePanel(*this, holder));
        column->addStretch(1);
        // The holder goes into the scroll area here and belongs to it from then on, so hiding and
        // deleting `side_` takes the whole panel along.
        veradSetSeeThroughWidget(scroll, holder);
        side_ = scroll;
        scroll->show();
    }
    // Needed because the host is usually on screen already, and Qt keeps a child added to a
    // visible parent hidden until it is shown.
    pane_->show();
}

} // namespace kavo::tacit
