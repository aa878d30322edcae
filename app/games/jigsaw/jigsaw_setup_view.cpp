// The setup view and its page.
#include "games/jigsaw/jigsaw_setup_view.h"

#include "base/async.h"
#include "games/jigsaw/jigsaw_gallery.h"
#include "games/jigsaw/jigsaw_strings.h"
#include "games/shell/game_bars.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_text_scale.h"
#include "games/shell/game_texts.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_glyphs.h"
#include "verad/verad_navigator.h"
#include "verad/verad_switch.h"
#include "verad/verad_tokens.h"

#include <QCoro/QCoroSignal>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kavo::jigsaw {

namespace {

// Hears the navigator end its page transition, or go; an object of the waiting coroutine's own, so the
// wait resumes whatever became of the navigator.
class JigsawTransitionEnd final : public QObject {
    Q_OBJECT
public:
    // This object is the receiver of both connections, so they end with it when the wait that
    // created it is over.
    explicit JigsawTransitionEnd(VeradNavigator* navigator)
    {
        connect(navigator, &VeradNavigator::transitionFinished, this, &JigsawTransitionEnd::settled);
        connect(navigator, &QObject::destroyed, this, &JigsawTransitionEnd::settled);
    }

signals:
    void settled();
};

// Return is the main key and Enter the one on the keypad. The buttons here add both to the keys
// QAbstractButton itself handles.
bool pressesButton(const QKeyEvent* event) { return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter; }

QLabel* setupTitle(const QString& text, QWidget* parent)
{
    return gameSheetText(text, 15, 700, gameInk, Qt::AlignLeading | Qt::AlignVCenter, parent);
}

} // namespace

JigsawOptionChip::JigsawOptionChip(QString label, QString caption, QWidget* parent)
    : QAbstractButton(parent), caption_(std::move(caption))
{
    setText(label);
    // The caption parameter has been moved from by now, so caption_ is read. The name joins both
    // texts, such as "24, " and the level, because the number alone would not tell the level.
    setAccessibleName(caption_.isEmpty() ? label : label + QStringLiteral(", ") + caption_);
    setCheckable(true);
    // Qt is not asked to keep one chip of a group checked; JigsawSetupView::sync does it. A click
    // on the chosen chip unchecks it for a moment, and the sync that follows checks it again.
    setAutoExclusive(false);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize JigsawOptionChip::sizeHint() const { return {caption_.isEmpty() ? 96 : 78, caption_.isEmpty() ? 40 : 54}; }

void JigsawOptionChip::keyPressEvent(QKeyEvent* event)
{
    if (pressesButton(event)) click();
    else QAbstractButton::keyPressEvent(event);
}

void JigsawOptionChip::paintEvent(QPaintEvent*)
{
    const VeradTokens& t = gameTokens(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const bool on = isChecked();
    // A thicker outline is the only sign of keyboard focus, since the colours already tell whether
    // the chip is checked.
    p.setPen(QPen(QColor::fromRgba(on ? t.accentFill : t.line), hasFocus() ? 2.5 : 1));
    p.setBrush(QColor::fromRgba(on ? t.accentFill : t.surface));
    p.drawRoundedRect(box, 12, 12);
    QFont bold = font();
    bold.setPixelSize(15);
    bold.setWeight(QFont::Bold);
    p.setFont(bold);
    p.setPen(QColor::fromRgba(on ? 0xFFFFFFFFu : t.ink));
    if (caption_.isEmpty()) {
        p.drawText(box, Qt::AlignCenter, text());
        return;
    }
    // The two texts meet around the middle. In a chip 54 high the box runs from 1 to 53, so the
    // label sits on a bottom line at 31 and the caption hangs from 29.
    p.drawText(box.adjusted(0, 6, 0, -box.height() / 2 + 4), Qt::AlignHCenter | Qt::AlignBottom, text());
    QFont small = font();
    small.setPixelSize(11);
    p.setFont(small);
    QColor caption = QColor::fromRgba(on ? 0xFFFFFFFFu : t.inkSecondary);
    if (on) caption.setAlphaF(0.85);
    p.setPen(caption);
    p.drawText(box.adjusted(0, box.height() / 2 + 2, 0, -4), Qt::AlignHCenter | Qt::AlignTop, caption_);
}

JigsawPictureTile::JigsawPictureTile(QString name, QWidget* parent) : QAbstractButton(parent)
{
    setAccessibleName(name);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

// A tile with an art id paints that art even if it also has a photo, because paintEvent tests the
// id first.
void JigsawPictureTile::setArt(const QString& artId, std::int64_t seed)
{
    artId_ = artId;
    seed_ = seed;
    update();
}

void JigsawPictureTile::setPhoto(const QImage& photo)
{
    photo_ = photo;
    update();
}

void JigsawPictureTile::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Arrows are taken before the base class sees them, since QAbstractButton would move the focus
    // by its own rules. Without a handler they go on to it as usual.
    if (onArrow && (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)) {
        onArrow(key);
        return;
    }
    if (pressesButton(event)) click();
    else QAbstractButton::keyPressEvent(event);
}

void JigsawPictureTile::paintEvent(QPaintEvent*)
{
    const VeradTokens& t = gameTokens(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
    QPainterPath shape;
    shape.addRoundedRect(box, 12, 12);
    p.save();
    // The clip gives the picture its round corners. The save before it and the restore after it
    // keep the clip away from the selection outline, which lies outside this shape.
    p.setClipPath(shape);
    if (!artId_.isEmpty()) {
        p.translate(box.topLeft());
        paintJigsawArt(p, box.size(), artId_, seed_);
    } else if (!photo_.isNull()) {
        // Scaled to cover the box and centred, with the overhang clipped: a photo of 400 by 200 in
        // a box of 100 by 100 becomes 200 by 100 and loses 50 on each side.
        const QSizeF scaled = QSizeF(photo_.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(box.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), photo_);
    } else {
        // Neither art nor photo: a plain tile with an icon and its name. A photo that could not be
        // decoded ends up here as well, as its image is null.
        p.fillPath(shape, QColor::fromRgba(t.surfaceRaised));
        p.translate(box.center() - QPointF(14, 24));
        paintVeradGlyph(p, VeradGlyph::image, QSizeF(28, 28), t.inkSecondary, devicePixelRatioF());
        // box is in widget coordinates, so the icon's translation has to go before the name is
        // drawn.
        p.resetTransform();
        QFont small = font();
        small.setPixelSize(12);
        p.setFont(small);
        p.setPen(QColor::fromRgba(t.inkSecondary));
        p.drawText(box.adjusted(0, box.height() / 2 + 10, 0, 0), Qt::AlignHCenter | Qt::AlignTop, accessibleName());
    }
    p.restore();
    if (isChecked()) {
        p.setPen(QPen(QColor::fromRgba(t.accentFill), 3));
        p.setBrush(Qt::NoBrush);
        // The pen of 3 is centred 1.5 outside the box and so covers the 3 pixels between box and
        // widget edge; a wider pen would be cut off.
        p.drawRoundedRect(box.adjusted(-1.5, -1.5, 1.5, 1.5), 13, 13);
        const QPointF centre(box.right() - 14, box.top() + 14);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(t.accentFill));
        p.drawEllipse(centre, 10, 10);
        p.translate(centre - QPointF(7, 7));
        paintVeradGlyph(p, VeradGlyph::check, QSizeF(14, 14), 0xFFFFFFFFu, devicePixelRatioF());
        // Back to widget coordinates, or the focus frame below would be drawn from the badge's
        // corner.
        p.resetTransform();
    }
    // Focus has a frame of its own, because the arrows move it without changing the selected
    // picture.
    if (hasFocus()) {
        p.setPen(QPen(QColor::fromRgba(t.accent), 2, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 14, 14);
    }
}

// choices_ is built from in_, as inputs has been moved from, so in_ has to be declared before
// choices_. A base given in the inputs makes the tile colours repeatable.
JigsawSetupView::JigsawSetupView(Inputs inputs, QWidget* parent)
    : QWidget(parent), in_(std::move(inputs)), choices_(in_.mode, in_.base.value_or(JigsawSetupChoices::freshBase()))
{
    setObjectName(QStringLiteral("jigsaw-setup"));
    // sync writes to widgets that build creates, so the order is fixed.
    build();
    sync();
}

// Asks the window first, but only a visible one, as its size means little before it is shown. Then
// the screen counts, and with neither 800 by 600 gives the wide shape. build() calls this while
// constructing; sync() and the start button ask again.
JigsawAspect JigsawSetupView::artAspect() const
{
    const QScreen* shown = screen();
    const QSize size = window() != nullptr && window()->isVisible() ? window()->size()
                     : shown != nullptr                            ? shown->size()
                                                                   : QSize(800, 600);
    return jigsawArtAspect(size);
}

void JigsawSetupView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgba(gameTokens(this).canvas));
}

// Creates the widgets once and connects them; which of them are checked, and the texts that depend
// on choices, are left to sync(). Handlers follow one pattern: change choices_, then call sync().
void JigsawSetupView::build()
{
    const QString modeTitle = jigsawText(this, in_.mode == u"coop"   ? QStringLiteral("coop")
                                               : in_.mode == u"race" ? QStringLiteral("race")
                                                                     : QStringLiteral("solo"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 12);
    outer->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 4, 8, 4);
    bar->addWidget(new GameTopBar(jigsawText(this, QStringLiteral("jigsaw")), modeTitle, {}, {}, this), 1);
    outer->addLayout(bar);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget(scroll);
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 8, 20, 8);
    column->setSpacing(10);
    if (in_.resumeCard) column->addWidget(in_.resumeCard);

    auto* pictureRow = new QHBoxLayout;
    pictureRow->addWidget(setupTitle(jigsawText(this, QStringLiteral("picture")), content), 1);
    auto* shuffle = gameSheetButton(jigsawText(this, QStringLiteral("shuffle")), QStringLiteral("jigsaw-shuffle"), false, content);
    connect(shuffle, &QPushButton::clicked, this, [this] {
        choices_.shuffle();
        sync();
    });
    pictureRow->addWidget(shuffle);
    column->addLayout(pictureRow);

    const QScreen* shown = screen();
    const int gridHeight = shown != nullptr && shown->size().width() > 700 ? 300 : 262;
    const JigsawAspect shape = artAspect();
    // Two rows share the height with a gap of 10. For 300 a tile is 145 high, and 193 wide at 4:3
    // or 108 at 3:4.
    const int tileHeight = (gridHeight - 10) / 2;
    const int tileWidth = tileHeight * shape.width / shape.height;
    auto* strip = new QScrollArea(content);
    strip->setObjectName(QStringLiteral("jigsaw-pictures"));
    strip->setFrameShape(QFrame::NoFrame);
    strip->setFixedHeight(gridHeight + 6);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With both bars hidden, keyboard users depend on the arrow handler below to bring a tile into
    // view.
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->viewport()->setAutoFillBackground(false);
    auto* gridHost = new QWidget(strip);
    gridHost->setAutoFillBackground(false);
    auto* grid = new QGridLayout(gridHost);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);
    std::vector<JigsawPictureTile*> order;
    // The photo tile exists only if there is a picker to call, so other code has to test
    // photoTile_. It comes first and takes the top left place.
    if (in_.pickPhoto) {
        photoTile_ = new JigsawPictureTile(jigsawText(this, QStringLiteral("photo")), gridHost);
        photoTile_->setObjectName(QStringLiteral("jigsaw-photo"));
        // pick() waits for the user, so it is started as a task of its own and the click handler
        // returns at once.
        connect(photoTile_, &QAbstractButton::clicked, this, [this] { fireAndForget(pick(), "jigsaw photo pick"); });
        order.push_back(photoTile_);
    }
    for (const QString& id : jigsawDisplayOrder()) {
        auto* tile = new JigsawPictureTile(jigsawArtName(this, id), gridHost);
        tile->setObjectName(QStringLiteral("jigsaw-art-") + id);
        tile->setArt(id, choices_.seedOf(id));
        connect(tile, &QAbstractButton::clicked, this, [this, id] {
            choices_.selectArt(id);
            sync();
        });
        // tiles_ holds the art tiles alone, as sync() relies on their ids; order also has the
        // photo tile and serves placing and arrow keys.
        tiles_.push_back(tile);
        order.push_back(tile);
    }
    for (int i = 0; i < int(order.size()); ++i) {
        order[i]->setFixedSize(tileWidth, tileHeight);
        // Fills column by column: index 5 goes to row 1, column 2. Neighbours in a row are
        // therefore 2 apart and those in a column 1 apart.
        grid->addWidget(order[i], i % 2, i / 2);
        // Each handler keeps its own copy of order, because the local vector is gone when a key is
        // pressed. The vector is complete before this loop starts, so the copies are too.
        order[i]->onArrow = [order, i, strip](int key) {
            int next = i;
            if (key == Qt::Key_Left) next = i - 2;
            else if (key == Qt::Key_Right) next = i + 2;
            else if (key == Qt::Key_Up && i % 2 == 1) next = i - 1;
            else if (key == Qt::Key_Down && i % 2 == 0) next = i + 1;
            // Stops at the edges instead of wrapping. With the photo tile there are 17 tiles, and
            // Down from index 16 would give 17, which does not exist.
            if (next < 0 || next >= int(order.size()) || next == i) return;
            order[next]->setFocus(Qt::TabFocusReason);
            strip->ensureWidgetVisible(order[next], 10, 0);
        };
    }
    // The strip does not resize its widget, so the host gets its size from its size hint here; the
    // tiles have to be in the grid already.
    strip->setWidget(gridHost);
    column->addWidget(strip);

    selection_ = gameSheetText(QString(), 14, 600, gameInkSecondary, Qt::AlignLeading | Qt::AlignVCenter, content);
    column->addWidget(selection_);
    photoNote_ = gameSheetText(jigsawText(this, QStringLiteral("photo_online_note")), 13, 400, gameInkSecondary,
                               Qt::AlignLeading | Qt::AlignVCenter, content);
    column->addWidget(photoNote_);

    column->addWidget(setupTitle(jigsawText(this, QStringLiteral("pieces")), content));
    auto* pieces = new QHBoxLayout;
    pieces->setSpacing(8);
    for (const int count : kJigsawPieceCounts) {
        auto* chip = new JigsawOptionChip(QString::number(count), jigsawText(this, jigsawLevelKey(count)), content);
        chip->setObjectName(QStringLiteral("jigsaw-pieces-%1").arg(count));
        connect(chip, &QAbstractButton::clicked, this, [this, count] {
            choices_.setPieces(count);
            sync();
        });
        pieces->addWidget(chip);
        // The count is stored beside its chip so that sync() can compare numbers instead of
        // reading them from the label.
        pieceChips_.emplace_back(count, chip);
    }
    pieces->addStretch(1);
    column->addLayout(pieces);
    gridLine_ = gameSheetText(QString(), 13, 400, gameInkSecondary, Qt::AlignLeading | Qt::AlignVCenter, content);
    gridLine_->setObjectName(QStringLiteral("jigsaw-grid"));
    column->addWidget(gridLine_);

    auto* rotateRow = new QHBoxLayout;
    auto* rotateTexts = new QVBoxLayout;
    rotateTexts->setSpacing(2);
    rotateTexts->addWidget(gameSheetText(jigsawText(this, QStringLiteral("rotate")), 15, 600, gameInk, Qt::AlignLeading, content));
    rotateTexts->addWidget(gameSheetText(jigsawText(this, QStringLiteral("rotate_hint")), 12, 400, gameInkSecondary, Qt::AlignLeading, content));
    rotateRow->addLayout(rotateTexts, 1);
    rotate_ = new VeradSwitch(false, content);
    rotate_->setObjectName(QStringLiteral("jigsaw-rotate"));
    rotate_->setAccessibleName(jigsawText(this, QStringLiteral("rotate")));
    // The request is recorded in choices_, and sync() then writes the value back to the switch.
    connect(rotate_, &VeradSwitch::changeRequested, this, [this](bool value) {
        choices_.setRotate(value);
        sync();
    });
    rotateRow->addWidget(rotate_);
    column->addLayout(rotateRow);

    const std::vector<int> counts = jigsawPlayerCounts(in_.mode);
    // In solo the section is left out and playerChips_ stays empty, so the loop over it in sync()
    // does nothing.
    if (!counts.empty()) {
        column->addWidget(setupTitle(jigsawText(this, QStringLiteral("players")), content));
        auto* players = new QHBoxLayout;
        players->setSpacing(8);
        for (const int n : counts) {
            auto* chip = new JigsawOptionChip(jigsawText(this, QStringLiteral("players_n"), {{QStringLiteral("n"), n}}), QString(), content);
            chip->setObjectName(QStringLiteral("jigsaw-players-%1").arg(n));
            connect(chip, &QAbstractButton::clicked, this, [this, n] {
                choices_.setPlayers(n);
                sync();
            });
            players->addWidget(chip);
            playerChips_.emplace_back(n, chip);
        }
        players->addStretch(1);
        column->addLayout(players);
    }
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    message_ = gameSheetText(QString(), 13, 500, gameInk, Qt::AlignHCenter | Qt::AlignVCenter, this);
    message_->setObjectName(QStringLiteral("jigsaw-message"));
    message_->hide();
    outer->addWidget(message_);
    start_ = gameSheetButton(jigsawText(this, in_.mode == u"solo" ? QStringLiteral("start") : QStringLiteral("create")),
                             QStringLiteral("jigsaw-start"), true, this);
    connect(start_, &QPushButton::clicked, this, [this] {
        // The setup is made at the moment of the click, with the shape the window has then.
        if (in_.onStart) in_.onStart(choices_.start(artAspect()));
    });
    auto* startRow = new QHBoxLayout;
    startRow->setContentsMargins(20, 8, 20, 0);
    startRow->addWidget(start_);
    outer->addLayout(startRow);
}

// Brings the widgets in line with choices_ after a change. setChecked does not emit clicked, so
// the handlers that call this are not triggered again.
void JigsawSetupView::sync()
{
    for (JigsawPictureTile* tile : tiles_) {
        // Seeds are derived again each time, which is how a shuffle reaches the tiles.
        tile->setArt(tile->artId(), choices_.seedOf(tile->artId()));
        // The art id stays remembered while a photo is in use, so the id alone would leave two
        // tiles marked.
        tile->setChecked(!choices_.usePhoto() && tile->artId() == choices_.artId());
    }
    if (photoTile_) {
        photoTile_->setChecked(choices_.usePhoto());
        if (choices_.photo()) photoTile_->setPhoto(QImage::fromData(choices_.photo()->bytes));
    }
    selection_->setText(choices_.usePhoto() ? jigsawText(this, QStringLiteral("photo")) : jigsawArtName(this, choices_.artId()));
    // The note is about online rooms, so it is left out in solo.
    photoNote_->setVisible(choices_.usePhoto() && in_.mode != u"solo");
    for (auto& [count, chip] : pieceChips_) chip->setChecked(count == choices_.pieces());
    for (auto& [n, chip] : playerChips_) chip->setChecked(n == choices_.players());
    rotate_->setValue(choices_.rotate());
    // The line shows the columns and rows the grid really has, with their product as the count: 8
    // by 6 reads as 48. It is not taken from the chip's number, because the shape of the picture
    // plays a part.
    const JigsawGridSize grid = choices_.grid(artAspect());
    gridLine_->setText(jigsawText(this, QStringLiteral("grid_n"),
                                  {{QStringLiteral("n"), grid.cols * grid.rows}, {QStringLiteral("c"), grid.cols},
                                   {QStringLiteral("r"), grid.rows}}));
}

void JigsawSetupView::showMessage(const QString& text)
{
    message_->setText(text);
    message_->show();
}

// Runs one photo pick from tap to result. The view may be destroyed while the picker is open, so
// nothing after the wait touches a member before the check of alive.
QCoro::Task<void> JigsawSetupView::pick()
{
    // The picker is tested first: beginPick sets a flag that only endPick clears, and without a
    // picker that would not happen.
    if (!in_.pickPhoto || !choices_.beginPick()) co_return;
    // The tap has toggled the photo tile; this puts its mark back to the real choice while the
    // picker is open.
    sync();
    // Taken before the wait, while the view certainly exists.
    const LifeGuard::Watch alive = life_.watch();
    std::optional<JigsawPhoto> photo;
    bool failed = false;
    try {
        auto picking = in_.pickPhoto(this);
        photo = co_await std::move(picking);
    } catch (...) {
        // Only noted here. photo stays empty, so endPick treats the failure like a cancelled pick,
        // and the flag decides whether a message appears.
        failed = true;
    }
    if (!alive.alive()) co_return;
    // Reached after success, cancel and failure alike, so the next pick is possible again.
    choices_.endPick(std::move(photo));
    if (failed) showMessage(jigsawText(this, QStringLiteral("photo_failed")));
    sync();
}

// Pushes the page and waits until it is gone. The answer is empty if there is no navigator or if
// the page was left without pressing start.
QCoro::Task<std::optional<JigsawSetup>> showJigsawSetup(QWidget* context, QString mode, JigsawSetupView::PhotoPicker pickPhoto)
{
    VeradNavigator* navigator = VeradNavigator::of(context);
    if (navigator == nullptr) co_return std::nullopt;
    // Shared between this coroutine and the page's callback, so it stays valid whichever of the
    // two ends first.
    auto answer = std::make_shared<std::optional<JigsawSetup>>();
    // Becomes null if the navigator is destroyed during a wait; the code after the first wait goes
    // through it and not through the plain pointer.
    const QPointer<VeradNavigator> nav(navigator);
    JigsawSetupView::Inputs in;
    in.mode = mode;
    in.pickPhoto = std::move(pickPhoto);
    in.onStart = [answer, nav](JigsawSetup setup) {
        *answer = std::move(setup);
        // The answer is stored before the pop, as the pop is what lets the waiting coroutine go on
        // and read it.
        if (nav) nav->pop();
    };
    auto pushed = navigator->pushPage(gameTextScale(new JigsawSetupView(std::move(in))), QStringLiteral("jigsaw-setup"));
    (void)co_await std::move(pushed);
    // The route completes as the way back begins, while the page that asked is still hidden under the
    // transition; what it does with the answer (a hall makes the room only while shown) waits for its end.
    while (*answer && nav && nav->isTransitioning()) {
        // A new listener for each round. Afterwards the loop tests again, so a destroyed navigator
        // or a finished transition ends it, while another transition is waited for as well.
        // Without an answer there is no wait at all.
        const auto end = std::make_unique<JigsawTransitionEnd>(nav.data());
        auto ended = qCoro(end.get(), &JigsawTransitionEnd::settled);
        co_await std::move(ended);
    }
    co_return *answer;
}

} // namespace kavo::jigsaw

#include "jigsaw_setup_view.moc"
