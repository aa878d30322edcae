/*
 * Provides the shared parts of the circle pages: text lookup, date formatting, a confirm question,
 * a scrolling body and a few small widgets. Texts come from a table loaded once, and a key it
 * lacks is passed on to socialText. addSocialScrollBody builds the list and attaches a
 * HeaderColumn to the page, which from then on adjusts the list's side margins at each resize of
 * the page. SocialToneLabel follows the theme through its change events, reading its colour again
 * from the scope it sits in.
 */
#include "social/social_pages.h"

#include "base/json.h"
#include "base/timestamp.h"
#include "home/brand_images.h"
#include "media/image_decode_width.h"
#include "session/app_state.h"
#include "social/social_controller.h"
#include "social/social_items.h"
#include "social/social_texts.h"
#include "texts/local_text.h"
#include "translation/translation_ui.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_glyph_button_icon.h"
#include "verad/verad_glyphs.h"
#include "verad/verad_page_header.h"
#include "verad/verad_scroll_content.h"
#include "verad/verad_style.h"
#include "verad/verad_text_color.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_tokens.h"
#include "verad/verad_view_scope.h"

#include <QEvent>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace kavo {
namespace {

const QHash<QString, QStringList>& circleTable()
{
    // Read on first use and kept for the rest of the run, so the reference handed out and the
    // iterators into it stay valid.
    static const QHash<QString, QStringList> table = readThreeLanguageTable(QStringLiteral(":/texts/circle_text.json"));
    return table;
}

// Keeps a page's list to the centred column its header keeps to on a wide window; a narrow one keeps the
// page's own side margins, read at the first layout.
class HeaderColumn final : public QObject {
public:
    // The page is the parent and so deletes this filter, which is why addSocialScrollBody can
    // create it without keeping a pointer.
    HeaderColumn(QWidget* page, QLayout* list) : QObject(page), page_(page), list_(list) { page->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == page_ && event->type() == QEvent::Resize) place();
        // The event is only observed; returning true would keep the page from handling its own
        // resize.
        return false;
    }

private:
    void place()
    {
        const QMargins now = list_->contentsMargins();
        // Taken once, at the first resize, while extra_ is still 0, so a page can set its own side
        // margins after addSocialScrollBody returns. Later changes to the left or right margin are
        // overwritten.
        if (!side_) side_ = std::pair(now.left() - extra_, now.right() - extra_);
        const double gutter = VeradPageHeader::gutterFor(VeradViewScope::layoutOf(page_).size.width());
        // The part of the gutter beyond what a window of width 0 would get. If that were 16 and
        // the gutter here 216, extra_ would be 200 and a side of 12 would become 212. It is never
        // negative, so the page's own margins are the least the list gets.
        extra_ = std::max(0, int(std::lround(gutter - VeradPageHeader::gutterFor(0))));
        // Counted from the stored sides, not from the present margins, so repeated resizes do not
        // add up. Top and bottom are passed through as they are now.
        list_->setContentsMargins(side_->first + extra_, now.top(), side_->second + extra_, now.bottom());
    }

    QWidget* page_;
    QLayout* list_;
    std::optional<std::pair<int, int>> side_;
    int extra_ = 0;
};

} // namespace

QString circleText(AppLanguage language, const QString& key)
{
    const auto found = circleTable().constFind(key);
    if (found == circleTable().constEnd()) return socialText(language, key);
    // Indexed by language without a length check, so each key in the table needs an entry for
    // every column that threeLanguageColumn can return.
    return found->at(threeLanguageColumn(language));
}

QWidget* addSocialScrollBody(QWidget* page, QVBoxLayout* column)
{
    auto* scroll = new QScrollArea(page);
    VeradStyle::applyToScrollBars(scroll);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget(scroll);
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(12, 8, 12, 24);
    list->setSpacing(2);
    veradSetSeeThroughWidget(scroll, body);
    column->addWidget(scroll, 1);
    // Installed after the margins above are set; they hold until the first resize of the page and
    // are the sides it starts from unless the page changes them.
    new HeaderColumn(page, list);
    return body;
}

QString circleText(const AppState& state, const QString& key) { return circleText(state.config().language(), key); }

int circleTextCount() { return int(circleTable().size()); }

QString socialDate(const QString& text, const QTimeZone& zone)
{
    const std::optional<Timestamp> when = Timestamp::tryParse(text.trimmed());
    if (!when) return {};
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(when->millis(), zone);
    // The time is already in the given zone: "2025-03-07T01:05:00Z" at UTC+8 gives "2025-03-07
    // 09:05". In the pattern MM is the month and mm the minute. The year is added as a plain
    // number, without padding.
    return QString::number(local.date().year()) + local.toString(QStringLiteral("-MM-dd HH:mm"));
}

QCoro::Task<bool> socialConfirm(QWidget* context, SocialController& social, QString message)
{
    const LocalText t = social.appState().t();
    VeradConfirmOptions options;
    options.key = QStringLiteral("social-confirm-dialog");
    auto asking = showVeradConfirmDialog(context, std::move(message), QString(), t.call(QStringLiteral("cancel")),
                                         t.call(QStringLiteral("confirm")), options);
    co_return co_await std::move(asking);
}

SocialToneLabel::SocialToneLabel(const QString& text, Role role, QWidget* parent) : QLabel(text, parent), role_(role)
{
    applyTone();
}

void SocialToneLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // The scope's palette reaches the label on a new theme and when the label moves under another scope.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) applyTone();
}

void SocialToneLabel::applyTone()
{
    // role_ is a pointer to a member of the tokens, so the label remembers which colour it wants,
    // not its value, and looks it up in the scope that applies now.
    const QRgb color = VeradThemeScope::tokensOf(this).*role_;
    // Setting the colour changes the palette, which brings a PaletteChange back to changeEvent and
    // so here again. The comparison ends that circle on the second pass.
    if (palette().color(QPalette::WindowText).rgba() != color) veradSetTextColor(this, color);
}

SocialTranslatedText::SocialTranslatedText(SocialController& social, const Json& item, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString id = socialIdText(item.value("id", Json()));
    // Null when the item has no body; the text is then empty, as it is for a body that is not
    // text.
    const Json* body = jsonMember(item, "body");
    // A post without a text body shows nothing in its place.
    const QString text = body ? jsonString(*body).value_or(QString()) : QString();
    // The body reads in the theme's ink, at the size of the circle's text.
    TranslatedTextStyle style;
    // Passed as a function of the tokens, not as a fixed colour, so that the ink can be looked up
    // for whichever theme is in force.
    style.color = [](const VeradTokens& tokens) { return tokens.ink; };
    style.pixelSize = 15;
    view_ = new AutoTranslatedText(social.appState(), QStringLiteral("social:") + id, text, false, style, this);
    layout->addWidget(view_);
}

SocialEmpty::SocialEmpty(SocialController& social, const QString& message, std::function<void()> retry, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("social-empty"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(0);
    column->addStretch(1);
    auto* mascot = new QLabel(this);
    mascot->setObjectName(QStringLiteral("social-empty-mascot"));
    mascot->setFixedSize(96, 96);
    const int decode = imageDecodeWidth(this, 96);
    QImageReader reader(QString::fromLatin1(kMascotAsset));
    reader.setScaledSize(QSize(decode, decode));
    QPixmap picture = QPixmap::fromImage(reader.read());
    // Keeps the picture at 96 logical pixels whatever the screen: decoded at 192, it gets a ratio
    // of 2.0. If the image cannot be read the pixmap is null and the label keeps its fixed size,
    // so the message does not move.
    picture.setDevicePixelRatio(double(decode) / 96.0);
    mascot->setPixmap(picture);
    mascot->setScaledContents(true);
    column->addWidget(mascot, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    auto* text = new QLabel(message, this);
    text->setObjectName(QStringLiteral("social-empty-message"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    column->addWidget(text);
    if (retry) {
        column->addSpacing(8);
        auto* button = new QPushButton(social.text(QStringLiteral("retry")), this);
        VeradStyle::applyTo(button);
        // SocialMemberSearch looks the button up by this name to give it another, so the two
        // places must agree.
        button->setObjectName(QStringLiteral("social-empty-retry"));
        button->setFlat(true);
        button->setIcon(veradGlyphButtonIcon(VeradGlyph::refresh, 18, VeradThemeScope::tokensOf(this).accent,
                                             devicePixelRatioF()));
        // The action runs inside the button's own clicked signal. One that leads to the deletion
        // of this placeholder has to wait for a later turn of the event loop, as the retry of
        // SocialMemberSearch does.
        connect(button, &QPushButton::clicked, this, [retry = std::move(retry)] { retry(); });
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
    // Together with the stretch at the top, this centres the content vertically.
    column->addStretch(1);
}

} // namespace kavo
