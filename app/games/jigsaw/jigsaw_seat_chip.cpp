// The player strip.
#include "games/jigsaw/jigsaw_seat_chip.h"

#include "games/jigsaw/jigsaw_strings.h"
#include "games/jigsaw/jigsaw_table_model.h"
#include "games/shell/game_texts.h"
#include "verad/gem_icon.h"
#include "verad/verad_glyphs.h"
#include "verad/verad_scroll_content.h"
#include "verad/verad_style.h"
#include "verad/verad_tokens.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

#include <algorithm>
#include <cmath>

namespace kavo::jigsaw {

namespace {

// Turns a room's player records into chip data and paints that data as a scrolling row of small
// cards. jigsawSeatChips pairs players and seats by index and settles name, colour, status and
// progress; JigsawPlayerStrip::setChips then builds one widget from each entry. A chip draws from
// its own copy of the data, so a changed position reaches the screen through another setChips
// call, which replaces the whole row. The sizeHint and paintEvent of a chip use the same fonts and
// offsets and have to change together.
constexpr double kChipTextWidth = 92;
constexpr double kChipAvatar = 26;
constexpr double kChipBar = 72;

// Starts from the widget's own font, so family and style follow the context; the pixel size is cut
// to a whole number.
QFont chipFont(const QWidget* context, double size, int weight)
{
    QFont font = context->font();
    font.setPixelSize(int(size));
    font.setWeight(QFont::Weight(weight));
    return font;
}

QString nameText(const JigsawSeatChipData& data) { return data.info.label; }

// "name, 3 placed / 12", and the percentage in a race.
QString chipAccessibleName(const QWidget* context, const JigsawSeatChipData& data)
{
    QString name = nameText(data) + QStringLiteral(", ")
                   + jigsawText(context, QStringLiteral("placed_n"), {{QStringLiteral("n"), data.placed}}) + QStringLiteral(" / ")
                   + QString::number(data.total);
    // In a race the status may also be the left or the finished text.
    if (data.progress) name += QStringLiteral(", ") + data.status;
    return name;
}

// The "Watching" chip of a spectator: an eye and the word.
class WatchingChip final : public QWidget {
public:
    explicit WatchingChip(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("jigsaw-watching"));
        // The accessible name doubles as the painted word and as the text sizeHint measures, so it
        // has to be set here.
        setAccessibleName(jigsawText(this, QStringLiteral("watching")));
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        const QFontMetricsF metrics(chipFont(this, 12, QFont::DemiBold));
        // Left margin 12, icon 18 and gap 6 add up to 36, the x at which paintEvent starts the
        // word; 14 stays free on the right.
        return {int(std::ceil(12 + 18 + 6 + metrics.horizontalAdvance(accessibleName()) + 14)), 36};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& tokens = gameTokens(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath path;
        path.addRoundedRect(box, 18, 18);
        p.fillPath(path, QColor::fromRgba(tokens.surface));
        p.setPen(QPen(QColor::fromRgba(tokens.line), 1));
        p.drawPath(path);
        // The translation is for the icon alone; without the restore the word below would be
        // shifted too.
        p.save();
        p.translate(12, box.center().y() - 9);
        paintGemIcon(p, GemIconData::fromGlyph(VeradGlyph::eye), 18, tokens.inkSecondary, {}, QSizeF(18, 18), devicePixelRatioF());
        p.restore();
        p.setFont(chipFont(this, 12, QFont::DemiBold));
        p.setPen(QColor::fromRgba(tokens.inkSecondary));
        p.drawText(QRectF(36, 0, width() - 36, height()), Qt::AlignVCenter | Qt::AlignLeft, accessibleName());
    }
};

} // namespace

QString jigsawSeatName(const QWidget* context, const std::vector<GameSeatInfo>& seats, int seat)
{
    // The sign is tested before the cast, because a negative seat would turn into a huge index.
    // Seat 0 with an empty label falls through and gets the number 1.
    if (seat >= 0 && std::size_t(seat) < seats.size() && !seats[std::size_t(seat)].label.isEmpty()) return seats[std::size_t(seat)].label;
    return jigsawText(context, QStringLiteral("seat_n"), {{QStringLiteral("n"), seat + 1}});
}

std::vector<JigsawSeatChipData> jigsawSeatChips(const QWidget* context, const std::vector<std::optional<Json>>& players,
                                                const std::vector<GameSeatInfo>& seats, int mySeat, bool race, std::int64_t total)
{
    std::vector<JigsawSeatChipData> chips;
    // The lists may differ in length; indexes beyond the shorter one have no partner and give no
    // chip.
    const std::size_t count = std::min(players.size(), seats.size());
    for (std::size_t index = 0; index < count; ++index) {
        // An absent player is skipped without renumbering: with players at 0 and 2 only, the chips
        // carry seats 0 and 2.
        if (!players[index]) continue;
        const Json& player = *players[index];
        JigsawSeatChipData chip;
        chip.seat = int(index);
        chip.info = seats[index];
        // The fallback name goes into the chip's copy of the info, so the widget can use the label
        // as it is.
        chip.info.label = jigsawSeatName(context, seats, int(index));
        // Colour follows the seat index and wraps round the palette, so it does not change when
        // another seat empties.
        chip.color = jigsawSeatColors[index % jigsawSeatColors.size()];
        const Json* placed = jsonMember(player, "placed");
        // A missing count, or one that yields no integer, becomes 0.
        chip.placed = int(placed ? jsonInt64(*placed).value_or(0) : 0);
        chip.total = total;
        const Json* left = jsonMember(player, "left");
        // Only a JSON true counts as having left; another type reads as false.
        chip.left = left && left->is_boolean() && left->get<bool>();
        chip.mine = int(index) == mySeat;
        const Json* finishedAt = jsonMember(player, "finished_at");
        // The order decides: leaving outranks having finished, and the percentage is for a racer
        // still at it. It is computed in 64 bits and rounded down, so 95 of 96 reads 98%; the
        // lower bound of 1 avoids a division by zero.
        if (chip.left) chip.status = jigsawText(context, QStringLiteral("left"));
        else if (!race) chip.status = jigsawText(context, QStringLiteral("placed_n"), {{QStringLiteral("n"), chip.placed}});
        else if (finishedAt && !finishedAt->is_null()) chip.status = jigsawText(context, QStringLiteral("finished"));
        else chip.status = QString::number(std::int64_t(chip.placed) * 100 / std::max<std::int64_t>(total, 1)) + QLatin1Char('%');
        // Set for each race chip, also for one that left or finished, since its presence is what
        // selects the taller layout with the bar. 3 of 12 gives 0.25; a total of 0 gives 0.
        if (race) chip.progress = total > 0 ? double(chip.placed) / double(total) : 0.0;
        chips.push_back(std::move(chip));
    }
    return chips;
}

// The argument is moved into data_, so the body has to read data_ and not the parameter.
JigsawSeatChip::JigsawSeatChip(JigsawSeatChipData data, QWidget* parent) : QWidget(parent), data_(std::move(data))
{
    setObjectName(QStringLiteral("jigsaw-seat-%1").arg(data_.seat));
    setAccessibleName(chipAccessibleName(this, data_));
    setToolTip(nameText(data_));
    // The avatar is a factory that gets this chip as its argument. With no factory or a null
    // result, face_ stays null and paintEvent draws an initial.
    if (data_.info.avatar) face_ = data_.info.avatar(this);
    if (face_) {
        face_->setObjectName(QStringLiteral("jigsaw-seat-avatar"));
        // The view is only a source for paintJigsawFace; shown, it would appear as a child on top
        // of the painted chip.
        face_->hide();
    }
    if (data_.left) {
        // The effect works on the finished chip, so ring, avatar and text fade together; the
        // widget takes ownership of it.
        auto* fade = new QGraphicsOpacityEffect(this);
        fade->setOpacity(kJigsawLeftOpacity);
        setGraphicsEffect(fade);
    }
}

// Renders the widget into an off-screen image at its own size, then scales that image into the
// circle under a round clip.
void paintJigsawFace(QPainter& painter, QWidget& face, const QRectF& circle)
{
    // A face without a size would give an empty image, so the circle's size stands in.
    const QSize own = face.size().isEmpty() ? circle.size().toSize() : face.size();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The image holds device pixels: a 22 by 22 face at ratio 2 needs 44 by 44. Setting the ratio
    // afterwards lets render work in the face's logical units.
    QImage picture(own * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    // A new QImage has undefined contents, and without DrawWindowBackground the render leaves
    // uncovered pixels as they are.
    picture.fill(Qt::transparent);
    face.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    QPainterPath round;
    round.addEllipse(circle);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Intersecting keeps a clip the caller has already set; the restore below removes only this
    // one.
    painter.setClipPath(round, Qt::IntersectClip);
    painter.drawImage(circle, picture);
    painter.restore();
}

QSize JigsawSeatChip::sizeHint() const
{
    const QFontMetricsF name(chipFont(this, 12, QFont::Bold));
    const QFontMetricsF status(chipFont(this, 11, QFont::Normal));
    double text = std::max(name.horizontalAdvance(nameText(data_)), status.horizontalAdvance(data_.status));
    // The bar has a fixed width, so a race chip with a short name still reserves 72. Text is then
    // capped at 92, which makes the widest chip 8 + 26 + 8 + 92 + 14 = 148.
    if (data_.progress) text = std::max(text, kChipBar);
    text = std::min(text, kChipTextWidth);
    return {int(std::ceil(8 + kChipAvatar + 8 + text + 14)), data_.progress ? 48 : 40};
}

void JigsawSeatChip::paintEvent(QPaintEvent*)
{
    const VeradTokens& tokens = gameTokens(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath path;
    path.addRoundedRect(box, 20, 20);
    p.fillPath(path, QColor::fromRgba(data_.mine ? tokens.accentSoftOpaque() : tokens.surface));
    QColor ring = QColor::fromRgba(data_.color);
    ring.setAlphaF(0.55);
    p.setPen(QPen(ring, 1.5));
    p.drawPath(path);

    const QRectF avatar(8, box.center().y() - kChipAvatar / 2, kChipAvatar, kChipAvatar);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(data_.color));
    p.drawEllipse(avatar);
    if (face_) {
        // The inset of 2 leaves a rim of the seat colour around the face.
        paintJigsawFace(p, *face_, avatar.adjusted(2, 2, -2, -2));
    } else {
        p.setPen(QColor(Qt::white));
        p.setFont(chipFont(this, 12, QFont::Bold));
        p.drawText(avatar, Qt::AlignCenter, nameText(data_).left(1).toUpper());
    }

    const double textLeft = avatar.right() + 8;
    // Reserves 12 on the right where sizeHint adds 14, so a chip at its hinted width has 2 pixels
    // to spare and its text is not elided by rounding.
    const double textWidth = std::min(kChipTextWidth, width() - textLeft - 12);
    // Height of the text block, used to centre it. A race chip 48 high has its middle at 24 and a
    // block of 36, so the name starts at 6, the status at 22 and the bar at 40.
    const double lines = data_.progress ? 12 + 2 + 13 + 5 + 4 : 14 + 2 + 13;
    double y = box.center().y() - lines / 2;
    const QFont nameFont = chipFont(this, 12, QFont::Bold);
    p.setFont(nameFont);
    p.setPen(QColor::fromRgba(tokens.ink));
    p.drawText(QRectF(textLeft, y, textWidth, 15), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(nameFont).elidedText(nameText(data_), Qt::ElideRight, textWidth));
    y += 16;
    const QFont statusFont = chipFont(this, 11, QFont::Normal);
    p.setFont(statusFont);
    p.setPen(QColor::fromRgba(tokens.inkSecondary));
    p.drawText(QRectF(textLeft, y, textWidth, 13), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(statusFont).elidedText(data_.status, Qt::ElideRight, textWidth));
    if (data_.progress) {
        y += 13 + 5;
        const QRectF track(textLeft, y, kChipBar, 4);
        QColor back = QColor::fromRgba(data_.color);
        back.setAlphaF(0.18);
        p.setPen(Qt::NoPen);
        p.setBrush(back);
        p.drawRoundedRect(track, 2, 2);
        p.setBrush(QColor::fromRgba(data_.color));
        // Clamped because placed may exceed total in the data; a progress of 0.25 fills 18 of the
        // 72 pixels.
        p.drawRoundedRect(QRectF(track.topLeft(), QSizeF(kChipBar * std::clamp(*data_.progress, 0.0, 1.0), 4)), 2, 2);
    }
}

JigsawPlayerStrip::JigsawPlayerStrip(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("jigsaw-strip"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    VeradStyle::applyToScrollBars(scroll);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    row_ = new QWidget;
    row_->setAutoFillBackground(false);
    // setChips casts row_'s layout back to QHBoxLayout without a check, so this type has to stay.
    auto* layout = new QHBoxLayout(row_);
    layout->setContentsMargins(12, 4, 12, 4);
    layout->setSpacing(8);
    veradSetSeeThroughWidget(scroll, row_);
    outer->addWidget(scroll);
    setFixedHeight(50);
}

void JigsawPlayerStrip::setChips(const std::vector<JigsawSeatChipData>& chips, bool watching, bool race)
{
    auto* layout = static_cast<QHBoxLayout*>(row_->layout());
    // takeAt returns null once the layout is empty, which ends the loop.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // It may be the sender of the click that got here: it goes once the click is over.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // Deleting the item does not delete its widget; the stretch at the end has an item but no
        // widget.
        delete item;
    }
    // The old chip may be among those just removed, and watching() goes by this pointer.
    watching_ = nullptr;
    // Room for the chip, 48 or 40 high, plus the row's margins of 4 above and below.
    setFixedHeight(race ? 58 : 50);
    if (watching) {
        watching_ = new WatchingChip(row_);
        layout->addWidget(watching_, 0, Qt::AlignVCenter);
    }
    for (const JigsawSeatChipData& chip : chips) layout->addWidget(new JigsawSeatChip(chip, row_), 0, Qt::AlignVCenter);
    // Takes the spare width so the chips stay together at the leading side.
    layout->addStretch(1);
}

std::vector<JigsawSeatChip*> JigsawPlayerStrip::chips() const
{
    std::vector<JigsawSeatChip*> shown;
    auto* layout = row_->layout();
    // Read back from the layout, so the order is the one on screen. The cast leaves out the
    // watching chip and the stretch, whose widget is null.
    for (int index = 0; index < layout->count(); ++index)
        if (auto* chip = dynamic_cast<JigsawSeatChip*>(layout->itemAt(index)->widget())) shown.push_back(chip);
    return shown;
}

} // namespace kavo::jigsaw
