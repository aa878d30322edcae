// The bottom sheet as it is seen: its surface lies under the title and every choice, in light and dark,
// left to right and right to left, and the title is shown whole.
#include "verad/verad_app_theme.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_theme_scope.h"
#include "verad_caught.h"
#include "verad_widget_fixture.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <tuple>

namespace kavo::test {
namespace {

constexpr QRgb kPage = 0xFF10B981;

class Backdrop final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor::fromRgba(kPage)); }
};

class VeradSheetLookTest : public VeradWidgetTest,
                           public ::testing::WithParamInterface<std::tuple<bool, Qt::LayoutDirection>> {};

TEST_P(VeradSheetLookTest, TheSurfaceLiesUnderTheTitleAndEveryChoice)
{
    const auto [dark, direction] = GetParam();
    VeradAppThemes themes;
    themes.update(AppVisualTheme::verad, QString(), 1.0);
    QWidget window;
    window.setLayoutDirection(direction);
    new VeradThemeScope(&window, themes.forBrightness(dark));
    window.resize(480, 720);
    auto* page = new Backdrop;
    page->setParent(&window);
    page->setGeometry(window.rect());
    showExposed(window);

    const QStringList names{"English", "日本語", "中文", "한국어", "Español", "Français", "Deutsch", "Português",
                            "Русский"};
    std::vector<VeradSheetChoice> choices;
    for (const QString& name : names)
        choices.push_back({QStringLiteral("language-%1").arg(choices.size()), name});
    auto chosen = caught(showVeradSheet(page, QStringLiteral("Language"), choices));
    advance(400);
    QCoreApplication::processEvents();

    VeradOverlay* sheet = VeradOverlayHost::find(&window)->topModal();
    ASSERT_NE(sheet, nullptr);
    const QImage shot = snapshot(window, 2);
    const VeradControlLooks& looks = VeradThemeScope::of(&window).looks;
    const QColor surface = QColor::fromRgba(looks.sheetColor);
    const auto expectSurface = [&](QPoint at, const QString& what) {
        const QColor seen = probe(shot, at);
        EXPECT_EQ(seen.rgb(), surface.rgb()) << what.toStdString() << " at " << at.x() << "," << at.y();
    };

    // The panel reaches the bottom edge with its top corners rounded and its bottom ones square.
    const QRect panel = sheet->panelRect().translated(sheet->pos());
    EXPECT_EQ(panel.bottom(), window.height() - 1);
    expectSurface(panel.bottomLeft() + QPoint(1, -1), QStringLiteral("the square bottom corner"));
    EXPECT_EQ(probe(shot, panel.topLeft() + QPoint(1, 1)).rgb(), probe(shot, QPoint(2, 2)).rgb())
        << "the rounded top corner shows the veiled page";

    for (QPushButton* row : sheet->findChildren<QPushButton*>()) {
        const QRect box(row->mapTo(&window, QPoint(0, 0)), row->size());
        ASSERT_TRUE(panel.contains(box)) << row->text().toStdString();
        // Beside the label, at both ends of the row and in the gap below it.
        expectSurface(QPoint(box.left() + 3, box.center().y()), row->text());
        expectSurface(QPoint(box.right() - 3, box.center().y()), row->text());
        expectSurface(QPoint(box.center().x(), box.bottom() + 2), row->text());
    }

    // The title is shown whole, inside the panel, at its start edge.
    auto* title = sheet->findChild<QLabel*>();
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(title->text(), QStringLiteral("Language"));
    const QRect titleBox(title->mapTo(&window, QPoint(0, 0)), title->size());
    EXPECT_TRUE(panel.contains(titleBox));
    EXPECT_GE(titleBox.width(), title->fontMetrics().horizontalAdvance(title->text()));
    expectSurface(QPoint(titleBox.center().x(), titleBox.top() - 2), QStringLiteral("above the title"));
    const int start = direction == Qt::LeftToRight ? titleBox.left() - panel.left() : panel.right() - titleBox.right();
    EXPECT_LE(start, 24);
    // Its letters: as wide as the text, from the start edge of the box.
    int first = titleBox.right();
    int last = titleBox.left();
    for (int x = titleBox.left(); x <= titleBox.right(); ++x) {
        for (int y = titleBox.top(); y <= titleBox.bottom(); ++y) {
            if (probe(shot, QPoint(x, y)).rgb() != surface.rgb()) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    const int advance = title->fontMetrics().horizontalAdvance(title->text());
    EXPECT_GE(last - first + 2, advance - 2);
    if (direction == Qt::LeftToRight) {
        EXPECT_LE(first - titleBox.left(), 3);
    } else {
        EXPECT_LE(titleBox.right() - last, 3);
    }
    EXPECT_FALSE(chosen->done);
}

INSTANTIATE_TEST_SUITE_P(LightDarkBothDirections, VeradSheetLookTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(Qt::LeftToRight, Qt::RightToLeft)));

} // namespace
} // namespace kavo::test
