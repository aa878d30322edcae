// The mode and time-control sheets on the game sheet overlay.
#include "games/hall/game_mode_sheet.h"
#include "verad/verad_style.h"
#include "verad/verad_focus_ring.h"

#include "games/shell/game_line_text.h"
#include "games/shell/game_sheet.h"
#include "games/shell/game_sheet_scroll.h"
#include "games/shell/game_texts.h"
#include "verad/verad_color.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_scroll_content.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_tile_icon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>
#include <map>
#include <memory>

namespace kavo {
namespace {

using Texts = std::array<const char*, 9>;

// Built once, on the first call, then handed out by reference. A row's texts stand in the order of
// the language codes in gameModeSheetTextFor, which picks them by position alone, so a new row
// needs all nine in that order. They are decoded as UTF-8.
const std::map<QString, Texts>& sheetTexts()
{
    static const std::map<QString, Texts> table{
        {QStringLiteral("ai_sub"), {"8 levels · works offline", "8 档难度 · 离线也能玩", "8段階 · オフラインでも遊べる", "8단계 · 오프라인 가능",
                                    "8 niveles · sin conexión", "8 niveaux · hors ligne", "8 Stufen · auch offline",
                                    "8 níveis · funciona offline", "8 уровней · без интернета"}},
        {QStringLiteral("bots"), {"Play with bots", "和机器人打", "ボットと対戦", "봇과 대전", "Jugar con bots", "Jouer avec des robots",
                                  "Mit Bots spielen", "Jogar com robôs", "Играть с ботами"}},
        {QStringLiteral("bots_sub"), {"Two bots join you right away", "马上和 2 个机器人开一局", "すぐにボット2人と対戦", "봇 2명과 바로 시작",
                                      "Dos bots se unen al instante", "Deux robots vous rejoignent tout de suite",
                                      "Zwei Bots spielen sofort mit", "Dois robôs entram na hora", "Два бота присоединятся сразу"}},
        {QStringLiteral("bots_sub_3"), {"Three bots join you right away", "马上和 3 个机器人开一局", "すぐにボット3人と対戦", "봇 3명과 바로 시작",
                                        "Tres bots se unen al instante", "Trois robots vous rejoignent tout de suite",
                                        "Drei Bots spielen sofort mit", "Três robôs entram na hora", "Три бота присоединятся сразу"}},
        {QStringLiteral("friends"), {"Invite a friend", "邀请好友", "友達を招待", "친구 초대", "Invitar a un amigo", "Inviter un ami",
                                     "Freund einladen", "Convidar um amigo", "Пригласить друга"}},
        {QStringLiteral("friends_sub"), {"Play online with a contact", "和联系人在线对战", "連絡先とオンライン対戦", "연락처와 온라인 대국",
                                         "En línea con un contacto", "En ligne avec un contact", "Online mit einem Kontakt",
                                         "Online com um contato", "Онлайн с контактом"}},
        {QStringLiteral("time_control"), {"Time control", "对局时间", "持ち時間", "제한 시간", "Ritmo de juego", "Cadence", "Bedenkzeit",
                                          "Ritmo de jogo", "Контроль времени"}},
        {QStringLiteral("tc_none"), {"No clock", "不限时", "時間無制限", "시간 제한 없음", "Sin reloj", "Sans pendule", "Ohne Uhr",
                                     "Sem relógio", "Без часов"}},
        {QStringLiteral("tc_move60"), {"60 s per move", "每步 60 秒", "1手60秒", "수당 60초", "60 s por jugada", "60 s par coup",
                                       "60 s pro Zug", "60 s por lance", "60 с на ход"}},
        {QStringLiteral("tc_rapid"), {"Rapid · 10 min + 5 s", "中速 · 10 分 + 每步 5 秒", "早指し · 10分＋5秒", "래피드 · 10분 + 5초",
                                      "Rápidas · 10 min + 5 s", "Rapide · 10 min + 5 s", "Schnell · 10 Min + 5 s",
                                      "Rápida · 10 min + 5 s", "Рапид · 10 мин + 5 с"}},
        {QStringLiteral("tc_blitz"), {"Blitz · 3 min + 2 s", "快棋 · 3 分 + 每步 2 秒", "超早指し · 3分＋2秒", "블리츠 · 3분 + 2초",
                                      "Blitz · 3 min + 2 s", "Blitz · 3 min + 2 s", "Blitz · 3 Min + 2 s", "Blitz · 3 min + 2 s",
                                      "Блиц · 3 мин + 2 с"}},
        {QStringLiteral("tc_bullet"), {"Bullet · 1 min", "超快棋 · 1 分钟", "秒読み勝負 · 1分", "불릿 · 1분", "Bala · 1 min",
                                       "Bullet · 1 min", "Bullet · 1 Min", "Bullet · 1 min", "Пуля · 1 мин"}},
        {QStringLiteral("create_invite"), {"Create and invite", "创建并邀请", "作成して招待", "만들고 초대하기", "Crear e invitar",
                                           "Créer et inviter", "Erstellen und einladen", "Criar e convidar", "Создать и пригласить"}},
    };
    return table;
}

// A painted choice: a chip, a clock row or a mode row, in the theme above it.
class SheetChoice final : public QAbstractButton {
public:
    // Chips and clock rows hold a checked state; the two mode rows are plain push buttons that
    // differ in their colors.
    enum class Kind { chip, clockRow, primaryRow, plainRow };

    // The key becomes the object name. The time-control sheet finds a rebuilt choice by that name
    // to give it the focus back, so keys must be unique within a sheet.
    SheetChoice(Kind kind, QString title, QString subtitle, QString key, QWidget* parent)
        : QAbstractButton(parent), kind_(kind), subtitle_(std::move(subtitle))
    {
        setText(title);
        setObjectName(key);
        // The subtitle is only painted, so it is joined to the title here for screen readers:
        // "Invite a friend, Play online with a contact". The member is read because the parameter
        // has already been moved from.
        setAccessibleName(subtitle_.isEmpty() ? title : title + QStringLiteral(", ") + subtitle_);
        // A click on a checkable button flips its check before clicked is emitted, so tapping the
        // chosen chip again unchecks it for a moment. The rebuild that follows sets the check from
        // the sheet's state.
        setCheckable(kind == Kind::chip || kind == Kind::clockRow);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(kind == Kind::chip ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        switch (kind_) {
        case Kind::chip: {
            // Measured in the same 14 px demi-bold that paintEvent draws with; the two must change
            // together or the text no longer fits. An advance of 70 gives a chip 100 wide, with 15
            // free on each side of the centered text.
            QFont f = font();
            f.setPixelSize(14);
            f.setWeight(QFont::DemiBold);
            return QSize(QFontMetrics(f).horizontalAdvance(text()) + 30, 36);
        }
        case Kind::clockRow: return QSize(280, 48);
        default: return QSize(300, 72);
        }
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // QAbstractButton does not by itself promise a click on Return or Enter. click() takes the
        // usual path, so a checkable choice toggles and clicked is emitted; other keys, Space
        // among them, stay with the base class.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        // Looked up at every paint and not stored, so a repaint under another theme needs no color
        // refreshed first.
        const VeradTokens& t = VeradThemeScope::tokensOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // An outline is drawn half outside its rectangle, so one pixel is kept free on each side
        // to stop the widget's edge from clipping it.
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        const bool on = isChecked();
        const QRgb softOverSurface = veradOver(t.accentSoft, t.surface);
        QFont f = font();
        switch (kind_) {
        case Kind::chip: {
            p.setPen(QPen(QColor::fromRgba(on ? t.accent : t.line), 1));
            p.setBrush(on ? QColor::fromRgba(softOverSurface) : Qt::transparent);
            // Half the height as radius makes the ends full half circles: a 36 high chip leaves 34
            // after the inset, so the radius is 17.
            p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
            f.setPixelSize(14);
            f.setWeight(QFont::DemiBold);
            p.setFont(f);
            p.setPen(QColor::fromRgba(on ? t.accent : t.ink));
            p.drawText(r, Qt::AlignCenter, text());
            break;
        }
        case Kind::clockRow: {
            p.setPen(on ? QPen(QColor::fromRgba(t.accent), 1.5) : Qt::NoPen);
            p.setBrush(QColor::fromRgba(on ? softOverSurface : t.surfaceRaised));
            p.drawRoundedRect(r, 14, 14);
            // The translation serves the glyph alone. Without the save and restore, the text and
            // the check mark below would be shifted by it as well.
            p.save();
            p.translate(14, (height() - 22) / 2.0);
            paintVeradGlyph(p, glyph, QSizeF(22, 22), on ? t.accent : t.inkSecondary, devicePixelRatioF());
            p.restore();
            f.setPixelSize(15);
            f.setWeight(QFont::DemiBold);
            p.setFont(f);
            p.setPen(QColor::fromRgba(t.ink));
            // The text starts at 48, past the glyph that ends at 14 + 22 = 36, and stops 42 before
            // the right edge to leave room for the check mark. In a row 280 wide it spans 48 to
            // 238 and the mark 246 to 266.
            p.drawText(QRectF(48, 0, width() - 90, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
            if (on) {
                p.save();
                p.translate(width() - 14 - 20, (height() - 20) / 2.0);
                paintVeradGlyph(p, VeradGlyph::check, QSizeF(20, 20), t.accent, devicePixelRatioF());
                p.restore();
            }
            break;
        }
        // Serves both mode rows. They are not checkable, so the checked state plays no part here
        // and only the kind picks the colors.
        default: {
            const bool primary = kind_ == Kind::primaryRow;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgba(primary ? t.accentFill : t.surfaceRaised));
            p.drawRoundedRect(QRectF(rect()), 18, 18);
            VeradTileIconData tile;
            tile.glyph = glyph;
            tile.color = primary ? veradLerp(t.accentFill, 0xFFFFFFFF, 0.22) : 0xFF14B8A6;
            tile.size = 40;
            tile.glyphScale = 0.55;
            p.save();
            p.translate(16, (height() - 40) / 2.0);
            paintVeradTileIcon(p, tile, devicePixelRatioF());
            p.restore();
            const QRgb titleColor = primary ? 0xFFFFFFFF : t.ink;
            const QRgb subColor = primary ? qRgba(255, 255, 255, 217) : t.inkSecondary;
            f.setPixelSize(16);
            f.setWeight(QFont::Bold);
            p.setFont(f);
            p.setPen(QColor::fromRgba(titleColor));
            // The left edge, 70, is the tile's 16 + 40 plus a gap of 14; the 44 on the right holds
            // the chevron's 20, its margin of 16 and a gap of 8. At 300 by 72 the box is 186 wide
            // and 44 high, from y 14. The title's half ends at 14 + 22 + 2 = 38, where the
            // subtitle's begins, so the two lines meet without overlapping.
            const QRectF textBox(70, 14, width() - 70 - 44, height() - 28);
            p.drawText(QRectF(textBox.left(), textBox.top(), textBox.width(), textBox.height() / 2 + 2),
                       Qt::AlignLeft | Qt::AlignBottom, text());
            // Starts again from the widget's font, because f has been made bold for the title.
            QFont s = font();
            s.setPixelSize(13);
            p.setFont(s);
            p.setPen(QColor::fromRgba(subColor));
            p.drawText(QRectF(textBox.left(), textBox.center().y() + 2, textBox.width(), textBox.height() / 2),
                       Qt::AlignLeft | Qt::AlignTop, subtitle_);
            p.save();
            p.translate(width() - 16 - 20, (height() - 20) / 2.0);
            paintVeradGlyph(p, VeradGlyph::chevron, QSizeF(20, 20), primary ? 0xFFFFFFFF : t.inkMuted, devicePixelRatioF());
            p.restore();
            break;
        }
        }
        // Painted last, so that the fill and the outline can't cover it.
        if (veradShowsFocusRing(this)) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor::fromRgba(t.accent), 2));
            p.drawRoundedRect(r.adjusted(1, 1, -1, -1), kind_ == Kind::chip ? r.height() / 2 : 14, kind_ == Kind::chip ? r.height() / 2 : 14);
        }
    }

public:
    // Set by the creator after construction and read at paint time. Chips never draw it.
    VeradGlyph glyph = VeradGlyph::play;

private:
    Kind kind_;
    // Painted by the mode rows only; a chip or clock row given one would carry it just in the
    // accessible name.
    QString subtitle_;
};

// Chips that wrap onto new lines, 8 apart and 4 between lines.
class ChipFlow final : public QWidget {
public:
    // The fixed vertical policy keeps a layout from stretching the flow, whose height follows from
    // its width through heightForWidth.
    explicit ChipFlow(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed); }
    // Chips flow in the order they are added. Adding one only announces the changed size; it gets
    // its place in the next resizeEvent.
    void add(QWidget* chip)
    {
        chip->setParent(this);
        chips_.push_back(chip);
        updateGeometry();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(width, false); }
    // A nominal width of 300 gives the hint a height before the real width is known.
    QSize sizeHint() const override { return QSize(300, heightForWidth(300)); }

protected:
    void resizeEvent(QResizeEvent*) override { arrange(width(), true); }

private:
    // Measures and places with the same arithmetic, so the height promised to the layout matches
    // the lines drawn. Take chips 120, 110 and 90 wide and 36 high in a width of 300: the second
    // starts at 128 and ends at 238, the third would end at 246 + 90 = 336 and moves to y 40, and
    // the result is 76.
    int arrange(int width, bool apply) const
    {
        int x = 0, y = 0, line = 0;
        for (QWidget* chip : chips_) {
            const QSize s = chip->sizeHint();
            // The test for x > 0 lets a chip wider than the whole line stay at its start;
            // otherwise it would wrap away from a line that is still empty and leave a gap above
            // itself.
            if (x > 0 && x + s.width() > width) {
                x = 0;
                y += line + 4;
                line = 0;
            }
            if (apply) chip->setGeometry(x, y, s.width(), s.height());
            x += s.width() + 8;
            line = std::max(line, s.height());
        }
        return chips_.empty() ? 0 : y + line;
    }
    // The chips are owned as Qt children and never taken out of this list, so none may be deleted
    // before the flow itself.
    std::vector<QWidget*> chips_;
};

QLabel* heading(const QString& text, double size, int weight, GameLineText::Role role, QWidget* parent)
{
    return gameSheetText(text, size, weight, std::move(role), Qt::AlignLeading | Qt::AlignVCenter, parent);
}

} // namespace

// An unknown key comes back as its own text. The language code must match exactly: "ja" reads
// column 2, while "ja-JP" matches no code and stays at column 0, English.
QString gameModeSheetTextFor(QStringView languageCode, const QString& key)
{
    // The positions here are the column numbers of the text table, so the two orders must change
    // together.
    static const std::array<QStringView, 9> codes{u"en", u"zh", u"ja", u"ko", u"es", u"fr", u"de", u"pt", u"ru"};
    const auto found = sheetTexts().find(key);
    if (found == sheetTexts().end()) return key;
    std::size_t column = 0;
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (codes[i] == languageCode) column = i;
    return QString::fromUtf8(found->second[column]);
}

QString gameModeSheetText(const QWidget* context, const QString& key)
{
    return gameModeSheetTextFor(gameLanguageOf(context), key);
}

// The value goes into the answer and the row's object name, and the label key into the text table.
// The sheet starts on "move60", so that value has to stay in the list for a row to start checked.
const std::vector<GameTimeControl>& gameTimeControls()
{
    static const std::vector<GameTimeControl> controls{
        {"none", "tc_none"}, {"move60", "tc_move60"}, {"10+5", "tc_rapid"}, {"3+2", "tc_blitz"}, {"1+0", "tc_bullet"}};
    return controls;
}

// Makes the stored choices valid for a variant. If 60 is stored and the variant offers 10, 20 and
// 30, it becomes 30; a stored 20 stays. An extra with no options callback, or with an empty offer,
// keeps what it has.
void fitExtras(const std::vector<GameSheetExtra>& extras, const std::optional<QString>& variant, Json& choices)
{
    for (const GameSheetExtra& extra : extras) {
        if (!extra.options) continue;
        const std::vector<GameSheetExtra::Choice> offered = extra.options(variant);
        if (offered.empty()) continue;
        const std::string key = extra.key.toStdString();
        // A missing choice is compared as null, so it too takes the last option unless null is
        // itself on offer.
        const Json current = choices.contains(key) ? choices[key] : Json();
        const bool kept = std::any_of(offered.begin(), offered.end(), [&](const GameSheetExtra::Choice& c) { return c.value == current; });
        if (!kept) choices[key] = offered.back().value;
    }
}

// Only keys named by the extras are copied, so other entries in choices never reach the answer.
// With clock "3+2", no variant and an extra "size" set to 9, the answer holds time_control "3+2",
// colors "random" and size 9.
Json timeControlAnswer(bool timeControl, const QString& clock, const std::optional<QString>& variant,
                       const std::vector<GameSheetExtra>& extras, const Json& choices)
{
    Json answer = Json::object();
    if (timeControl) {
        answer["time_control"] = clock;
        answer["colors"] = "random";
    }
    if (variant) answer["variant"] = *variant;
    for (const GameSheetExtra& extra : extras) {
        const std::string key = extra.key.toStdString();
        if (choices.contains(key)) answer[key] = choices[key];
    }
    return answer;
}

// Everything is built and wired before the single co_await. The context is read only up to there,
// and the connections hold their own copies of the callbacks.
QCoro::Task<void> showGameModeSheet(QWidget* context, std::function<void()> onComputer, std::function<void()> onFriends,
                                    std::function<void()> onRules, QString title, GameModeSheetOptions options)
{
    auto* sheet = new GameSheet(QStringLiteral("game-mode-sheet"), GameSheet::Place::bottom);
    QPointer<GameSheet> guard(sheet);
    // The callback is taken by value, so this call owns a copy while dismiss runs. The guard
    // covers a sheet that is already gone, and an empty callback is skipped.
    const auto closeThen = [guard](std::function<void()> callback) {
        if (guard) guard->dismiss();
        if (callback) callback();
    };
    sheet->card->setAccessibleName(title);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    auto* titleLabel = heading(title, 21, 800, gameInk, sheet->card);
    titleLabel->setObjectName(QStringLiteral("game-mode-title"));
    // The stretch gives the title the free width and pushes the rules button to the far end.
    header->addWidget(titleLabel, 1);
    if (onRules) {
        auto* rules = gameSheetButton(gameText(context, QStringLiteral("rules")), QStringLiteral("game-mode-rules"), false, sheet->card);
        rules->setFlat(true);
        header->addWidget(rules);
        QObject::connect(rules, &QPushButton::clicked, sheet, [closeThen, onRules] { closeThen(onRules); });
    }
    sheet->column->addLayout(header);
    sheet->column->addSpacing(16);
    if (onComputer) {
        // Playing with bots changes the label, subtitle, object name and glyph, but the tap still
        // runs onComputer. Of the bot counts only 3 has its own subtitle; any other number reads
        // as two bots.
        const QString label = options.aiIsBots ? gameModeSheetText(context, QStringLiteral("bots")) : gameText(context, QStringLiteral("vs_ai"));
        // The game's own subtitle first; else as many bots as the table seats, or the computer's levels.
        const QString sub = options.aiSubtitle.value_or(
            options.aiIsBots ? gameModeSheetText(context, options.bots == 3 ? QStringLiteral("bots_sub_3") : QStringLiteral("bots_sub"))
                             : gameModeSheetText(context, QStringLiteral("ai_sub")));
        auto* computer = new SheetChoice(SheetChoice::Kind::primaryRow, label, sub,
                                         options.aiIsBots ? QStringLiteral("game-mode-bots") : QStringLiteral("game-mode-computer"),
                                         sheet->card);
        computer->glyph = options.aiIsBots ? VeradGlyph::people : VeradGlyph::device;
        sheet->column->addWidget(computer);
        sheet->column->addSpacing(10);
        QObject::connect(computer, &QAbstractButton::clicked, sheet, [closeThen, onComputer] { closeThen(onComputer); });
    }
    // This row is added without a test of its callback; with an empty onFriends a tap just closes
    // the sheet.
    auto* friends = new SheetChoice(SheetChoice::Kind::plainRow, gameModeSheetText(context, QStringLiteral("friends")),
                                    gameModeSheetText(context, QStringLiteral("friends_sub")), QStringLiteral("game-mode-friends"),
                                    sheet->card);
    friends->glyph = VeradGlyph::addFriend;
    sheet->column->addWidget(friends);
    sheet->column->addSpacing(10);
    QObject::connect(friends, &QAbstractButton::clicked, sheet, [closeThen, onFriends] { closeThen(onFriends); });
    // The callbacks run inside the tap's handler, not after this wait, so the overlay's result
    // carries nothing needed here and is dropped.
    auto opened = VeradOverlayHost::of(context)->open(sheet);
    (void)co_await std::move(opened);
}

// A tap writes to the shared state and queues a rebuild of the sections from it; the widgets
// themselves are never the source of the answer. Confirm turns the state into JSON text, closes
// the sheet with it, and the coroutine wakes up to parse that text.
QCoro::Task<std::optional<Json>> showTimeControlSheet(QWidget* context, TimeControlSheetOptions options)
{
    // Shared by the section builder, the choices' handlers and the confirm button. The choices are
    // keyed by the extras' keys, and the clock is one of the values of gameTimeControls.
    struct State {
        std::optional<QString> variant;
        Json choices = Json::object();
        QString clock = QStringLiteral("move60");
    };
    auto state = std::make_shared<State>();
    // The caller's variant wins, then the first one listed; with no variants it stays empty and
    // the answer has no "variant".
    state->variant = options.initialVariant ? options.initialVariant
                     : options.variants.empty() ? std::nullopt
                                                : std::optional<QString>(options.variants.front().value);
    // The initial values go in first and are then fitted, so one that the starting variant does
    // not offer is replaced before anything is shown.
    for (const GameSheetExtra& extra : options.extras) state->choices[extra.key.toStdString()] = extra.initial;
    fitExtras(options.extras, state->variant, state->choices);

    auto* sheet = new GameSheet(QStringLiteral("game-time-control-sheet"), GameSheet::Place::bottom);
    // The kit's sheet scroll: a row the sheet's bottom would cut to a sliver stays out of sight.
    auto* scroll = new GameSheetScroll(QMargins(), 0, sheet->card);
    QWidget* body = scroll->widget();
    QVBoxLayout* column = scroll->column();
    // The scroll takes the spare height, while the confirm button is added to the sheet's own
    // column, outside it, and stays in view when the sections are long.
    sheet->column->addWidget(scroll, 1);

    // Rebuilt on every tap: the sheet is small, and the extras' choices follow the variant.
    auto sections = std::make_shared<std::function<void()>>();
    auto* content = new QWidget(body);
    column->addWidget(content);
    // Held once behind shared pointers, so the builder and the chips' handlers don't each carry a
    // copy of the lists.
    const auto extras = std::make_shared<std::vector<GameSheetExtra>>(options.extras);
    const auto variants = std::make_shared<std::vector<GameSheetVariant>>(options.variants);
    const bool clock = options.timeControl;
    const std::optional<QString> variantTitle = options.variantTitle;
    QPointer<QWidget> contentGuard(content);
    QPointer<GameSheet> sheetGuard(sheet);
    *sections = [=, weak = std::weak_ptr<std::function<void()>>(sections)] {
        // A rebuild queued by a tap can run after the sheet has closed and its widgets are gone.
        if (!contentGuard) return;
        // The focused choice is about to be deleted, so its object name is noted now and looked up
        // again after the rebuild. Focus outside the sections, as on the confirm button, is left
        // alone.
        QWidget* focused = QApplication::focusWidget();
        const QString focusedKey = focused && contentGuard->isAncestorOf(focused) ? focused->objectName() : QString();
        // A widget accepts no second layout while it has one, so the old one must go first.
        // Deleting a layout leaves the widgets it arranged, which is why they are removed
        // separately.
        delete contentGuard->layout();
        // Only direct children are listed: a flow deletes its own chips, and a recursive list
        // would still name those chips after their flow had destroyed them.
        for (QWidget* child : contentGuard->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete child;
        auto* lines = new QVBoxLayout(contentGuard);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(0);
        // The rebuild deletes the very button whose clicked signal is being handled, so it is
        // queued until that handler has returned. The builder holds itself only weakly, since a
        // strong reference inside its own captures would keep it alive forever; the queued call
        // takes a strong one for as long as it runs.
        const auto redo = [weak] {
            if (auto again = weak.lock()) QMetaObject::invokeMethod(qApp, [again] { (*again)(); }, Qt::QueuedConnection);
        };
        if (variantTitle) {
            lines->addWidget(heading(*variantTitle, 20, 800, gameInk, contentGuard));
            lines->addSpacing(12);
        }
        if (!variants->empty()) {
            auto* flow = new ChipFlow(contentGuard);
            for (const GameSheetVariant& v : *variants) {
                auto* chip = new SheetChoice(SheetChoice::Kind::chip, v.label, {}, QStringLiteral("game-variant-") + v.value, flow);
                chip->setChecked(state->variant == v.value);
                // The extras must be fitted to the new variant before the rebuild, or a choice it
                // doesn't offer would stay in the state with no chip checked for it.
                QObject::connect(chip, &QAbstractButton::clicked, chip, [state, extras, value = v.value, redo] {
                    state->variant = value;
                    fitExtras(*extras, state->variant, state->choices);
                    redo();
                });
                flow->add(chip);
            }
            lines->addWidget(flow);
            lines->addSpacing(14);
        }
        for (const GameSheetExtra& extra : *extras) {
            lines->addWidget(heading(extra.label, 13.5, 700, gameInkSecondary, contentGuard));
            lines->addSpacing(6);
            auto* flow = new ChipFlow(contentGuard);
            const std::string key = extra.key.toStdString();
            // An extra without an options callback still shows its label, above an empty flow of
            // height 0.
            const std::vector<GameSheetExtra::Choice> offered = extra.options ? extra.options(state->variant) : std::vector<GameSheetExtra::Choice>{};
            for (const GameSheetExtra::Choice& choice : offered) {
                // Strings are used bare and other values as their JSON text, so the number 9 under
                // an extra "size" gives the name "game-extra-size-9".
                const QString valueText = choice.value.is_string() ? jsonString(choice.value).value_or(QString())
                                                                   : QString::fromStdString(choice.value.dump());
                auto* chip = new SheetChoice(SheetChoice::Kind::chip, choice.label, {},
                                             QStringLiteral("game-extra-") + extra.key + QStringLiteral("-") + valueText, flow);
                chip->setChecked(state->choices.contains(key) && state->choices[key] == choice.value);
                // No fitting is needed here because the options depend on the variant alone. The
                // rebuild still is, as it moves the check and the note may depend on the choices.
                QObject::connect(chip, &QAbstractButton::clicked, chip, [state, key, value = choice.value, redo] {
                    state->choices[key] = value;
                    redo();
                });
                flow->add(chip);
            }
            lines->addWidget(flow);
            if (extra.note) {
                // The note is asked for again at each rebuild; when there is none, its spacing is
                // left out too.
                if (const std::optional<QString> note = extra.note(state->variant, state->choices)) {
                    lines->addSpacing(4);
                    lines->addWidget(gameSheetText(*note, 12.5, 400, gameInkMuted, Qt::AlignLeading | Qt::AlignVCenter, contentGuard, 1.3));
                }
            }
            lines->addSpacing(14);
        }
        if (clock) {
            lines->addWidget(heading(gameModeSheetText(contentGuard, QStringLiteral("time_control")), 20, 800, gameInk, contentGuard));
            lines->addSpacing(12);
            bool first = true;
            for (const GameTimeControl& control : gameTimeControls()) {
                // The gap goes before each row but the first, so none is added under the heading
                // or after the last row.
                if (!first) lines->addSpacing(8);
                first = false;
                const QString value = QString::fromLatin1(control.value);
                auto* row = new SheetChoice(SheetChoice::Kind::clockRow,
                                            gameModeSheetText(contentGuard, QString::fromLatin1(control.labelKey)), {},
                                            QStringLiteral("game-clock-") + value, contentGuard);
                row->glyph = value == u"none" ? VeradGlyph::refresh : VeradGlyph::clock;
                // No button group makes the rows exclusive. Only the comparison with the one
                // stored clock does, so the previous row loses its check when the sections are
                // rebuilt.
                row->setChecked(state->clock == value);
                QObject::connect(row, &QAbstractButton::clicked, row, [state, value, redo] {
                    state->clock = value;
                    redo();
                });
                lines->addWidget(row);
            }
        }
        lines->addSpacing(6);
        // If the noted choice is no longer offered, the lookup finds nothing and no choice is
        // given the focus.
        if (!focusedKey.isEmpty())
            if (auto* again = contentGuard->findChild<QWidget*>(focusedKey)) again->setFocus();
    };
    (*sections)();
    auto* confirm = gameSheetButton(gameModeSheetText(context, QStringLiteral("create_invite")), QStringLiteral("game-create-invite"),
                                    true, sheet->card);
    confirm->setMinimumHeight(50);
    sheet->column->addWidget(confirm);
    // Reads the state at the moment of the click, so a choice tapped just before counts even if
    // its rebuild is still queued.
    QObject::connect(confirm, &QPushButton::clicked, sheet, [sheetGuard, state, extras, clock] {
        if (!sheetGuard) return;
        // Here clock is the flag that says whether clocks are offered, and state->clock is the
        // chosen value. Without the flag, the default "move60" stays in the state but is left out
        // of the answer.
        const Json answer = timeControlAnswer(clock, state->clock, state->variant, *extras, state->choices);
        sheetGuard->dismiss(QVariant(dumpJsonText(answer)));
    });
    auto opened = VeradOverlayHost::of(context)->open(sheet);
    // While suspended, the coroutine keeps the lasting strong reference to the builder, which lets
    // taps find it through their weak one. It is released when the coroutine ends.
    const VeradOverlay::Result result = co_await std::move(opened);
    (void)sections;
    // Only confirm passes a text along, so a sheet closed with no result, or with one that can't
    // be read as text, counts as no answer.
    if (!result || !result->canConvert<QString>()) co_return std::nullopt;
    co_return std::optional<Json>(parseJson(result->toString()));
}

} // namespace kavo
