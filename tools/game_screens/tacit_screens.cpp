// The tacit quiz screens: the quiz screen in every phase from position fixtures, the result view's cases,
// the kit and the cover.
#include "game_screens.h"
#include "vs_computer_screens.h"

#include "base/json.h"
#include "games/shell/game_cover_art.h"
#include "games/tacit_quiz/tacit_quiz_animations.h"
#include "games/tacit_quiz/tacit_quiz_cover.h"
#include "games/tacit_quiz/tacit_quiz_kit.h"
#include "games/tacit_quiz/tacit_quiz_view.h"
#include "platform/preferences.h"

#include <QBoxLayout>
#include <QFile>
#include <QGridLayout>
#include <QPainter>

namespace kavo::tools {
namespace {

using namespace kavo::tacit;
using std::chrono::milliseconds;

// Builds the quiz screens from positions stored as JSON files: a scene names a file, the text is
// parsed into a TacitView, and a TacitQuizView is laid over the host with fixed time and actions
// that do nothing. The kit and cover builders read no position and place their parts on the host
// directly; the kit shares the seat names and pictures with the quiz screens. A file that cannot
// be opened gives an empty object and malformed text a discarded value, with no exception, so
// TacitView::parse receives either.
Json tacitPosition(const char* name)
{
    QFile file(QStringLiteral(KAVO_ROOM_FIXTURES "/tacit_quiz/positions/") + QString::fromLatin1(name) + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly)) return Json::object();
    return Json::parse(file.readAll().toStdString(), nullptr, false);
}

// A seat's picture: a letter on a gradient disc.
class TacitScreenFace final : public QWidget {
public:
    TacitScreenFace(QChar letter, QRgb color, QWidget* parent) : QWidget(parent), letter_(letter), color_(color) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Runs from the top left corner to the bottom right, starting 40 percent brighter than the
        // seat's color and ending at the color itself.
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, QColor::fromRgba(color_).lighter(140));
        g.setColorAt(1, QColor::fromRgba(color_));
        // Without this the disc would get an outline. The pen is set again before the letter,
        // since text is drawn with the pen and not the brush.
        painter.setPen(Qt::NoPen);
        painter.setBrush(g);
        painter.drawEllipse(rect());
        QFont font;
        // The letter scales with the widget: a height of 52 gives 21 pixels and 30 gives 12. Below
        // a height of 20 the minimum of 8 takes over, which also keeps the size above zero, as
        // QFont requires.
        font.setPixelSize(std::max(8, int(height() * 0.42)));
        font.setWeight(QFont::ExtraBold);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, QString(letter_));
    }

private:
    QChar letter_;
    QRgb color_;
};

GameSeatInfo tacitScreenSeat(TacitSeat seat)
{
    // Both tables are read with one index, so they must keep the same length, and the upper bound
    // of 7 in the clamp has to follow it. A seat of -1 gets the first entry and a seat of 9 the
    // last.
    static const char* const names[] = {"Mia", "Leo", "Ava", "Noah", "Zoe", "Kai", "Ivy", "Max"};
    static const QRgb colors[] = {0xFF5B57E0, 0xFFE76F51, 0xFF2A9D8F, 0xFFF4A261, 0xFF8E44AD, 0xFF3A86FF, 0xFFEF476F, 0xFF06D6A0};
    const int i = int(std::clamp<TacitSeat>(seat, 0, 7));
    const QString label = QString::fromLatin1(names[i]);
    const QRgb color = colors[i];
    // The lambda copies the label and color because it is called after this function has returned.
    // Each call makes a new picture owned by the parent it is given.
    return GameSeatInfo{label, [label, color](QWidget* parent) -> QWidget* { return new TacitScreenFace(label[0], color, parent); }};
}

// Scenes are written as positional lists, so the order of the fields matters. Swapping mySeat and
// msLeft here would still compile and quietly give the screens wrong values.
struct TacitScene {
    // Only the pointer is kept until the builder runs, so it has to be a string literal or
    // something that lives as long.
    const char* position;
    int mySeat = 0;
    // The result screens leave this out and get the default.
    std::int64_t msLeft = 12000;
    bool live = true;
    bool animateReveal = true;
    std::function<void(TacitQuizInputs&)> tweak{};
};

GameScreen tacitScreen(TacitScene scene, QSize size = QSize(420, 860), std::optional<milliseconds> at = std::nullopt)
{
    return GameScreen{size, [scene](QWidget& host, GameScreenFixture&) {
                          TacitQuizInputs in;
                          // The file is read when the builder runs, not when the screen is
                          // registered.
                          in.view = TacitView::parse(tacitPosition(scene.position));
                          in.mySeat = scene.mySeat;
                          in.seatInfo = &tacitScreenSeat;
                          in.title = QStringLiteral("Friday quiz");
                          in.ticker = new TacitTicker(0, &host);
                          const std::int64_t ms = scene.msLeft;
                          // A constant instead of a countdown: a scene with 14000 reports 14
                          // seconds left however often it is asked.
                          in.msLeft = [ms] { return ms; };
                          in.live = scene.live;
                          in.animateReveal = scene.animateReveal;
                          // The actions are filled with functions that do nothing, so using a
                          // control leaves the position as the fixture gave it.
                          in.actions.answer = [](std::int64_t, std::int64_t) {};
                          in.actions.next = [](std::int64_t) {};
                          in.actions.select = [](std::int64_t) {};
                          in.actions.settle = [] {};
                          in.actions.rematch = [] {};
                          in.actions.leave = [] {};
                          in.actions.rules = [] {};
                          in.actions.settings = [] {};
                          // Comes after all the defaults so that a scene can replace any of them,
                          // and before the inputs are moved into the view.
                          if (scene.tweak) scene.tweak(in);
                          auto* layout = new QVBoxLayout(&host);
                          layout->setContentsMargins(0, 0, 0, 0);
                          layout->addWidget(new TacitQuizView(std::move(in), &host));
                      },
                      at};
}

// The caller fills the row through its layout and adds it to the column itself. The layout has to
// stay a QHBoxLayout, because callers cast it back to that type.
QWidget* tacitKitRow(QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    return row;
}

void buildTacitKit(QWidget& host, GameScreenFixture&)
{
    auto* column = new QVBoxLayout(&host);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    QWidget* badges = tacitKitRow(&host);
    for (const char* theme : {"couple", "bestie", "friends", "family", "colleagues", "general", "whatif", "mixed"})
        badges->layout()->addWidget(tacitThemeBadge(QString::fromLatin1(theme), 40, badges));
    // layout() returns a QLayout, which has no addStretch, hence the cast. The stretch keeps the
    // badges together at the left.
    static_cast<QHBoxLayout*>(badges->layout())->addStretch();
    column->addWidget(badges);
    QWidget* chips = tacitKitRow(&host);
    const TacitHue& hue = tacitHue("couple");
    // The lambdas copy hue and work the colors out from the tokens they are passed, so the pill
    // can follow a light or a dark theme.
    chips->layout()->addWidget(new TacitPill(QStringLiteral("Sync 72%"), TacitIcon::heart, TacitRole([hue](const VeradTokens& t) { return hue.ink(t.isDark()); }),
                                             TacitRole([hue](const VeradTokens& t) { return hue.soft(t.surface); }), true, chips));
    chips->layout()->addWidget(new TacitPill(QStringLiteral("12 min left"), TacitIcon::clock, std::nullopt, std::nullopt, false, chips));
    chips->layout()->addWidget(new TacitPill(QStringLiteral("Subject"), std::nullopt, tacitFixed(0xFFB07800), tacitFixed(0x38FFC94D), false, chips));
    static_cast<QHBoxLayout*>(chips->layout())->addStretch();
    column->addWidget(chips);
    QWidget* rings = tacitKitRow(&host);
    // Measured against the 20000 passed with them, these are 70, 40 and 15 percent.
    for (const int ms : {14000, 8000, 3000})
        rings->layout()->addWidget(new TacitTimerRing(ms, 20000, tacitFixed(hue.primary), std::nullopt, 52, true, rings));
    rings->layout()->addWidget(new TacitScoreRing(80, 96, QStringLiteral("Sync"), false, rings));
    static_cast<QHBoxLayout*>(rings->layout())->addStretch();
    auto* ringBack = new TacitHeroBackground(tacitHue("bestie"), 22, &host);
    auto* rb = new QVBoxLayout(ringBack);
    rb->setContentsMargins(12, 10, 12, 10);
    // Adding the row here moves it from the host to ringBack, so the rings appear on top of the
    // hero background.
    rb->addWidget(rings);
    column->addWidget(ringBack);
    int index = 0;
    // Text and hue are the same for all four buttons, so apart from the running index only the
    // state sets them apart.
    for (const TacitOptionState state : {TacitOptionState::idle, TacitOptionState::chosen, TacitOptionState::sending, TacitOptionState::locked})
        column->addWidget(new TacitOptionButton(index++, QStringLiteral("Brunch with friends"), tacitHue("friends"), state, [] {}, &host));
    QWidget* avatars = tacitKitRow(&host);
    avatars->layout()->addWidget(new TacitAvatar(tacitScreenSeat(0), 30, true, std::nullopt, std::nullopt, avatars));
    avatars->layout()->addWidget(new TacitAvatar(tacitScreenSeat(1), 52, true, std::nullopt, std::nullopt, avatars));
    avatars->layout()->addWidget(new TacitAvatar(tacitScreenSeat(2), 40, false, 0xFFFFC94D, TacitBadge{TacitIcon::star, tacitFixed(0xFFF2A900)}, avatars));
    avatars->layout()->addWidget(new TacitAvatar(tacitScreenSeat(3), 40, false, std::nullopt,
                                                 TacitBadge{TacitIcon::cross, [](const VeradTokens& t) { return t.inkMuted; }}, avatars));
    auto* back = tacitCardBack(tacitHue("couple"), avatars);
    back->setFixedSize(90, 60);
    avatars->layout()->addWidget(back);
    static_cast<QHBoxLayout*>(avatars->layout())->addStretch();
    column->addWidget(avatars);
    const TacitTextStyle style{.size = 20, .weight = 800, .color = [](const VeradTokens& t) { return t.ink; }, .height = 1.2};
    // Three cases of line breaking: words with spaces, Chinese text without spaces, and a single
    // long word that offers no space to break at.
    for (const QString& text : {QStringLiteral("What would you pick first?"), QStringLiteral("你最喜欢的周末活动是什么？"),
                                QStringLiteral("Donaudampfschifffahrtsgesellschaft")}) {
        auto* fit = new TacitFitText(text, style, 2, 12, Qt::AlignLeft, &host);
        // Narrower than the column, which has 428 pixels on the 460 wide screen, so that the texts
        // have to be fitted.
        fit->setFixedWidth(220);
        column->addWidget(fit);
    }
    column->addStretch();
}

void buildTacitCover(QWidget& host, GameScreenFixture&)
{
    auto* grid = new QGridLayout(&host);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setSpacing(12);
    int column = 0;
    // Each pair is dark and grey: plain light, plain dark, then light with the grey filter.
    for (const auto& [dark, grey] : {std::pair(false, false), std::pair(true, false), std::pair(false, true)}) {
        const std::optional<GameArtFilter> filter = grey ? std::optional<GameArtFilter>(GameArtFilter::grey()) : std::nullopt;
        auto* wide = new TacitQuizCoverArt(dark, filter, &host, 16);
        wide->setFixedSize(400, 100);
        // The counter is the row of the wide art here and, shifted by one, the column of the tall
        // art below. The third variant lands in row 2 on the left and in column 3 on the right.
        grid->addWidget(wide, column, 0);
        auto* tall = new TacitQuizCoverArt(dark, filter, &host, 16);
        tall->setFixedSize(100, 400);
        grid->addWidget(tall, 0, 1 + column, 4, 1);
        ++column;
    }
    // The tall art spans four rows but only three hold wide art. Those take 336 of its 400 pixels
    // with the gaps, and the empty fourth row absorbs the other 64; without the stretch they could
    // spread the wide pieces apart.
    grid->setRowStretch(3, 1);
}

} // namespace

void addTacitScreens()
{
    GameScreens::add(QStringLiteral("tacit-intro"), tacitScreen({"intro", 0, 2400}));
    GameScreens::add(QStringLiteral("tacit-answer-match"), tacitScreen({"answer-match", 0, 14000}));
    // The first question of a seated player, with the coaching tip still unread.
    GameScreens::add(QStringLiteral("tacit-answer-tip"), tacitScreen({"answer-match", 0, 14000, true, true, [](TacitQuizInputs& in) {
                                                                         // The store is shared by the screens of the run, so
                                                                         // it is emptied just before the view is built. A tip
                                                                         // marked as read by an earlier screen would
                                                                         // otherwise stay hidden.
                                                                         screenPreferences().clear();
                                                                         // The return type has to be spelled out: a deduced
                                                                         // one would drop the reference and return a copy of
                                                                         // the store.
                                                                         in.tipStore = []() -> Preferences& { return screenPreferences(); };
                                                                     }}));
    GameScreens::add(QStringLiteral("tacit-answer-guess-subject"), tacitScreen({"answer-guess-subject", 0, 8000}));
    GameScreens::add(QStringLiteral("tacit-answer-sending"), tacitScreen({"answer-sending", 0, 4000, true, true, [](TacitQuizInputs& in) {
                                                                             // The pick and the sending mark use the same key, 2,
                                                                             // so choice 1 counts as picked and still on its way.
                                                                             // The key has to match the question in the fixture.
                                                                             in.local.picks[2] = 1;
                                                                             in.local.sending.insert(2);
                                                                         }}));
    GameScreens::add(QStringLiteral("tacit-answer-wide"), tacitScreen({"answer-match", 0, 14000}, QSize(1100, 760)));
    // Each reveal is registered twice from one position: once without a time and once, with -mid
    // added to the name, at 300 milliseconds.
    for (const auto& [name, position, seat] : {std::tuple("tacit-reveal-pair-match", "reveal-pair-match", 0),
                                               std::tuple("tacit-reveal-group-miss", "reveal-group-miss", 0),
                                               std::tuple("tacit-reveal-guess", "reveal-guess", 0), std::tuple("tacit-reveal-last", "reveal-last", 0)}) {
        GameScreens::add(QString::fromLatin1(name), tacitScreen({position, seat, 9000}));
        GameScreens::add(QString::fromLatin1(name) + QStringLiteral("-mid"), tacitScreen({position, seat, 9000}, QSize(420, 860), milliseconds(300)));
    }
    // An hour and a half in milliseconds, against 45 seconds for the waiting screen that follows.
    GameScreens::add(QStringLiteral("tacit-async-answer"), tacitScreen({"async-answer", 0, 5400000}));
    GameScreens::add(QStringLiteral("tacit-async-wait"), tacitScreen({"async-wait", 0, 45000}));
    // Seat -1 is a viewer who holds no seat.
    GameScreens::add(QStringLiteral("tacit-spectator"), tacitScreen({"spectator", -1, 9000}));
    GameScreens::add(QStringLiteral("tacit-reconnecting"), tacitScreen({"reconnecting", 0, 9000, false}));
    GameScreens::add(QStringLiteral("tacit-result-match-pair"), tacitScreen({"result-match-pair", 0}, QSize(420, 860), milliseconds(700)));
    GameScreens::add(QStringLiteral("tacit-result-match-group"), tacitScreen({"result-match-group", 0}, QSize(420, 1400)));
    GameScreens::add(QStringLiteral("tacit-result-guess"), tacitScreen({"result-guess", 1}, QSize(1100, 800)));
    GameScreens::add(QStringLiteral("tacit-result-expired"), tacitScreen({"result-expired", 0}));
    GameScreens::add(QStringLiteral("tacit-result-left"), tacitScreen({"result-left", 0}));
    GameScreens::add(QStringLiteral("tacit-kit"), GameScreen{QSize(460, 820), &buildTacitKit, std::nullopt});
    // The size follows from the grid: 12 + 400 + 3 × (12 + 100) + 12 = 760 across and 12 + 400 +
    // 12 = 424 down. Changing the art or the spacing means changing it too.
    GameScreens::add(QStringLiteral("tacit-cover"), GameScreen{QSize(760, 424), &buildTacitCover, std::nullopt});
}

} // namespace kavo::tools
