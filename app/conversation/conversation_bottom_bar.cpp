/*
 * Chooses what stands below the transcript from the state the page's callbacks report. place comes
 * first, since refresh does nothing without a column; each refresh then reads the selection, the
 * right to write and the reply target anew and shows or hides the parts to match. A composer is
 * made there when none stands or its form no longer fits. Its send action leads to send, which
 * hands the page the text or the refusal.
 */
#include "conversation/conversation_bottom_bar.h"

#include "conversation/chat_composer.h"
#include "conversation/chat_selection_bar.h"
#include "conversation/chat_text_limit.h"
#include "conversation/composer_emoji_slot.h"
#include "conversation/conversation_selection.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "verad/verad_scope.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kavo {
namespace {

// The notice standing in place of the composer of a conversation the user cannot write to.
class ReadOnlyNotice final : public QLabel {
public:
    ReadOnlyNotice()
    {
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
        setContentsMargins(16, 14, 16, 14);
        // The notice has no parent yet while it is made, so the looks set here are taken again
        // when the scopes around it change.
        veradWatchScopes(this, [this] { syncLooks(); });
        syncLooks();
    }

private:
    void syncLooks()
    {
        VeradTextStyle style;
        style.size = 14;
        style.lineHeight = 20;
        setFont(veradContextFont(this, style));
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, QColor::fromRgba(VeradThemeScope::tokensOf(this).inkSecondary));
        setPalette(palette);
    }
};

} // namespace

// The keys parameter is already moved from when the two bars are made; they read keys_, which is
// declared before them.
ConversationBottomBar::ConversationBottomBar(AppState& state, ReplyPreviewSources replySources, ConversationBottomKeys keys,
                                             bool group, ConversationBottomPage page)
    : state_(state), keys_(std::move(keys)), group_(group), page_(std::move(page)),
      replyBar_(state, std::move(replySources), keys_.replyPreview),
      selectionBar_(state, keys_.selectionBar, [this](ChatSelectionBar* bar) {
          column_->addWidget(bar);
          bar->show();
      }),
      textLimit_(std::make_unique<ChatTextLimitFormatter>(group, [this] {
          if (page_.textLimitReached) page_.textLimitReached();
      }))
{
}

// Defined here because the header only declares ChatTextLimitFormatter, and its unique_ptr needs
// the full type to delete it.
ConversationBottomBar::~ConversationBottomBar() = default;

void ConversationBottomBar::place(QVBoxLayout* column, QWidget* replyHolder)
{
    column_ = column;
    replyBar_.setHolder(replyHolder);
    // Without a text callback no notice is made, and a conversation closed to writing just hides
    // its composer.
    if (!page_.readOnlyText) return;
    readOnly_ = new ReadOnlyNotice;
    if (!keys_.readOnly.isEmpty()) readOnly_->setObjectName(keys_.readOnly);
    readOnly_->hide();
    column_->addWidget(readOnly_);
}

bool ConversationBottomBar::setForm(bool largeControls, double inset)
{
    largeControls_ = largeControls;
    inset_ = inset;
    // The inset can change on a standing composer; the size of the controls cannot, so a mismatch
    // is only reported and the next refresh makes a new one.
    if (composer_) composer_->setReadableInset(inset);
    return !formFits();
}

bool ConversationBottomBar::formFits() const
{
    // A composer of another interface language is made again in the current one.
    VeradComposerOptions texts;
    // Filled only to learn the current language's hint, which is compared with the one the
    // composer was made with.
    setVeradComposerTexts(texts, state_.t());
    return composer_ && composer_->options().largeControls == largeControls_ && composer_->options().hint == texts.hint;
}

bool ConversationBottomBar::writable() const
{
    return !page_.writable || page_.writable();
}

bool ConversationBottomBar::composing() const
{
    return composer_ && writable() && !(page_.selection && !page_.selection->isEmpty());
}

void ConversationBottomBar::refresh()
{
    if (!column_) return;
    const ConversationSelection* selection = page_.selection;
    const bool selecting = selection && !selection->isEmpty();
    const bool canWrite = writable();

    std::optional<QString> answered = page_.replyTarget ? page_.replyTarget() : std::nullopt;
    // Only the preview is dropped; the page's reply target stays, so the preview can return once
    // the selection ends.
    if (selecting || !canWrite) answered.reset();
    replyBar_.show(answered, page_.replyOptions);

    if (selecting) {
        // The bar stays while the selection lasts, so its changes show as changes.
        std::function<void()> remove = selection->canDelete() ? page_.deleteSelection : nullptr;
        std::function<void()> forward = selection->canForward() ? page_.forwardSelection : nullptr;
        selectionBar_.sync(int(selection->rows().size()), page_.cancelSelection, std::move(remove), std::move(forward));
    } else {
        selectionBar_.sync(std::nullopt, {}, {}, {});
    }

    // A new composer gets its font through its options, so only one that is kept needs it set
    // here. While messages are selected a composer may still be made, but stays hidden.
    if (canWrite && !formFits()) makeComposer();
    else if (composer_ && page_.textFont) composer_->setTextFont(page_.textFont());
    const bool shown = !selecting && canWrite;
    // Hidden and not removed, so a half-written text is still there after a selection.
    if (composer_) composer_->setVisible(shown);
    if (page_.emoji) page_.emoji->show(column_, shown && composer_ && page_.emoji->open());
    if (readOnly_) {
        if (!selecting && !canWrite) readOnly_->setText(page_.readOnlyText());
        readOnly_->setVisible(!selecting && !canWrite);
    }
}

bool ConversationBottomBar::setEmojiOpen(bool open)
{
    if (!page_.emoji || !page_.emoji->setOpen(open)) return false;
    // Opened during a selection, the panel stays hidden but the choice is recorded, and a later
    // refresh shows it with the composer.
    page_.emoji->show(column_, open && composing());
    return true;
}

void ConversationBottomBar::send()
{
    if (!composer_ || (page_.maySend && !page_.maySend())) return;
    const ComposerSendRequest request = takeComposerText(*composer_->field(), group_);
    // Refusals go to the page too, so it can answer an empty or overlong text.
    if (page_.sendRequested) page_.sendRequested(request);
}

void ConversationBottomBar::makeComposer()
{
    VeradComposerOptions options;
    options.barKey = keys_.composerBar;
    options.fieldKey = keys_.composerField;
    options.attachKey = keys_.composerAttach;
    options.sendKey = keys_.composerSend;
    setVeradComposerTexts(options, state_.t());
    // The composer outlives the bar by the page's children; a press after the bar is gone does nothing.
    options.send = [alive = life_.watch(), this] {
        if (alive.alive()) send();
    };
    // The limit is a bare pointer into the bar, so it is used only while the bar lives; after that
    // an edit passes unchanged.
    options.formatters = {[alive = life_.watch(), limit = textLimit_.get()](const ChatEditValue& before, const ChatEditValue& after) {
        return alive.alive() ? limit->formatEditUpdate(before, after) : after;
    }};
    options.readableInset = inset_;
    options.largeControls = largeControls_;
    if (page_.textFont) options.textFont = page_.textFont();
    // Runs after the bar's own settings, so what the page sets here wins.
    if (page_.composerActions) page_.composerActions(options);
    replaceVeradComposer(column_, composer_, std::move(options), page_.composerMade);
}

} // namespace kavo
