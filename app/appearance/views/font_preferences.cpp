// The font settings section and the page that asks which side of a conversation a font is for.
#include "appearance/views/font_preferences.h"

#include "appearance/conversation_appearance.h"
#include "appearance/views/appearance_writes.h"
#include "appearance/views/verad_arrow_focus.h"
#include "appearance/views/verad_section.h"
#include "base/async.h"
#include "session/screen_context.h"
#include "settings/preference_detail_screen.h"
#include "settings/verad_settings_group.h"
#include "settings/verad_settings_icon.h"
#include "settings/verad_settings_list.h"
#include "settings/verad_settings_row.h"
#include "settings/verad_settings_scaffold.h"
#include "settings/verad_settings_styles.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_animation.h"
#include "verad/verad_chat_font.h"
#include "verad/verad_color.h"
#include "verad/verad_filter_bar.h"
#include "verad/verad_motion.h"
#include "verad/verad_painted_button.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace kavo {

namespace {

// Lets the user pick a font family and a text size for the whole interface, for all chat text, or
// for one or both sides of a conversation. A tap on a size chip or a family row goes to write(),
// which stores that one value in the appearance state. The state's change notice then runs
// refresh(), which reads the values back and updates chips, rows and preview, so the shown
// selection comes from the state. A change of theme scope goes to rebuildRows() instead, because
// the rows take their text styles when they are built. A second page picks the side and opens the
// font page for it.
const QStringList& fontKeys()
{
    // The order here is the order of the rows. Each key is also the stored family value, the
    // ending of the row's object name and, after "font_", the name of its label text.
    static const QStringList keys{QStringLiteral("system"), QStringLiteral("sans"),      QStringLiteral("serif"),
                                  QStringLiteral("mono"),   QStringLiteral("nunito"),    QStringLiteral("comfortaa"),
                                  QStringLiteral("exo"),    QStringLiteral("lora"),      QStringLiteral("jetbrains")};
    return keys;
}

// Scales are compared with a tolerance because they are doubles. The offered sizes lie at least
// 0.15 apart, so 0.001 cannot match two chips at once.
bool sameScale(double a, double b) { return std::abs(a - b) < 0.001; }

// The 36 px "Aa" mark of a font row, painted at a fixed size and silent to screen readers.
class FontMark final : public QWidget {
public:
    // A key without a family name leaves family_ empty, and the mark is then drawn in the default
    // font.
    explicit FontMark(const QString& fontKey) : family_(chatFontFamilyName(fontKey))
    {
        setFixedSize(36, 36);
        veradHideFromAccessibility(this);
        veradWatchScopes(this);
    }
    [[nodiscard]] QSize sizeHint() const override { return {36, 36}; }
    [[nodiscard]] QSize minimumSizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 10, 10);
        painter.fillPath(box, QColor::fromRgba(tokens.surface));
        // The soft accent goes over the surface colour, so the tint does not depend on what lies
        // behind the widget.
        painter.fillPath(box, QColor::fromRgba(tokens.accentSoft));
        QFont font;
        if (family_) font.setFamily(*family_);
        font.setPixelSize(15);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(tokens.accent));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Aa"));
    }

private:
    std::optional<QString> family_;
};

} // namespace

// FontPreferences makes one chip per entry and later pairs chips and sizes by index, so the order
// must stay fixed while a page exists.
const std::vector<double>& chatFontSizes()
{
    static const std::vector<double> sizes{0.85, 1.0, 1.15, 1.3, 1.5};
    return sizes;
}

// Rounding matters: 1.15 * 100 is slightly below 115 as a double, and plain truncation would show
// 114%.
QString chatFontSizeLabel(double size) { return QString::number(std::lround(size * 100)) + QLatin1Char('%'); }

QString chatFontSizeKey(double size)
{
    // The 'g' format drops trailing zeros, so 1.0 comes out as "1" and gets ".0" added, while 0.85
    // and 1.15 pass unchanged.
    QString text = QString::number(size, 'g', 6);
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return QStringLiteral("chat-size-") + text;
}

// Returns a row without a parent, which the caller has to place in a group or layout. The text
// styles are read from the context once, here, so a later theme change needs a new row.
VeradSettingsRow* VeradFontRow::build(const QObject* context) const
{
    VeradSettingsRowOptions options;
    options.leading = new FontMark(fontKey);
    options.title = label;
    options.detail = sample;
    options.checked = selected;
    options.onTap = onTap;
    // FontPreferences::refresh() cuts this prefix off the row's object name to get the font key
    // back, so both places must use the same text.
    options.key = QStringLiteral("chat-font-") + fontKey;
    const std::optional<QString> family = chatFontFamilyName(fontKey);
    VeradTextStyle title = veradSettingsTitleStyle(context);
    VeradTextStyle detail = veradSettingsDetailStyle(context);
    title.family = family;
    detail.family = family;
    options.titleStyle = title;
    options.detailStyle = detail;
    return new VeradSettingsRow(std::move(options));
}

// The preview box: the sample in the current family, its size moving to a new one with the state motion.
class FontPreferences::Preview final : public QWidget {
public:
    explicit Preview(QString text) : text_(std::move(text)), scale_(new VeradAnimation(this, 1.0))
    {
        setObjectName(QStringLiteral("chat-font-preview"));
        // The height stays at the one sizeHint() gives, so the page does not jump while the size
        // moves: 16 * 1.5 * 1.4 is 33.6 a line, two lines and 32 of padding make 99.2, rounded up
        // to 100.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        veradWatchScopes(this);
    }
    void display(const QString& family, double scale, bool animate)
    {
        const bool changed = family != family_;
        family_ = family;
        // Without animation the scale is set at once. Otherwise a motion starts only for a new
        // target or a new family, so a refresh that changes neither leaves a running motion alone.
        // The family itself switches immediately.
        if (!animate) scale_->jumpTo(scale);
        else if (!sameScale(scale_->target(), scale) || changed) scale_->animateTo(scale, VeradMotion::of(this, VeradMotionKind::state));
        setAccessibleName(text_);
        update();
    }
    [[nodiscard]] double scale() const { return scale_->value(); }
    [[nodiscard]] double targetScale() const { return scale_->target(); }
    // Tall enough for two lines at the largest size.
    [[nodiscard]] QSize sizeHint() const override { return {320, int(std::ceil(16 * 1.5 * 1.4 * 2 + 32))}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 16, 16);
        painter.fillPath(box, QColor::fromRgba(tokens.canvas));
        // Uses the animation's present value, not its target, so a repaint during the motion shows
        // the size in between.
        const VeradTextStyle style = chatAppearanceTextStyle(family_, scale_->value(), tokens.ink);
        QFont font;
        if (style.family) font.setFamily(*style.family);
        // QFont accepts only pixel sizes above zero, hence the floor of 1.
        font.setPixelSize(std::max(1, int(std::lround(style.size))));
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(style.color));
        painter.drawText(rect().adjusted(16, 16, -16, -16), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text_);
    }

private:
    QString text_;
    QString family_;
    VeradAnimation* scale_;
};

FontPreferences::FontPreferences(const ScreenContext& context, std::optional<QString> peerId, std::optional<bool> side,
                                 bool wholeInterface, QWidget* parent)
    : QWidget(parent), context_(context), peerId_(std::move(peerId)), side_(side), wholeInterface_(wholeInterface)
{
    setObjectName(wholeInterface_ ? QStringLiteral("interface-font-preferences") : QStringLiteral("chat-font-preferences"));
    const LocalText& t = context_.state.t();
    preview_ = new Preview(t.call(QStringLiteral("fontPreviewMessage")));

    auto* chipRow = new QWidget;
    auto* chips = new QHBoxLayout(chipRow);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(8);
    for (const double size : chatFontSizes()) {
        auto* chip = new VeradFilterChip(chatFontSizeLabel(size));
        chip->setObjectName(chatFontSizeKey(size));
        chip->setSelectable(true);
        // The family is left empty, so a chip changes the size alone; the rows do the reverse.
        connect(chip, &QAbstractButton::clicked, this, [this, size] { fireAndForget(write(std::nullopt, size), "the text size"); });
        chips->addWidget(chip);
        chips_.push_back(chip);
    }
    chips->addStretch(1);
    // All chips count as one row. With five chips, Up or Down from any of them lands outside the
    // list, and the focus stays put.
    new VeradArrowFocus(chipRow, std::vector<QWidget*>(chips_.begin(), chips_.end()), [this] { return int(chips_.size()); });

    auto* rowsBox = new QWidget;
    rowsHolder_ = new QVBoxLayout(rowsBox);
    rowsHolder_->setContentsMargins(0, 0, 0, 0);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new VeradSettingsList(
        context_.clock,
        {new VeradSection(t.call(QStringLiteral("fontPreview")), veradSettingsPanel(preview_)),
         new VeradSection(t.call(QStringLiteral("fontSize")), chipRow), rowsBox},
        nullptr, 16, 20));
    // Covers changes made elsewhere as well as those from write().
    context_.state.whenChanged(StateSlice::appearance, this, [this] { refresh(); });
    veradWatchScopes(this, [this] { rebuildRows(); });
    rebuildRows();
    // The first display jumps to the stored scale, so the page does not open with the text growing
    // from 1.0. The refresh() after it finds the target already reached and starts no motion, but
    // it is what selects the chips.
    preview_->display(currentFamily(), currentScale(), false);
    refresh();
}

// The whole interface wins over a peer, and a missing peer means the program's chat font. When
// both sides are meant, this reports the outgoing one (true), so the preview shows that side;
// chipSelected() and familySelected() check the incoming side separately.
QString FontPreferences::currentFamily() const
{
    const AppearanceSlice& appearance = context_.state.appearance();
    if (wholeInterface_) return appearance.interfaceFontFamily;
    if (!peerId_) return appearance.chatFontFamily;
    return conversationFont(context_.state, *peerId_, side_.value_or(true)).family;
}

double FontPreferences::currentScale() const
{
    const AppearanceSlice& appearance = context_.state.appearance();
    if (wholeInterface_) return appearance.interfaceFontScale;
    if (!peerId_) return appearance.chatFontScale;
    return conversationFont(context_.state, *peerId_, side_.value_or(true)).scale;
}

// When both sides are edited, a size counts as selected only if both have it. With outgoing at
// 1.15 and incoming at 1.0, the 1.15 chip passes the first test and fails the last, and 1.0 fails
// the first, so no chip is selected.
bool FontPreferences::chipSelected(double size) const
{
    if (!sameScale(currentScale(), size)) return false;
    if (wholeInterface_ || !peerId_ || side_) return true;
    return sameScale(conversationFont(context_.state, *peerId_, false).scale, size);
}

// Follows the same rule as chipSelected(): two sides with different families leave every row
// unticked.
bool FontPreferences::familySelected(const QString& key) const
{
    if (currentFamily() != key) return false;
    if (wholeInterface_ || !peerId_ || side_) return true;
    return conversationFont(context_.state, *peerId_, false).family == key;
}

double FontPreferences::previewScale() const { return preview_->scale(); }

void FontPreferences::rebuildRows()
{
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    // Ink and surface together serve as the fingerprint of the theme the rows were built for. A
    // scope notice that leaves both unchanged returns early and keeps the existing rows, and with
    // them the keyboard focus.
    const QString theme = QString::number(tokens.ink, 16) + QString::number(tokens.surface, 16);
    if (theme == rowsTheme_ && rows_) return;
    rowsTheme_ = theme;
    if (rows_) {
        // deleteLater() frees the old group only once control is back in the event loop, so it is
        // hidden first to keep two groups from showing together.
        rows_->hide();
        rows_->deleteLater();
    }
    const LocalText& t = context_.state.t();
    std::vector<QWidget*> rows;
    for (const QString& key : fontKeys()) {
        VeradFontRow row;
        row.fontKey = key;
        row.label = t.call(QStringLiteral("font_") + key);
        row.sample = t.call(QStringLiteral("fontPreviewMessage"));
        row.selected = familySelected(key);
        // The key is captured by value, since the callback outlives this loop.
        row.onTap = [this, key] { fireAndForget(write(key, std::nullopt), "the font family"); };
        rows.push_back(row.build(this));
    }
    rows_ = new VeradSettingsGroup(std::move(rows), t.call(QStringLiteral("fontFamily")), nullptr, 66);
    rowsHolder_->addWidget(rows_);
}

// Brings chips, ticks and preview in line with the state without creating widgets. Chip i belongs
// to size i, while rows are matched by the key in their object name.
void FontPreferences::refresh()
{
    for (std::size_t i = 0; i < chips_.size(); ++i) chips_[i]->setSelected(chipSelected(chatFontSizes()[i]));
    if (rows_)
        for (VeradSettingsRow* row : rows_->findChildren<VeradSettingsRow*>())
            row->setChecked(familySelected(row->objectName().mid(QStringLiteral("chat-font-").size())));
    preview_->display(currentFamily(), currentScale(), true);
}

// The interface and chat branches finish without suspending; only the conversation branch waits.
// An empty family or scale is skipped in the chat branch and passed on as empty in the other two.
QCoro::Task<void> FontPreferences::write(std::optional<QString> family, std::optional<double> scale)
{
    AppState& state = context_.state;
    // The page can be closed while the conversation write is pending. Code after the await
    // therefore uses the local state reference, and self tells whether the page still exists
    // before an error is reported.
    const QPointer<FontPreferences> self(this);
    try {
        if (wholeInterface_) {
            appearanceSettingsOf(state).setInterfaceFont(family, scale);
        } else if (!peerId_) {
            AppearanceSettings settings = appearanceSettingsOf(state);
            if (family) settings.setChatFontFamily(*family);
            if (scale) settings.setChatFontScale(*scale);
        } else {
            auto writing = setConversationFont(state, *peerId_, side_, {family, scale});
            co_await std::move(writing);
        }
        // Reached only when the write did not throw, so a failed choice gives no tap feedback.
        KavoFeedback::tap(state.devices());
    } catch (const std::exception& failure) {
        // The choice stays shown; the status line says the preferences could not keep it.
        if (self) state.setStatusText(state.t().error(failure));
    }
}

// Offers three rows that differ only in the side they pass on: none for both, true for outgoing,
// false for incoming. FontPreferences reads the values the same way.
ConversationFontTargetsPage::ConversationFontTargetsPage(const ScreenContext& context, QString peerId, QWidget* parent)
    : QWidget(parent), context_(context), peerId_(std::move(peerId))
{
    setObjectName(QStringLiteral("conversation-font-targets"));
    const LocalText& t = context_.state.t();
    std::vector<QWidget*> entries;
    // The text object is captured by reference because this helper runs only inside the
    // constructor; onTap lives longer and captures the side by value.
    const auto entry = [this, &t](const char* key, const char* text, std::optional<bool> side) {
        VeradSettingsRowOptions options;
        options.leading = new VeradSettingsIcon(VeradGlyph::type);
        options.title = t.call(QString::fromLatin1(text));
        options.key = QStringLiteral("font-target-") + QString::fromLatin1(key);
        options.onTap = [this, side] { fireAndForget(open(side), "the font page"); };
        return new VeradSettingsRow(std::move(options));
    };
    entries.push_back(entry("both", "bothMessageStyles", std::nullopt));
    entries.push_back(entry("outgoing", "outgoingStyle", true));
    entries.push_back(entry("incoming", "incomingStyle", false));
    auto* list = new VeradSettingsList(context_.clock, {new VeradSettingsGroup(std::move(entries))}, nullptr, 16, 20);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new VeradSettingsScaffold(t.call(QStringLiteral("fontFamily")), list));
}

// Not a coroutine itself: it hands the detail screen's task straight to the caller, which has to
// run it.
QCoro::Task<void> ConversationFontTargetsPage::open(std::optional<bool> side)
{
    return openPreferenceDetail(this, context_, PreferenceDetail::fonts, peerId_, side, false);
}

} // namespace kavo
