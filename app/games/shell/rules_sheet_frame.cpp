// The paged rules sheet frame.
#include "games/shell/rules_sheet_frame.h"

#include "games/shell/game_bars.h"
#include "games/shell/game_easing.h"
#include "games/shell/game_scroll_fade.h"
#include "games/shell/game_texts.h"
#include "verad/verad_style.h"
#include "verad/verad_animation.h"
#include "verad/verad_color.h"
#include "verad/verad_scope.h"
#include "verad/verad_tokens.h"

#include <QApplication>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

// Builds the rules card out of stacked rows and keeps its pager, dots and button in step. A turn
// starts in the frame's turnTo() or at the end of a swipe and animates the pager's fractional
// position, which arrange() translates into page geometry. When that animation finishes, setPage()
// stores the new page, relabels the button and sends the dots after it. The pager and the dots
// hold no page list of their own: they read the frame's pages_ at each use, so replacing it needs
// a fresh arrange().
void clearBackground(QWidget* widget)
{
    QPalette clear = widget->palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    clear.setColor(QPalette::Base, Qt::transparent);
    widget->setPalette(clear);
    widget->setAutoFillBackground(false);
}

// One page: title, the diagram centred, the body, scrolling vertically when taller than the pager.
QWidget* pageView(const RulesPage& page, int index, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    VeradStyle::applyToScrollBars(scroll);
    scroll->setObjectName(QStringLiteral("rules-page-%1").arg(index));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    clearBackground(scroll);
    clearBackground(scroll->viewport());
    auto* body = new QWidget;
    // QScrollArea::setWidget() below switches the body's automatic fill back on, so the
    // transparent Window colour is what keeps the sheet visible behind it.
    clearBackground(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(22, 18, 22, 8);
    column->setSpacing(0);
    QLabel* title = gameSheetText(page.title, 21, 800, gameInk, Qt::AlignLeading | Qt::AlignVCenter, body);
    title->setObjectName(QStringLiteral("rules-title"));
    column->addWidget(title);
    column->addSpacing(14);
    if (page.diagram != nullptr) {
        // The diagram now belongs to this page and is deleted with it, so a RulesPage can be built
        // into a view only once.
        page.diagram->setParent(body);
        column->addWidget(page.diagram, 0, Qt::AlignHCenter);
    }
    column->addSpacing(16);
    QLabel* text = gameSheetText(page.body, 15, 400, gameInkSecondary, Qt::AlignLeading | Qt::AlignTop, body, 1.5);
    text->setObjectName(QStringLiteral("rules-body"));
    column->addWidget(text);
    // The body is stretched to the viewport's height, so on a short page this takes up the spare
    // room and keeps the text at the top.
    column->addStretch(1);
    scroll->setWidget(body);
    new GameScrollFade(scroll);
    return scroll;
}

// The sheet's handle: 36 by 4 in the line colour.
class Handle final : public QWidget {
public:
    explicit Handle(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("rules-handle"));
        setFixedSize(36, 4);
        veradWatchScopes(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath bar;
        bar.addRoundedRect(QRectF(rect()), 2, 2);
        painter.fillPath(bar, QColor::fromRgba(gameTokens(this).line));
    }
};

} // namespace

// One bar per page: 7 high, 18 wide in the accent for the current page, 7 wide in the line colour for
// the others, 6 apart; a change runs over 100 ms.
class RulesSheetFrame::Dots final : public QWidget {
public:
    Dots(RulesSheetFrame* frame, QWidget* parent)
        : QWidget(parent), frame_(frame), shown_(new VeradAnimation(this, 0))
    {
        setObjectName(QStringLiteral("rules-dots"));
        setFixedHeight(7);
        veradWatchScopes(this);
    }
    // Starts from wherever the dots stand now, so a change that comes during another one carries
    // on without a jump.
    void follow(int page) { shown_->animateTo(page, std::chrono::milliseconds(kDotMillis), QEasingCurve(QEasingCurve::OutCubic)); }
    void jumpTo(int page) { shown_->jumpTo(page); }
    // 1 for the page shown, falling evenly to 0 one page away. With the value at 0.25, page 0
    // weighs 0.75 and page 1 weighs 0.25, giving widths of 15.25 and 9.75.
    [[nodiscard]] double weight(int index) const { return std::max(0.0, 1.0 - std::abs(shown_->value() - index)); }
    [[nodiscard]] double dotWidth(int index) const { return 7 + 11 * weight(index); }
    [[nodiscard]] QSize sizeHint() const override
    {
        // The weights add up to 1 while the value lies between the first and last page, so the
        // total width holds still during a change: three pages take 21 + 11 + 12 = 44.
        const int n = int(frame_->pages_.size());
        return QSize(n * 7 + 11 + std::max(0, n - 1) * 6, 7);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const VeradTokens& t = gameTokens(this);
        double x = 0;
        for (int i = 0; i < int(frame_->pages_.size()); ++i) {
            const double w = dotWidth(i);
            QPainterPath bar;
            bar.addRoundedRect(QRectF(x, 0, w, 7), 3.5, 3.5);
            painter.fillPath(bar, QColor::fromRgba(veradLerp(t.line, t.accent, weight(i))));
            x += w + 6;
        }
    }

private:
    RulesSheetFrame* frame_;
    VeradAnimation* shown_;
};

// The pages side by side; the position is in pages and may stand between two during a turn or a swipe.
class RulesSheetFrame::Pager final : public QWidget {
public:
    Pager(RulesSheetFrame* frame, QWidget* parent)
        : QWidget(parent), frame_(frame), position_(new VeradAnimation(this, 0, [this] { arrange(); }))
    {
        setObjectName(QStringLiteral("rules-pager"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    void turnTo(int page)
    {
        // The target travels in the callback, so page_, the button label and the dots change when
        // the turn ends, not when it begins.
        position_->setOnFinished([this, page] { frame_->setPage(page); });
        position_->animateTo(page, std::chrono::milliseconds(kTurnMillis), gameEaseOutCubic());
    }
    [[nodiscard]] double position() const { return position_->value(); }
    void jumpTo(int page)
    {
        position_->jumpTo(page);
        arrange();
    }

    // Page i stands (i - position) widths from the left edge: at position 0.25 in a pager 400
    // wide, page 0 is at -100 and page 1 at 300. It also touches the frame's dots, so it must not
    // run before the frame's constructor has made them.
    void arrange()
    {
        const auto& pages = frame_->pages_;
        for (std::size_t i = 0; i < pages.size(); ++i)
            pages[i]->setGeometry(int(std::lround((double(i) - position_->value()) * width())), 0, width(), height());
        frame_->dots_->update();
    }

protected:
    void resizeEvent(QResizeEvent*) override { arrange(); }

    void mousePressEvent(QMouseEvent* event) override
    {
        pressX_ = event->position().x();
        // Taken from the animated value, not from page_, so a swipe that begins during a turn
        // picks the pages up where they are.
        startPosition_ = position_->value();
        dragging_ = false;
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const double dx = event->position().x() - pressX_;
        // Small movements stay a plain press; once the drag has begun it goes on even if the
        // pointer returns to its start.
        if (!dragging_ && std::abs(dx) < QApplication::startDragDistance()) return;
        dragging_ = true;
        const double last = double(frame_->pages_.size() - 1);
        // Moving left raises the position: 100 pixels left from page 1 in a pager 400 wide gives
        // 1.25. The clamp stops the pages at both ends, and max() avoids dividing by a zero width.
        position_->jumpTo(std::clamp(startPosition_ - dx / std::max(1, width()), 0.0, last));
        arrange();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (!dragging_) return;
        dragging_ = false;
        const double dx = event->position().x() - pressX_;
        // A swipe moves at most one page from where it started, and only past a fifth of the
        // width: at 400 wide, 81 pixels turn the page while 80 let it slide back.
        int target = int(std::lround(startPosition_));
        if (dx < -width() * 0.2) ++target;
        if (dx > width() * 0.2) --target;
        turnTo(std::clamp(target, 0, int(frame_->pages_.size()) - 1));
    }

private:
    RulesSheetFrame* frame_;
    VeradAnimation* position_;
    double pressX_ = 0;
    double startPosition_ = 0;
    bool dragging_ = false;
};

RulesSheetFrame::RulesSheetFrame(QWidget* context, std::vector<RulesPage> pages, RulesSheetOptions options)
    : GameSheet(QStringLiteral("rules"), Place::bottom), nextLabel_(QStringLiteral("→")),
      doneLabel_(gameText(context, QStringLiteral("done")))
{
    // The callback is kept beyond the constructor, so it holds its own copy of the options.
    setHeight([options](int hostHeight) { return cardHeight(options, hostHeight); });
    column->setContentsMargins(0, 10, 0, 16);
    column->setSpacing(0);
    column->addWidget(new Handle(card), 0, Qt::AlignHCenter);
    if (options.onBack || options.header != nullptr) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(12, 4, 22, 0);
        if (options.onBack) {
            auto* back = new GameIconButton(VeradGlyph::back, gameText(context, QStringLiteral("back")),
                                            [](const VeradTokens& t) { return t.ink; }, options.onBack, card);
            back->setObjectName(QStringLiteral("rules-back"));
            row->addWidget(back);
        }
        if (options.header != nullptr) {
            options.header->setParent(card);
            row->addWidget(options.header, 1);
        } else {
            // Without a header, the stretch holds the back button at the leading edge.
            row->addStretch(1);
        }
        column->addLayout(row);
    }
    // The pager has to exist first, as it is the parent of every page view.
    pager_ = new Pager(this, card);
    for (std::size_t i = 0; i < pages.size(); ++i) pages_.push_back(pageView(pages[i], int(i), pager_));
    column->addWidget(pager_, 1);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(22, 4, 22, 0);
    dots_ = new Dots(this, card);
    footer->addWidget(dots_, 0, Qt::AlignVCenter);
    footer->addStretch(1);
    button_ = gameSheetButton(pages_.size() > 1 ? nextLabel_ : doneLabel_, QStringLiteral("rules-next"), true, card);
    button_->setMinimumWidth(64);
    footer->addWidget(button_);
    column->addLayout(footer);
    connect(button_, &QPushButton::clicked, this, [this] { press(); });
    // The button holds the focus, so keys reach it before the sheet; the filter lets the sheet
    // take the arrows and Enter ahead of the button's own handling.
    button_->installEventFilter(this);
    // An index outside the pages is ignored and the sheet opens on the first. The jumps replace
    // setPage(), which would animate the dots, and they come after pager and dots are both made
    // because arrange() uses the two.
    if (options.initialPage > 0 && options.initialPage < pageCount()) {
        page_ = options.initialPage;
        pager_->jumpTo(page_);
        dots_->jumpTo(page_);
        button_->setText(page_ + 1 < pageCount() ? nextLabel_ : doneLabel_);
    }
    setFocusPolicy(Qt::StrongFocus);
    button_->setFocus();
}

// With the default options a host 800 high gives 624, one of 1000 is held to 680 and one of 500 is
// raised to 420. std::clamp requires minHeight not to exceed maxHeight.
int RulesSheetFrame::cardHeight(const RulesSheetOptions& options, int hostHeight)
{
    return int(std::clamp(hostHeight * options.heightFactor, double(options.minHeight), double(options.maxHeight)));
}

double RulesSheetFrame::dotWidth(int index) const { return dots_->dotWidth(index); }

void RulesSheetFrame::setPage(int page)
{
    // A swipe that slid back to its own page ends here without touching the label or the dots.
    if (page == page_) return;
    page_ = page;
    button_->setText(page_ + 1 < pageCount() ? nextLabel_ : doneLabel_);
    dots_->follow(page_);
}

void RulesSheetFrame::turnTo(int page)
{
    // Callers may pass page_ - 1 or page_ + 1 unchecked: Left on the first page asks for -1 and
    // gets 0.
    pager_->turnTo(std::clamp(page, 0, std::max(0, pageCount() - 1)));
}

void RulesSheetFrame::press()
{
    // page_ moves on only when a turn ends, so a second press during the turn from 0 to 1 asks for
    // page 1 again.
    if (page_ + 1 < pageCount()) {
        turnTo(page_ + 1);
    } else {
        dismiss();
    }
}

void RulesSheetFrame::setPages(std::vector<RulesPage> pages)
{
    // Deleting a page view removes it from the pager and takes its diagram along, so the new pages
    // must bring diagrams of their own.
    for (QWidget* old : pages_) delete old;
    pages_.clear();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        pages_.push_back(pageView(pages[i], int(i), pager_));
        // A child added to a parent that is already visible stays hidden until it is shown.
        pages_.back()->show();
    }
    page_ = std::clamp(page_, 0, std::max(0, pageCount() - 1));
    button_->setText(page_ + 1 < pageCount() ? nextLabel_ : doneLabel_);
    // New views have no geometry yet, and the pager gets no resize event to place them.
    pager_->arrange();
}

bool RulesSheetFrame::handleKey(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        turnTo(page_ - 1);
        return true;
    case Qt::Key_Right:
        turnTo(page_ + 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        press();
        return true;
    default: return false;
    }
}

bool RulesSheetFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true stops the event here, so a key is not handled a second time by the button.
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event))) return true;
    return GameSheet::eventFilter(watched, event);
}

void RulesSheetFrame::keyPressEvent(QKeyEvent* event)
{
    if (!handleKey(event)) GameSheet::keyPressEvent(event);
}

QCoro::Task<void> showRulesSheet(QWidget* context, std::vector<RulesPage> pages, RulesSheetOptions options)
{
    auto* sheet = new RulesSheetFrame(context, std::move(pages), std::move(options));
    // context is not used after the await below, so this coroutine does not need it to outlive the
    // sheet.
    auto task = VeradOverlayHost::of(context)->open(sheet);
    (void)co_await std::move(task);
}

} // namespace kavo
