// The puzzle frame and its notices.
#include "games/jigsaw/jigsaw_frame.h"

#include "base/clock.h"
#include "games/jigsaw/jigsaw_painters.h"
#include "games/jigsaw/jigsaw_playfield_views.h"
#include "games/jigsaw/jigsaw_strings.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_coach_tip.h"
#include "games/shell/game_texts.h"
#include "verad/verad_animation.h"
#include "verad/verad_motion.h"
#include "verad/verad_tokens.h"

#include <QHBoxLayout>
#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo::jigsaw {

namespace {

// The dark pill of the current notice, centred in its strip. A different text fades in as a new pill over
// 100 ms while the old one fades out; the same text shown again stays as it is.
class JigsawNoticePill final : public QWidget {
public:
    JigsawNoticePill(JigsawNotices& notices, QWidget* parent) : QWidget(parent), notices_(notices)
    {
        setObjectName(QStringLiteral("jigsaw-notice"));
        // Presses go through the pill to the playfield beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        fade_ = new VeradAnimation(this, 1);
        fade_->setOnFinished([this] {
            // The old text is kept until the fade has ended, because paintEvent needs it for the
            // pill that fades out.
            leaving_.reset();
            update();
        });
        connect(&notices_, &JigsawNotices::changed, this, [this] {
            setAccessibleName(notices_.current().value_or(QString()));
            // show() signals even for an unchanged text; returning here keeps the fade from
            // starting again.
            if (notices_.current() == shown_) return;
            // The old text must be saved before it is overwritten. Either may be empty: the first
            // notice fades in alone, an expired one fades out alone. A change during a fade drops
            // the text that was still leaving.
            leaving_ = shown_;
            shown_ = notices_.current();
            fade_->jumpTo(0);
            fade_->animateTo(1, std::chrono::milliseconds(100), QEasingCurve::Linear);
        });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QFont font = painter.font();
        font.setPixelSize(14);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        if (leaving_) paintPill(painter, *leaving_, 1 - fade_->value());
        if (shown_) paintPill(painter, *shown_, fade_->value());
    }

private:
    void paintPill(QPainter& painter, const QString& text, double opacity)
    {
        if (opacity <= 0) return;
        painter.setOpacity(opacity);
        // 36 more than the text, at most the widget's width less 16. A text 100 wide gets a pill
        // of 136 with 108 for the text; a longer one is elided.
        const double w = std::min(double(width()) - 16, painter.fontMetrics().horizontalAdvance(text) + 36.0);
        const QRectF pill((width() - w) / 2, 0, w, 38);
        QPainterPath path;
        path.addRoundedRect(pill, 20, 20);
        painter.fillPath(path, QColor::fromRgba(0xE6202533));
        painter.setPen(Qt::white);
        painter.drawText(pill.adjusted(14, 0, -14, 0), Qt::AlignCenter,
                         painter.fontMetrics().elidedText(text, Qt::ElideRight, int(w - 28)));
        // Opacity stays set on the painter, so it is put back for whatever is painted next.
        painter.setOpacity(1);
    }

    JigsawNotices& notices_;
    std::optional<QString> shown_;
    std::optional<QString> leaving_;
    VeradAnimation* fade_ = nullptr;
};

} // namespace

JigsawNotices::JigsawNotices(Clock& clock, QObject* parent) : QObject(parent), clock_(clock) {}

JigsawNotices::~JigsawNotices()
{
    // The scheduled callback captures this and must not run after the object is gone.
    if (timer_) clock_.cancel(timer_);
}

void JigsawNotices::show(const QString& text)
{
    current_ = text;
    // A new notice starts its full time afresh; the old timer would otherwise clear it early.
    if (timer_) clock_.cancel(timer_);
    timer_ = clock_.schedule(std::chrono::milliseconds(kShownMs), [this] {
        // 0 stands for no timer. Clearing it first keeps a later show() or the destructor from
        // cancelling one that has already fired.
        timer_ = 0;
        current_.reset();
        emit changed();
    });
    emit changed();
}

double jigsawNoticeMargin(QSizeF area)
{
    // Only clearly wide areas get a margin: 1000 x 600 gives 170, 800 x 600 gives 136 raised to
    // 156, and 1400 x 600 gives 238 lowered to 220.
    return area.width() > 1.15 * area.height() ? std::clamp(0.17 * area.width(), 156.0, 220.0) : 0.0;
}

JigsawFrame::JigsawFrame(Inputs inputs, QWidget* parent) : QWidget(parent), inputs_(std::move(inputs))
{
    setObjectName(QStringLiteral("jigsaw-frame"));
    setAutoFillBackground(true);
    QPalette canvas = palette();
    canvas.setColor(QPalette::Window, QColor::fromRgba(gameTokens(this).canvas));
    setPalette(canvas);
    if (inputs_.notices) {
        notices_ = inputs_.notices;
    } else {
        // Without notices from outside the frame owns its own, which needs a clock that isn't
        // null.
        ownNotices_ = std::make_unique<JigsawNotices>(*inputs_.clock);
        notices_ = ownNotices_.get();
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(0, 0, 8, 0);
    bar->addWidget(new GameTopBar(inputs_.title, inputs_.subtitle, inputs_.onRules, inputs_.onSettings, this), 1);
    // The action, strip and banner are optional; once laid out they become children of the frame,
    // and Qt deletes them with it.
    if (inputs_.action) bar->addWidget(inputs_.action);
    column->addLayout(bar);
    progress_ = new JigsawProgressBar(this);
    column->addWidget(progress_);
    if (inputs_.strip) column->addWidget(inputs_.strip);
    if (inputs_.banner) column->addWidget(inputs_.banner);
    if (inputs_.store) column->addWidget(new GameCoachTip(QStringLiteral("jigsaw"), jigsawText(this, QStringLiteral("tip")), inputs_.store, this));

    // The order counts: the code below addresses the buttons as tools_[0] to tools_[3].
    const struct {
        const char* key;
        const char* label;
        VeradGlyph glyph;
    } tools[] = {{"jigsaw-edges", "edges", VeradGlyph::select},
                 {"jigsaw-preview", "preview", VeradGlyph::image},
                 {"jigsaw-ghost", "ghost", VeradGlyph::eye},
                 {"jigsaw-fit", "fit", VeradGlyph::search}};
    std::vector<QWidget*> toolWidgets;
    for (const auto& t : tools) {
        auto* button = new JigsawToolButton(t.glyph, jigsawText(this, QString::fromLatin1(t.label)));
        button->setObjectName(QString::fromLatin1(t.key));
        tools_.push_back(button);
        toolWidgets.push_back(button);
    }
    // Fit acts once per click and has no on or off state.
    tools_[3]->setCheckable(false);

    fieldHost_ = new QWidget(this);
    column->addWidget(fieldHost_, 1);
    JigsawPlayfield::Inputs field;
    field.model = inputs_.model;
    field.sprites = inputs_.sprites;
    field.feedback = inputs_.feedback;
    field.clock = inputs_.clock;
    field.reduceMotion = inputs_.reduceMotion || VeradMotion::reduceMotion(this);
    // A tap on the preview closes it by way of the frame's own flag, so the tool button and the
    // playfield keep agreeing.
    field.onPreviewTap = [this] {
        preview_ = false;
        refreshTools();
    };
    field.onSolved = inputs_.onSolved;
    field.onNotice = [this](const QString& text) { notices_->show(text); };
    field.tools = toolWidgets;
    playfield_ = new JigsawPlayfield(std::move(field), fieldHost_);
    // The field can change height while the frame doesn't, for example when the banner is shown or
    // hidden, so its resizes are watched as well.
    fieldHost_->installEventFilter(this);
    pill_ = new JigsawNoticePill(*notices_, fieldHost_);

    connect(tools_[0], &QAbstractButton::clicked, this, [this] {
        // The three flags of the frame are the source; refreshTools passes them to the buttons and
        // the playfield together.
        edges_ = !edges_;
        refreshTools();
    });
    connect(tools_[1], &QAbstractButton::clicked, this, [this] {
        preview_ = !preview_;
        refreshTools();
    });
    connect(tools_[2], &QAbstractButton::clicked, this, [this] {
        ghost_ = !ghost_;
        refreshTools();
    });
    connect(tools_[3], &QAbstractButton::clicked, this, [this] { playfield_->fit(true); });
    // A move can change the progress and also whether the game is running, so the ticker is
    // checked too.
    connect(inputs_.model, &JigsawTableModel::changed, this, [this] {
        refreshProgress();
        armTicker();
    });
    // The tools, the tray, then the table, where a piece taken out of the tray with Enter is moved.
    QWidget::setTabOrder(tools_[3], playfield_->tray());
    QWidget::setTabOrder(playfield_->tray(), playfield_->table());
    refreshTools();
    refreshProgress();
    armTicker();
}

JigsawFrame::~JigsawFrame()
{
    // The callback captures this, so a pending tick must not outlive the frame.
    if (ticker_ && inputs_.clock) inputs_.clock->cancel(ticker_);
}

JigsawToolButton* JigsawFrame::tool(const QString& key) const
{
    for (JigsawToolButton* button : tools_)
        if (button->objectName() == key) return button;
    return nullptr;
}

void JigsawFrame::refreshTools()
{
    tools_[0]->setActive(edges_);
    tools_[1]->setActive(preview_);
    tools_[2]->setActive(ghost_);
    playfield_->setSwitches(edges_, ghost_, preview_);
}

void JigsawFrame::refreshProgress()
{
    const JigsawBoard board = inputs_.model->board();
    // Without an elapsedMs function the time shown is 0.
    progress_->setValues(board.placed(), inputs_.model->cut().count(), inputs_.elapsedMs ? inputs_.elapsedMs() : 0,
                         inputs_.accent);
}

void JigsawFrame::armTicker()
{
    // A missing running function counts as not running.
    const bool running = inputs_.running && inputs_.running();
    if (!running) {
        if (ticker_) inputs_.clock->cancel(ticker_);
        ticker_ = 0;
        return;
    }
    // At most one tick is pending, however often the model changes.
    if (ticker_) return;
    ticker_ = inputs_.clock->schedule(std::chrono::seconds(1), [this] {
        // Must be cleared before armTicker, which would otherwise take the tick for pending and
        // stop the chain. Each tick schedules the next, so the time shown advances every second
        // while the game runs.
        ticker_ = 0;
        refreshProgress();
        armTicker();
    });
}

QRectF JigsawFrame::noticeRect() const
{
    const QSizeF area = fieldHost_->size();
    // On wide fields the strip leaves out the margin: at 1000 x 600 it is 830 wide, and the pill
    // is centred in that, not in the whole field.
    return QRectF(0, 10, area.width() - jigsawNoticeMargin(area), 40);
}

void JigsawFrame::placeNotice()
{
    playfield_->setGeometry(fieldHost_->rect());
    pill_->setGeometry(noticeRect().toRect());
    // The pill shares its parent with the playfield and has to stay above it.
    pill_->raise();
}

void JigsawFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeNotice();
}

bool JigsawFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == fieldHost_ && event->type() == QEvent::Resize) placeNotice();
    // The event is only observed; the base class decides the result, so the field still handles
    // its resize.
    return QWidget::eventFilter(watched, event);
}

} // namespace kavo::jigsaw
