// The result, confirm, settings and spectator sheets as overlays: what each shows, how each closes and
// what its task gives; a scrolling body fades at its bottom.
#include "games/shell/game_animations.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_line_text.h"
#include "games/shell/game_scroll_fade.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_sheet_scroll.h"
#include "games/shell/game_sheets.h"
#include "games/shell/game_texts.h"
#include "platform/preferences.h"
#include "tests/verad/verad_caught.h"
#include "verad/verad_switch.h"

#include "game_shell_fixture.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QVBoxLayout>

namespace kavo::test {
namespace {

QCoro::Task<void> markClosed(QCoro::Task<void> task, std::shared_ptr<bool> closed)
{
    co_await std::move(task);
    *closed = true;
}

std::shared_ptr<bool> whenClosed(QCoro::Task<void> task)
{
    auto closed = std::make_shared<bool>(false);
    markClosed(std::move(task), closed);
    return closed;
}

class GameSheets : public GameShellTest {
protected:
    void settle()
    {
        advance(400);
        QCoreApplication::processEvents();
    }
    template <typename T = QWidget>
    T* find(const char* key) const
    {
        // In the open sheet: a closed one lingers until its host lets it go.
        const QWidget* in = host->top() != nullptr ? static_cast<QWidget*>(host->top()) : &window;
        return in->findChild<T*>(QString::fromLatin1(key));
    }
    // The fill of a stadium button, at a point inside its start cap.
    QColor buttonFill(QPushButton* button)
    {
        const QImage image = snapshot(*button);
        return probe(image, {button->height() / 2.0 - 4, button->height() / 2.0});
    }
};

TEST_F(GameSheets, OneButtonThatClosesTheSheetBeforeItsCallback)
{
    int openAtCall = -1;
    auto closed = whenClosed(showGameResult(&window, std::nullopt, GameResultKind::win,
                                            [this, &openAtCall] { openAtCall = host->count(); }, {},
                                            QStringLiteral("Play again"), QStringLiteral("Checkmate")));
    settle();
    ASSERT_EQ(host->count(), 1);
    EXPECT_FALSE(host->top()->isWindow());
    EXPECT_EQ(find("game-result-secondary"), nullptr);
    EXPECT_NE(find<GameConfetti>("game-confetti"), nullptr); // a win
    auto* primary = find<QPushButton>("game-result-primary");
    ASSERT_NE(primary, nullptr);
    QTest::mouseClick(primary, Qt::LeftButton);
    EXPECT_EQ(openAtCall, 0);
    EXPECT_TRUE(*closed);
}

TEST_F(GameSheets, TheConfettiOfAWinFallsBehindTheHeadline)
{
    auto closed = whenClosed(showGameResult(&window, std::nullopt, GameResultKind::win, {}, {}, QStringLiteral("Play again"),
                                            QStringLiteral("Checkmate")));
    settle();
    auto* confetti = find<GameConfetti>("game-confetti");
    auto* title = find<QLabel>("game-result-title");
    ASSERT_NE(confetti, nullptr);
    ASSERT_NE(title, nullptr);
    // Siblings paint in their order: the headline, the icon and the buttons come after the pieces.
    const QObjectList& layer = title->parentWidget()->children();
    EXPECT_LT(layer.indexOf(confetti), layer.indexOf(title));
}

TEST_F(GameSheets, ALossShowsTheFlagAndNoConfettiAndClosingOtherwiseRunsNothing)
{
    int runs = 0;
    auto closed = whenClosed(showGameResult(&window, QStringLiteral("30 moves"), GameResultKind::lose, [&runs] { ++runs; },
                                            [&runs] { ++runs; }, QStringLiteral("Rematch"), QStringLiteral("Resignation"),
                                            QStringLiteral("Done")));
    settle();
    auto* icon = find<GameGlyph>("game-result-icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->glyph(), VeradGlyph::flag);
    EXPECT_EQ(icon->color(), tokens().inkSecondary);
    EXPECT_EQ(find<QLabel>("game-result-title")->text(), gameText(&window, QStringLiteral("you_lost")));
    EXPECT_EQ(find<GameConfetti>("game-confetti"), nullptr);
    EXPECT_NE(find("game-result-secondary"), nullptr);
    QTest::mouseClick(host->top(), Qt::LeftButton, {}, {5, 5}); // outside the card
    EXPECT_TRUE(*closed);
    EXPECT_EQ(runs, 0);
}

// A long detail wraps between its parts: the board size "11 × 11" and "21 stones played" stay on one line.
TEST_F(GameSheets, AResultsDetailBreaksOnlyBetweenItsParts)
{
    window.resize(420, 760);
    const QString detail = QStringLiteral("Winning chain: 11 stones · 21 stones played · 11 × 11 · Casual");
    auto closed = whenClosed(showGameResult(&window, detail, GameResultKind::win, [] {}, [] {}, QStringLiteral("Play again"),
                                            QStringLiteral("Both edges connected"), QStringLiteral("Back")));
    settle();
    auto* label = find<QLabel>("game-result-detail");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->accessibleName(), detail);
    QTextLayout layout(label->text(), label->font());
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label->contentsRect().width());
        lines << label->text().mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    ASSERT_GE(lines.size(), 2) << label->contentsRect().width();
    const QStringList parts = detail.split(QStringLiteral(" · "));
    for (const QString& line : lines)
        for (QString part : line.split(QStringLiteral(" · "), Qt::SkipEmptyParts)) {
            part = part.trimmed().replace(QChar(0x00A0), QLatin1Char(' '));
            if (part.endsWith(QStringLiteral(" ·"))) part.chop(2);
            if (part.startsWith(QStringLiteral("· "))) part.remove(0, 2);
            EXPECT_TRUE(parts.contains(part)) << part.toStdString();
        }
}

// A centred sheet text that needs two lines breaks them evenly: its last word never stands alone.
TEST_F(GameSheets, ACentredTextThatWrapsLeavesNoWordAlone)
{
    const QString text = QStringLiteral("Us took 1st at level A with the partner not last");
    QLabel* label = gameSheetText(text, 13.5, 400, gameInk, Qt::AlignCenter, &window);
    // As wide as all but its last word: a greedy break would leave "last" alone on the second line.
    const QFontMetrics metrics(label->font());
    const int width = metrics.horizontalAdvance(text.left(text.lastIndexOf(QLatin1Char(' ')))) + 4;
    label->setFixedWidth(width);
    label->setFixedHeight(label->heightForWidth(width));
    label->show();
    QCoreApplication::processEvents();
    const QImage shot = label->grab().toImage();
    const QRgb ground = shot.pixel(0, 0);
    // The ink's left and right ends of each run of rows that hold ink: one run a line.
    std::vector<std::pair<int, int>> lines;
    bool inLine = false;
    for (int y = 0; y < shot.height(); ++y) {
        int left = shot.width();
        int right = -1;
        for (int x = 0; x < shot.width(); ++x)
            if (qAbs(qGray(shot.pixel(x, y)) - qGray(ground)) > 60) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        if (right < 0) {
            inLine = false;
            continue;
        }
        if (!inLine) lines.emplace_back(left, right);
        lines.back() = {std::min(lines.back().first, left), std::max(lines.back().second, right)};
        inLine = true;
    }
    ASSERT_EQ(lines.size(), 2u) << width;
    const int first = lines[0].second - lines[0].first;
    const int last = lines[1].second - lines[1].first;
    EXPECT_GT(last * 2, first) << "first line " << first << " px, last " << last << " px";
    delete label;
}

TEST_F(GameSheets, TheSecondaryButtonClosesThenRuns)
{
    int openAtCall = -1;
    auto closed = whenClosed(showGameResult(&window, std::nullopt, GameResultKind::draw, [] {},
                                            [this, &openAtCall] { openAtCall = host->count(); }, QStringLiteral("Rematch"),
                                            QStringLiteral("Agreement"), QStringLiteral("Done")));
    settle();
    EXPECT_EQ(find<GameGlyph>("game-result-icon")->glyph(), VeradGlyph::people);
    QTest::mouseClick(find<QPushButton>("game-result-secondary"), Qt::LeftButton);
    EXPECT_EQ(openAtCall, 0);
    EXPECT_TRUE(*closed);
}

TEST_F(GameSheets, ConfirmIsFalseWhenDismissedByAClickOutside)
{
    auto answer = caught(showGameConfirm(&window, QStringLiteral("The game is lost."), QStringLiteral("Resign"),
                                         QStringLiteral("Resign?")));
    settle();
    QTest::mouseClick(host->top(), Qt::LeftButton, {}, {5, 5});
    ASSERT_TRUE(answer->done);
    EXPECT_FALSE(answer->value);

    auto yes = caught(showGameConfirm(&window, QStringLiteral("The game is lost."), QStringLiteral("Resign"),
                                      QStringLiteral("Resign?")));
    settle();
    QTest::mouseClick(find<QPushButton>("game-confirm-ok"), Qt::LeftButton);
    ASSERT_TRUE(yes->done);
    EXPECT_TRUE(yes->value);

    auto esc = caught(showGameConfirm(&window, QStringLiteral("m"), QStringLiteral("OK"), QStringLiteral("t")));
    settle();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(esc->done);
    EXPECT_FALSE(esc->value);
}

TEST_F(GameSheets, DestructiveConfirmIsFilledInTheDangerColour)
{
    for (const bool destructive : {false, true}) {
        auto answer = caught(showGameConfirm(&window, QStringLiteral("The game is lost."), QStringLiteral("Resign"),
                                             QStringLiteral("Resign?"), destructive));
        settle();
        auto* confirm = find<QPushButton>("game-confirm-ok");
        auto* cancel = find<QPushButton>("game-confirm-cancel");
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(cancel->text(), gameText(&window, QStringLiteral("cancel")));
        EXPECT_EQ(cancel->width(), confirm->width());
        const QColor fill = buttonFill(confirm);
        EXPECT_TRUE(near(fill, destructive ? tokens().danger : tokens().accentFill, 8)) << destructive << " " << fill.name(QColor::HexArgb).toStdString();
        QTest::mouseClick(cancel, Qt::LeftButton);
        EXPECT_TRUE(answer->done);
        settle();
    }
}

TEST_F(GameSheets, TheSettingsSwitchRedrawsBeforeThePreferenceIsWritten)
{
    QTemporaryDir folder;
    Preferences preferences(folder.filePath(QStringLiteral("p.json")));
    GameFeedback feedback(clock, std::make_shared<MethodChannelGameSoundPlayer>());
    VeradSwitch* sound = nullptr;
    std::optional<bool> shownAtWrite;
    feedback.attachStore([&]() -> Preferences& {
        if (sound != nullptr) shownAtWrite = sound->value();
        return preferences;
    });
    auto closed = whenClosed(showGameSettings(&window, feedback));
    settle();
    sound = find<VeradSwitch>("game-sound-switch");
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(find<VeradSwitch>("game-haptics-switch"), nullptr);
    EXPECT_TRUE(sound->value());
    sound->toggle();
    EXPECT_FALSE(feedback.sound());
    EXPECT_FALSE(sound->value());
    EXPECT_EQ(shownAtWrite, std::optional<bool>(false));
    EXPECT_EQ(preferences.getBool(QStringLiteral("games.sound")), std::optional<bool>(false));
    (void)feedback.setHaptics(false); // from elsewhere: the sheet follows
    EXPECT_FALSE(find<VeradSwitch>("game-haptics-switch")->value());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(*closed);
}

TEST_F(GameSheets, SpectatorDrawWatchesOnAndLeaveClosesFirst)
{
    int leaves = 0;
    int openAtLeave = -1;
    auto watched = whenClosed(showSpectatorResult(&window, std::nullopt, true, QStringLiteral("Leave room"),
                                                  [&] { ++leaves; }, QStringLiteral("Agreement"), QStringLiteral("Draw"),
                                                  QStringLiteral("Keep watching")));
    settle();
    auto* card = find("spectator-result");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(find<GameGlyph>("game-result-icon")->glyph(), VeradGlyph::people);
    QTest::mouseClick(find<QPushButton>("spectator-result-watch"), Qt::LeftButton);
    EXPECT_TRUE(*watched);
    EXPECT_EQ(leaves, 0);
    settle();

    auto left = whenClosed(showSpectatorResult(&window, std::nullopt, false, QStringLiteral("Leave room"),
                                               [&] { openAtLeave = host->count(); }, QStringLiteral("Checkmate"),
                                               QStringLiteral("White wins"), QStringLiteral("Keep watching")));
    settle();
    EXPECT_EQ(find<GameGlyph>("game-result-icon")->glyph(), VeradGlyph::crown);
    QTest::mouseClick(find<QPushButton>("spectator-result-leave"), Qt::LeftButton);
    EXPECT_TRUE(*left);
    EXPECT_EQ(openAtLeave, 0);
}

TEST_F(GameSheets, SpectatorResultTakesAtMostNinetyPercentAndScrolls)
{
    window.resize(420, 300);
    QCoreApplication::processEvents();
    QString longReason;
    for (int i = 0; i < 40; ++i) longReason += QStringLiteral("A long account of how the game ended. ");
    auto closed = whenClosed(showSpectatorResult(&window, QStringLiteral("80 moves"), false, QStringLiteral("Leave"), [] {},
                                                 longReason, QStringLiteral("Black wins"), QStringLiteral("Watch")));
    settle();
    auto* card = find("spectator-result");
    ASSERT_NE(card, nullptr);
    EXPECT_LE(card->height(), int(300 * 0.9));
    EXPECT_NE(find("spectator-result-scroll"), nullptr);
}

// A sheet's body that scrolls (go's set-up on a phone) fades at its bottom while more lies below, so its last
// row of chips does not stop at a hard edge; scrolled to its end, or with room for all, it has no fade.
TEST_F(GameSheets, ASheetsScrollingBodyFadesAtItsBottomWhileMoreLiesBelow)
{
    auto* scroll = new GameSheetScroll(QMargins(24, 24, 24, 8), 10, &window);
    auto* tall = new QWidget;
    tall->setFixedHeight(500);
    scroll->column()->addWidget(tall);
    scroll->setGeometry(0, 0, 300, 200);
    scroll->show();
    QCoreApplication::processEvents();
    const auto* fade = dynamic_cast<const GameScrollFade*>(scroll->findChild<QWidget*>(QStringLiteral("scroll-fade")));
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->isVisible());
    EXPECT_EQ(fade->geometry().bottom(), scroll->viewport()->geometry().bottom());
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    EXPECT_FALSE(fade->isVisible());
    scroll->resize(300, 700);
    QCoreApplication::processEvents();
    EXPECT_FALSE(fade->isVisible());
}

// A row the sheet's bottom cuts stays in sight under the fade, dimmed rather than covered: its top, ten
// pixels above the cut, keeps a third of its contrast against the card, so the row reads as more below.
TEST_F(GameSheets, TheRowASheetsBottomCutsStaysInSightUnderTheFade)
{
    auto* scroll = new GameSheetScroll(QMargins(0, 0, 0, 0), 0, &window);
    auto* above = new QWidget;
    above->setFixedHeight(188);
    scroll->column()->addWidget(above);
    auto* row = new QWidget;
    row->setFixedHeight(40);
    row->setAutoFillBackground(true);
    QPalette black = row->palette();
    black.setColor(QPalette::Window, Qt::black);
    row->setPalette(black);
    scroll->column()->addWidget(row);
    auto* below = new QWidget;
    below->setFixedHeight(200);
    scroll->column()->addWidget(below);
    scroll->setGeometry(0, 0, 300, 200);
    scroll->show();
    QCoreApplication::processEvents();
    const QImage look = scroll->grab().toImage();
    const QColor shown = look.pixelColor(QPoint(150, 190) * look.devicePixelRatio());
    const QColor surface = QColor::fromRgba(tokens().surface);
    EXPECT_GE(surface.red() - shown.red(), surface.red() / 3) << shown.name().toStdString();
}

// A row of chips the sheet's bottom would cut to a sliver (go's last handicap chips on a phone) reads as a
// stray line: the view ends above it instead. A chip with a third or more in sight stays cut under the fade.
TEST_F(GameSheets, TheSheetsViewEndsAboveAChipItWouldCutToASliver)
{
    struct Case {
        int above;
        bool sliver;
    };
    for (const Case c : {Case{190, true}, Case{176, false}, Case{205, false}}) {
        auto* scroll = new GameSheetScroll(QMargins(0, 0, 0, 0), 0, &window);
        auto* spacer = new QWidget;
        spacer->setFixedHeight(c.above);
        scroll->column()->addWidget(spacer);
        auto* chip = new QPushButton(QStringLiteral("9 stones"));
        chip->setFixedHeight(36);
        scroll->column()->addWidget(chip);
        auto* below = new QWidget;
        below->setFixedHeight(120);
        scroll->column()->addWidget(below);
        scroll->setGeometry(0, 0, 300, 200);
        scroll->show();
        QCoreApplication::processEvents();
        const QRect view = scroll->viewport()->geometry();
        const int seen = view.bottom() + 1 - chip->mapTo(scroll->viewport(), QPoint(0, 0)).y();
        if (c.sliver) EXPECT_LE(seen, 0) << c.above;
        else EXPECT_EQ(view.bottom(), 199) << c.above;
        delete scroll;
    }
}

} // namespace
} // namespace kavo::test
