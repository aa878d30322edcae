// The overlay host: dialogs, sheets and snack bars as children of one host, veil, focus trap, Esc and a
// click outside as back, results as tasks.
#include "verad/verad_color.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_drop_down.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_theme_scope.h"
#include "verad_caught.h"
#include "verad_widget_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace kavo::test {
namespace {

using std::chrono::milliseconds;

// Opaque, so the veil test can compute the blended colour from this constant alone.
constexpr QRgb kPage = 0xFF10B981;

// Two focusable fields at fixed places on a flat colour. The places matter to later tests: (8, 8)
// is bare page, just outside the first field's corner at (10, 10), and (20, 20) lies inside that
// field.
class Page final : public QWidget {
public:
    Page()
    {
        first = new QLineEdit(this);
        first->setObjectName(QStringLiteral("first"));
        first->setGeometry(10, 10, 120, 30);
        second = new QLineEdit(this);
        second->setGeometry(10, 50, 120, 30);
    }
    QLineEdit* first;
    QLineEdit* second;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor::fromRgba(kPage)); }
};

class VeradOverlayTest : public VeradWidgetTest {
protected:
    // The host is made after the navigator, so as the later sibling it is stacked above it and
    // covers the page. The window is shown and activated before the field takes the focus, because
    // QApplication::focusWidget() reports a widget only in the active window.
    VeradOverlayTest()
    {
        window.resize(480, 640);
        navigator = new VeradNavigator(&window);
        navigator->resize(window.size());
        // This route records its Page in `page`; "next" does not, so `page` still means the first
        // page after a second push.
        navigator->define(QStringLiteral("page"), [this](const QVariant&) { return page = new Page; });
        navigator->define(QStringLiteral("next"), [](const QVariant&) { return new Page; });
        navigator->pushNamed(QStringLiteral("page"));
        host = new VeradOverlayHost(&window);
        showExposed(window);
        window.activateWindow();
        page->first->setFocus();
    }

    // Moves the virtual clock 400 ms on, then delivers the queued events. Tests call it after
    // opening an overlay, before they look at it, and after closing one, before the host is
    // counted or the next one opens.
    void finish()
    {
        advance(400);
        QCoreApplication::processEvents();
    }

    // The window owns the navigator and the host as Qt children, so neither needs a delete here.
    // Deleting the host by hand, as the last test does, takes it off the window's child list
    // first.
    QWidget window;
    VeradNavigator* navigator;
    VeradOverlayHost* host;
    Page* page = nullptr;
};

// The answer is read through `done` and `value` instead of being waited for, so a test can tell at
// which step it arrived. The last option becomes the overlay's object name.
std::shared_ptr<Caught<bool>> openDialog(QWidget* context)
{
    return caught(showVeradConfirmDialog(context, QStringLiteral("Delete chat?"), QStringLiteral("It goes for good."),
                                         QStringLiteral("Cancel"), QStringLiteral("Delete"),
                                         {true, nullptr, QStringLiteral("delete-dialog")}));
}

TEST_F(VeradOverlayTest, TheDialogIsTrueOnlyOnConfirmAndFalseOnCancelEscOrAClickOutside)
{
    enum class Answer { confirm, cancel, esc, outside, altLeft };
    const std::pair<Answer, bool> cases[] = {
        {Answer::confirm, true}, {Answer::cancel, false}, {Answer::esc, false},
        {Answer::outside, false}, {Answer::altLeft, false}};
    // The five answers run one after another on the same host, so each round also needs the one
    // before to have left no overlay and to have given the focus back.
    for (const auto& [answer, expected] : cases) {
        auto result = openDialog(page);
        VeradOverlay* dialog = host->topModal();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->objectName(), QStringLiteral("delete-dialog"));
        EXPECT_FALSE(dialog->isWindow());
        EXPECT_EQ(dialog->parentWidget(), host);
        finish();
        switch (answer) {
        case Answer::confirm:
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("verad-dialog-confirm")), Qt::LeftButton);
            break;
        case Answer::cancel:
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("verad-dialog-cancel")), Qt::LeftButton);
            break;
        // The key goes to whatever holds the focus, not to the dialog itself, so it has to find
        // its way from there to the overlay.
        case Answer::esc:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            break;
        case Answer::altLeft:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier);
            break;
        // The overlay widget is larger than its visible panel: (5, 5) is a point of the dialog
        // widget and still counts as outside.
        case Answer::outside:
            QTest::mouseClick(dialog, Qt::LeftButton, {}, {5, 5});
            break;
        }
        // Checked before finish(), so the answer may not wait for the closing time. The empty host
        // and the returned focus are checked only after it.
        ASSERT_TRUE(result->done) << int(answer);
        EXPECT_EQ(result->value, expected) << int(answer);
        finish();
        EXPECT_EQ(host->count(), 0);
        EXPECT_EQ(QApplication::focusWidget(), page->first) << int(answer); // focus comes back
    }
    EXPECT_EQ(navigator->depth(), 1); // the backs never reached the navigator
}

TEST_F(VeradOverlayTest, FocusCannotLeaveAnOpenDialogWithTabOrBacktab)
{
    // Made without a parent and handed over: the dialog takes it in as a descendant, which the
    // isAncestorOf check in the loop confirms.
    auto* footer = new QLineEdit;
    footer->setObjectName(QStringLiteral("footer"));
    auto result = caught(showVeradConfirmDialog(page, QStringLiteral("Rename"), QStringLiteral("A new name"),
                                                QStringLiteral("Cancel"), QStringLiteral("Save"), {false, footer, {}}));
    finish();
    auto* dialog = host->topModal();
    ASSERT_NE(dialog, nullptr);
    std::vector<QString> visited;
    // Seven rounds over three stops pass the whole ring twice and see the footer a third time, so
    // a Tab that slips out at the wrap from confirm to footer is noticed.
    for (int i = 0; i < 7; ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(dialog->isAncestorOf(focus)) << focus->objectName().toStdString();
        visited.push_back(focus->objectName());
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    // Three stops, round and round: the footer, cancel, confirm.
    EXPECT_EQ(visited[0], QStringLiteral("footer"));
    EXPECT_EQ(visited[1], QStringLiteral("verad-dialog-cancel"));
    EXPECT_EQ(visited[2], QStringLiteral("verad-dialog-confirm"));
    EXPECT_EQ(visited[3], QStringLiteral("footer"));
    // The seventh Tab left the focus one stop past the footer, on cancel. Backtab is only required
    // to stay inside the dialog.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_TRUE(dialog->isAncestorOf(QApplication::focusWidget()));
    // Even a page that grabs the focus does not get it while the dialog is open.
    page->second->setFocus();
    EXPECT_TRUE(dialog->isAncestorOf(QApplication::focusWidget()));
    EXPECT_FALSE(result->done);
}

TEST_F(VeradOverlayTest, EnterPressesTheFocusedAnswerAndConfirmsFromTheFooter)
{
    // From a field of the footer, Enter is the default (confirm) button.
    auto* field = new QLineEdit;
    auto fromField = caught(showVeradConfirmDialog(page, QStringLiteral("Rename"), QStringLiteral("A new name"),
                                                   QStringLiteral("Cancel"), QStringLiteral("Save"), {false, field, {}}));
    finish();
    // The test never sets this focus: a field in the footer gets it when the dialog opens.
    ASSERT_EQ(QApplication::focusWidget(), field);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(fromField->done);
    EXPECT_TRUE(fromField->value);
    finish();

    // On an answer, Enter presses that answer.
    for (const bool onConfirm : {false, true}) {
        // Key_Return is the main key and Key_Enter the one on the keypad; the field above is tried
        // with the first, the answers with the second. The expected value equals `onConfirm`,
        // because cancel answers false.
        auto result = openDialog(page);
        finish();
        auto* dialog = host->topModal();
        auto* answer = dialog->findChild<QPushButton*>(onConfirm ? QStringLiteral("verad-dialog-confirm")
                                                                 : QStringLiteral("verad-dialog-cancel"));
        answer->setFocus(Qt::TabFocusReason);
        QTest::keyClick(answer, Qt::Key_Enter);
        ASSERT_TRUE(result->done);
        EXPECT_EQ(result->value, onConfirm);
        finish();
    }
}

TEST_F(VeradOverlayTest, ADialogWithoutAMessageShowsNoEmptyLineAboveItsFooter)
{
    // The null string stands for no message. Expected labels are "Rename" and "A new name" in the
    // first round, "Rename" alone in the second.
    for (const QString& message : {QStringLiteral("A new name"), QString()}) {
        auto* field = new QLineEdit;
        auto result = caught(showVeradConfirmDialog(page, QStringLiteral("Rename"), message, QStringLiteral("Cancel"),
                                                    QStringLiteral("Save"), {false, field, {}, {}}));
        finish();
        std::vector<QString> texts;
        // The search goes through all descendants, so a label left in place with no text would add
        // an empty string to the list and fail the comparison.
        for (auto* label : host->topModal()->findChildren<QLabel*>())
            texts.push_back(label->text());
        const std::vector<QString> expected = message.isEmpty() ? std::vector<QString>{QStringLiteral("Rename")}
                                                                : std::vector<QString>{QStringLiteral("Rename"), message};
        EXPECT_EQ(texts, expected);
        // Closes this round's dialog, so that topModal() in the next round can only be the new
        // one.
        QTest::keyClick(field, Qt::Key_Escape);
        finish();
        EXPECT_TRUE(result->done);
    }
}

TEST_F(VeradOverlayTest, TheVeilCoversThePageOutsideTheDialog)
{
    // The answer is dropped, since only the drawing matters here.
    openDialog(page);
    finish();
    const QRgb veil = VeradThemeScope::tokensOf(&window).veil();
    // Pixel (8, 8) is clear of both the first field and the dialog's panel, so it shows nothing
    // but the page under the veil.
    const QColor shown = window.grab().toImage().pixelColor(8, 8);
    const QRgb expected = veradOver(veil, kPage);
    // Two steps of slack per channel leave room for rounding in the blend.
    EXPECT_NEAR(shown.red(), qRed(expected), 2);
    EXPECT_NEAR(shown.green(), qGreen(expected), 2);
    EXPECT_NEAR(shown.blue(), qBlue(expected), 2);
}

TEST_F(VeradOverlayTest, TheSheetGivesTheChosenIdOrNone)
{
    const std::vector<VeradSheetChoice> choices{{QStringLiteral("photo"), QStringLiteral("Photo")},
                                                {QStringLiteral("file"), QStringLiteral("File")}};
    auto chosen = caught(showVeradSheet(page, QStringLiteral("Attach"), choices));
    finish();
    auto* sheet = host->topModal();
    ASSERT_NE(sheet, nullptr);
    // QRect::bottom() is the last row inside the rectangle: in a window 640 high it is 639, hence
    // the minus one.
    EXPECT_EQ(sheet->panelRect().bottom(), window.height() - 1); // at the bottom edge
    EXPECT_EQ(sheet->parentWidget(), host);
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("file")), Qt::LeftButton);
    EXPECT_EQ(chosen->value, QStringLiteral("file"));

    auto closed = caught(showVeradSheet(page, QStringLiteral("Attach"), choices));
    finish();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // An empty value could also mean that no answer has come yet, so `done` is checked as well.
    EXPECT_TRUE(closed->done);
    EXPECT_FALSE(closed->value);
}

TEST_F(VeradOverlayTest, ADropDownGoneWhileItsSheetStandsTakesNoAnswer)
{
    auto* gender = new VeradDropDown(QStringLiteral("Gender"), page);
    gender->setEntries({{QStringLiteral("male"), QStringLiteral("Male")}, {QStringLiteral("female"), QStringLiteral("Female")}});
    QSignalSpy activated(gender, &VeradDropDown::activated);
    gender->click();
    finish();
    ASSERT_NE(host->topModal(), nullptr);
    // The spy outlives its sender: Qt drops the connection with the drop-down, and the count stays
    // readable.
    delete gender;
    finish();
    // Both outcomes are accepted. The sheet may have closed along with its drop-down, or it may
    // still stand, and then a choice in it must close it without reaching the deleted widget.
    if (VeradOverlay* sheet = host->topModal()) {
        auto* female = sheet->findChild<QPushButton*>(QStringLiteral("female"));
        ASSERT_NE(female, nullptr);
        QTest::mouseClick(female, Qt::LeftButton);
        finish();
    }
    EXPECT_EQ(host->topModal(), nullptr);
    EXPECT_EQ(activated.count(), 0);
}

TEST_F(VeradOverlayTest, ASnackBarLeavesKeysAndClicksToThePageAndTimesOut)
{
    // Gives Esc a page to pop: the depth goes from 2 back to 1, which shows that the bar did not
    // take the key.
    navigator->pushNamed(QStringLiteral("next"));
    finish();
    auto pressed = caught(showVeradSnackBar(page, QStringLiteral("Chat archived"), QStringLiteral("Undo"), clock));
    // The bar is not modal, so topModal() passes over it; top() is what finds it further down.
    EXPECT_EQ(host->topModal(), nullptr);
    QTest::keyClick(navigator->currentPage(), Qt::Key_Escape); // goes to the navigator
    EXPECT_EQ(navigator->depth(), 1);
    advance(300);
    EXPECT_FALSE(pressed->done);
    EXPECT_EQ(window.childAt(20, 20), page->first); // the host takes no clicks beside the bar
    // 300 + 3700 makes 4000 ms since the bar appeared. It must be gone by then, with an empty
    // value because nobody pressed the action.
    advance(3700);
    EXPECT_TRUE(pressed->done);
    EXPECT_FALSE(pressed->value);

    auto undone = caught(showVeradSnackBar(page, QStringLiteral("Chat archived"), QStringLiteral("Undo"), clock));
    QTest::mouseClick(host->top()->findChild<QPushButton*>(QStringLiteral("verad-snack-action")), Qt::LeftButton);
    EXPECT_TRUE(undone->value);
}

TEST_F(VeradOverlayTest, TheSnackBarsActionKeepsItsWholeLabelBesideOrUnderTheMessage)
{
    // The wide window has room for message and action on one line; at 200 the action has to move
    // below.
    for (const int width : {480, 200}) {
        window.resize(width, 640);
        QCoreApplication::processEvents();
        caught(showVeradSnackBar(page, QStringLiteral("Chat archived"), QStringLiteral("Undo"), clock));
        VeradOverlay* bar = host->top();
        auto* action = bar->findChild<QPushButton*>(QStringLiteral("verad-snack-action"));
        auto* message = bar->findChild<QLabel*>();
        ASSERT_NE(action, nullptr);
        ASSERT_NE(message, nullptr);
        EXPECT_GE(action->width(), action->sizeHint().width()) << width;
        EXPECT_TRUE(bar->rect().contains(action->geometry())) << width;
        EXPECT_FALSE(action->geometry().intersects(message->geometry())) << width;
        if (width == 480) {
            EXPECT_NEAR(action->geometry().center().y(), message->geometry().center().y(), 1); // one line
        } else {
            EXPECT_GE(action->y(), message->geometry().bottom()); // under the message
        }
        // Takes the bar away before the next width, so host->top() cannot return the old one.
        bar->dismiss();
        QCoreApplication::processEvents();
    }
}

TEST_F(VeradOverlayTest, AnOverlayDestroyedUnansweredCompletesEmpty)
{
    auto result = openDialog(page);
    // The result is still open when the delete returns and is completed by a queued event, so code
    // waiting for it does not run among half-destroyed widgets. The answer then reads like a
    // cancel.
    delete host;
    EXPECT_FALSE(result->done); // never inside the destruction
    QCoreApplication::processEvents();
    EXPECT_TRUE(result->done);
    EXPECT_FALSE(result->value);
}

} // namespace
} // namespace kavo::test
