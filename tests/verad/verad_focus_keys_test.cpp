// Keyboard use of the buttons: Enter presses the focused one on any screen, and the focus ring shows
// whole, inside the button's box, with a gap between it and the fill.
#include "verad/primary_action.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_buttons.h"
#include "verad/verad_style.h"
#include "verad/verad_theme_scope.h"
#include "verad_widget_fixture.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace kavo::test {
namespace {

class VeradFocusKeysTest : public VeradWidgetTest {
protected:
    VeradFocusKeysTest()
    {
        themes.update(AppVisualTheme::verad, QString(), 1.0);
        window.resize(400, 200);
        start = new QLineEdit(&window);
        start->setGeometry(0, 0, 100, 30);
    }

    void useTheme(bool dark) { new VeradThemeScope(&window, themes.forBrightness(dark)); }

    // The themed style for the push buttons; outlives every widget of the run.
    static QStyle* style()
    {
        static QStyle* shared = new VeradStyle;
        return shared;
    }

    // Shows the window and moves the focus to the control with the Tab key, as a person would.
    void tabTo(QWidget* control)
    {
        QCursor::setPos(-100, -100); // no hover wash
        control->show();
        showExposed(window);
        window.activateWindow();
        start->setFocus();
        for (int i = 0; i < 4 && QApplication::focusWidget() != control; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), control)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    }

    VeradAppThemes themes;
    QWidget window;
    QLineEdit* start;
};

TEST_F(VeradFocusKeysTest, EnterPressesTheFocusedPushButtonAsSpaceDoes)
{
    useTheme(false);
    const std::function<QPushButton*()> kinds[] = {
        [this] {
            auto* filled = new QPushButton(QStringLiteral("Send"), &window);
            filled->setDefault(true);
            return filled;
        },
        [this] { return new QPushButton(QStringLiteral("Cancel"), &window); },
        [this] {
            auto* text = new QPushButton(QStringLiteral("Learn more"), &window);
            text->setFlat(true);
            return text;
        },
        [this] { return new PrimaryAction(GemIconData::fromGlyph(VeradGlyph::key), QStringLiteral("Sign in"), &window); },
    };
    for (const auto& make : kinds) {
        QPushButton* button = make();
        button->setGeometry(120, 0, 160, 62);
        const bool wasDefault = button->isDefault();
        tabTo(button);
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QTest::keyClick(button, Qt::Key_Return);
        EXPECT_EQ(clicked.count(), 1) << button->text().toStdString();
        QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(clicked.count(), 2) << button->text().toStdString();
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_EQ(clicked.count(), 3) << button->text().toStdString();
        // Focus coming and going leaves the button's look alone (a filled button stays filled).
        start->setFocus();
        EXPECT_EQ(button->isDefault(), wasDefault) << button->text().toStdString();
        delete button;
    }

    // A field keeps its Enter: only the focused button is pressed.
    auto* button = new QPushButton(QStringLiteral("Send"), &window);
    button->setGeometry(120, 0, 160, 48);
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    tabTo(button);
    start->setFocus();
    QTest::keyClick(start, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 0);
}

bool opaqueNear(const QColor& seen, QRgb expected)
{
    return seen.alpha() > 230 && std::abs(seen.red() - qRed(expected)) < 24 &&
           std::abs(seen.green() - qGreen(expected)) < 24 && std::abs(seen.blue() - qBlue(expected)) < 24;
}

struct Sample {
    const char* name;
    std::function<QWidget*(QWidget*)> make;
    bool filled; // the fill under the gap is the accent fill
};

class VeradFocusRingTest : public VeradFocusKeysTest, public ::testing::WithParamInterface<bool> {};

TEST_P(VeradFocusRingTest, TheRingIsWholeInsideTheBoxAndClearOfTheFill)
{
    useTheme(GetParam());
    const VeradTokens& t = VeradThemeScope::tokensOf(&window);
    const Sample samples[] = {
        {"filled button",
         [](QWidget* parent) {
             auto* button = new QPushButton(QStringLiteral("Send"), parent);
             button->setStyle(style());
             button->setDefault(true);
             button->setGeometry(120, 0, 120, 48);
             return button;
         },
         true},
        {"primary action",
         [](QWidget* parent) {
             auto* button = new PrimaryAction(GemIconData::fromGlyph(VeradGlyph::refresh), QStringLiteral("Retry"), parent);
             button->setGeometry(QRect(QPoint(120, 0), button->sizeHint()));
             return button;
         },
         true},
        {"filled circle",
         [](QWidget* parent) {
             return new VeradCircleButton(VeradGlyph::send, QStringLiteral("Send"), VeradCircleButton::Kind::filled, parent);
         },
         true},
        {"quiet circle (the globe)",
         [](QWidget* parent) {
             return new VeradCircleButton(VeradGlyph::globe, QStringLiteral("Language"), VeradCircleButton::Kind::quiet,
                                          parent);
         },
         false},
    };
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.name);
        QWidget* control = sample.make(&window);
        if (control->x() == 0)
            control->move(120, 0);
        tabTo(control);
        const QImage shot = snapshot(*control, 2);
        const QSizeF box = control->size();
        const double w = box.width();
        const double h = box.height();
        // The ring on all four sides, its outer edge at the box's edge: neither clipped nor flattened.
        const QPointF ring[] = {{w / 2, 1}, {w / 2, h - 1}, {1, h / 2}, {w - 1, h / 2}};
        for (const QPointF at : ring)
            EXPECT_TRUE(opaqueNear(probe(shot, at), t.accent)) << "ring at " << at.x() << "," << at.y();
        // Between ring and fill, the background shows through.
        const QPointF gap[] = {{w / 2, 3}, {w / 2, h - 3}, {3, h / 2}, {w - 3, h / 2}};
        for (const QPointF at : gap)
            EXPECT_LT(probe(shot, at).alpha(), 40) << "gap at " << at.x() << "," << at.y();
        if (sample.filled) {
            EXPECT_TRUE(opaqueNear(probe(shot, {w / 2, 5.5}), t.accentFill));
        }
        delete control;
    }
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, VeradFocusRingTest, ::testing::Bool());

} // namespace
} // namespace kavo::test
