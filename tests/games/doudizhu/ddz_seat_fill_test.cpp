// The doudizhu seat panel of the waiting room: where the add button goes, the host's and the others'
// buttons and hint, a short seat list, one action at a time and a refusal.
#include "games/cards/cards_seat_button.h"
#include "games/doudizhu/ddz_seat_fill.h"
#include "games/doudizhu/ddz_strings.h"
#include "tests/games/support/online_contract_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontInfo>
#include <QLayout>

#include <algorithm>
#include <chrono>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;

class DdzSeatFillPanel : public ::testing::Test {
protected:
    doudizhu::DdzSeatFill* open(Json seats, bool host)
    {
        GamePreStartInputs inputs;
        inputs.seats = std::move(seats);
        inputs.isHost = host;
        inputs.onAction = f.contract(Json::object()).onAction;
        inputs.seatInfo = [](int seat) { return GameSeatInfo{QStringLiteral("Seat %1").arg(seat), {}}; };
        delete panel;
        panel = new doudizhu::DdzSeatFill(std::move(inputs), &f.driver.feedback, &f.driver.clock, &f.driver.window());
        panel->show();
        f.driver.settle(20ms);
        return panel;
    }
    cards::DdzSeatButton* find(const QString& name) const { return panel->findChild<cards::DdzSeatButton*>(name); }
    // The seat column that holds the widget.
    int seatOf(QWidget* widget) const
    {
        for (QWidget* at = widget; at; at = at->parentWidget())
            if (at->objectName().startsWith(QStringLiteral("ddz-seat-"))) return at->objectName().mid(9).toInt();
        return -1;
    }

    OnlineContractFixture f;
    doudizhu::DdzSeatFill* panel = nullptr;
};

using DdzSeatFill = DdzSeatFillPanel;

TEST_F(DdzSeatFill, TheAddButtonSitsUnderTheLowestOpenSeatAndComputersCanBeTakenOut)
{
    open(Json::array({"ana", nullptr, nullptr}), true);
    ASSERT_NE(find(QStringLiteral("ddz-add-bot")), nullptr);
    EXPECT_EQ(seatOf(find(QStringLiteral("ddz-add-bot"))), 1);
    open(Json::array({"ana", "bot:1", nullptr}), true);
    EXPECT_EQ(seatOf(find(QStringLiteral("ddz-add-bot"))), 2);
    ASSERT_NE(find(QStringLiteral("ddz-remove-bot-1")), nullptr);
    f.driver.click(find(QStringLiteral("ddz-remove-bot-1")));
    EXPECT_EQ(f.actions.back(), (Json{{"type", "remove_bot"}, {"seat", 1}}));
    // A full table: no add button, three counted.
    open(Json::array({"ana", "bot:1", "bot:2"}), true);
    EXPECT_EQ(find(QStringLiteral("ddz-add-bot")), nullptr);
    EXPECT_EQ(panel->occupied(), 3);
}

// However narrow the waiting room, every button lies inside its seat column and the panel, its label drawn
// whole in a size that fits it (never under 9 px, on two lines below that), and the three columns stay equal.
TEST_F(DdzSeatFill, TheSeatButtonsFitTheirColumnsAtEveryWidth)
{
    for (const int width : {280, 320, 360, 448, 520}) {
        SCOPED_TRACE(width);
        open(Json::array({"ana", "bot:1", nullptr}), true);
        panel->resize(width, std::max(panel->sizeHint().height(), panel->hasHeightForWidth() ? panel->heightForWidth(width) : 0));
        panel->layout()->activate();
        f.driver.settle(20ms);
        std::vector<int> widths;
        for (int seat = 0; seat < 3; ++seat) widths.push_back(panel->findChild<QWidget*>(QStringLiteral("ddz-seat-%1").arg(seat))->width());
        EXPECT_LE(*std::max_element(widths.begin(), widths.end()) - *std::min_element(widths.begin(), widths.end()), 1);
        for (const QString& key : {QStringLiteral("ddz-remove-bot-1"), QStringLiteral("ddz-add-bot")}) {
            SCOPED_TRACE(key.toStdString());
            auto* button = panel->findChild<QAbstractButton*>(key);
            ASSERT_NE(button, nullptr);
            QWidget* column = panel->findChild<QWidget*>(QStringLiteral("ddz-seat-%1").arg(seatOf(button)));
            ASSERT_NE(column, nullptr);
            EXPECT_TRUE(column->rect().contains(QRect(button->mapTo(column, QPoint()), button->size())))
                << column->width() << " " << button->geometry().x() << "+" << button->width();
            EXPECT_TRUE(panel->contentsRect().contains(QRect(button->mapTo(panel, QPoint()), button->size())));
            // On one line, or on two where even 9 px is too wide for one.
            const QRect drawn = QFontMetrics(button->font()).boundingRect(QRect(0, 0, button->width() - 16, 1000), Qt::TextWordWrap, button->text());
            EXPECT_LE(drawn.width(), button->width() - 16);
            EXPECT_LE(drawn.height(), button->height() - 2);
            EXPECT_LE(drawn.height(), 2 * QFontMetrics(button->font()).lineSpacing());
            EXPECT_GE(QFontInfo(button->font()).pixelSize(), 9);
        }
    }
}

// On a phone's waiting room "Remove bot" and "Add a bot" keep one line: the margins give way before the
// label breaks between its words (312: a 360-px phone's room less its own margins).
TEST_F(DdzSeatFill, OnAPhoneTheSeatButtonsKeepTheirLabelOnOneLine)
{
    for (const int width : {312, 320, 360}) {
        SCOPED_TRACE(width);
        open(Json::array({"ana", "bot:1", nullptr}), true);
        panel->resize(width, std::max(panel->sizeHint().height(), panel->hasHeightForWidth() ? panel->heightForWidth(width) : 0));
        panel->layout()->activate();
        f.driver.settle(20ms);
        for (const QString& key : {QStringLiteral("ddz-remove-bot-1"), QStringLiteral("ddz-add-bot")}) {
            SCOPED_TRACE(key.toStdString());
            auto* button = panel->findChild<cards::DdzSeatButton*>(key);
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->fitsOneLine()) << button->width() << " for " << QFontMetrics(button->font()).horizontalAdvance(button->text());
            EXPECT_LT(QFontMetrics(button->font()).horizontalAdvance(button->text()), button->width());
        }
    }
}

TEST_F(DdzSeatFill, OthersSeeComputersWithoutButtonsAndTheHostOnlyHint)
{
    open(Json::array({"ana", "bot:1", nullptr}), false);
    EXPECT_EQ(find(QStringLiteral("ddz-remove-bot-1")), nullptr);
    EXPECT_EQ(find(QStringLiteral("ddz-add-bot")), nullptr);
    auto* hint = panel->findChild<QWidget*>(QStringLiteral("ddz-seat-hint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->accessibleName(), doudizhu::ddzText(panel, QStringLiteral("host_only_bots")));
    // A short list: the missing seats are open.
    open(Json::array({"ana"}), true);
    EXPECT_EQ(panel->occupied(), 1);
    EXPECT_EQ(panel->addSeat(), 1);
}

TEST_F(DdzSeatFill, OneActionAtATimeAndARefusalPlaysTheIllegalCue)
{
    open(Json::array({"ana", nullptr, nullptr}), true);
    f.hold();
    f.answers = {OnlineContractFixture::Answer::refuse};
    f.driver.click(find(QStringLiteral("ddz-add-bot")));
    EXPECT_TRUE(panel->busy());
    EXPECT_FALSE(find(QStringLiteral("ddz-add-bot"))->isEnabled());
    f.driver.click(find(QStringLiteral("ddz-add-bot")));
    EXPECT_EQ(f.actions.size(), 1u);
    f.clearCues();
    f.release();
    f.driver.settle(50ms);
    EXPECT_FALSE(panel->busy());
    EXPECT_EQ(f.cueNames(), std::vector<GameCue>{GameCue::illegal});
    EXPECT_EQ(f.actions.front(), (Json{{"type", "add_bot"}}));
}

} // namespace
} // namespace kavo::test
