// The chats header, its search field and the "More" menu.
#include "conversation/verad_chats_header.h"

#include "appearance/verad_chat_text.h"
#include "base/async.h"
#include "conversation/verad_chat_list.h"
#include "home/home_deep_opens.h"
#include "home/home_ports.h"
#include "home/home_views.h"
#include "net/linked_device_claims.h"
#include "session/app_state.h"
#include "settings/frontend_settings_screen.h"
#include "settings/verad_settings_texts.h"
#include "texts/local_text.h"
#include "verad/verad_buttons.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_painted_button.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_unread_badge.h"
#include "verad/verad_view_scope.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

// sizeHint() and arrange() both build on these margins, so a change in one sum has to be made in
// the other as well.
constexpr int kStart = 20;
constexpr int kEnd = 18;
constexpr int kTop = 8;
constexpr int kBottom = 10;
constexpr double kMaxTitleScale = 1.3;

// One entry of the "More" menu: icon, label and an optional count.
class MoreEntry final : public VeradPaintedButton {
public:
    // The label is stored as the button's text, which sizeHint() and paintButton() read back. The
    // menu is the parent as well as the source of the opacity, so menu_ stays valid as long as the
    // entry lives.
    MoreEntry(const QString& key, VeradGlyph glyph, const QString& label, int count, VeradOverlay* menu)
        : VeradPaintedButton(menu, 1.0), menu_(menu), glyph_(glyph), count_(count)
    {
        setObjectName(key);
        setText(label);
        setAccessibleName(label);
        if (count_ > 0) setAccessibleDescription(VeradUnreadBadge::textFor(count_));
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        veradWatchScopes(this);
    }
    [[nodiscard]] int count() const { return count_; }
    [[nodiscard]] QSize sizeHint() const override
    {
        // Left margin, glyph, gap, label, right margin: a label 100 px wide gives 166.
        // paintButton() uses the same offsets, so both must change together or the count runs over
        // the edge.
        int width = 16 + 22 + 12 + QFontMetrics(labelFont()).horizontalAdvance(text()) + 16;
        if (count_ > 0) width += 8 + int(std::ceil(VeradUnreadBadge::sizeFor(count_).width()));
        return {width, 48};
    }

protected:
    void paintButton(QPainter& painter) override
    {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        // The entry comes in with its panel.
        painter.setOpacity(menu_->appearance());
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(4, 2, -4, -2), 10, 10);
        if (isDown() || underMouse() || hasFocus()) painter.fillPath(shape, QColor::fromRgba(tokens.fillSubtle));
        painter.save();
        painter.translate(16, (height() - 22) / 2.0);
        paintVeradGlyph(painter, glyph_, QSizeF(22, 22), tokens.inkSecondary, devicePixelRatioF());
        painter.restore();
        painter.setFont(labelFont());
        painter.setPen(QColor::fromRgba(tokens.ink));
        const int left = 16 + 22 + 12;
        const int labelWidth = painter.fontMetrics().horizontalAdvance(text());
        painter.drawText(QRect(left, 0, labelWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeading, text());
        if (count_ > 0) {
            const QSizeF pill = VeradUnreadBadge::sizeFor(count_);
            VeradUnreadBadge::paint(painter, QRectF(QPointF(left + labelWidth + 8, (height() - pill.height()) / 2), pill),
                                    count_, tokens);
        }
        paintFocusRing(painter, shape);
    }

private:
    // Measuring and painting share this font; with two different ones the width from sizeHint()
    // would not fit the drawn label.
    [[nodiscard]] QFont labelFont() const
    {
        VeradTextStyle style = VeradThemeScope::of(this).textTheme[VeradTextRole::bodyLarge];
        style.size = 16;
        return veradContextFont(this, style);
    }

    const VeradOverlay* menu_;
    VeradGlyph glyph_;
    int count_;
};

} // namespace

// The large title: one line, read out as a heading.
class VeradChatsHeader::Title final : public QWidget {
public:
    explicit Title(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("chats-title"));
        // The static local makes the factory install once per process, however many titles are
        // created. For other objects the factory returns null, which lets Qt go on to its other
        // factories.
        static const bool installed = [] {
            QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
                if (auto* title = dynamic_cast<Title*>(object))
                    return new QAccessibleWidget(title, QAccessible::Heading, title->text_);
                return nullptr;
            });
            return true;
        }();
        (void)installed;
        veradWatchScopes(this);
    }
    void setText(const QString& text)
    {
        text_ = text;
        setAccessibleName(text);
        update();
    }
    // The large flag tightens the letter spacing in font(); arrange() decides it from the final
    // size, after any shrinking.
    void setPixelSize(double size, bool large)
    {
        size_ = size;
        large_ = large;
        update();
    }
    [[nodiscard]] QFont font() const
    {
        QFont font = veradPlainFont(size_, 700);
        if (large_) font.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
        return font;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(QColor::fromRgba(VeradThemeScope::tokensOf(this).ink));
        veradDrawElided(painter, QRectF(rect()), Qt::AlignVCenter | Qt::AlignLeading, text_);
    }

private:
    QString text_;
    double size_ = 34;
    bool large_ = true;
};

// ---- the search field ----

VeradSearchField::VeradSearchField(const ScreenContext& context, HomeSearch& search, QWidget* parent)
    : QWidget(parent), context_(context), search_(search), field_(new QLineEdit(this)),
      glyph_(new VeradGlyphIcon(VeradGlyph::search, 18, 0, this)),
      clear_(new VeradRoundButton(VeradGlyph::close, QString(), VeradRoundLook{0, 0, 36, 18, {}, 0}, this))
{
    setObjectName(QStringLiteral("chats-search"));
    field_->setObjectName(QStringLiteral("search-contacts"));
    field_->setFrame(false);
    field_->setText(search.text());
    // The focus ring is painted by this widget while the focus sits on the line edit inside it, so
    // focus changes have to be watched from here.
    field_->installEventFilter(this);
    field_->setInputMethodHints(Qt::ImhNoAutoUppercase);
    clear_->setObjectName(QStringLiteral("clear-search"));
    // Reachable by Tab, but a mouse click does not move the focus to it.
    clear_->setFocusPolicy(Qt::TabFocus);
    veradHideFromAccessibility(glyph_);
    // Field and shared search text are bound both ways: typing goes to search_, and its signal
    // comes back to the field, also when something else changed the text.
    connect(field_, &QLineEdit::textChanged, &search_, &HomeSearch::setText);
    connect(&search_, &HomeSearch::textChanged, this, [this](const QString& text) {
        // Setting equal text again would still move the cursor to the end, which would disturb
        // typing in the middle of a word.
        if (field_->text() != text) field_->setText(text);
        follow();
    });
    connect(clear_, &QAbstractButton::clicked, this, [this] {
        // The shared text is cleared, not the field; the handler above then empties the field and
        // hides this button. The focus goes back to the field so that typing can continue.
        search_.setText(QString());
        field_->setFocus(Qt::OtherFocusReason);
    });
    context_.state.whenChanged(StateSlice::config, this, [this] { follow(); });
    veradWatchScopes(this, [this] { follow(); });
    follow();
}

// Brings texts, colours, font and the clear button up to date in one pass. It runs for text,
// config and scope changes alike, so it must stay cheap and safe to repeat.
void VeradSearchField::follow()
{
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    const QString hint = veradChatText(context_.state, QStringLiteral("searchHint"));
    field_->setPlaceholderText(hint);
    field_->setAccessibleName(hint);
    QFont font = veradContextFont(this, VeradThemeScope::of(this).textTheme[VeradTextRole::bodyLarge]);
    // At a text scale of 1.3 this is 16 * 1.3 = 20.8, so 21 px. The lower bound of 1 is there
    // because Qt rejects a pixel size of zero or less.
    font.setPixelSize(std::max(1, int(std::lround(16 * VeradViewScope::textScaleOf(this)))));
    field_->setFont(font);
    QPalette palette = field_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, QColor::fromRgba(tokens.ink));
    palette.setColor(QPalette::PlaceholderText, QColor::fromRgba(tokens.inkMuted));
    field_->setPalette(palette);
    glyph_->setColor(tokens.inkSecondary);
    VeradRoundLook look = clear_->look();
    look.glyphColor = tokens.inkSecondary;
    look.pressHighlight = tokens.fillSubtle;
    clear_->setLook(look);
    const QString clear = veradChatText(context_.state, QStringLiteral("clearSearch"));
    clear_->setAccessibleName(clear);
    clear_->setToolTip(clear);
    clear_->setVisible(!field_->text().isEmpty());
    // The clear button's visibility changes the room for the text without any resize, so the
    // layout is run by hand. The handler ignores its argument, which is why null is fine, and it
    // has to come after setVisible().
    resizeEvent(nullptr);
}

QSize VeradSearchField::sizeHint() const
{
    // A font 18 px high needs 18 + 26 + 4 = 48, exactly the minimum; one 25 px high grows the
    // field to 55. The 4 covers the 2 px that paintEvent() leaves free above and below the box.
    return {320, std::max(48, QFontMetrics(field_->font()).height() + 2 * 13 + 4)};
}

void VeradSearchField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    const QRectF box = QRectF(rect()).adjusted(0, 2, 0, -2);
    QPainterPath path;
    path.addRoundedRect(box, 14, 14);
    painter.fillPath(path, QColor::fromRgba(tokens.surfaceRaised));
    // No outline at rest; the keyboard's focus shows as the accent ring.
    if (field_->hasFocus()) {
        painter.setPen(QPen(QColor::fromRgba(tokens.accent), 2));
        painter.drawPath(path);
    }
}

bool VeradSearchField::eventFilter(QObject* watched, QEvent* event)
{
    // Only a repaint is requested; the event itself still reaches the line edit.
    if (watched == field_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) update();
    return QWidget::eventFilter(watched, event);
}

// isVisibleTo() is asked instead of isVisible() so the result is right even before the window is
// shown. At a width of 320 the text gets 320 - 44 - 44 = 232 px with the clear button and 262
// without.
void VeradSearchField::resizeEvent(QResizeEvent*)
{
    // The glyph has a 44 px slot before the text, the clear button one after it; 13 px above and below.
    field_->setGeometry(44, 2, std::max(0, width() - 44 - (clear_->isVisibleTo(this) ? 44 : 14)), height() - 4);
    glyph_->setGeometry(14, (height() - 18) / 2, 18, 18);
    glyph_->raise();
    const QSize clear = clear_->size();
    clear_->move(width() - clear.width() - 4, (height() - clear.height()) / 2);
    clear_->raise();
}

// ---- the header ----

VeradChatsHeader::VeradChatsHeader(const ScreenContext& context, HomeSearch& search, QWidget* parent)
    : QWidget(parent), context_(context), title_(new Title(this)),
      more_(new VeradCircleButton(VeradGlyph::more, QString(), VeradCircleButton::Kind::quiet, this)),
      add_(new VeradCircleButton(VeradGlyph::addFriend, QString(), VeradCircleButton::Kind::plain, this)),
      search_(new VeradSearchField(context, search, this))
{
    setObjectName(QStringLiteral("chats-header"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    more_->setObjectName(QStringLiteral("chat-home-more"));
    add_->setObjectName(QStringLiteral("add-contact"));
    // Decided once, at construction: with claims present in the session token group_ keeps its
    // initial value, so follow() and arrange() test it before each use.
    if (!LinkedDeviceClaims::of(context_.state.session().token)) {
        group_ = new VeradCircleButton(VeradGlyph::compose, QString(), VeradCircleButton::Kind::filled, this);
        group_->setObjectName(QStringLiteral("open-groups"));
        connect(group_, &QAbstractButton::clicked, this, [this] {
            // The registered groups sheet goes first and the groups port is the fallback; with
            // neither of them set, a click does nothing.
            if (const auto& sheet = HomeViews::of(context_.state).deepOpens.groupsSheet)
                fireAndForget(sheet(context_, this), "the groups sheet");
            else if (const auto& groups = HomePorts::of(context_.state).groups)
                groups->showGroupsSheet(this);
        });
    }
    connect(more_, &QAbstractButton::clicked, this, [this] { fireAndForget(showMore(more_), "the chats menu"); });
    connect(add_, &QAbstractButton::clicked, this, [this] { showAddContactSheet(this, context_); });
    auto* find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        // The shortcut is active for the whole window, so a hidden header must not pull the focus
        // into its field.
        if (!isVisible()) return;
        search_->field()->setFocus(Qt::ShortcutFocusReason);
        search_->field()->selectAll();
    });
    context_.state.whenChanged(StateSlice::config | StateSlice::contacts | StateSlice::session | StateSlice::notifications,
                               this, [this] { follow(); });
    // A scope change affects sizes but not the wording, so arranging is enough here; state changes
    // take the longer way through follow().
    veradWatchScopes(this, [this] { arrange(); });
    follow();
}

QWidget* VeradChatsHeader::title() const
{
    return title_;
}

// Feeds both the badge on the button and the count inside the menu, which keeps the two equal when
// the menu opens.
int VeradChatsHeader::requestCount() const
{
    return int(context_.state.contacts().requests.size());
}

void VeradChatsHeader::follow()
{
    const LocalText t = context_.state.t();
    title_->setText(t.call(QStringLiteral("chats")));
    const QString more = veradChatText(context_.state, QStringLiteral("more"));
    more_->setAccessibleName(more);
    more_->setToolTip(more);
    more_->setBadgeCount(requestCount());
    const QString add = t.call(QStringLiteral("addContact"));
    add_->setAccessibleName(add);
    add_->setToolTip(add);
    if (group_) {
        const QString start = veradChatText(context_.state, QStringLiteral("startGroupChat"));
        group_->setAccessibleName(start);
        group_->setToolTip(start);
        const auto& groups = HomePorts::of(context_.state).groups;
        group_->setBadgeCount(groups ? groups->groupInvitationCount() : 0);
    }
    // New wording or a badge can change the widths, so the layout follows last.
    arrange();
}

// Depends on the title's current width, so the result is up to date only after arrange() has
// placed the title. Windows lower than 480 px start from the small size.
double VeradChatsHeader::titleSize() const
{
    const QWidget* top = window();
    const bool large = !top || top->height() <= 0 || top->height() >= 480;
    const double base = large ? 34 : 22;
    const double scale = std::min(kMaxTitleScale, std::max(0.0, VeradViewScope::textScaleOf(this)));
    double size = base * scale;
    // Scaled down to fit the room the buttons leave.
    const int room = title_->width();
    // Before the first layout there may be no width yet, and the unshrunk size is used. Otherwise
    // the size shrinks in proportion: 34 px with a natural width of 200 and a room of 150 becomes
    // 25.5.
    if (room > 0) {
        QFont font = veradPlainFont(size, 700);
        const int natural = QFontMetrics(font).horizontalAdvance(context_.state.t().call(QStringLiteral("chats")));
        if (natural > room) size = std::max(1.0, size * room / natural);
    }
    return size;
}

QSize VeradChatsHeader::sizeHint() const
{
    // The same sum as in arrange(): with a 48 px row and a 48 px field it is 8 + 48 + 12 + 48 + 10
    // = 126.
    return {320, kTop + std::max(48, QFontMetrics(veradPlainFont(titleSize(), 700)).height()) + 12
                     + search_->sizeHint().height() + kBottom};
}

void VeradChatsHeader::resizeEvent(QResizeEvent*)
{
    arrange();
}

// Places the buttons from the right edge inwards and gives the title what is left. For a width of
// 400 and three buttons of 40 px, they start at 342, 296 and 252, and the title gets 252 - 4 - 20
// = 228 px.
void VeradChatsHeader::arrange()
{
    int x = width() - kEnd;
    const int rowHeight = std::max(48, QFontMetrics(veradPlainFont(titleSize(), 700)).height());
    const auto place = [&](QWidget* button, int gapAfter) {
        x -= gapAfter + button->width();
        button->move(x, kTop + (rowHeight - button->height()) / 2);
    };
    if (group_) place(group_, 0);
    place(add_, group_ ? 6 : 0);
    place(more_, 4);
    title_->setGeometry(kStart, kTop, std::max(0, x - 4 - kStart), rowHeight);
    // Read again now that the title has its new width, since the shrinking depends on it.
    const double size = titleSize();
    title_->setPixelSize(size, size >= 30);
    const int searchTop = kTop + rowHeight + 12;
    search_->setGeometry(kStart, searchTop, std::max(0, width() - kStart - kEnd - 2), search_->sizeHint().height());
    // The height in sizeHint() follows the text scale and the window height, so the parent layout
    // has to ask again.
    updateGeometry();
}

QCoro::Task<void> VeradChatsHeader::showMore(QWidget* button)
{
    return runMore(QPointer<VeradChatsHeader>(this), QPointer<QWidget>(button));
}

// The header or the button can be destroyed while the menu is open, so the coroutine holds guarded
// pointers and not plain ones.
QCoro::Task<void> VeradChatsHeader::runMore(QPointer<VeradChatsHeader> self, QPointer<QWidget> button)
{
    if (!self || !button || !button->isVisible()) co_return;
    VeradOverlayHost* host = VeradOverlayHost::of(button);
    if (!host) co_return;
    // The keyboard leaves a text field before the menu opens.
    if (QWidget* focus = QApplication::focusWidget(); focus && focus->inherits("QLineEdit")) focus->clearFocus();
    // The menu fills the host, so the button's rectangle is translated into host coordinates
    // before it is handed over.
    const QRect under(host->mapFromGlobal(button->mapToGlobal(QPoint())), button->size());
    auto* menu = new VeradChatsMoreMenu(self->context_, under, self->requestCount());
    const std::optional<QString> choice = co_await veradResultText(host->open(menu));
    // The wait may have lasted long: the header can be gone or hidden by now, and a menu closed
    // without a choice gives no value.
    if (!self || !choice || !self->isVisible()) co_return;
    if (*choice == QLatin1String("requests")) (void)openContactRequests(self->context_, HomeViews::of(self->context_.state).deepOpens);
    else if (*choice == QLatin1String("help")) openAppHelp(self, self->context_);
}

// ---- the menu ----

VeradChatsMoreMenu::VeradChatsMoreMenu(const ScreenContext& context, QRect under, int requestCount)
    : VeradOverlay(Options{true, true, true}), under_(under)
{
    setObjectName(QStringLiteral("chat-home-more-menu"));
    const LocalText t = context.state.t();
    entries_.append(new MoreEntry(QStringLiteral("contact-requests"), VeradGlyph::addFriend, t.call(QStringLiteral("newRequests")),
                                  requestCount, this));
    entries_.append(new MoreEntry(QStringLiteral("open-app-help"), VeradGlyph::help,
                                  veradSettingsText(context.state, QStringLiteral("helpSupport")), 0, this));
    // Matched to entries_ by index, so both lists need the same order and length. The strings are
    // the ones runMore() compares with.
    const QStringList values = {QStringLiteral("requests"), QStringLiteral("help")};
    for (int i = 0; i < entries_.size(); ++i)
        connect(entries_[i], &QAbstractButton::clicked, this, [this, value = values[i]] { dismiss(QVariant(value)); });
    veradWatchScopes(this);
}

QRect VeradChatsMoreMenu::placement(QSize host) const
{
    // Covering the whole host makes menu and host coordinates the same, so under_ can be used in
    // panelRect() directly.
    return QRect(QPoint(0, 0), host);
}

QRect VeradChatsMoreMenu::panelRect() const
{
    int width = 0;
    for (QAbstractButton* entry : entries_) width = std::max(width, entry->sizeHint().width());
    // The extra 8 px are the 4 px that layoutPanel() leaves on each side of an entry.
    width = std::max(width + 8, 200);
    const int height = 8 + 48 * int(entries_.size()) + 8;
    // Under the button, on the side with more room: from its left edge, or ending at its right edge.
    int left = under_.left();
    // QRect::right() is the last pixel inside, hence the plus one. In a host 400 wide, a button at
    // 300 with width 40 has 60 px to its right, so a 200 px panel ends at 340 and starts at 140.
    // The bound of 0 keeps a wide panel from starting outside on the left.
    if (under_.left() > this->width() - (under_.right() + 1)) left = std::max(0, under_.right() + 1 - width);
    return QRect(left, under_.bottom() + 1 + 4, width, height);
}

void VeradChatsMoreMenu::layoutPanel()
{
    const QRect panel = panelRect();
    for (int i = 0; i < entries_.size(); ++i) entries_[i]->setGeometry(panel.left() + 4, panel.top() + 8 + 48 * i, panel.width() - 8, 48);
}

void VeradChatsMoreMenu::showEvent(QShowEvent* event)
{
    VeradOverlay::showEvent(event);
    layoutPanel();
    // Focus on the first entry lets the arrow keys and Enter work at once.
    if (!entries_.isEmpty()) entries_.front()->setFocus(Qt::PopupFocusReason);
}

void VeradChatsMoreMenu::keyPressEvent(QKeyEvent* event)
{
    const int step = event->key() == Qt::Key_Down ? 1 : event->key() == Qt::Key_Up ? -1 : 0;
    if (step != 0) {
        int at = 0;
        for (int i = 0; i < entries_.size(); ++i)
            if (entries_[i]->hasFocus()) at = i;
        // Adding the size keeps the remainder from going negative: with two entries, Up on the
        // first gives (0 - 1 + 2) % 2 = 1, the last. If no entry has the focus, counting starts
        // from the first.
        entries_[(at + step + int(entries_.size())) % int(entries_.size())]->setFocus(Qt::TabFocusReason);
        return;
    }
    VeradOverlay::keyPressEvent(event);
}

// Draws the panel beneath the entries, which are child widgets. Both read the same appearance(),
// so they fade together.
void VeradChatsMoreMenu::paintVeil(QPainter& painter)
{
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    painter.setOpacity(appearance());
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(panelRect());
    QPainterPath shadow;
    // One pixel wider on each side and shifted downwards, so the shadow shows mostly along the
    // lower edge once the panel covers the rest.
    shadow.addRoundedRect(panel.adjusted(-1, 1, 1, 3), 15, 15);
    painter.fillPath(shadow, QColor(0, 0, 0, 28));
    QPainterPath path;
    path.addRoundedRect(panel, 14, 14);
    painter.fillPath(path, QColor::fromRgba(tokens.menuSurface()));
    painter.setPen(QPen(QColor::fromRgba(tokens.line), 1));
    painter.drawPath(path);
}

} // namespace kavo
