// The emoji panel: its tabs and add buttons, the grid of quick texts and stickers, and the reads and
// writes of the collection.
#include "home/profile_media_panel.h"

#include "base/async.h"
#include "base/errors.h"
#include "home/home_views.h"
#include "home/profile_media_stickers.h"
#include "media/chat_gallery_picker.h"
#include "platform/folders.h"
#include "platform/preferences.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "texts/neighbour_texts.h"
#include "verad/verad_buttons.h"
#include "verad/verad_color.h"
#include "verad/verad_content_dialog.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_elided_lines.h"
#include "verad/verad_focus_ring.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_long_press.h"
#include "verad/verad_painted_button.h"
#include "verad/verad_raster_cache.h"
#include "verad/verad_scope.h"
#include "verad/verad_scroll_content.h"
#include "verad/verad_style.h"
#include "verad/verad_text_color.h"
#include "verad/verad_text_field.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"

#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

// A tab or add button of the top row: the glyph in the secondary ink, the accent on a soft fill when it is
// the selected tab.
class PanelButton final : public VeradRoundButton {
public:
    // The base class needs a look before the theme scope can be asked through `this`, so the light
    // tokens stand in until `themeChanged()` at the end of the body replaces them.
    PanelButton(VeradGlyph glyph, const QString& label, bool tab)
        : VeradRoundButton(glyph, label, lookFor(VeradTokens::of(VeradBrightness::light), false))
    {
        setToolTip(label);
        setSelectable(tab);
        themeChanged();
    }

    void setTabSelected(bool selected)
    {
        // The selection goes first because `themeChanged()` reads it back through `isSelected()`;
        // the other way round the button would keep the look of its former state.
        setSelected(selected);
        themeChanged();
    }

protected:
    void themeChanged() override { setLook(lookFor(VeradThemeScope::tokensOf(this), isSelected())); }

private:
    static VeradRoundLook lookFor(const VeradTokens& tokens, bool selected)
    {
        if (selected) return {veradWithAlpha(tokens.accent, 0.14), tokens.accent, 40, 22, {}, tokens.fillSubtle};
        return {0x00000000, tokens.inkSecondary, 40, 22, {}, tokens.fillSubtle};
    }
};

// One tile of the collection: a quick text or a sticker. A tap hands it on; a press held half a second, a
// right click or the menu key asks to remove it (and the release that ends the hold is no tap).
class PanelTile final : public VeradPaintedButton {
public:
    PanelTile(PersonalizedEmojiPanel::Item item, Clock& clock, std::function<void()> onTap, std::function<void()> onHold)
        : VeradPaintedButton(nullptr, 0.94), item_(std::move(item)), onHold_(std::move(onHold))
    {
        setFocusPolicy(Qt::StrongFocus);
        connect(this, &QAbstractButton::clicked, this, [this, onTap = std::move(onTap)] {
            // A hold that ends on the tile still arrives as a click. `held_` swallows that one
            // click and is cleared, so the next tap counts again.
            if (held_) {
                held_ = false;
                return;
            }
            onTap();
        });
        new VeradLongPress(this, clock, [this] {
            // After a held press the button is still down, so the coming release has to be
            // ignored. A right click or the menu key opens the same question with the button up;
            // `held_` then stays false and no later tap is lost.
            held_ = isDown();
            onHold_();
        });
        if (item_.sticker) decode();
    }

    [[nodiscard]] const PersonalizedEmojiPanel::Item& item() const { return item_; }
    [[nodiscard]] bool broken() const { return item_.sticker && picture_.isNull(); }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // A held press released outside the tile gives no click that would clear `held_`. Each new
        // press starts from false, so such a leftover cannot swallow the next tap.
        held_ = false;
        VeradPaintedButton::mousePressEvent(event);
    }

    void paintButton(QPainter& painter) override
    {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        const QRectF box = QRectF(rect()).adjusted(kVeradFocusRingRoom, kVeradFocusRingRoom, -kVeradFocusRingRoom,
                                                   -kVeradFocusRingRoom);
        QPainterPath shape;
        shape.addRoundedRect(box, 14, 14);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        painter.fillPath(shape, QColor::fromRgba(tokens.fillSubtle));
        if (isDown()) painter.fillPath(shape, QColor::fromRgba(tokens.fillSubtle));
        else if (underMouse()) painter.fillPath(shape, QColor::fromRgba(veradWithAlpha(tokens.fillSubtle, 0.5)));
        if (item_.sticker) paintSticker(painter, box, tokens);
        else paintText(painter, box, tokens);
        if (veradShowsFocusRing(this)) {
            QPainterPath ring;
            const double half = kVeradFocusRingWidth / 2;
            ring.addRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), 14 + kVeradFocusRingGap,
                                14 + kVeradFocusRingGap);
            veradPaintFocusRing(painter, ring, tokens);
        }
    }

private:
    // Reads the sticker at a width of 160 px to keep the tile's picture small: 320 x 240 becomes
    // 160 x 120. The height is at least 1, since 2000 x 3 would otherwise round to 0. Without a
    // usable size the file is read unscaled, and a failed read leaves `picture_` null, which
    // `broken()` reports and `paintSticker()` shows as a glyph.
    void decode()
    {
        QImageReader reader(item_.value);
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        if (size.isValid() && size.width() > 0)
            reader.setScaledSize(QSize(PersonalizedEmojiPanel::kStickerDecodeWidth,
                                       std::max(1, int(std::lround(double(size.height()) * PersonalizedEmojiPanel::kStickerDecodeWidth / size.width())))));
        picture_ = reader.read();
    }

    void paintSticker(QPainter& painter, const QRectF& box, const VeradTokens& tokens)
    {
        const QRectF room = box.adjusted(6, 6, -6, -6);
        if (picture_.isNull()) {
            const double side = 26;
            painter.save();
            painter.translate(room.center() - QPointF(side / 2, side / 2));
            paintVeradGlyph(painter, VeradGlyph::image, QSizeF(side, side), tokens.inkMuted, veradPixelRatio(painter));
            painter.restore();
            return;
        }
        // The whole picture stays visible, centred and uncropped: 160 x 120 in a room of 60 x 40
        // is drawn about 53 x 40, limited by the height.
        QSizeF fitted = QSizeF(picture_.size()).scaled(room.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(room.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), picture_);
    }

    void paintText(QPainter& painter, const QRectF& box, const VeradTokens& tokens)
    {
        VeradTextStyle style;
        style.size = 22;
        style.lineHeight = 26;
        const QFont font = veradContextFont(this, style);
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(tokens.ink));
        const QRectF room = box.adjusted(4, 2, -4, -2);
        const QFontMetricsF metrics(font);
        // At most two lines; the second ends in an ellipsis when more is left.
        const QStringList lines = elidedLines(item_.value, font, room.width(), 2, VeradWideWord::elided);
        // The block is centred by the lines that are really there, so a single line sits in the
        // middle of the tile instead of in the upper half of a two-line block.
        const double height = lines.size() * metrics.lineSpacing();
        double y = room.center().y() - height / 2;
        for (const QString& line : lines) {
            painter.drawText(QRectF(room.left(), y, room.width(), metrics.lineSpacing()), Qt::AlignCenter, line);
            y += metrics.lineSpacing();
        }
    }

    PersonalizedEmojiPanel::Item item_;
    std::function<void()> onHold_;
    QImage picture_;
    bool held_ = false;
};

// The tiles in rows: as many columns as fit at most 84 px wide each, 68 px high, 8 px around.
class PanelGrid final : public QWidget {
public:
    // Takes ownership of the new tiles and deletes the old ones at once, so no pointer from an
    // earlier `tiles()` may be used afterwards. The tiles come without a parent; a child added to
    // a visible widget stays hidden until it is shown, hence `show()`. `updateGeometry()` tells
    // the scroll area that the height may have changed with the number of tiles.
    void setTiles(std::vector<PanelTile*> tiles)
    {
        for (PanelTile* tile : tiles_) delete tile;
        tiles_ = std::move(tiles);
        for (PanelTile* tile : tiles_) {
            tile->setParent(this);
            tile->show();
        }
        arrange();
        updateGeometry();
    }
    [[nodiscard]] const std::vector<PanelTile*>& tiles() const { return tiles_; }

    // Rounding up keeps a tile at or below 84 px: a width of 320 leaves 304 inside the padding,
    // 304 / 84 is 3.6, so 4 columns of 76 px. The inner width is held at 1 or more and the result
    // at 1 or more, so the divisions in `heightForWidth()` and `arrange()` cannot meet a zero.
    [[nodiscard]] int columnsFor(int width) const
    {
        const double inner = std::max(1.0, width - 2 * PersonalizedEmojiPanel::kGridPadding);
        return std::max(1, int(std::ceil(inner / PersonalizedEmojiPanel::kTileWidth)));
    }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override
    {
        // Division rounded up, so a part-filled last row counts: 9 tiles in 4 columns give (9 + 3)
        // / 4 = 3 rows and a height of 16 + 3 * 68 = 220. With no tiles there are 0 rows and just
        // the padding of 16.
        const int rows = int((tiles_.size() + columnsFor(width) - 1) / columnsFor(width));
        return int(2 * PersonalizedEmojiPanel::kGridPadding + rows * PersonalizedEmojiPanel::kTileHeight);
    }
    [[nodiscard]] QSize sizeHint() const override { return {320, heightForWidth(320)}; }

protected:
    void resizeEvent(QResizeEvent*) override { arrange(); }

private:
    // Places the tiles row by row with the same column count that `heightForWidth()` uses; the two
    // must agree or the last row would be cut off. At a width of 320, tile 5 lands in row 1,
    // column 1, at x = 8 + 76 and y = 8 + 68. The cells touch; the visible gap is the focus ring
    // room each tile leaves free when it paints.
    void arrange()
    {
        const int columns = columnsFor(width());
        const double inner = std::max(1.0, width() - 2 * PersonalizedEmojiPanel::kGridPadding);
        const double tileWidth = inner / columns;
        for (std::size_t i = 0; i < tiles_.size(); ++i) {
            const int row = int(i) / columns;
            const int column = int(i) % columns;
            const double x = PersonalizedEmojiPanel::kGridPadding + column * tileWidth;
            const double y = PersonalizedEmojiPanel::kGridPadding + row * PersonalizedEmojiPanel::kTileHeight;
            tiles_[i]->setGeometry(QRectF(x, y, tileWidth, PersonalizedEmojiPanel::kTileHeight).toRect());
        }
    }

    std::vector<PanelTile*> tiles_;
};

// The dialog of a new quick text: one field of at most 32 characters; Save hands back its trimmed text.
class AddTextDialog final : public VeradContentDialog {
public:
    AddTextDialog(QWidget* context, AppLanguage language, const LocalText& t)
        : VeradContentDialog(context, personalText(language, QStringLiteral("addEmoji")), QStringLiteral("add-emoji-dialog"))
    {
        field_ = new VeradTextField(personalText(language, QStringLiteral("emojiHint")));
        field_->setObjectName(QStringLiteral("add-emoji-field"));
        field_->setMaxLength(kQuickTextMaxLength);
        setContent(field_);
        QPushButton* cancel = addAction(t.call(QStringLiteral("cancel")), QStringLiteral("add-emoji-cancel"), false);
        QPushButton* save = addAction(t.call(QStringLiteral("save")), QStringLiteral("add-emoji-save"), true);
        // Dismissing without a value is how `addText()` tells a cancel from a save. A save of
        // nothing but spaces hands back an empty text, which `addText()` drops as well.
        connect(cancel, &QPushButton::clicked, this, [this] { dismiss(); });
        connect(save, &QPushButton::clicked, this, [this] { dismiss(QVariant(field_->text().trimmed())); });
        // Return goes through the Save button's click, so both ways of saving share one handler.
        connect(field_, &QLineEdit::returnPressed, save, &QPushButton::click);
        field_->setFocus(Qt::OtherFocusReason);
    }

private:
    VeradTextField* field_;
};

} // namespace

PersonalizedEmojiPanel::PersonalizedEmojiPanel(const ScreenContext& context, TextCallback onText,
                                               StickerCallback onSticker, QWidget* parent)
    : QWidget(parent), context_(context), onText_(std::move(onText)), onSticker_(std::move(onSticker))
{
    setObjectName(QStringLiteral("personal-emoji-panel"));
    setAttribute(Qt::WA_StyledBackground, false);
    const AppState& state = context_.state;
    // The account is fixed here for the panel's whole life. `accessible()` compares it with the
    // account signed in at that moment, so a panel left open across a change of account stops
    // reading and writing.
    owner_ = state.session().user ? state.session().user->id : QString();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 4, 8, 0);
    column->setSpacing(2);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    emojiTab_ = new PanelButton(VeradGlyph::emoji, composerText(state.config().language(), QStringLiteral("emoji")), true);
    emojiTab_->setObjectName(QStringLiteral("emoji-panel-standard-tab"));
    customTabButton_ = new PanelButton(VeradGlyph::card, text(QStringLiteral("custom")), true);
    customTabButton_->setObjectName(QStringLiteral("emoji-panel-custom-tab"));
    addText_ = new PanelButton(VeradGlyph::plus, text(QStringLiteral("addEmoji")), false);
    addText_->setObjectName(QStringLiteral("emoji-panel-add-text"));
    addImage_ = new PanelButton(VeradGlyph::image, text(QStringLiteral("addSticker")), false);
    addImage_->setObjectName(QStringLiteral("emoji-panel-add-image"));
    connect(emojiTab_, &QAbstractButton::clicked, this, [this] { setCustomTab(false); });
    connect(customTabButton_, &QAbstractButton::clicked, this, [this] { setCustomTab(true); });
    connect(addText_, &QAbstractButton::clicked, this, [this] { fireAndForget(addText(), "the quick text"); });
    connect(addImage_, &QAbstractButton::clicked, this, [this] { fireAndForget(addImages(), "the stickers"); });
    row->addWidget(emojiTab_);
    row->addWidget(customTabButton_);
    row->addStretch();
    row->addWidget(addText_);
    row->addWidget(addImage_);
    column->addLayout(row);

    errorLine_ = new QLabel(this);
    errorLine_->setObjectName(QStringLiteral("emoji-panel-error"));
    errorLine_->setWordWrap(true);
    errorLine_->hide();
    column->addWidget(errorLine_);

    pages_ = new QStackedLayout;
    const HomeViews& views = HomeViews::of(context_.state);
    // The emoji grid gets its own copy of the callback, so its handler does not reach back into
    // the panel.
    TextCallback forward = onText_;
    emojiPage_ = new QWidget;
    emojiPage_->setObjectName(QStringLiteral("emoji-panel-standard"));
    // Without a registered grid the page stays empty, but it is still added to the stack, so
    // `refreshControls()` has a page to switch to for either tab.
    if (views.personal.emojiGrid) {
        auto* holder = new QVBoxLayout(emojiPage_);
        holder->setContentsMargins(0, 0, 0, 0);
        holder->addWidget(views.personal.emojiGrid(context_, [forward](const QString& emoji) {
            if (forward) forward(emoji);
        }));
    }
    pages_->addWidget(emojiPage_);
    gridScroll_ = new QScrollArea;
    gridScroll_->setObjectName(QStringLiteral("emoji-panel-custom"));
    gridScroll_->setFrameShape(QFrame::NoFrame);
    gridScroll_->setWidgetResizable(true);
    gridScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gridScroll_->setFocusPolicy(Qt::NoFocus);
    // The scroll area and its viewport each have a background of their own. Both are cleared so
    // that the surface painted in `paintEvent()` shows behind the tiles.
    for (QWidget* layer : {static_cast<QWidget*>(gridScroll_), gridScroll_->viewport()}) {
        QPalette clear = layer->palette();
        clear.setColor(QPalette::Window, Qt::transparent);
        layer->setPalette(clear);
        layer->setAutoFillBackground(false);
    }
    VeradStyle::applyTo(gridScroll_->verticalScrollBar()); // the slim bar, whatever the platform's style
    grid_ = new PanelGrid;
    veradSetSeeThroughWidget(gridScroll_, grid_);
    pages_->addWidget(gridScroll_);
    column->addLayout(pages_, 1);

    veradWatchScopes(this, [this] {
        refreshControls();
        update();
    });
    context_.state.whenChanged(StateSlice::config, this, [this] { refreshControls(); });
    refreshControls();
    // Comes last because `load()` has no suspension point: it runs to its end inside this call and
    // may already fill the grid or show an error, so the controls and pages must exist by now.
    fireAndForget(load(), "the personal collection");
}

QString PersonalizedEmojiPanel::text(const QString& key) const
{
    return personalText(context_.state.config().language(), key);
}

// Built from `owner_`, not from the account signed in now, so the path stays the one of the
// account that opened the panel. Callers check `accessible()` before they touch the folder.
QString PersonalizedEmojiPanel::directory() const { return stickerFolder(context_.state.folders().documents(), owner_); }

// The gate in front of reads and writes of the collection. The answer can change while a coroutine
// waits, so the coroutines ask again after a dialog, the picker or a stored file; an answer from
// before a `co_await` is worth nothing after it.
bool PersonalizedEmojiPanel::accessible() const
{
    const AppState& state = context_.state;
    if (state.disposed() || state.locked() || !state.lock().foreground) return false;
    const QString signedIn = state.session().user ? state.session().user->id : QString();
    return signedIn == owner_;
}

// Takes 40 percent of the window's height up to 270: a window 600 high gives 240, one 900 high
// would give 360 and is capped. A panel that is its own window has no outer height to share and
// uses 270.
QSize PersonalizedEmojiPanel::sizeHint() const
{
    const QWidget* window = this->window();
    const double share = window && window != this ? window->height() * kHeightShare : kMaxHeight;
    return {360, int(std::min(kMaxHeight, share))};
}

void PersonalizedEmojiPanel::paintEvent(QPaintEvent*)
{
    // On the surface, a hairline above it where it meets the conversation.
    QPainter painter(this);
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    painter.fillRect(rect(), QColor::fromRgba(tokens.surface));
    painter.fillRect(QRectF(0, 0, width(), 1), QColor::fromRgba(tokens.line));
}

void PersonalizedEmojiPanel::showEvent(QShowEvent*)
{
    followWindowHeight();
}

bool PersonalizedEmojiPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == watchedWindow_ && event->type() == QEvent::Resize) followWindowHeight();
    return QWidget::eventFilter(watched, event);
}

// Keeps the event filter on the window the panel sits in now. The panel may be placed in a window
// after it was built, so this runs on each show and moves the filter if the window differs. The
// panel does not watch itself when it is the window. The height is then fixed anew from
// `sizeHint()`, which also happens on each resize of the watched window.
void PersonalizedEmojiPanel::followWindowHeight()
{
    QWidget* window = this->window();
    if (window != watchedWindow_) {
        if (watchedWindow_) watchedWindow_->removeEventFilter(this);
        watchedWindow_ = window != this ? window : nullptr;
        if (watchedWindow_) watchedWindow_->installEventFilter(this);
    }
    setFixedHeight(sizeHint().height());
}

void PersonalizedEmojiPanel::setCustomTab(bool custom)
{
    customTab_ = custom;
    refreshControls();
}

// Turns the exception into text in the user's language and shows it. It uses the panel's members,
// so a coroutine must first make sure the panel still exists.
void PersonalizedEmojiPanel::setError(std::exception_ptr failure)
{
    error_ = context_.state.t().error(failure);
    refreshControls();
}

// Brings the controls in line with `customTab_`, `busy_` and `error_`. Code that changes one of
// these calls it afterwards; it can be repeated at will, since it derives everything from the
// fields.
void PersonalizedEmojiPanel::refreshControls()
{
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    static_cast<PanelButton*>(emojiTab_)->setTabSelected(!customTab_);
    static_cast<PanelButton*>(customTabButton_)->setTabSelected(customTab_);
    addText_->setEnabled(!busy_);
    addImage_->setEnabled(!busy_);
    pages_->setCurrentWidget(customTab_ ? static_cast<QWidget*>(gridScroll_) : emojiPage_);
    VeradTextStyle small;
    small.size = 12;
    small.lineHeight = 16;
    // The font is set first because the measuring below reads it back from the label.
    errorLine_->setFont(veradContextFont(this, small));
    veradSetTextColor(errorLine_, tokens.danger);
    if (error_) {
        // Two lines at most, the rest cut with an ellipsis.
        const QFontMetricsF metrics(errorLine_->font());
        const double lineWidth = std::max(40, errorLine_->width() > 0 ? errorLine_->width() : width() - 16);
        // `QLabel` has no ellipsis for wrapped text, so the cut is worked out here. The layout
        // tells how many characters fit the first line; the rest is shortened as one line of the
        // same width. If 40 of 70 characters fit, the other 30 are elided to one line and joined
        // on again, and the label wraps the result itself.
        QTextLayout layout(*error_, errorLine_->font());
        layout.beginLayout();
        QTextLine first = layout.createLine();
        QString shown = *error_;
        if (first.isValid()) {
            first.setLineWidth(lineWidth);
            const QString rest = error_->mid(first.textLength());
            if (!rest.isEmpty()) shown = error_->left(first.textLength()) + metrics.elidedText(rest, Qt::ElideRight, lineWidth);
        }
        layout.endLayout();
        errorLine_->setText(shown);
        errorLine_->setMaximumHeight(int(2 * metrics.lineSpacing() + 2));
        // Screen readers get the whole message, even where the visible text is cut.
        errorLine_->setAccessibleName(*error_);
    }
    errorLine_->setVisible(error_.has_value());
}

// Makes new tiles for all of `texts_`, then all of `stickers_`, and lets the grid replace the old
// ones. The handlers hold the panel through a `QPointer` and their text or path by value, so they
// depend neither on the lists, which may be replaced later, nor on the panel still being there.
void PersonalizedEmojiPanel::rebuildGrid()
{
    std::vector<PanelTile*> tiles;
    const QPointer<PersonalizedEmojiPanel> self(this);
    const auto held = [self](Item item) {
        return [self, item] {
            if (self) fireAndForget(self->remove(item), "the removal");
        };
    };
    int index = 0;
    for (const QString& quick : texts_) {
        auto* tile = new PanelTile(Item{false, quick}, context_.clock, [self, quick] {
            if (self && self->onText_) self->onText_(quick);
        }, held(Item{false, quick}));
        tile->setObjectName(QStringLiteral("emoji-panel-text-%1").arg(index++));
        tile->setAccessibleName(quick);
        tiles.push_back(tile);
    }
    index = 0;
    for (const QString& file : stickers_) {
        auto* tile = new PanelTile(Item{true, file}, context_.clock, [self, file] {
            if (self && self->onSticker_) fireAndForget(self->onSticker_(file), "the sticker");
        }, held(Item{true, file}));
        // The object name counts from 0 and the spoken name from 1: the first sticker is
        // `emoji-panel-sticker-0` and is read out with the number 1. The increment sits in the
        // second line, so the order of the two matters.
        tile->setObjectName(QStringLiteral("emoji-panel-sticker-%1").arg(index));
        tile->setAccessibleName(text(QStringLiteral("custom")) + QLatin1Char(' ') + QString::number(++index));
        tiles.push_back(tile);
    }
    static_cast<PanelGrid*>(grid_)->setTiles(std::move(tiles));
}

// Lists the sticker files before it changes any field, so a failure while reading leaves the
// collection on show as it was. A key with nothing stored counts as an empty list. Failures end
// here as the error line and are not passed on, so callers that await this need no handling of
// their own for them.
QCoro::Task<void> PersonalizedEmojiPanel::load()
{
    try {
        Preferences* preferences = context_.state.preferences();
        if (!preferences || !accessible()) co_return;
        const QString key = customEmojiKey(owner_);
        const QStringList stickers = listStickerFiles(directory());
        if (!accessible()) co_return;
        texts_ = preferences->getStringList(key).value_or(QStringList());
        stickers_ = stickers;
        rebuildGrid();
    } catch (...) {
        setError(std::current_exception());
    }
}

// Writes first and takes the list over afterwards: if the write throws, `texts_` and the tiles
// still match what was stored before. On success it also switches to the custom tab, so the user
// sees the change.
void PersonalizedEmojiPanel::saveText(QStringList list)
{
    try {
        Preferences* preferences = context_.state.preferences();
        if (!preferences || !accessible()) return;
        preferences->setStringList(customEmojiKey(owner_), list);
        if (!accessible()) return;
        texts_ = std::move(list);
        customTab_ = true;
        rebuildGrid();
        refreshControls();
    } catch (...) {
        setError(std::current_exception());
    }
}

QCoro::Task<void> PersonalizedEmojiPanel::addText()
{
    if (busy_ || !accessible()) co_return;
    // The panel can be destroyed while the dialog is open, so it is watched from before the wait.
    const QPointer<PersonalizedEmojiPanel> self(this);
    auto* dialog = new AddTextDialog(this, context_.state.config().language(), context_.state.t());
    auto asking = veradResultText(VeradOverlayHost::of(this)->open(dialog));
    const std::optional<QString> entered = co_await std::move(asking);
    // `self` is tested first because the other checks read members of the panel. A cancel, an
    // empty text and a duplicate all end quietly, without an error.
    if (!self || !accessible() || !entered || entered->isEmpty() || texts_.contains(*entered)) co_return;
    // Checked after the dialog, against the list as it is now. With 100 texts stored, the next one
    // is refused and the list stays unchanged.
    if (texts_.size() >= kPersonalCollectionLimit) {
        error_ = text(QStringLiteral("limit"));
        refreshControls();
        co_return;
    }
    saveText(texts_ + QStringList{*entered});
}

// Deletes just the drafts marked as copies; a draft without the mark may be the user's own picture
// and must stay. It is static so that `addImages()` can still call it after the panel is gone.
void PersonalizedEmojiPanel::deletePickerCopies(const QList<ChatMediaDraft>& drafts)
{
    // Failures are left: a copy that cannot be deleted now is the temporary folder's to clear.
    for (const ChatMediaDraft& draft : drafts)
        if (draft.deleteSourceWhenDone) QFile::remove(draft.file);
}

QCoro::Task<void> PersonalizedEmojiPanel::addImages()
{
    if (busy_ || !accessible()) co_return;
    // Set before the first wait, so a second call returns at once and both add buttons are
    // disabled while the pictures are picked and stored.
    busy_ = true;
    error_.reset();
    refreshControls();
    const QPointer<PersonalizedEmojiPanel> self(this);
    // The app state and the owner are kept apart from the panel, because the account check after
    // each stored sticker must work even when the panel has been closed meanwhile.
    const QPointer<AppState> state(&context_.state);
    const QString owner = owner_;
    // Declared outside the `try` so that the clean-up at the end reaches the picked files even
    // after an exception.
    QList<ChatMediaDraft> drafts;
    try {
        const std::shared_ptr<ChatGalleryPicker> picker = chatGalleryPicker(context_.state);
        auto picking = picker->pick(this, ChatGalleryRequest{true, false, text(QStringLiteral("addSticker"))});
        drafts = co_await std::move(picking);
        if (self && accessible()) {
            // The whole selection is accepted or refused: 97 stored and 3 picked make 100 and
            // pass, 98 and 3 make 101 and none is stored.
            if (stickers_.size() + drafts.size() > kPersonalCollectionLimit) {
                error_ = text(QStringLiteral("limit"));
            } else {
                // The generation catches what the user id alone would miss: signing out and back
                // in to the same account while a sticker is being prepared.
                const std::uint64_t generation = state->sessionGeneration().current();
                const QString folder = directory();
                for (const ChatMediaDraft& draft : drafts) {
                    if (!self || !accessible()) break;
                    auto preparing = prepareStickerFile(context_.state.workers(), draft.file, folder);
                    const PreparedSticker sticker = co_await std::move(preparing);
                    // Uses local values in place of the panel's members, since the panel may have
                    // gone during the wait. Closing the panel is no reason to drop the file: while
                    // the account is the same, the finished sticker stays and the check at the top
                    // of the loop ends the work.
                    const bool sameAccount = state && !state->disposed() && state->sessionGeneration().is(generation)
                                             && state->session().user && state->session().user->id == owner;
                    if (!sameAccount) {
                        // Only a file this call wrote goes; one stored before under the same content stays.
                        if (sticker.created) QFile::remove(sticker.file);
                        break;
                    }
                }
                if (self) {
                    // Reads the folder again even when the loop stopped early, so stickers stored
                    // up to then appear. `load()` itself does nothing if access has been lost.
                    auto loading = load();
                    co_await std::move(loading);
                    if (self && accessible()) customTab_ = true;
                }
            }
        }
    } catch (...) {
        if (self) error_ = context_.state.t().error(std::current_exception());
    }
    // Reached after success, refusal and failure alike, and before the check for the panel, so the
    // picker's copies are removed even if the panel was closed.
    deletePickerCopies(drafts);
    if (!self) co_return;
    // Every path on which the panel still exists must come through here; an earlier return after
    // `busy_` was set would leave the add buttons disabled.
    busy_ = false;
    refreshControls();
}

// Takes the item by value because the tile that asked can be replaced while the dialog is open.
QCoro::Task<void> PersonalizedEmojiPanel::remove(Item item)
{
    const QPointer<PersonalizedEmojiPanel> self(this);
    const LocalText t = context_.state.t();
    auto asking = showVeradConfirmDialog(this, text(QStringLiteral("delete")), QString(), t.call(QStringLiteral("cancel")),
                                         t.call(QStringLiteral("confirm")),
                                         VeradConfirmOptions{.destructive = true, .key = QStringLiteral("emoji-panel-remove-dialog")});
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !self || !accessible()) co_return;
    if (!item.sticker) {
        // Copied after the answer, not before the question, so a change to `texts_` made in the
        // meantime is not overwritten.
        QStringList rest = texts_;
        rest.removeAll(item.value);
        saveText(std::move(rest));
        co_return;
    }
    try {
        QFile file(item.value);
        // A file that is already gone counts as removed; the reload then drops its tile. One that
        // exists but cannot be deleted is reported, and its tile stays.
        if (file.exists() && !file.remove()) throw StateError("The sticker could not be deleted");
        auto loading = load();
        co_await std::move(loading);
    } catch (...) {
        if (self) setError(std::current_exception());
    }
}

} // namespace kavo
