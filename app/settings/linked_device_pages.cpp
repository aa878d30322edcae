// The linked computer's settings tab, its diagnostics dialog and the chat notice.
#include "settings/linked_device_pages.h"

#include "base/async.h"
#include "linked/linked_device_strings.h"
#include "platform/clipboard.h"
#include "platform/package_info.h"
#include "session/app_state.h"
#include "session/desktop_shell_bridge.h"
#include "settings/frontend_settings_screen.h"
#include "settings/settings_actions.h"
#include "settings/verad_settings_group.h"
#include "settings/verad_settings_icon.h"
#include "settings/verad_settings_list.h"
#include "settings/verad_settings_paragraph.h"
#include "settings/verad_settings_row.h"
#include "settings/verad_settings_text_block.h"
#include "settings/verad_settings_title.h"
#include "texts/local_text.h"
#include "verad/verad_content_dialog.h"
#include "verad/verad_dialogs.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <cmath>

namespace kavo {
namespace {

// Builds its widgets from the app state and shuts nothing down itself: the tab rebuilds its whole
// list when a text key of the shown values changes, and the sign-out and log text come from
// SettingsActions. The diagnostics dialog takes a fixed copy of the log and keeps the view at its
// end while the layout settles. The chat notice paints its own text and glyph and places its
// buttons by hand, so measuring, painting and placing must agree on the same margins. Coroutines
// started from clicks run unawaited, and signOut() checks that the tab still lives after its
// question.
QString toolkitCloseLabel() { return QCoreApplication::translate("QPlatformTheme", "Close"); }

// Gives the text key for a language by its index. The order of the table has to follow
// languageIndex(), which must stay within the nine entries; a new language needs its key at the
// matching place.
QString languageNameKey(AppLanguage language)
{
    static const char* const keys[] = {"languageEnglish", "languageJapanese", "languageChinese",
                                       "languageKorean",  "languageSpanish",  "languageFrench",
                                       "languageGerman",  "languagePortuguese", "languageRussian"};
    return QString::fromLatin1(keys[languageIndex(language)]);
}

// Makes an accent row from the common parts and lets fill set the rest. fill runs before this
// returns, so it may capture the caller's locals by reference; an onTap it stores runs later and
// must not.
VeradSettingsRow* row(VeradGlyph glyph, QString title, QString key, auto&& fill)
{
    VeradSettingsRowOptions options;
    options.leading = new VeradSettingsIcon(glyph, VeradSettingsTone::accent, 36);
    options.title = std::move(title);
    options.key = std::move(key);
    fill(options);
    return new VeradSettingsRow(std::move(options));
}

// The theme's body style at size 14 in the secondary ink. The paragraphs get the function itself
// rather than a finished style, so the colour is looked up from the context they pass.
VeradTextStyle secondary14(const QObject* context)
{
    VeradTextStyle style = VeradThemeScope::of(context).textTheme[VeradTextRole::bodyMedium];
    style.size = 14;
    style.color = VeradThemeScope::tokensOf(context).inkSecondary;
    return style;
}

// The rounded box the log stands in: the raised surface, radius 10, padding 10.
class LogBox final : public QWidget {
public:
    explicit LogBox(QWidget* child)
    {
        setObjectName(QStringLiteral("desktop-diagnostics-log"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(10, 10, 10, 10);
        layout->addWidget(child);
        veradWatchScopes(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The hairline keeps the box apart from a dialog card of the same colour (the dark theme).
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        painter.setPen(QPen(QColor::fromRgba(tokens.line), 1));
        painter.setBrush(QColor::fromRgba(tokens.surfaceRaised));
        // A 1-pixel pen is centred on the path, so the path is drawn half a pixel inside. In a box
        // 100 wide it runs from 0.5 to 99.5 and the line fills the outermost pixels instead of
        // being cut at the edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

// "Consolas", then the system's fixed-width font.
QFont logFont()
{
    QFont font(QStringLiteral("Consolas"));
    font.setFamilies({QStringLiteral("Consolas"), QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
    // Steers the font substitution to a monospaced face if neither family can be used.
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(11.5);
    return font;
}

} // namespace

// Shows one log text that never changes while the dialog is open. An empty log gives a plain
// paragraph instead of the text view, and then log stays null, which toEnd() and eventFilter()
// both check.
class LinkedDiagnosticsDialog final : public VeradContentDialog {
public:
    LinkedDiagnosticsDialog(QWidget* context, AppState& state, QString logText, Clock& clock)
        : VeradContentDialog(context, linkedDeviceText(state, QStringLiteral("desktopDiagnostics")),
                             QStringLiteral("desktop-diagnostics-dialog")),
          state_(state), log_(std::move(logText)), clock_(clock)
    {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        column->addWidget(new VeradSettingsParagraph(linkedDeviceText(state, QStringLiteral("desktopDiagnosticsHint")), 0,
                                                     secondary14));
        // Both branches put their widget in a LogBox, so the dialog keeps its look with or without
        // a log.
        if (log_.isEmpty()) {
            auto* empty = new VeradSettingsParagraph(linkedDeviceText(state, QStringLiteral("desktopDiagnosticsEmpty")));
            empty->setObjectName(QStringLiteral("desktop-diagnostics-empty"));
            column->addWidget(new LogBox(empty));
        } else {
            auto* text = new QTextEdit;
            text->setObjectName(QStringLiteral("desktop-diagnostics-text"));
            text->setReadOnly(true);
            // Selecting by mouse and keyboard stays possible, so a part of the log can be copied
            // without the copy button.
            text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            text->setFrameShape(QFrame::NoFrame);
            text->setFont(logFont());
            text->setLineWrapMode(QTextEdit::WidgetWidth);
            // With the horizontal bar off, a long run without spaces has to break somewhere;
            // wrapping only between words would push its end out of sight.
            text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            // The viewport and the style sheet are both see-through, so that the raised surface
            // painted by LogBox shows behind the text.
            text->viewport()->setAutoFillBackground(false);
            text->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
            text->setPlainText(log_);
            const VeradTokens& tokens = VeradThemeScope::tokensOf(context);
            QPalette ink = text->palette();
            ink.setColor(QPalette::Text, QColor::fromRgba(tokens.ink));
            text->setPalette(ink);
            // A thin bar in the theme's line colour instead of the toolkit's light one.
            text->verticalScrollBar()->setStyleSheet(
                QStringLiteral("QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
                               "QScrollBar::handle:vertical { background: %1; border-radius: 4px; min-height: 24px; }"
                               "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                               "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
                    .arg(QColor::fromRgba(tokens.inkMuted).name()));
            // The bars come and go after the first layout; the box stays at the end while they settle.
            text->viewport()->installEventFilter(this);
            // Line height 1.35.
            QTextCursor all(text->document());
            // The format is merged into the blocks that exist now, so this has to come after
            // setPlainText(). Merging changes the line height alone and keeps the blocks' other
            // properties.
            all.select(QTextCursor::Document);
            QTextBlockFormat spacing;
            spacing.setLineHeight(135, QTextBlockFormat::ProportionalHeight);
            all.mergeBlockFormat(spacing);
            text->setMinimumHeight(240);
            column->addWidget(new LogBox(text));
            // Set last: until now toEnd() and the event filter do nothing, so events during the
            // set-up are ignored.
            log = text;
        }
        setContent(content);
        close_ = addAction(toolkitCloseLabel(), QStringLiteral("desktop-diagnostics-close"), false);
        copy_ = addAction(linkedDeviceText(state, QStringLiteral("desktopDiagnosticsCopy")),
                          QStringLiteral("desktop-diagnostics-copy"), true);
        // With an empty log there is nothing to copy, and the button stays visible but disabled.
        copy_->setEnabled(!log_.isEmpty());
        connect(close_, &QPushButton::clicked, this, [this] { dismiss(); });
        connect(copy_, &QPushButton::clicked, this, [this] { copyLog(); });
        toEnd();
    }

    // The box opens at the end of the log.
    void toEnd()
    {
        if (!log) return;
        log->moveCursor(QTextCursor::End);
        // Moving the cursor scrolls the view to it. From the end of a line it goes back to the
        // line's start, so the view is not drawn to the right; the bars are then set explicitly.
        log->moveCursor(QTextCursor::StartOfLine);
        log->verticalScrollBar()->setValue(log->verticalScrollBar()->maximum());
        log->horizontalScrollBar()->setValue(0);
    }

    // Null when the log was empty, and again once the text view is destroyed.
    // linkedDiagnosticsLog() hands it out.
    QPointer<QTextEdit> log;

protected:
    void showEvent(QShowEvent* event) override
    {
        // The base class handles the event first, so that the end is sought after its own work on
        // the dialog.
        VeradContentDialog::showEvent(event);
        toEnd();
    }
    void resizeEvent(QResizeEvent* event) override
    {
        VeradContentDialog::resizeEvent(event);
        toEnd();
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A vertical bar that appears narrows the viewport, wraps the text anew and moves the end.
        // Once the reader has put the focus in the log, such a resize no longer pulls the view
        // away from the place being read.
        if (log && watched == log->viewport() && event->type() == QEvent::Resize && !log->hasFocus()) toEnd();
        return VeradContentDialog::eventFilter(watched, event);
    }

private:
    // Copies the whole stored text, whatever is selected in the view. If the clipboard does not
    // take it, no notice claims that it was copied.
    void copyLog()
    {
        if (!state_.devices().clipboard->setText(log_)) return;
        fireAndForget(showVeradSnackBar(this, linkedDeviceText(state_, QStringLiteral("desktopDiagnosticsCopied")), {}, clock_),
                      "the copied notice");
    }

    // The state and the clock are held by reference and have to outlive the dialog.
    AppState& state_;
    const QString log_;
    Clock& clock_;
    QPushButton* close_ = nullptr;
    QPushButton* copy_ = nullptr;
};

// Gives null for a null pointer, for a widget of another type and for a diagnostics dialog opened
// with an empty log.
QTextEdit* linkedDiagnosticsLog(const QWidget* dialog)
{
    const auto* diagnostics = dynamic_cast<const LinkedDiagnosticsDialog*>(dialog);
    return diagnostics ? diagnostics->log.data() : nullptr;
}

// The layout has to exist before the first refresh(), since build() adds the list to it. The
// subscription covers all state slices, so refresh() also runs for changes that do not concern
// this tab and sorts them out itself.
LinkedDeviceSettingsTab::LinkedDeviceSettingsTab(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("settings-tab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    context_.state.whenChanged(allStateSlices, this, [this] { refresh(); });
    refresh();
}

QString LinkedDeviceSettingsTab::text(const QString& key) const { return linkedDeviceText(context_.state, key); }

// Needs a signed-in user, whom it dereferences without a check, and an empty list_, which it
// overwrites. refresh() sees to both and is the one caller. Whatever state value is shown here
// must also be part of the key in refresh(), or a change to it leaves the old row standing.
void LinkedDeviceSettingsTab::build()
{
    const AppState& state = context_.state;
    const LocalText t = state.t();
    const UserAccount& user = *state.session().user;
    auto* account = row(VeradGlyph::person, user.name(), QStringLiteral("desktop-settings-account"),
                        [&](VeradSettingsRowOptions& s) { s.detail = QStringLiteral("@") + user.username; });
    auto* device = row(VeradGlyph::device, operatingSystemName(), QStringLiteral("desktop-settings-device"),
                       [&](VeradSettingsRowOptions& s) { s.value = installedVersionLabel(state); });
    auto* language = row(VeradGlyph::globe, t.call(QStringLiteral("language")), QStringLiteral("settings-language"),
                         [&](VeradSettingsRowOptions& s) {
                             s.value = t.call(languageNameKey(state.config().language()));
                             // Captures only the tab, because the tap comes long after t and state
                             // have gone out of scope.
                             s.onTap = [this] {
                                 fireAndForget(openV2Settings(this, context_, V2SettingsSection::language), "the language page");
                             };
                         });
    auto* appearance = row(VeradGlyph::sliders, t.call(QStringLiteral("chatAppearance")), QStringLiteral("settings-appearance"),
                           [&](VeradSettingsRowOptions& s) {
                               s.onTap = [this] {
                                   fireAndForget(openV2Settings(this, context_, V2SettingsSection::appearance),
                                                 "the personal preferences");
                               };
                           });
    auto* diagnostics = row(VeradGlyph::info, text(QStringLiteral("desktopDiagnostics")),
                            QStringLiteral("desktop-settings-diagnostics"),
                            [&](VeradSettingsRowOptions& s) { s.onTap = [this] { showDiagnostics(); }; });
    auto* phone = veradSettingsPanel(new VeradSettingsParagraph(text(QStringLiteral("desktopPhoneFeatures")), 0, secondary14));
    phone->setObjectName(QStringLiteral("desktop-settings-phone-only"));
    VeradSettingsRowOptions out;
    out.leading = new VeradSettingsIcon(VeradGlyph::leave, VeradSettingsTone::danger, 36);
    out.title = text(QStringLiteral("desktopSignOut"));
    out.destructive = true;
    // The row starts an action in place and opens no further page.
    out.showChevron = false;
    out.onTap = [this] { fireAndForget(signOut(), "the sign-out"); };
    out.key = QStringLiteral("desktop-sign-out");
    // The new list becomes list_, which refresh() uses right after this method returns. The groups
    // appear in the order given: account, this computer, the phone panel, the sign-out.
    list_ = new VeradSettingsList(
        context_.clock,
        {new VeradSettingsGroup({account}, text(QStringLiteral("desktopAccount")), nullptr, 66),
         new VeradSettingsGroup({device, language, appearance, diagnostics}, text(QStringLiteral("desktopThisComputer")),
                                nullptr, 66),
         phone, new VeradSettingsGroup({new VeradSettingsRow(std::move(out))}, std::nullopt, nullptr, 66)},
        new VeradSettingsTitle(t.call(QStringLiteral("settings"))));
    list_->setObjectName(QStringLiteral("desktop-settings"));
    layout()->addWidget(list_);
}

void LinkedDeviceSettingsTab::refresh()
{
    // Built afresh when what it shows changed, keeping the scroll position; without a user, nothing.
    const AppState& state = context_.state;
    // The shown values are joined into one key. The line breaks keep the fields apart: a name "ab"
    // with username "c" and a name "a" with username "bc" would both read "abc" without them.
    const QString shown = state.session().user ? state.session().user->name() + QLatin1Char('\n') + state.session().user->username +
                                                     QLatin1Char('\n') + appLanguageName(state.config().language()) +
                                                     QLatin1Char('\n') + installedVersionLabel(state)
                                               : QString();
    // Spares the rebuild when nothing shown has changed. Without a list it goes on, even if the
    // key is the same, as on the first call.
    if (list_ && shown == shown_) return;
    shown_ = shown;
    // Has to be read before the delete, as the value lives in the old list's bar. The first build
    // starts at 0.
    const int scrolled = list_ ? list_->verticalScrollBar()->value() : 0;
    delete list_;
    // Cleared before the return below, because list() hands the pointer out and the next refresh()
    // tests it. Signed out, the tab is thus left with no list rather than a dangling one.
    list_ = nullptr;
    if (!context_.state.session().user) return;
    build();
    list_->verticalScrollBar()->setValue(scrolled);
}

// A refused question, a tab destroyed while it was open, or a missing logout action each end this
// without a sign-out.
QCoro::Task<void> LinkedDeviceSettingsTab::signOut()
{
    // The tab can be destroyed while the question is open, for instance when the page is closed;
    // after the wait, members may be reached only if self is still set.
    const QPointer<LinkedDeviceSettingsTab> self(this);
    const LocalText t = context_.state.t();
    auto asking = showVeradConfirmDialog(this, text(QStringLiteral("desktopSignOut")), text(QStringLiteral("desktopSignOutConfirm")),
                                         t.call(QStringLiteral("cancel")), text(QStringLiteral("desktopSignOut")),
                                         VeradConfirmOptions{.destructive = true, .key = QStringLiteral("desktop-sign-out-dialog")});
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || !self) co_return;
    SettingsActions* actions = SettingsActions::of(self->context_.state);
    if (!actions || !actions->logout) co_return;
    // The task is held in this coroutine's own frame. Nothing of the tab is used after the wait
    // below, so no second check of self is needed, although a sign-out may well remove the tab.
    auto running = actions->logout();
    co_await std::move(running);
}

// Takes the log once, at the moment of the call; lines written later show only in a newly opened
// dialog. Without the action the text is empty and the dialog shows its empty paragraph.
void LinkedDeviceSettingsTab::showDiagnostics()
{
    SettingsActions* actions = SettingsActions::of(context_.state);
    const QString log = actions && actions->diagnosticsText ? actions->diagnosticsText() : QString();
    auto* dialog = new LinkedDiagnosticsDialog(this, context_.state, log, context_.clock);
    // Turns the dialog's task into one without a result, which nobody needs here. The lambda
    // captures nothing and takes the task as a parameter, so the task lives in the coroutine's
    // frame and outlasts the lambda object.
    fireAndForget([](QCoro::Task<VeradOverlay::Result> shown) -> QCoro::Task<void> {
        (void)co_await std::move(shown);
    }(VeradOverlayHost::of(this)->open(dialog)), "the diagnostics");
}

// ---- the chat notice --------------------------------------------------------------------------------------

namespace {

// Used by both messageRect() and paintEvent(), so that the text is measured with the same style it
// is painted in.
VeradTextStyle noticeStyle(const QObject* context)
{
    VeradTextStyle style;
    style.size = 13;
    style.weight = 600;
    style.lineHeight = 18;
    style.color = VeradThemeScope::tokensOf(context).ink;
    return style;
}

// Draws the glyph at double density to keep it sharp on dense screens: size 19 gives a pixmap of
// 38 by 38 pixels that still takes up 19 by 19 in the layout.
QIcon glyphIcon(VeradGlyph glyph, QRgb color, double size)
{
    QPixmap pixmap(QSize(int(size * 2), int(size * 2)));
    pixmap.setDevicePixelRatio(2);
    // A new pixmap has undefined content, so it is cleared before the glyph goes on top.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintVeradGlyph(painter, glyph, QSizeF(size, size), color, 2);
    return QIcon(pixmap);
}

} // namespace

LinkedDeviceChatNotice::LinkedDeviceChatNotice(QString message, std::function<void()> onDismiss,
                                               std::optional<QString> actionLabel, std::function<void()> onAction,
                                               QWidget* parent)
    : QWidget(parent), message_(std::move(message))
{
    setObjectName(QStringLiteral("linked-device-notice"));
    // The message is painted and not held in a label, so a screen reader learns it only from this
    // name.
    setAccessibleName(message_);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height follows from how the message wraps, so a layout has to ask heightForWidth()
    // instead of using a fixed height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (actionLabel && onAction) {
        action_ = new QPushButton(*actionLabel, this);
        action_->setObjectName(QStringLiteral("linked-device-notice-action"));
        action_->setFlat(true);
        connect(action_, &QPushButton::clicked, this, [onAction] { onAction(); });
    }
    if (onDismiss) {
        close_ = new QPushButton(this);
        close_->setObjectName(QStringLiteral("linked-device-notice-close"));
        close_->setFlat(true);
        // The button carries only an icon; the toolkit's own word for closing serves as its
        // tooltip and its accessible name.
        close_->setToolTip(toolkitCloseLabel());
        close_->setAccessibleName(toolkitCloseLabel());
        close_->setFixedSize(28, 28);
        connect(close_, &QPushButton::clicked, this, [onDismiss] { onDismiss(); });
    }
    // The icon is a finished bitmap and the action's colour sits in its palette, so neither
    // follows a theme change unaided. The geometry is announced again as well, because the text is
    // measured in a font taken from the context.
    veradWatchScopes(this, [this] {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        if (close_) close_->setIcon(glyphIcon(VeradGlyph::close, tokens.inkSecondary, 19));
        if (action_) {
            QPalette palette = action_->palette();
            palette.setColor(QPalette::ButtonText, QColor::fromRgba(tokens.accent));
            action_->setPalette(palette);
        }
        updateGeometry();
        update();
    });
}

// Gives the room for the message between the glyph and the buttons. The numbers mirror place() and
// have to change with it. At width 480 with just the close button, left is 44 and right is 8 + 28
// = 36, which leaves 400; an action 80 wide takes 84 more and leaves 316.
QRectF LinkedDeviceChatNotice::messageRect(int width) const
{
    const double left = 16 + 19 + 9;
    double right = close_ ? 8 + close_->width() : 16;
    if (action_) right += action_->sizeHint().width() + 4;
    // A very narrow notice would give a negative width: 60 wide with a close button makes 60 - 44
    // - 36 = -20, which becomes 1.
    const double w = std::max(1.0, width - left - right);
    const VeradTextStyle style = noticeStyle(this);
    const VeradTextBlock block{message_, veradContextFont(this, style), style.color, std::nullopt};
    // Never lower than the 19-pixel glyph beside it. The top of 8 is not used for painting, where
    // the text is centred instead.
    return QRectF(left, 8, w, std::max(19.0, block.height(w)));
}

// The tallest of text, glyph and buttons, with 8 pixels above and below. With the close button
// alone, a text 18 high gives 28 + 16 = 44, and one 36 high gives 36 + 16 = 52. Rounding up keeps
// a fractional text height from being cut.
int LinkedDeviceChatNotice::heightForWidth(int width) const
{
    const int controls = std::max(close_ ? close_->height() : 0, action_ ? action_->sizeHint().height() : 0);
    return int(std::ceil(std::max(messageRect(width).height(), double(controls)))) + 16;
}

QSize LinkedDeviceChatNotice::sizeHint() const
{
    // The hint is worked out for the present width, so its height agrees with heightForWidth();
    // 480 stands in while there is no width.
    const int w = width() > 0 ? width() : 480;
    return {w, heightForWidth(w)};
}

// Places the buttons from the right edge inwards, with right as the edge still free. At width 480
// the close button starts at 444, and an action 80 wide then spans 360 to 440. Without a close
// button the action ends 16 pixels from the edge.
void LinkedDeviceChatNotice::place()
{
    int right = width() - (close_ ? 8 : 16);
    if (close_) {
        close_->move(right - close_->width(), (height() - close_->height()) / 2);
        right -= close_->width() + 4;
    }
    if (action_) {
        const QSize size = action_->sizeHint();
        action_->setGeometry(right - size.width(), (height() - size.height()) / 2, size.width(), size.height());
    }
}

void LinkedDeviceChatNotice::resizeEvent(QResizeEvent*) { place(); }

void LinkedDeviceChatNotice::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    painter.fillRect(rect(), QColor::fromRgba(tokens.accentSoft));
    // The shift is meant for the glyph alone; the text below is placed in the widget's own
    // coordinates.
    painter.save();
    painter.translate(16, (height() - 19) / 2.0);
    paintVeradGlyph(painter, VeradGlyph::device, QSizeF(19, 19), tokens.accent, devicePixelRatioF());
    painter.restore();
    const QRectF text = messageRect(width());
    const VeradTextStyle style = noticeStyle(this);
    const VeradTextBlock block{message_, veradContextFont(this, style), style.color, std::nullopt};
    // Centred by its measured height, as are the glyph and the buttons, so a single line stands
    // level with them.
    block.paint(painter, QPointF(text.left(), (height() - text.height()) / 2.0), text.width(), layoutDirection());
}

} // namespace kavo
