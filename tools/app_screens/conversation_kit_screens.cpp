// The header in its page, pane and compact forms; the composer empty, with text, at its maximum height
// and without attaching; the jump button, the history buttons and a highlighted anchor.
#include "conversation_kit_screens.h"

#include "conversation/chat_composer.h"
#include "conversation/verad_conversation.h"
#include "conversation/verad_conversation_header.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"

#include <QPainter>

namespace kavo::tools {
namespace {

// Fills itself with the canvas colour looked up at each paint, so it holds no colour of its own
// and the pieces built on it sit on the ground of the theme in force.
class KitSheet final : public QWidget {
public:
    explicit KitSheet(QWidget* parent) : QWidget(parent) { veradWatchScopes(this); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(VeradThemeScope::tokensOf(this).canvas));
    }
};

// A stand-in message row: a bubble with one line of text.
class SampleRow final : public QWidget {
public:
    SampleRow(QString text, QWidget* parent = nullptr) : QWidget(parent), text_(std::move(text)) { veradWatchScopes(this); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const VeradTokens& t = VeradThemeScope::tokensOf(this);
        // The bubble keeps at least 16 pixels free left and right and 8 above and below, and stops
        // at 300 wide: a row of 384 by 56 gets a bubble of 300 by 40.
        const QRectF bubble(16, 8, std::min(300, width() - 32), height() - 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(t.surface));
        painter.drawRoundedRect(bubble, 18, 18);
        painter.setPen(QColor::fromRgba(t.ink));
        painter.drawText(bubble.adjusted(14, 0, -14, 0), Qt::AlignVCenter | Qt::AlignLeft, text_);
    }

private:
    QString text_;
};

Contact noor() { return Contact{"c0", "noor", "Noor Haddad"}; }

// The callbacks do nothing, but back is set only on request, and compact leaves out both call
// actions and keeps the menu. Each call makes a new avatar with no parent, so one result serves
// one header.
VeradConversationHeaderOptions header(bool back, bool pane, bool compact)
{
    VeradConversationHeaderOptions options;
    options.title = QStringLiteral("Noor Haddad");
    options.leading = new VeradConversationAvatar(noor());
    options.subtitle = QStringLiteral("Encrypted chat");
    if (back) options.back = [] {};
    options.titleAction = [] {};
    options.titleKey = QStringLiteral("chat-details");
    if (!compact) {
        options.actions.push_back({VeradGlyph::phone, QStringLiteral("Voice call"), [] {}, QStringLiteral("chat-voice-call")});
        options.actions.push_back({VeradGlyph::video, QStringLiteral("Video call"), [] {}, QStringLiteral("chat-video-call")});
    }
    options.actions.push_back({VeradGlyph::more, QStringLiteral("Chat options"), [] {}, QStringLiteral("chat-menu")});
    options.pane = pane;
    return options;
}

void buildHeaders(QWidget& sheet)
{
    // Each header keeps the height it was built with; only its place and width are given here. The
    // compact one gets 340 of the sheet's 480 pixels.
    auto* page = new VeradConversationHeader(header(true, false, false), &sheet);
    page->setGeometry(0, 8, sheet.width(), page->height()); // off the pointer's resting place at the corner
    auto* pane = new VeradConversationHeader(header(false, true, false), &sheet);
    pane->setGeometry(0, 88, sheet.width(), pane->height());
    auto* compact = new VeradConversationHeader(header(true, false, true), &sheet);
    compact->setGeometry(0, 180, 340, compact->height());
    VeradConversationHeaderOptions group;
    group.title = QStringLiteral("Weekend hikers");
    group.leading = new VeradConversationAvatar(std::nullopt);
    group.back = [] {};
    group.actions.push_back({VeradGlyph::more, QStringLiteral("Group options"), [] {}, QStringLiteral("group-menu")});
    auto* groupHeader = new VeradConversationHeader(std::move(group), &sheet);
    groupHeader->setGeometry(0, 264, sheet.width(), groupHeader->height());
}

// attach and voice stay unset when false, while send is set in both cases, so a bar can be shown
// with sending alone. The composer becomes the sheet's child but is not positioned until place()
// is called.
VeradComposer* composer(QWidget& sheet, bool attach, bool voice)
{
    VeradComposerOptions options;
    options.barKey = QStringLiteral("chat-composer-bar");
    options.fieldKey = QStringLiteral("chat-message-input");
    options.attachKey = QStringLiteral("chat-attach-button");
    options.sendKey = QStringLiteral("chat-send-voice-button");
    options.hint = QStringLiteral("Message");
    options.attachTooltip = QStringLiteral("Attach media");
    if (attach) options.attach = [] {};
    options.sendTooltip = QStringLiteral("Send");
    options.send = [] {};
    options.voiceTooltip = QStringLiteral("Record voice");
    if (voice) options.voice = [] {};
    return new VeradComposer(std::move(options), &sheet);
}

void place(VeradComposer* bar, int& y, int width)
{
    // The width comes first because the height asked for on the next line can depend on it through
    // wrapping. y then moves past the bar and a gap of 12: a bar 60 high at 12 puts the next one
    // at 84.
    bar->resize(width, bar->height());
    bar->resize(width, bar->sizeHint().height());
    bar->move(0, y);
    y += bar->height() + 12;
}

void buildComposers(QWidget& sheet)
{
    int y = 12;
    place(composer(sheet, true, true), y, sheet.width());
    VeradComposer* typed = composer(sheet, true, true);
    typed->field()->setProgramText(QStringLiteral("See you at the station at nine?"));
    place(typed, y, sheet.width());
    VeradComposer* tall = composer(sheet, true, true);
    // Seven lines, put in before place() reads the size hint; set afterwards, they would not be
    // counted in the bar's placed height or in y.
    tall->field()->setProgramText(QStringLiteral("Packing list:\n- water\n- rain jacket\n- map\n- snacks\n- first aid\n- torch"));
    place(tall, y, sheet.width());
    VeradComposer* noAttach = composer(sheet, false, false);
    noAttach->field()->setProgramText(QStringLiteral("Sending the photos now"));
    place(noAttach, y, sheet.width());
}

void buildNavigation(QWidget& sheet)
{
    int x = 24;
    // The buttons stand at x 24, 108 and 192. The counts cover nothing unseen, a single digit and
    // three digits.
    for (const int count : {0, 3, 150}) {
        auto* jump = new VeradJumpToLatest(VeradJumpToLatest::labelFor(AppLanguage::en), [] {}, &sheet);
        jump->setUnseen(count, count > 0 ? QStringLiteral("%1 new messages").arg(count) : QString());
        jump->setShown(true, false);
        jump->move(x, 16);
        x += 84;
    }
    int y = 96;
    // Two rows of two halves: older above newer, idle on the left and loading on the right. The
    // rows start at 96 and 152, which leaves y at 208 for the message below.
    for (const bool newer : {false, true}) {
        for (const bool loading : {false, true}) {
            auto* button = new HistoryPageButton(AppLanguage::en, newer, [] {}, &sheet);
            button->setLoading(loading);
            button->setGeometry(loading ? sheet.width() / 2 : 0, y, sheet.width() / 2, 48);
        }
        y += 56;
    }
    auto* plain = new SampleRow(QStringLiteral("Did you book the cabin?"), &sheet);
    plain->setGeometry(8, y, sheet.width() - 16, 56);
    // With y at 208 the plain row ends at 264 and this highlighted one runs from 272 to 328,
    // inside the sheet's 336.
    auto* anchor = new ChatHistoryAnchor(new SampleRow(QStringLiteral("Yes, for the 14th to the 16th.")),
                                         QStringLiteral("chat-history-anchor"), &sheet);
    anchor->setHighlighted(true);
    anchor->setGeometry(8, y + 64, sheet.width() - 16, 56);
}

} // namespace

std::map<QString, KitScreen> conversationKitScreens()
{
    return {
        {QStringLiteral("conversation-kit-header"), {{480, 344}, buildHeaders}},
        {QStringLiteral("conversation-kit-composer"), {{480, 460}, buildComposers}},
        {QStringLiteral("conversation-kit-navigation"), {{400, 336}, buildNavigation}},
    };
}

void showKitScreen(QWidget& host, const KitScreen& screen)
{
    auto* sheet = new KitSheet(&host);
    // The size comes first, since the builders read sheet.width() while laying out.
    sheet->setGeometry(QRect(QPoint(), screen.size));
    screen.build(*sheet);
    // Shown after the build, so the children made on it appear along with it; a child added to a
    // visible widget stays hidden until it is shown itself.
    sheet->show();
    sheet->raise();
}

} // namespace kavo::tools
