/*
 * Builds the picture beside one topic of the riichi rules out of small widgets. The constructor
 * picks a picture function by id, lays the result on felt or a raised panel, and then turns the
 * tiles noted on the way into an accessible description, so noting must happen while the picture
 * is built. Two helpers adapt to the width: RuleFlow wraps its children into lines, and RuleFit
 * builds its content again at a smaller scale. Both measure children through naturalOf, which
 * therefore need a size hint or a fixed size.
 */
#include "games/riichi/riichi_rules_pictures.h"

#include "games/riichi/riichi_countdown.h"
#include "games/riichi/riichi_felt.h"
#include "games/riichi/riichi_records.h"
#include "games/riichi/riichi_rules_sheet.h"
#include "games/riichi/riichi_strings.h"
#include "games/riichi/riichi_tile_faces.h"
#include "games/riichi/riichi_tiles.h"
#include "games/shell/game_round_face.h"
#include "games/shell/game_rounded_fill.h"
#include "games/shell/game_texts.h"
#include "verad/gem_icon.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_tokens.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace kavo::riichi {
namespace {

constexpr QRgb kRuleRed = 0xFFD7263D;
constexpr QRgb kRuleFuritenRed = 0xFFE5383B;
constexpr QRgb kRuleEastRed = 0xFFFF8A8A;

// Spells out the short notation in order, so "p36" gives p3 and p6. Positions in this list are
// what the glow set of tileRow refers to.
QStringList ruleTiles(const QString& compact)
{
    QStringList tiles;
    for (const std::string& tile : riichiTilesOf(compact.toStdString())) tiles.push_back(QString::fromStdString(tile));
    return tiles;
}

// One line of text at its natural size: a colour, and a soft shadow for text on the felt.
class RuleText final : public QWidget {
public:
    RuleText(QString text, double size, int weight, QRgb colour, bool shadow = false, QWidget* parent = nullptr)
        : QWidget(parent), text_(std::move(text)), colour_(colour), shadow_(shadow)
    {
        // The font has to be set before the size is fixed below, because sizeHint measures the
        // text with it.
        setFont(veradPlainFont(size, weight));
        setAccessibleName(text_);
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedSize(sizeHint());
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        // The extra 4 and 2 pixels are the margins paintEvent takes off again: 2 on either side
        // and 2 at the bottom, where the shadow copies fall.
        return {fontMetrics().horizontalAdvance(text_) + 4, fontMetrics().height() + 2};
    }
    [[nodiscard]] const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QRectF box = QRectF(rect()).adjusted(2, 0, -2, -2);
        if (shadow_) {
            // A blur of 3 read as rings of faint copies around the text.
            painter.setPen(QColor(0, 0, 0, 0x66 / 3));
            for (const QPointF offset : {QPointF(0, 1.5), QPointF(1, 1), QPointF(-1, 1), QPointF(0, 0.5)})
                painter.drawText(box.translated(offset), Qt::AlignCenter, text_);
        }
        painter.setPen(QColor::fromRgba(colour_));
        painter.drawText(box, Qt::AlignCenter, text_);
    }

private:
    QString text_;
    QRgb colour_;
    bool shadow_;
};

QWidget* ruleCaption(const QString& text, double size = 12) { return new RuleText(text, size, 700, kRiichiRuleCaption, true); }

// A box that lays out nothing of its own: its layout is given by whoever fills it.
QWidget* ruleBox()
{
    // Made without a parent: whoever puts the box into a layout or calls setParent takes
    // ownership.
    auto* box = new QWidget;
    box->setAttribute(Qt::WA_TranslucentBackground);
    return box;
}

template <typename Layout>
QWidget* ruleLineOf(std::initializer_list<QWidget*> items, int spacing, Qt::Alignment alignment)
{
    QWidget* box = ruleBox();
    auto* layout = new Layout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    // The layout is already installed on the box, so adding an item also makes the box its parent.
    for (QWidget* item : items) layout->addWidget(item, 0, alignment);
    return box;
}

QWidget* ruleRow(std::initializer_list<QWidget*> items, int spacing, Qt::Alignment alignment = Qt::AlignVCenter)
{
    return ruleLineOf<QHBoxLayout>(items, spacing, alignment);
}

// What a child asks for: its hint, or the fixed size of a view that lays out nothing.
QSize naturalOf(const QWidget* widget)
{
    // A plain QWidget without a layout returns an invalid hint of -1 x -1. Its minimum size, which
    // setFixedSize also sets, is then the one usable measure.
    const QSize hint = widget->sizeHint();
    return hint.isValid() ? hint.expandedTo(widget->minimumSize()) : widget->minimumSize();
}

// Children in centred lines that wrap to the width, spacing apart along and lines apart across.
class RuleFlow final : public QWidget {
public:
    RuleFlow(std::vector<QWidget*> items, int spacing, int lines) : items_(std::move(items)), spacing_(spacing), lines_(lines)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        // The flow owns its children and has no layout of its own; their geometry comes from
        // arrange alone.
        for (QWidget* item : items_) item->setParent(this);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override { return arrange(width, false); }
    [[nodiscard]] QSize sizeHint() const override
    {
        // The hint is everything on one line. The sum has one spacing too many, taken off in the
        // result, and max keeps both numbers from going below zero for an empty flow.
        int width = 0;
        for (QWidget* item : items_) width += naturalOf(item).width() + spacing_;
        return {std::max(0, width - spacing_), arrange(std::max(width, 1), false)};
    }
    [[nodiscard]] QSize minimumSizeHint() const override
    {
        // No narrower than the widest child, with the height the lines need at that width.
        int widest = 0;
        for (QWidget* item : items_) widest = std::max(widest, naturalOf(item).width());
        return {widest, arrange(widest, false)};
    }

protected:
    // Only a resize moves the children; the size queries run the same function without placing.
    void resizeEvent(QResizeEvent*) override { arrange(width(), true); }

private:
    // Measuring and placing share this one pass, so the height reported for a width is the height
    // the children then take up.
    int arrange(int width, bool place) const
    {
        int top = 0;
        std::size_t first = 0;
        while (first < items_.size()) {
            std::size_t last = first;
            // The first child of a line is accepted even when it is wider than the line. Without
            // that the outer loop would never advance.
            int used = naturalOf(items_[first]).width();
            // With a width of 100, a spacing of 10 and children 40, 30 and 30 wide, the first two
            // use 80; the third would need 120 and starts a new line.
            while (last + 1 < items_.size() && used + spacing_ + naturalOf(items_[last + 1]).width() <= width)
                used += spacing_ + naturalOf(items_[++last]).width();
            int tallest = 0;
            for (std::size_t i = first; i <= last; ++i) tallest = std::max(tallest, naturalOf(items_[i]).height());
            if (place) {
                int x = (width - used) / 2;
                for (std::size_t i = first; i <= last; ++i) {
                    const QSize size = naturalOf(items_[i]);
                    // A lower child is centred against the tallest one in its line.
                    items_[i]->setGeometry(x, top + (tallest - size.height()) / 2, size.width(), size.height());
                    x += size.width() + spacing_;
                }
            }
            top += tallest + lines_;
            first = last + 1;
        }
        // Takes off the gap added after the last line; a flow without children has height 0.
        return std::max(0, top - lines_);
    }

    std::vector<QWidget*> items_;
    int spacing_;
    int lines_;
};

// A picture made at the largest scale up to 1 at which it fits the width given; made again when the width
// calls for another scale.
class RuleFit final : public QWidget {
public:
    // The function is called at once with 1 and again for other scales, so it must return a new
    // widget each time and whatever it captures must live as long as this one.
    RuleFit(std::function<QWidget*(double scale)> make, Qt::Alignment alignment) : make_(std::move(make)), alignment_(alignment)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        shown_ = make_(1);
        shown_->setParent(this);
        // Stays the size at scale 1 for good, because later scales are worked out from it and not
        // from the picture now shown.
        natural_ = naturalOf(shown_);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    [[nodiscard]] double scaleFor(int width) const
    {
        // A picture 400 wide gets 0.75 in a width of 300, and in a width of 100 the 0.25 is raised
        // to 0.3. The second test keeps a zero width out of the division.
        return natural_.width() <= width || natural_.width() <= 0 ? 1.0 : std::max(0.3, double(width) / natural_.width());
    }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override { return int(std::ceil(natural_.height() * scaleFor(width))); }
    [[nodiscard]] QSize sizeHint() const override { return natural_; }
    // The narrowest width asked for is that of the smallest scale: 120 for a picture 400 wide.
    [[nodiscard]] QSize minimumSizeHint() const override { return {int(natural_.width() * 0.3), heightForWidth(int(natural_.width() * 0.3))}; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        double scale = scaleFor(width());
        // Smaller differences keep the picture, so dragging a window by a pixel or so does not
        // rebuild all its widgets.
        if (std::abs(scale - scale_) > 0.005) remake(scale);
        // Tiles take whole pixels, so a scale a little smaller may be needed to fit.
        while (naturalOf(shown_).width() > width() && scale > 0.3) remake(scale -= 0.03);
        const QSize size = naturalOf(shown_);
        const int x = alignment_ & Qt::AlignLeft ? 0 : (width() - size.width()) / 2;
        // Set on the bottom edge, so height left over from rounding or the smaller steps shows
        // above the picture.
        shown_->setGeometry(x, height() - size.height(), size.width(), size.height());
    }

private:
    // Deletes the old picture with all its children, so no pointer into it may be kept across a
    // resize.
    void remake(double scale)
    {
        delete shown_;
        shown_ = make_(scale);
        shown_->setParent(this);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        shown_->show();
        scale_ = scale;
    }

    std::function<QWidget*(double)> make_;
    Qt::Alignment alignment_;
    QWidget* shown_ = nullptr;
    QSize natural_;
    double scale_ = 1;
};

// What a picture lies on: the felt clipped to a radius of 18, or the raised surface with a radius of 16.
class RulePanel final : public QWidget {
public:
    RulePanel(QWidget* content, bool felt) : felt_(felt)
    {
        setObjectName(felt ? QStringLiteral("riichi-rules-felt") : QStringLiteral("riichi-rules-raised"));
        setAttribute(Qt::WA_TranslucentBackground);
        auto* layout = new QVBoxLayout(this);
        // The felt gets 16 above and below, the raised surface 12; the sides are the same.
        layout->setContentsMargins(14, felt ? 16 : 12, 14, felt ? 16 : 12);
        content->setParent(this);
        layout->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), felt_ ? 18 : 16, felt_ ? 18 : 16);
        if (!felt_) {
            painter.fillPath(shape, QColor::fromRgba(gameTokens(this).surfaceRaised));
            return;
        }
        // The felt is painted over the whole rectangle, and the clip is what rounds its corners.
        painter.setClipPath(shape);
        RiichiFeltPainter{gameTokens(this).isDark(), std::nullopt}.paint(painter, QRectF(rect()));
    }

private:
    bool felt_;
};

// A small tag: text on a fill, corners of radius 8.
class RuleTag final : public QWidget {
public:
    // Ink and fill are functions of the tokens and are called on each paint, so the tag takes its
    // colours from the tokens current at that moment.
    RuleTag(QString text, double size, int weight, std::function<QRgb(const VeradTokens&)> ink, std::function<QColor(const VeradTokens&)> fill)
        : text_(std::move(text)), ink_(std::move(ink)), fill_(std::move(fill))
    {
        setFont(veradPlainFont(size, weight));
        setAccessibleName(text_);
        // Leaves 8 on either side of the text and 3 above and below.
        setFixedSize(fontMetrics().horizontalAdvance(text_) + 16, fontMetrics().height() + 6);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& tokens = gameTokens(this);
        QPainter painter(this);
        gameFillRounded(painter, QRectF(rect()), fill_(tokens), 8);
        painter.setPen(QColor::fromRgba(ink_(tokens)));
        painter.drawText(rect(), Qt::AlignCenter, text_);
    }

private:
    QString text_;
    std::function<QRgb(const VeradTokens&)> ink_;
    std::function<QColor(const VeradTokens&)> fill_;
};

// A text of the tokens' ink role at its natural size.
class RuleInk final : public QWidget {
public:
    // Unlike RuleText, it sets no fixed width, so a layout may squeeze it and the text is then cut
    // with an ellipsis.
    RuleInk(QString text, double size, int weight, QRgb (*role)(const VeradTokens&), Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
        : text_(std::move(text)), role_(role), alignment_(alignment)
    {
        setFont(veradPlainFont(size, weight));
        setAccessibleName(text_);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    // Overrides the role's colour for good. It asks for no repaint, so set it before the text is
    // shown.
    void setColour(QRgb colour) { colour_ = colour; }
    [[nodiscard]] const QString& text() const { return text_; }
    [[nodiscard]] QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text_) + 2, fontMetrics().height() + 2}; }
    // May shrink to a width of 24, or to the text's own width when that is smaller.
    [[nodiscard]] QSize minimumSizeHint() const override { return {std::min(sizeHint().width(), 24), sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QColor::fromRgba(colour_ ? *colour_ : role_(gameTokens(this))));
        painter.drawText(rect(), int(alignment_), fontMetrics().elidedText(text_, Qt::ElideRight, width()));
    }

private:
    QString text_;
    QRgb (*role_)(const VeradTokens&);
    Qt::Alignment alignment_;
    std::optional<QRgb> colour_;
};

QRgb ruleInk(const VeradTokens& t) { return t.ink; }
QRgb ruleInkSecondary(const VeradTokens& t) { return t.inkSecondary; }
QRgb ruleInkMuted(const VeradTokens& t) { return t.inkMuted; }

QWidget* ruleColumn(std::initializer_list<QWidget*> items, int spacing) { return ruleLineOf<QVBoxLayout>(items, spacing, Qt::AlignHCenter); }

} // namespace

// The language is read from the context once and kept in code_; the picture functions called below
// already depend on it.
RiichiRulesIllustration::RiichiRulesIllustration(const QString& id, const QWidget* context, QWidget* parent)
    : QWidget(parent), id_(id), code_(riichiLanguageOf(context))
{
    setObjectName(QStringLiteral("riichi-rules-picture-") + id);
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // An id that matches none of the names gets the match picture. Scores and yaku lie on the
    // raised surface, the others on felt.
    QWidget* picture = id == u"flow"      ? felt(flowPicture())
                       : id == u"shape"   ? felt(shapePicture())
                       : id == u"yaku"    ? new RulePanel(yakuPicture(), false)
                       : id == u"riichi"  ? felt(riichiPicture())
                       : id == u"furiten" ? felt(furitenPicture())
                       : id == u"dora"    ? felt(doraPicture())
                       : id == u"score"   ? new RulePanel(scorePicture(), false)
                                          : felt(matchPicture());
    layout->addWidget(picture);
    QStringList names;
    // Runs after the picture is built, because the picture functions call note as they go; earlier
    // there would be nothing to name.
    for (const QString& tile : tiles_) names.push_back(riichiTileNameFor(code_, tile));
    setAccessibleName(riichiRulesTextFor(code_, id + QStringLiteral("_t")));
    setAccessibleDescription(names.join(QStringLiteral(", ")));
}

QSize RiichiRulesIllustration::sizeHint() const
{
    const QSize content = QWidget::sizeHint();
    // Asks for a width of at least 640 but leaves the height as the layout gives it; the real
    // height follows from the width finally granted.
    return {std::max(content.width(), 640), content.height()};
}

QWidget* RiichiRulesIllustration::felt(QWidget* content) { return new RulePanel(content, true); }

// Stacks the caption under the content, both centred and 5 apart, and returns a box that owns
// them.
QWidget* RiichiRulesIllustration::labelled(const QString& label, QWidget* content)
{
    QWidget* box = ruleBox();
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(content, 0, Qt::AlignHCenter);
    layout->addWidget(ruleCaption(label), 0, Qt::AlignHCenter);
    return box;
}

void RiichiRulesIllustration::noteAll(const QString& compact)
{
    for (const QString& tile : ruleTiles(compact)) note(tile);
}

// Only builds the row and notes nothing, so callers note its tiles themselves. The glow set holds
// positions counted from 0.
QWidget* RiichiRulesIllustration::tileRow(const QString& compact, double w, double gap, std::set<int> glow)
{
    return new RiichiTileRow(ruleTiles(compact), w, gap, {}, std::move(glow));
}

QWidget* RiichiRulesIllustration::groups(const QStringList& texts, double w)
{
    QWidget* box = ruleBox();
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    // The space between groups grows with the tiles, 9 for a width of 20, while tiles inside a
    // group stay 1 apart.
    layout->setSpacing(int(std::lround(0.45 * w)));
    for (const QString& text : texts) layout->addWidget(tileRow(text, w, 1), 0, Qt::AlignBottom);
    // Fixed to its content, so a wider parent cannot pull the groups apart.
    box->setFixedSize(layout->sizeHint());
    return box;
}

QWidget* RiichiRulesIllustration::withHeight(RiichiRiver* river, double w)
{
    QWidget* box = ruleBox();
    box->setObjectName(QStringLiteral("riichi-rules-river-line"));
    // Shows the first row only: for w = 22 the box is 158 x 35. The river keeps its full three
    // rows, and what reaches past the box is clipped as with any child widget.
    box->setFixedSize(QSizeF(7.2 * w, w / 0.76 + 0.17 * w + 2).toSize());
    river->setParent(box);
    const QSizeF full = RiichiRiver::boxSize(w);
    river->setGeometry(0, 0, int(std::ceil(full.width())), int(std::ceil(full.height())));
    return box;
}

QString RiichiRulesIllustration::text(const char* key) const { return riichiRulesTextFor(code_, QString::fromLatin1(key)); }

QString RiichiRulesIllustration::riichiWord(const char* key) const { return riichiTextFor(code_, QString::fromLatin1(key)); }

QWidget* RiichiRulesIllustration::flowPicture()
{
    std::vector<QWidget*> items;
    for (const auto& [meld, word] : {std::pair{"m4-56", "chi"}, std::pair{"p555=", "pon"}, std::pair{"s7777", "kan"}}) {
        // The call is read once, and the same record supplies the noted tiles, the view and its
        // size.
        const RiichiMeld read = riichiMeldOf(meld, 0);
        for (const std::string& tile : read.tiles) note(QString::fromStdString(tile));
        auto* view = new RiichiMeldView(read, 24);
        // toSize rounds to the nearest pixel and may round down, so one pixel is added: 80.4
        // becomes 80 and then 81.
        view->setFixedSize(riichiMeldSize(read, 24).toSize() + QSize(1, 1));
        items.push_back(labelled(riichiWord(word), view));
    }
    noteAll(QStringLiteral("m234p678s345z55"));
    items.push_back(labelled(riichiWord("tsumo") + QStringLiteral(" / ") + riichiWord("ron"), tileRow(QStringLiteral("m234p678s345z55"), 17, 1)));
    return new RuleFlow(std::move(items), 18, 12);
}

QWidget* RiichiRulesIllustration::shapePicture()
{
    QWidget* box = ruleBox();
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    const QStringList standard{"m123", "p456", "s789", "z111", "m55"};
    const QStringList pairs{"m11", "m99", "p22", "s55", "z33", "z66", "z77"};
    // Noted here and not inside the functions below, which RuleFit runs again for each new scale,
    // long after the description has been put together.
    for (const QString& group : standard) noteAll(group);
    for (const QString& group : pairs) noteAll(group);
    noteAll(QStringLiteral("m19p19s19z1234567m1"));
    // A yaku without a name in this language leaves the caption empty.
    const QString chiitoitsu = riichiYakuNameFor(code_, QStringLiteral("chiitoitsu"), QStringLiteral("七対子")).value_or(QString());
    const QString kokushi = riichiYakuNameFor(code_, QStringLiteral("kokushi"), QStringLiteral("国士無双")).value_or(QString());
    const QString setsPair = text("sets_pair");
    // The lists and captions are captured by value because the function is called again on later
    // resizes, when these locals are gone. The illustration itself is an ancestor of the RuleFit
    // and outlives it.
    layout->addWidget(new RuleFit([this, standard, setsPair](double s) { return labelled(setsPair, groups(standard, 21 * s)); }, Qt::AlignHCenter));
    layout->addWidget(new RuleFit([this, pairs, chiitoitsu](double s) { return labelled(chiitoitsu, groups(pairs, 18 * s)); }, Qt::AlignHCenter));
    layout->addWidget(new RuleFit(
        [this, kokushi](double s) { return labelled(kokushi, tileRow(QStringLiteral("m19p19s19z1234567m1"), 18 * s, 1)); }, Qt::AlignHCenter));
    return box;
}

QWidget* RiichiRulesIllustration::yakuPicture()
{
    QWidget* box = ruleBox();
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    for (const RiichiRuleYaku& yaku : riichiRuleYaku()) {
        const QString id = QString::fromLatin1(yaku.id);
        const QString tiles = QString::fromLatin1(yaku.tiles);
        noteAll(tiles);
        QWidget* row = ruleBox();
        row->setObjectName(QStringLiteral("riichi-rules-yaku-") + id);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        QWidget* left = ruleBox();
        auto* stack = new QVBoxLayout(left);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(4);
        // Falls back to the id when there is no name, so a row is never left without a title.
        const QString name = riichiYakuNameFor(code_, id, id).value_or(id);
        stack->addWidget(new RuleInk(name, 14, 800, ruleInk));
        // The gap shrinks along with the tiles, and the left alignment keeps the hands of all rows
        // starting at one edge.
        stack->addWidget(new RuleFit([this, tiles](double s) { return tileRow(tiles, 15 * s, 0.8 * s); }, Qt::AlignLeft));
        // The stretch gives the name and tiles all the width that the value and tag leave over,
        // which is the width RuleFit scales to.
        line->addWidget(left, 1);
        auto* value = new RuleInk(riichiRuleYakuValue(code_, yaku), 13, 700, ruleInkSecondary, Qt::AlignRight | Qt::AlignVCenter);
        value->setObjectName(QStringLiteral("riichi-rules-value-") + id);
        // A closed value of 13 or more is written in red, while 6 keeps the secondary ink.
        if (yaku.closed >= 13) value->setColour(kRuleRed);
        line->addWidget(value, 0, Qt::AlignVCenter);
        if (!yaku.open) {
            auto* tag = new RuleTag(text("closed_only"), 11, 700, [](const VeradTokens& t) { return t.accent; },
                                    [](const VeradTokens& t) {
                                        // The soft accent over the surface, as one opaque colour.
                                        const QColor surface = QColor::fromRgba(t.surface);
                                        const QColor soft = QColor::fromRgba(t.accentSoft);
                                        // Ordinary alpha blending, channel by channel: with an
                                        // alpha of 0.25, 0.8 over 0.4 gives 0.2 + 0.3 = 0.5.
                                        const double a = soft.alphaF();
                                        return QColor::fromRgbF(float(soft.redF() * a + surface.redF() * (1 - a)),
                                                                float(soft.greenF() * a + surface.greenF() * (1 - a)),
                                                                float(soft.blueF() * a + surface.blueF() * (1 - a)));
                                    });
            tag->setObjectName(QStringLiteral("riichi-rules-closed-") + id);
            line->addWidget(tag, 0, Qt::AlignVCenter);
        }
        layout->addWidget(row);
    }
    return box;
}

QWidget* RiichiRulesIllustration::riichiPicture()
{
    std::vector<RiichiRiverTile> river;
    for (const char* tile : {"z4", "m9", "s1", "p8"}) river.push_back(RiichiRiverTile{tile});
    river.push_back(RiichiRiverTile{"z6", false, true, false, true});
    river.push_back(RiichiRiverTile{"m2", true, false, false, false});
    // Noted before the view is made, from the same list the view receives, so picture and
    // description can't differ.
    for (const RiichiRiverTile& tile : river) note(QString::fromStdString(tile.tile));
    auto* view = new RiichiRiver(river, 22, false);
    view->setObjectName(QStringLiteral("riichi-rules-river"));
    // The six tiles fill exactly the one row that withHeight leaves visible; a seventh would land
    // in the clipped second row.
    QWidget* line = labelled(text("riichi_river"), withHeight(view, 22));
    QWidget* stick = ruleRow({riichiStickIcon(64, false), ruleCaption(QStringLiteral("1000"), 14)}, 8);
    return ruleColumn({line, stick}, 8);
}

QWidget* RiichiRulesIllustration::furitenPicture()
{
    // Thirteen tiles whose last group, p4 and p5, is completed by p3 or p6. The river further down
    // holds a p6, and that is what makes the hand furiten.
    const QStringList hand{"m234", "s678", "z111", "p99", "p45"};
    for (const QString& group : hand) noteAll(group);
    QWidget* shape = new RuleFit([this, hand](double s) { return groups(hand, 20 * s); }, Qt::AlignHCenter);
    noteAll(QStringLiteral("p36"));
    QWidget* waits = ruleRow({ruleCaption(riichiWord("waiting_on") + QStringLiteral("  ")), tileRow(QStringLiteral("p36"), 20, 2)}, 0);
    noteAll(QStringLiteral("z4m9p6s1"));
    auto* tag = new RuleTag(riichiWord("furiten"), 12, 900, [](const VeradTokens&) { return QRgb(0xFFFFFFFF); },
                            [](const VeradTokens&) { return QColor::fromRgba(kRuleFuritenRed); });
    tag->setObjectName(QStringLiteral("riichi-rules-furiten-tag"));
    // Position 2 is the p6, the discarded tile that is also a wait, so it alone glows.
    QWidget* own = labelled(text("your_river"), ruleRow({tileRow(QStringLiteral("z4m9p6s1"), 20, 1, {2}), tag}, 8));
    QWidget* box = ruleBox();
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Added without an alignment so that the RuleFit receives the full width to scale to; the two
    // lines below are centred at their own size.
    layout->addWidget(shape);
    layout->addSpacing(6);
    layout->addWidget(waits, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    layout->addWidget(own, 0, Qt::AlignHCenter);
    return box;
}

QWidget* RiichiRulesIllustration::doraPicture()
{
    std::vector<QWidget*> pairs;
    for (const char* indicator : {"m3", "p9", "z4", "z7"}) {
        // The dora is the tile after the indicator, and the examples include the wraps: m3 points
        // to m4, p9 to p1, z4 to z1 and z7 to z5.
        const QString dora = QString::fromStdString(riichiDoraOf(indicator));
        note(QString::fromLatin1(indicator));
        note(dora);
        RiichiTileLook look;
        look.tile = QString::fromLatin1(indicator);
        look.width = 22;
        auto* shown = new RiichiTile(look);
        auto* arrow = new GemIcon(GemIconData::fromGlyph(VeradGlyph::chevron));
        arrow->setIconSize(16);
        arrow->setColor(kRiichiRuleCaption);
        arrow->setFixedSize(16, 16);
        // The look is reused for the second tile; the glow is set only now, so the indicator is
        // made without it.
        look.tile = dora;
        look.glow = QColor::fromRgba(kRiichiGold);
        auto* after = new RiichiTile(look);
        QWidget* pair = ruleRow({shown, arrow, after}, 4);
        pair->setObjectName(QStringLiteral("riichi-rules-dora-") + QString::fromLatin1(indicator));
        pairs.push_back(pair);
    }
    // A 0 in the short notation stands for the red five of its suit.
    noteAll(QStringLiteral("m0p0s0"));
    QWidget* box = ruleBox();
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // No alignment here either, as the flow needs the whole width to decide where to wrap.
    layout->addWidget(new RuleFlow(std::move(pairs), 16, 10));
    layout->addWidget(labelled(text("red_fives"), tileRow(QStringLiteral("m0p0s0"), 24, 3)), 0, Qt::AlignHCenter);
    return box;
}

QWidget* RiichiRulesIllustration::scorePicture()
{
    QWidget* box = ruleBox();
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    // Shares of the width: 14 of 42, a third, goes to the limit's name, and the two point columns
    // are equally wide.
    const int weights[] = {14, 8, 10, 10};
    for (int c = 0; c < 4; ++c) grid->setColumnStretch(c, weights[c]);
    // Filling the number with an empty string leaves only the word for han, and trimming drops the
    // space that stood beside the number.
    const QString han = riichiTextFor(code_, QStringLiteral("han_n"), {{QStringLiteral("n"), QString()}}).trimmed();
    const QString headers[] = {QString(), han, text("non_dealer"), riichiWord("dealer")};
    for (int c = 0; c < 4; ++c) grid->addWidget(new RuleInk(headers[c], 12, 800, ruleInkMuted), 0, c);
    // Row 0 holds the headers, so the limits start at 1.
    int r = 1;
    for (const RiichiRuleLimit& limit : riichiRuleLimits()) {
        auto* name = new RuleInk(riichiTextFor(code_, QString::fromLatin1(limit.id)), 13.5, 900, ruleInk);
        name->setObjectName(QStringLiteral("riichi-rules-limit-") + QString::fromLatin1(limit.id));
        grid->addWidget(name, r, 0);
        // The han column is ready-made UTF-8 text, while the points beside it are numbers turned
        // into text here.
        grid->addWidget(new RuleInk(QString::fromUtf8(limit.han), 13.5, 700, ruleInk), r, 1);
        grid->addWidget(new RuleInk(QString::number(limit.nonDealer), 13.5, 700, ruleInk), r, 2);
        grid->addWidget(new RuleInk(QString::number(limit.dealer), 13.5, 700, ruleInk), r, 3);
        ++r;
    }
    return box;
}

// A seat chip of the "match" picture: the wind over black at 25 %, then the starting points in gold.
class RuleSeatChip final : public QWidget {
public:
    RuleSeatChip(QWidget* wind, QWidget* points)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(12, 6, 12, 6);
        line->setSpacing(6);
        line->addWidget(wind);
        line->addWidget(points);
        // Measured after both texts are in the line, so the chip fits them together with the
        // margins.
        setFixedSize(line->sizeHint());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        gameFillRounded(painter, QRectF(rect()), QColor(0, 0, 0, 64), 14);
    }
};

QWidget* RiichiRulesIllustration::matchPicture()
{
    std::vector<QWidget*> items;
    for (int i = 0; i < 4; ++i) {
        // East, index 0, is set apart in red; the other three winds take the caption colour.
        auto* wind = new RuleText(riichiTextFor(code_, QStringLiteral("wind_name_%1").arg(i)), 13, 800, i == 0 ? kRuleEastRed : kRiichiRuleCaption);
        auto* chip = new RuleSeatChip(wind, new RuleText(QStringLiteral("25000"), 13, 800, kRiichiGold));
        chip->setObjectName(QStringLiteral("riichi-rules-chip-%1").arg(i));
        items.push_back(chip);
    }
    auto* alarm = new GemIcon(GemIconData::fromGlyph(VeradGlyph::clock));
    alarm->setIconSize(18);
    alarm->setColor(kRiichiRuleCaption);
    alarm->setFixedSize(18, 18);
    auto* robot = new GameRoundFace(riichiBotAvatar(1), 26);
    QWidget* timer = ruleRow({alarm, ruleCaption(QStringLiteral("15 / 8"), 13), robot}, 6);
    // Index 2 is the robot's place after the clock and the text, so the extra 6 widens only the
    // gap in front of it. The cast holds because ruleRow always builds a QHBoxLayout.
    static_cast<QHBoxLayout*>(timer->layout())->insertSpacing(2, 6);
    // Has to follow the inserted space, or the fixed size would be 6 too narrow.
    timer->setFixedSize(timer->layout()->sizeHint());
    timer->setObjectName(QStringLiteral("riichi-rules-timers"));
    // The timers join the same flow as the chips and move to another line when the width runs out.
    items.push_back(timer);
    return new RuleFlow(std::move(items), 10, 10);
}

} // namespace kavo::riichi
