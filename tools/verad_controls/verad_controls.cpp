// Renders every shared control (switches, buttons, round and circle buttons, the selection tick, fields,
// panels, the swipe row, tiles, feature icons, chips and the filter bar, the rail and the floating bar,
// the reflow grid, the page header, the transition frames, the icon swap, the spinner and the overlays)
// in light and dark, left to right and right to left, and writes one PNG sheet per pixel ratio, so a
// person can look them over.
// Usage: verad_controls [out folder]  (writes verad_controls@1x.png and verad_controls@2x.png)
#include "verad/verad_check_box.h"
#include "verad/verad_date_picker.h"
#include "verad/verad_drop_down.h"
#include "verad/verad_text_area.h"
#include "verad/verad_time_picker.h"
#include "verad/delayed_spinner.h"
#include "verad/kavo_feature_icon.h"
#include "verad/kavo_panels.h"
#include "verad/primary_action.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_icon_swap.h"
#include "verad/verad_buttons.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_filter_bar.h"
#include "verad/verad_frames.h"
#include "verad/verad_grid_slots.h"
#include "verad/verad_navigation.h"
#include "verad/verad_navigator.h"
#include "verad/verad_page_header.h"
#include "verad/verad_reflow_grid.h"
#include "verad/verad_inset_outline_border.h"
#include "verad/verad_message_menu.h"
#include "verad/verad_page_transitions.h"
#include "verad/verad_style.h"
#include "verad/verad_swipe_action.h"
#include "verad/verad_switch.h"
#include "verad/verad_text_field.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_tile_icon.h"
#include "verad/verad_transitions.h"
#include "verad/verad_view_scope.h"
#include "tools/support/elapsed_clock.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTextStream>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>
#include <functional>

using namespace kavo;

namespace {

constexpr int kPanelWidth = 760;

using tools::ElapsedClock;

// Timers never fire: the snack bar of the sheet stays up.
class HeldClock final : public Clock {
public:
    Timestamp now() const override { return systemClock().now(); }
    std::int64_t monotonicMicros() const override { return 0; }
    TimerId schedule(std::chrono::microseconds, std::function<void()>) override { return ++lastId_; }
    void cancel(TimerId) override {}

private:
    TimerId lastId_ = 0;
};

Clock& heldClock()
{
    static HeldClock clock;
    return clock;
}

// One message row as a list draws it, for the swipe and the transition frames.
class SampleRow final : public QWidget {
public:
    explicit SampleRow(QString text) : text_(std::move(text)) { setFixedHeight(48); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintRow(painter, QSizeF(size()), VeradThemeScope::tokensOf(this), text_, layoutDirection());
    }

public:
    static void paintRow(QPainter& painter, QSizeF size, const VeradTokens& t, const QString& text,
                         Qt::LayoutDirection direction)
    {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(QPointF(0, 0), size).adjusted(1, 2, -1, -2), 14, 14);
        painter.fillPath(bubble, QColor::fromRgba(t.surface));
        painter.setPen(QPen(QColor::fromRgba(t.line), 1));
        painter.drawPath(bubble);
        painter.setPen(QColor::fromRgba(t.ink));
        QFont font = painter.font();
        font.setPixelSize(14);
        painter.setFont(font);
        painter.drawText(QRectF(QPointF(0, 0), size).adjusted(16, 0, -16, 0),
                         Qt::AlignVCenter | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft), text);
    }

private:
    QString text_;
};

// The item and tab transitions caught at fixed moments, drawn from their frame functions.
class TransitionStrip final : public QWidget {
public:
    TransitionStrip() { setFixedHeight(96); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const VeradTokens& t = VeradThemeScope::tokensOf(this);
        const VeradMotionSpec enter = VeradMotion::standard(VeradMotionKind::enter);
        const VeradMotionSpec state = VeradMotion::standard(VeradMotionKind::state);
        const struct {
            const char* label;
            VeradItemFrame frame;
        } moments[] = {
            {"enter 40%", veradEnterFrame(0.4, 0, enter)},
            {"enter 70%", veradEnterFrame(0.7, 0, enter)},
            {"grow 30%", veradGrowInFrame(0.3)},
            {"tab 40%", veradTabFrame(0.4, state)},
        };
        const double cell = width() / 4.0;
        QFont small = font();
        small.setPixelSize(11);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        for (int i = 0; i < 4; ++i) {
            const int slot = rtl ? 3 - i : i;
            const QSizeF rowSize(cell - 16, 48);
            painter.save();
            painter.translate(slot * cell + 8, 8);
            painter.fillRect(QRectF(QPointF(0, 0), QSizeF(rowSize.width(), 56)), QColor::fromRgba(t.canvas));
            const auto paint = [&](QPainter& p) {
                SampleRow::paintRow(p, rowSize, t, QStringLiteral("Row"), layoutDirection());
            };
            if (i == 3) {
                const VeradItemFrame& f = moments[i].frame;
                veradPaintFadeCover(painter, QRectF(QPointF(0, 0), QSizeF(rowSize.width(), 56)), f.opacity, t.canvas,
                                    [&](QPainter& p) {
                                        p.save();
                                        p.translate(f.offset);
                                        paint(p);
                                        p.restore();
                                    });
            } else {
                veradPaintItem(painter, moments[i].frame, rowSize, Qt::AlignTop | Qt::AlignHCenter, layoutDirection(),
                               paint);
            }
            painter.setPen(QColor::fromRgba(t.inkSecondary));
            painter.setFont(small);
            painter.drawText(QRectF(0, 62, rowSize.width(), 20), Qt::AlignCenter, QLatin1String(moments[i].label));
            painter.restore();
        }
    }
};

// A small conversation page: a header bar and two bubbles, the second of them the anchor of the menu.
class ScenePage final : public QWidget {
public:
    explicit ScenePage(bool alternate) : alternate_(alternate)
    {
        anchor = new QWidget(this);
        anchor->setGeometry(70, 96, 96, 34);
    }
    QWidget* anchor;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const VeradTokens& t = VeradThemeScope::tokensOf(this);
        painter.fillRect(rect(), QColor::fromRgba(alternate_ ? t.surface : t.canvas));
        painter.fillRect(QRect(0, 0, width(), 36), QColor::fromRgba(alternate_ ? t.accentSoft : t.surfaceRaised));
        painter.setPen(QColor::fromRgba(t.ink));
        painter.drawText(QRect(12, 0, width() - 24, 36), Qt::AlignVCenter, alternate_ ? "Details" : "Chats");
        QPainterPath left;
        left.addRoundedRect(QRectF(12, 50, 110, 34), 17, 17);
        painter.fillPath(left, QColor::fromRgba(t.surfaceRaised));
        QPainterPath right;
        right.addRoundedRect(QRectF(anchor->geometry()), 17, 17);
        painter.fillPath(right, QColor::fromRgba(t.accentFill));
        painter.setPen(QColor::fromRgba(t.onAccent));
        painter.drawText(anchor->geometry(), Qt::AlignCenter, "See you!");
    }

private:
    bool alternate_;
};

constexpr QSize kScene(178, 300);

// Ends every animation below the widget, so a scene shows its overlays at rest.
void settleAnimations(QWidget* scene)
{
    const auto animations = scene->findChildren<QVariantAnimation*>();
    for (QVariantAnimation* animation : animations)
        animation->setCurrentTime(animation->duration());
}

enum class Scene { transition, dialog, sheet, menu, snack };

// One scene rendered in a window of its own (the overlay host belongs to a window).
QPixmap renderScene(Scene kind, std::shared_ptr<const VeradAppTheme> theme, Qt::LayoutDirection direction,
                    double ratio)
{
    QWidget scene;
    scene.setAttribute(Qt::WA_DontShowOnScreen);
    scene.setLayoutDirection(direction);
    new VeradThemeScope(&scene, theme, heldClock());
    scene.resize(kScene);
    auto* page = new ScenePage(false);
    page->setParent(&scene);
    page->setGeometry(scene.rect());
    scene.show();
    switch (kind) {
    case Scene::transition: {
        page->hide();
        ScenePage next(true);
        next.setParent(&scene);
        next.setGeometry(scene.rect());
        VeradPageTransitionMoment moment;
        moment.lower = page->grab();
        moment.upper = next.grab();
        moment.animation = 0.4;
        moment.backdrop = theme->tokens.canvas;
        next.hide();
        QPixmap shot(kScene * ratio);
        shot.setDevicePixelRatio(ratio);
        QPainter painter(&shot);
        veradPaintPageTransition(painter, QSizeF(kScene), moment);
        return shot;
    }
    case Scene::dialog:
        showVeradConfirmDialog(page, QStringLiteral("Delete chat?"), QStringLiteral("Messages go for good."),
                               QStringLiteral("Cancel"), QStringLiteral("Delete"), {true, nullptr, {}});
        break;
    case Scene::sheet:
        showVeradSheet(page, QStringLiteral("Attach"),
                       {{QStringLiteral("photo"), QStringLiteral("Photo")}, {QStringLiteral("file"), QStringLiteral("File")}});
        break;
    case Scene::snack:
        showVeradSnackBar(page, QStringLiteral("Chat archived"), QStringLiteral("Undo"), heldClock());
        break;
    case Scene::menu:
        showVeradMessageMenu(page->anchor,
                             {{QStringLiteral("reply"), QStringLiteral("Reply"), VeradGlyph::reply},
                              {QStringLiteral("copy"), QStringLiteral("Copy"), VeradGlyph::copy},
                              {QStringLiteral("delete"), QStringLiteral("Delete"), VeradGlyph::delete_, true}},
                             true, QStringLiteral("Close menu"), QStringLiteral("Message actions"), 17);
        break;
    }
    settleAnimations(&scene);
    QPixmap shot(kScene * ratio);
    shot.setDevicePixelRatio(ratio);
    shot.fill(Qt::transparent);
    scene.render(&shot);
    return shot;
}

// One control holding the keyboard focus, shown in a window of its own (a window has one focus widget).
QPixmap renderFocused(QWidget* control, std::shared_ptr<const VeradAppTheme> theme, Qt::LayoutDirection direction,
                      double ratio)
{
    QWidget window;
    window.setLayoutDirection(direction);
    window.setAutoFillBackground(true);
    new VeradThemeScope(&window, std::move(theme), heldClock());
    auto* line = new QHBoxLayout(&window);
    line->setContentsMargins(20, 20, 20, 20); // room for the shadows
    control->setParent(&window);
    line->addWidget(control);
    window.show();
    window.activateWindow();
    QCoreApplication::processEvents();
    window.setAttribute(Qt::WA_KeyboardFocusChange); // as after a Tab: the style shows the ring only then
    control->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QPixmap shot(window.size() * ratio);
    shot.setDevicePixelRatio(ratio);
    shot.fill(Qt::transparent);
    window.render(&shot);
    return shot;
}

// The inset outline field of search and composer, with its notch for a floating label.
class InsetField final : public QWidget {
public:
    InsetField() { setFixedSize(220, 48); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const VeradAppTheme& theme = VeradThemeScope::of(this);
        const VeradInsetOutlineInputBorder border{{theme.tokens.accent, 1.5}, 18, 4, 6};
        painter.fillPath(border.outerPath(QRectF(rect())), QColor::fromRgba(theme.looks.fieldFill));
        border.paint(painter, QRectF(rect()));
        painter.setPen(QColor::fromRgba(theme.looks.fieldHint));
        QFont font = painter.font();
        font.setPixelSize(14);
        painter.setFont(font);
        painter.drawText(QRectF(rect()).adjusted(18, 0, -18, 0),
                         Qt::AlignVCenter | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft),
                         QStringLiteral("Message"));
    }
};

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true); // a caption longer than the panel goes on to a second line
    QFont font = label->font();
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QHBoxLayout* row(QVBoxLayout* column, const QString& title, QWidget* panel)
{
    column->addWidget(caption(title, panel));
    auto* line = new QHBoxLayout;
    line->setSpacing(12);
    column->addLayout(line);
    return line;
}

// A pane with two routes, so the top page's header offers a way back.
QWidget* headerWithBack(QWidget* parent)
{
    auto* navigator = new VeradNavigator(parent);
    navigator->setFixedHeight(VeradPageHeader::kHeight);
    const auto page = [](const QString& title, bool actions) {
        return [title, actions](const QVariant&) {
            auto* p = new QWidget;
            auto* line = new QVBoxLayout(p);
            line->setContentsMargins(0, 0, 0, 0);
            std::vector<QWidget*> trailing;
            if (actions) {
                trailing.push_back(new VeradCircleButton(VeradGlyph::phone, QStringLiteral("Call"),
                                                         VeradCircleButton::Kind::quiet));
                trailing.push_back(new VeradCircleButton(VeradGlyph::more, QStringLiteral("More"),
                                                         VeradCircleButton::Kind::quiet));
            }
            line->addWidget(new VeradPageHeader(title, trailing));
            return p;
        };
    };
    navigator->define(QStringLiteral("list"), page(QStringLiteral("Chats"), false));
    navigator->define(QStringLiteral("chat"),
                      page(QStringLiteral("Alice Wonderland and the very long title of a group"), true));
    navigator->pushNamed(QStringLiteral("list"));
    navigator->pushNamed(QStringLiteral("chat"));
    navigator->finishTransition();
    return navigator;
}

std::vector<VeradNavItem> navItems()
{
    return {{{}, {}, VeradGlyph::chat, QStringLiteral("Chats"), QStringLiteral("nav-chats"), 150, false},
            {{}, {}, VeradGlyph::circle, QStringLiteral("Circle"), QStringLiteral("nav-circle"), 0, true},
            {{}, {}, VeradGlyph::games, QStringLiteral("Games and rooms"), QStringLiteral("nav-games"), 7, false},
            {{}, {}, VeradGlyph::sliders, QStringLiteral("Settings"), QStringLiteral("nav-settings"), 0, false}};
}

// The controls of screens: round buttons, ticks, the inset outline field, panels, chips, navigation,
// the reflow grid and the page header.
void addDesignControls(QVBoxLayout* column, QWidget* panel, const VeradTokens& t)
{
    QHBoxLayout* danger = row(column, QStringLiteral("Buttons: destructive, disabled, long label"), panel);
    auto* destructive = new QPushButton(QStringLiteral("Delete"), panel);
    destructive->setDefault(true);
    destructive->setProperty(VeradStyle::kDestructiveProperty, true);
    danger->addWidget(destructive);
    auto* off = new QPushButton(QStringLiteral("Save"), panel);
    off->setDefault(true);
    off->setEnabled(false);
    danger->addWidget(off);
    auto* longLabel = new QPushButton(QStringLiteral("Remove everyone from this group"), panel);
    longLabel->setFixedWidth(130);
    danger->addWidget(longLabel);
    danger->addStretch();

    // Round buttons in a row of their own: beside the push buttons the row would need more than the panel.
    QHBoxLayout* round = row(column, QStringLiteral("Round: back, filled, quiet, plain, badges 7 and 120, no action; ticks"),
                             panel);
    round->addWidget(veradBackButton(panel));
    round->addWidget(new VeradCircleButton(VeradGlyph::send, QStringLiteral("Send"), VeradCircleButton::Kind::filled, panel));
    round->addWidget(new VeradCircleButton(VeradGlyph::mic, QStringLiteral("Record"), VeradCircleButton::Kind::quiet, panel));
    auto* seven = new VeradCircleButton(VeradGlyph::bell, QStringLiteral("Alerts"), VeradCircleButton::Kind::plain, panel);
    seven->setBadgeCount(7);
    round->addWidget(seven);
    auto* many = new VeradCircleButton(VeradGlyph::chat, QStringLiteral("Chats"), VeradCircleButton::Kind::plain, panel);
    many->setBadgeCount(120);
    round->addWidget(many);
    auto* idle = new VeradCircleButton(VeradGlyph::video, QStringLiteral("Video"), VeradCircleButton::Kind::plain, panel);
    idle->setEnabled(false);
    round->addWidget(idle);
    round->addWidget(new VeradSelectionCheck(true, 22, true, panel), 0, Qt::AlignVCenter);
    round->addWidget(new VeradSelectionCheck(true, 22, false, panel), 0, Qt::AlignVCenter);
    round->addStretch();

    QHBoxLayout* insets = row(column, QStringLiteral("Inset outline fields: empty, filled, with error, disabled"), panel);
    insets->addWidget(new VeradTextField(QStringLiteral("Search chats"), panel));
    insets->addWidget(new VeradTextField(QStringLiteral("Name"), panel));
    static_cast<VeradTextField*>(insets->itemAt(1)->widget())->setText(QStringLiteral("Alice"));
    auto* wrong = new VeradTextField(QStringLiteral("Email"), panel);
    wrong->setText(QStringLiteral("alice@"));
    wrong->setError(true);
    insets->addWidget(wrong);
    auto* disabled = new VeradTextField(QStringLiteral("Locked"), panel);
    disabled->setEnabled(false);
    insets->addWidget(disabled);

    QHBoxLayout* checks = row(column, QStringLiteral("Check boxes: off, on, disabled; drop-down; text box"), panel);
    checks->addWidget(new VeradCheckBox(QStringLiteral("Noor"), panel));
    auto* on = new VeradCheckBox(QStringLiteral("Kenji"), panel);
    on->setChecked(true);
    checks->addWidget(on);
    auto* offBox = new VeradCheckBox(QStringLiteral("Ana"), panel);
    offBox->setChecked(true);
    offBox->setEnabled(false);
    checks->addWidget(offBox);
    auto* gender = new VeradDropDown(QStringLiteral("Gender"), panel);
    gender->setEntries({{QString(), QStringLiteral("Not set")}, {QStringLiteral("female"), QStringLiteral("Female")}});
    gender->setCurrentIndex(1);
    checks->addWidget(gender, 1);
    auto* notes = new VeradTextArea(QStringLiteral("Notes"), 2, 4, panel);
    notes->setText(QStringLiteral("Bring the tickets"));
    checks->addWidget(notes, 1);

    QHBoxLayout* when = row(column, QStringLiteral("Month calendar within a range; clock fields"), panel);
    auto* month = new VeradDatePicker(QDate(2026, 5, 4), QDate(2026, 5, 2), QDate(2026, 6, 30),
                                      {QStringLiteral("Previous month"), QStringLiteral("Next month")}, panel);
    month->setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    when->addWidget(month);
    when->addWidget(new VeradTimePicker(QTime(9, 30), {QStringLiteral("Hour"), QStringLiteral("Minute")}, panel), 1);

    QHBoxLayout* boxes = row(column, QStringLiteral("Panel, card, information banner, section header"), panel);
    auto* box = new KavoPanel(panel);
    box->column()->addWidget(new QLabel(QStringLiteral("A panel"), box));
    boxes->addWidget(box);
    auto* card = new VeradCard(panel);
    card->column()->addWidget(new QLabel(QStringLiteral("A card"), card));
    boxes->addWidget(card);
    boxes->addWidget(new InfoBanner(QStringLiteral("Messages here are kept on this device only."), panel), 1);
    boxes->addWidget(new SectionHeader(QStringLiteral("palette_outlined"), QStringLiteral("Appearance and more"), panel), 1);

    QHBoxLayout* empties = row(column, QStringLiteral("Empty state on the backdrop; feature badge"), panel);
    auto* backdrop = new KavoBackdrop(new EmptyState(QStringLiteral("chat_bubble_outline"), QStringLiteral("No chats yet"),
                                                     QStringLiteral("Start one with a friend from your circle."), panel),
                                      panel);
    empties->addWidget(backdrop, 1);
    empties->addWidget(new CircleIcon(QStringLiteral("palette_outlined"), panel), 0, Qt::AlignVCenter);

    column->addWidget(caption(QStringLiteral("Filter bar (second chip selected) and a single chip"), panel));
    auto* chips = new QHBoxLayout;
    column->addLayout(chips);
    std::vector<VeradFilterChoice> choices{{QStringLiteral("all"), QStringLiteral("All")},
                                           {QStringLiteral("board"), QStringLiteral("Board")},
                                           {QStringLiteral("cards"), QStringLiteral("Cards")},
                                           {QStringLiteral("tiles"), QStringLiteral("Tiles")},
                                           {QStringLiteral("words"), QStringLiteral("Words and quizzes")},
                                           {QStringLiteral("more"), QStringLiteral("More")}};
    chips->addWidget(new VeradFilterBar(choices, QStringLiteral("board"), QStringLiteral("Filters"),
                                        QStringLiteral("game-category-"), panel), 1);
    chips->addWidget(new VeradFilterChip(QStringLiteral("Serif"), false, panel), 0, Qt::AlignVCenter);

    column->addWidget(caption(QStringLiteral("Page header with a way back and trailing actions"), panel));
    column->addWidget(headerWithBack(panel));

    QHBoxLayout* nav = row(column, QStringLiteral("Navigation rail with its mark; floating bar; reflow grid"), panel);
    auto* rail = new VeradNavRail(navItems(), 0, QStringLiteral("K"), panel);
    rail->setFixedHeight(400);
    nav->addWidget(rail);
    auto* right = new QVBoxLayout;
    nav->addLayout(right, 1);
    auto* pane = new QWidget(panel);
    pane->setFixedHeight(120);
    pane->setAutoFillBackground(true);
    QPalette canvas = pane->palette();
    canvas.setColor(QPalette::Window, QColor::fromRgba(t.canvas));
    pane->setPalette(canvas);
    (new VeradFloatingNavBar(navItems(), 2))->attachTo(pane);
    right->addWidget(pane);
    const VeradGridSlots slotGrid = veradGridSlots(3, std::nullopt, 0, 0, 600);
    auto* grid = new VeradReflowGrid(slotGrid, 64, [](const QString& id) {
        auto* cell = new VeradCard;
        cell->column()->addWidget(new QLabel(id));
        return static_cast<QWidget*>(cell);
    }, panel);
    grid->setBackdrop(t.canvas);
    grid->setItems({QStringLiteral("Chess"), QStringLiteral("Go"), QStringLiteral("Hex"), QStringLiteral("Ludo"),
                    QStringLiteral("Reversi")});
    right->addWidget(grid);
    right->addStretch();
}

QWidget* buildPanel(std::shared_ptr<const VeradAppTheme> theme, Qt::LayoutDirection direction, Clock& clock,
                   double ratio)
{
    auto* panel = new QWidget;
    panel->setAttribute(Qt::WA_DontShowOnScreen);
    panel->setLayoutDirection(direction);
    panel->setAutoFillBackground(true);
    new VeradThemeScope(panel, theme, clock);
    const VeradTokens& t = theme->tokens;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(8);

    auto* title = new QLabel(QStringLiteral("%1 · %2")
                                 .arg(theme->isDark() ? QStringLiteral("Dark") : QStringLiteral("Light"),
                                      direction == Qt::RightToLeft ? QStringLiteral("right to left")
                                                                   : QStringLiteral("left to right")),
                             panel);
    title->setFont(theme->textTheme[VeradTextRole::titleMedium].font());
    column->addWidget(title);

    QHBoxLayout* switches = row(column, QStringLiteral("Switch: off, on, disabled off, disabled on"), panel);
    for (const auto& [value, enabled] : {std::pair{false, true}, {true, true}, {false, false}, {true, false}}) {
        auto* control = new VeradSwitch(value, panel);
        control->setEnabled(enabled);
        switches->addWidget(control);
    }
    switches->addStretch();

    QHBoxLayout* buttons = row(column, QStringLiteral("Buttons: filled, outlined, text, primary action"), panel);
    auto* filled = new QPushButton(QStringLiteral("Send"), panel);
    filled->setDefault(true);
    buttons->addWidget(filled);
    buttons->addWidget(new QPushButton(QStringLiteral("Cancel"), panel));
    auto* text = new QPushButton(QStringLiteral("Learn more"), panel);
    text->setFlat(true);
    buttons->addWidget(text);
    buttons->addWidget(new PrimaryAction(GemIconData::fromGlyph(VeradGlyph::lock), QStringLiteral("Unlock"), panel));
    auto* disabled = new PrimaryAction(GemIconData::fromGlyph(VeradGlyph::key), QStringLiteral("Sign in"), panel);
    disabled->setEnabled(false);
    buttons->addWidget(disabled);
    buttons->addStretch();

    QHBoxLayout* focused = row(column, QStringLiteral("Keyboard focus: filled, outlined, primary action, filled circle, "
                                                      "the globe"), panel);
    focused->setSpacing(0);
    const std::function<QWidget*()> focusSamples[] = {
        [] {
            auto* button = new QPushButton(QStringLiteral("Send"));
            button->setDefault(true);
            return button;
        },
        [] { return new QPushButton(QStringLiteral("Cancel")); },
        [] { return new PrimaryAction(GemIconData::fromGlyph(VeradGlyph::key), QStringLiteral("Sign in")); },
        [] { return new VeradCircleButton(VeradGlyph::send, QStringLiteral("Send"), VeradCircleButton::Kind::filled); },
        [] { return new VeradCircleButton(VeradGlyph::globe, QStringLiteral("Language"), VeradCircleButton::Kind::quiet); },
    };
    for (const auto& sample : focusSamples) {
        auto* shot = new QLabel(panel);
        shot->setPixmap(renderFocused(sample(), theme, direction, ratio));
        focused->addWidget(shot);
    }
    focused->addStretch();

    addDesignControls(column, panel, t);

    QHBoxLayout* fields = row(column, QStringLiteral("Fields: filled, with error, inset outline"), panel);
    auto* search = new QLineEdit(panel);
    search->setPlaceholderText(QStringLiteral("Search"));
    fields->addWidget(search);
    auto* wrong = new QLineEdit(QStringLiteral("alice@"), panel);
    wrong->setProperty(VeradStyle::kErrorProperty, true);
    fields->addWidget(wrong);
    fields->addWidget(new InsetField);

    QHBoxLayout* swipes = row(column, QStringLiteral("Swipe to reply: at rest, armed"), panel);
    for (const double drag : {0.0, 100.0}) {
        auto* swipe = new VeradSwipeAction(new SampleRow(QStringLiteral("See you at eight?")), VeradGlyph::reply, panel);
        swipe->setMinimumSize(270, 48);
        swipe->state().start();
        swipe->state().update(drag);
        swipes->addWidget(swipe);
    }

    QHBoxLayout* tiles = row(column, QStringLiteral("Tiles: 36, 40, 56, 72; icon swap; delayed spinner"), panel);
    const std::pair<VeradGlyph, VeradTone> tileGlyphs[] = {
        {VeradGlyph::bell, VeradTone::rose}, {VeradGlyph::games, VeradTone::orange},
        {VeradGlyph::camera, VeradTone::slate}, {VeradGlyph::chat, VeradTone::accent}};
    const std::pair<double, double> sizes[] = {{36, 20.0 / 36}, {40, 0.55}, {56, 0.48}, {72, 0.5}};
    for (int i = 0; i < 4; ++i) {
        const QRgb color = veradToneColor(tileGlyphs[i].second).value_or(t.accent);
        tiles->addWidget(new VeradTileIcon({std::nullopt, tileGlyphs[i].first, color, sizes[i].first, sizes[i].second},
                                           panel),
                         0, Qt::AlignVCenter);
    }
    tiles->addWidget(new VeradTileIcon({QStringLiteral("lock_outline"), std::nullopt, 0xFF22C55E, 40, 0.55}, panel), 0,
                     Qt::AlignVCenter);
    tiles->addSpacing(12);
    tiles->addWidget(new VeradIconSwap(VeradGlyph::mic, 24, t.accent, panel), 0, Qt::AlignVCenter);
    auto* spinner = new DelayedSpinner(clock, panel);
    tiles->addWidget(spinner, 0, Qt::AlignVCenter);
    tiles->addStretch();

    QHBoxLayout* features = row(column, QStringLiteral("Feature icons"), panel);
    features->setSpacing(4);
    for (int i = 0; i <= static_cast<int>(KavoFeature::games); ++i)
        features->addWidget(new KavoFeatureIcon({std::nullopt, static_cast<KavoFeature>(i), 42}, panel));
    features->addStretch();

    column->addWidget(caption(QStringLiteral("Transitions: entering, growing, tab"), panel));
    column->addWidget(new TransitionStrip);

    // Three scenes to a row: five side by side would need more than the panel's width.
    QHBoxLayout* scenes = row(column, QStringLiteral("Page push at 40 %, dialog, sheet, long-press menu, snack bar"), panel);
    scenes->setSpacing(8);
    int inRow = 0;
    for (const Scene kind : {Scene::transition, Scene::dialog, Scene::sheet, Scene::menu, Scene::snack}) {
        if (inRow == 3) {
            scenes->addStretch();
            scenes = new QHBoxLayout;
            scenes->setSpacing(8);
            column->addLayout(scenes);
            inRow = 0;
        }
        auto* shot = new QLabel(panel);
        shot->setPixmap(renderScene(kind, theme, direction, ratio));
        shot->setFixedSize(kScene);
        scenes->addWidget(shot);
        ++inRow;
    }
    scenes->addStretch();
    panel->setFixedWidth(kPanelWidth);
    // Wrapped texts make the column's height depend on its width; a window is only kept at its minimum.
    panel->setMinimumHeight(panel->layout()->totalHeightForWidth(kPanelWidth));
    panel->adjustSize();
    panel->show();
    QCoreApplication::processEvents();
    VeradFrames::pump();
    settleAnimations(panel);
    return panel;
}

bool writeSheet(const QString& path, double ratio)
{
    VeradAppThemes themes;
    themes.update(AppVisualTheme::verad, QString(), 1.0);
    ElapsedClock clock;
    std::vector<std::unique_ptr<QWidget>> panels;
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
        for (const bool dark : {false, true})
            panels.emplace_back(buildPanel(themes.forBrightness(dark), direction, clock, ratio));
    int rowHeight = 0;
    for (const auto& panel : panels)
        rowHeight = std::max(rowHeight, panel->height());

    QImage sheet(int(std::ceil(2 * kPanelWidth * ratio)), int(std::ceil(2 * rowHeight * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    sheet.setDevicePixelRatio(ratio);
    sheet.fill(Qt::white);
    {
        QPainter painter(&sheet);
        for (std::size_t i = 0; i < panels.size(); ++i) {
            QWidget& panel = *panels[i];
            panel.resize(kPanelWidth, rowHeight);
            panel.render(&painter, QPoint(int(i % 2) * kPanelWidth, int(i / 2) * rowHeight));
        }
    }
    return sheet.save(path, "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(new VeradStyle);
    QCursor::setPos(-100, -100); // nothing hovered
    const QStringList args = app.arguments();
    const QDir folder(args.size() > 1 ? args[1] : QStringLiteral("."));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        QTextStream(stderr) << "could not make " << folder.path() << "\n";
        return 1;
    }
    for (const double ratio : {1.0, 2.0}) {
        const QString path = folder.filePath(QStringLiteral("verad_controls@%1x.png").arg(int(ratio)));
        if (!writeSheet(path, ratio)) {
            QTextStream(stderr) << "could not write " << path << "\n";
            return 1;
        }
        QTextStream(stdout) << "wrote " << path << "\n";
    }
    // The sheet's navigators complete their open routes on the loop's next turn; let it come.
    QCoreApplication::sendPostedEvents();
    return 0;
}
