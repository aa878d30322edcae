// The quiz's waiting panel.
#include "games/tacit_quiz/tacit_quiz_waiting_panel.h"

#include "games/shell/game_texts.h"
#include "games/tacit_quiz/tacit_quiz_kit.h"
#include "games/tacit_quiz/tacit_quiz_strings.h"
#include "verad/verad_color.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kavo::tacit {
namespace {

// A missing key or a null value gives the fallback, and a string comes back as it is, even when
// empty. Any other type is turned into its JSON text instead of making get<std::string>() throw,
// so a theme of 7 reads as "7".
std::string waitingText(const Json& options, const char* key, const std::string& fallback)
{
    const Json* value = jsonMember(options, key);
    if (value == nullptr || value->is_null()) return fallback;
    return value->is_string() ? value->get<std::string>() : value->dump();
}

// A 52 disc with an icon in its middle: the open seat's (raised surface, line ring, person) and the hero's
// (white at 22 %, the theme's icon in white).
class TacitWaitDisc final : public QWidget {
public:
    // The colours arrive as roles, not as values, and paintEvent resolves them against the current
    // tokens on each paint. The icon is a child widget centred by the layout, so the disc paints
    // only the circle behind it.
    TacitWaitDisc(TacitRole fill, std::optional<TacitRole> ring, TacitIcon icon, double iconSize, TacitRole ink, QWidget* parent)
        : QWidget(parent), fill_(std::move(fill)), ring_(std::move(ring))
    {
        setFixedSize(52, 52);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(tacitIconView(icon, iconSize, std::move(ink), this), 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& t = gameTokens(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without a ring the pen is switched off, since QPainter would otherwise outline the
        // ellipse with its default pen.
        painter.setPen(ring_ ? QPen(QColor::fromRgba((*ring_)(t)), 1.5) : Qt::NoPen);
        painter.setBrush(QColor::fromRgba(fill_(t)));
        // The inset is half of the 1.5 pen: the ellipse is 50.5 across and the stroke adds 0.75 on
        // either side, which fills the 52 box exactly without clipping the ring at the edges.
        painter.drawEllipse(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75));
    }

private:
    TacitRole fill_;
    std::optional<TacitRole> ring_;
};

} // namespace

// Builds the whole panel once from the inputs and keeps only the texts and the seat count that the
// getters return. Nothing here updates it later, so a changed seat or ready flag needs a new
// panel. The order matters: the seat loop fills occupied_, which the hint and the start button
// read afterwards.
TacitQuizWaitingPanel::TacitQuizWaitingPanel(TacitWaitingInputs in, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tacit-waiting"));
    // Options that are not an object are replaced by an empty one, so each lookup below falls back
    // to its default: general theme, match mode, live pace, 10 questions and no custom ones.
    const Json options = in.options.is_object() ? in.options : Json::object();
    const std::string theme = waitingText(options, "theme", "general");
    // Only the exact text "guess" selects that mode; a missing or unknown mode is shown as match.
    // The pace below works alike, with live for whatever is not "async".
    const QString mode = waitingText(options, "mode", std::string()) == "guess" ? QStringLiteral("guess") : QStringLiteral("match");
    const bool async = waitingText(options, "pace", std::string()) == "async";
    const Json* countValue = jsonMember(options, "count");
    // Only a JSON integer counts. A text such as "12" or a fraction such as 12.5 shows the default
    // of 10.
    const std::int64_t count = countValue != nullptr && countValue->is_number_integer() ? countValue->get<std::int64_t>() : 10;
    const Json* custom = jsonMember(options, "custom");
    const std::int64_t customs = custom != nullptr && custom->is_array() ? std::int64_t(custom->size()) : 0;
    const TacitHue hue = tacitHue(theme);

    title_ = tacitThemeName(this, QString::fromStdString(theme)) + QStringLiteral(" · ") + tacitModeName(this, mode);
    QStringList facts{tacitText(this, async ? QStringLiteral("pace_async") : QStringLiteral("pace_live")),
                      tacitText(this, QStringLiteral("count_n"), {{QStringLiteral("n"), count}})};
    // The custom part is left out at zero, so the facts line has two parts or three.
    if (customs > 0) facts << tacitText(this, QStringLiteral("custom_count"), {{QStringLiteral("n"), customs}});
    facts_ = facts.join(QStringLiteral(" · "));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* hero = new TacitHeroBackground(hue, 24, this);
    hero->setObjectName(QStringLiteral("tacit-wait-hero"));
    auto* heroRow = new QHBoxLayout(hero);
    heroRow->setContentsMargins(16, 16, 16, 16);
    heroRow->setSpacing(12);
    heroRow->addWidget(new TacitWaitDisc(tacitFixed(0x38FFFFFF), std::nullopt, hue.icon, 28, tacitFixed(0xFFFFFFFF), hero), 0,
                       Qt::AlignVCenter);
    auto* heroText = new QVBoxLayout();
    heroText->setSpacing(3);
    heroText->addWidget(tacitLabel(title_, TacitTextStyle{18, 900, tacitFixed(0xFFFFFFFF)}, hero));
    heroText->addWidget(tacitLabel(facts_, TacitTextStyle{13.5, 600, tacitFixed(0xEBFFFFFF)}, hero, 2));
    heroRow->addLayout(heroText, 1);
    column->addWidget(hero);

    column->addSpacing(14);
    column->addWidget(tacitLabel(tacitText(this, QStringLiteral("waiting_title")), TacitTextStyle{17, 800}, this));
    column->addSpacing(10);

    auto* seatsRow = new QHBoxLayout();
    seatsRow->setSpacing(10);
    // This stretch and its twin after the loop share the spare width equally, which keeps the
    // seats centred however many there are.
    seatsRow->addStretch(1);
    const bool dark = gameTokens(this).isDark();
    // The host's label colour is worked out once, here: on a dark theme the primary hue is mixed
    // with 35 % white to stay readable, on a light one the deep hue serves as it is.
    const QRgb hostInk = dark ? veradLerp(hue.primary, 0xFFFFFFFF, 0.35) : hue.deep;
    for (std::size_t index = 0; index < in.seats.size(); ++index) {
        const int seat = int(index);
        auto* cell = new QWidget(this);
        cell->setFixedWidth(92);
        // A plain QWidget takes no focus by default. Tab focus lets keyboard users reach each seat
        // and have its accessible name read out.
        cell->setFocusPolicy(Qt::TabFocus);
        auto* cellColumn = new QVBoxLayout(cell);
        cellColumn->setContentsMargins(0, 0, 0, 0);
        cellColumn->setSpacing(6);
        // The index in the array is the seat number, so a null entry still takes its place in the
        // row and the seats after it keep their numbers.
        if (in.seats[index].is_null()) {
            cell->setObjectName(QStringLiteral("tacit-wait-open-%1").arg(seat));
            cell->setAccessibleName(tacitText(this, QStringLiteral("open_seat")));
            cellColumn->addWidget(new TacitWaitDisc([](const VeradTokens& t) { return t.surfaceRaised; },
                                                    TacitRole([](const VeradTokens& t) { return t.line; }), TacitIcon::person, 24,
                                                    [](const VeradTokens& t) { return t.inkMuted; }, cell),
                                  0, Qt::AlignHCenter);
            cellColumn->addWidget(tacitLabel(tacitText(this, QStringLiteral("open_seat")),
                                             TacitTextStyle{12.5, 400, [](const VeradTokens& t) { return t.inkMuted; }}, cell, 1,
                                             Qt::AlignHCenter));
        } else {
            // Counts filled seats only: with seats [A, null, B] the loop ends at 2.
            ++occupied_;
            cell->setObjectName(QStringLiteral("tacit-wait-seat-%1").arg(seat));
            // The ready list may be shorter than the seats; a seat past its end counts as not
            // ready instead of being read out of bounds.
            const bool ready = index < in.ready.size() && in.ready[index];
            const GameSeatInfo info = in.seatInfo ? in.seatInfo(seat) : GameSeatInfo{};
            // With the default mySeat of -1 no index matches, so each filled seat shows its own
            // label.
            const QString name = seat == in.mySeat ? tacitText(this, QStringLiteral("you_tag")) : info.label;
            // Seat 0 is taken as the host's. Its status reads as host whether it is ready or not,
            // though the avatar below still gets its ready flag.
            const QString status = seat == 0 ? tacitText(this, QStringLiteral("host"))
                                             : tacitText(this, ready ? QStringLiteral("ready") : QStringLiteral("not_ready"));
            cell->setAccessibleName(name + QStringLiteral(", ") + status);
            cellColumn->addWidget(new TacitAvatar(info, 52, ready, seat == 0 ? std::optional<QRgb>(hue.primary) : std::nullopt,
                                                  std::nullopt, cell),
                                  0, Qt::AlignHCenter);
            cellColumn->addWidget(tacitLabel(name, TacitTextStyle{13, 700}, cell, 1, Qt::AlignHCenter));
            const TacitRole statusInk = seat == 0 ? tacitFixed(hostInk) : TacitRole([](const VeradTokens& t) { return t.inkMuted; });
            cellColumn->addWidget(tacitLabel(status, TacitTextStyle{11.5, 600, statusInk}, cell, 1, Qt::AlignHCenter));
        }
        // Top alignment keeps the discs and avatars on one line, because an open seat has one
        // label below it and a filled seat has two.
        seatsRow->addWidget(cell, 0, Qt::AlignTop);
    }
    seatsRow->addStretch(1);
    column->addLayout(seatsRow);

    column->addSpacing(14);
    // Must come after the loop, when occupied_ is final: one filled seat asks for a second player,
    // two or more give the automatic start text.
    hint_ = tacitText(this, occupied_ >= 2 ? QStringLiteral("waiting_auto") : QStringLiteral("need_two"));
    auto* hint = tacitLabel(hint_, TacitTextStyle{13, 400, [](const VeradTokens& t) { return t.inkSecondary; }}, this, 3, Qt::AlignHCenter);
    hint->setObjectName(QStringLiteral("tacit-wait-hint"));
    column->addWidget(hint);
    column->addSpacing(12);
    // Depends on the host flag of the inputs, not on mySeat, so the caller decides who sees the
    // button.
    if (in.host) {
        auto* start = new TacitActionButton(tacitText(this, QStringLiteral("start_now"), {{QStringLiteral("n"), occupied_}}),
                                            TacitButtonKind::filled, tacitFixed(hue.primary), tacitFixed(0xFFFFFFFF), 52, TacitIcon::flag,
                                            {}, this);
        start->setObjectName(QStringLiteral("tacit-wait-start"));
        // The room page's own start control starts the quiz: this one only shows how many will play.
        start->setEnabled(false);
        column->addWidget(start);
    }
}

} // namespace kavo::tacit
