// The sounds page's build, its serialised actions on the sounds channel, and the stops it owes.
#include "settings/sound_preferences_page.h"

#include "base/async.h"
#include "platform/sound_preferences.h"
#include "platform/sounds_channel.h"
#include "session/app_state.h"
#include "settings/preference_entry_card.h"
#include "settings/settings_actions.h"
#include "settings/settings_page_push.h"
#include "settings/sound_text.h"
#include "settings/verad_settings_group.h"
#include "settings/verad_settings_icon.h"
#include "settings/verad_settings_list.h"
#include "settings/verad_settings_paragraph.h"
#include "settings/verad_settings_row.h"
#include "settings/verad_settings_scaffold.h"
#include "settings/verad_settings_styles.h"
#include "texts/local_text.h"
#include "verad/verad_buttons.h"
#include "verad/verad_navigator.h"
#include "verad/verad_theme_scope.h"

#include <QVBoxLayout>

namespace kavo {

namespace {

// The play button at the end of a sound's row: accent on the soft accent, 40 px.
class SoundPreviewButton final : public VeradRoundButton {
public:
    // The base needs a look before VeradThemeScope can be asked about this object, so it starts
    // with the light tokens. The themeChanged call in the body then replaces them with the tokens
    // of the button's own scope; called from the constructor it runs this class's version.
    SoundPreviewButton(const QString& label, const QString& tip, QWidget* parent = nullptr)
        : VeradRoundButton(VeradGlyph::play, label, lookOf(VeradTokens::of(VeradBrightness::light)), parent)
    {
        setToolTip(tip);
        themeChanged();
    }

protected:
    void themeChanged() override
    {
        setLook(lookOf(VeradThemeScope::tokensOf(this)));
        // The row's end holds the button itself, not the larger tap target of round buttons.
        setFixedSize(40, 40);
    }

private:
    static VeradRoundLook lookOf(const VeradTokens& tokens)
    {
        VeradRoundLook look;
        look.fill = tokens.accentSoft;
        look.glyphColor = tokens.accent;
        look.diameter = 40;
        look.glyphSize = 20;
        return look;
    }
};

bool builtIn(const QString& id) { return builtInSoundIds().contains(id); }

} // namespace

// wasForeground_ starts from the state, so a page made while the program is in the background does
// not take the first change for a leaving. build runs before the subscriptions and before read,
// because a QCoro task starts running at once and its result goes into the rows and list_ that
// build makes.
SoundPreferencesPage::SoundPreferencesPage(const ScreenContext& context, std::optional<QString> category, QWidget* parent)
    : QWidget(parent), context_(context), category_(std::move(category)), channel_(context.state.devices().sounds),
      wasForeground_(context.state.lock().foreground)
{
    setObjectName(category_ ? QStringLiteral("sound-preferences-") + *category_ : QStringLiteral("sound-preferences"));
    build();
    context_.state.whenChanged(StateSlice::lock, this, [this] { foregroundChanged(); });
    context_.state.whenChanged(StateSlice::session | StateSlice::lock | StateSlice::config, this, [this] { refresh(); });
    fireAndForget(read(QPointer<SoundPreferencesPage>(this)), "the sound choices");
}

SoundPreferencesPage::~SoundPreferencesPage()
{
    // stop is static and owns a share of the channel, so the call can finish after the page is
    // gone. It is sent whether or not a preview was played; stop swallows a failure.
    fireAndForget(stop(channel_), "the sound preview's stop");
}

bool SoundPreferencesPage::calling() const
{
    const SettingsActions* actions = SettingsActions::of(context_.state);
    return actions && actions->callInProgress && actions->callInProgress();
}

bool SoundPreferencesPage::accessible()
{
    const AppState& state = context_.state;
    // The token is taken once and not replaced: if the first check sees token A and another
    // session B begins, the page stays barred while B lasts. A page first checked without a
    // session is bound to having none.
    if (!sessionTaken_) {
        session_ = state.session().token;
        sessionTaken_ = true;
    }
    const LockSlice& lock = state.lock();
    return !state.disposed() && state.session().token == session_ && lock.foreground
           && (!lock.appLockEnabled || lock.unlocked);
}

QString SoundPreferencesPage::current() const { return category_ ? chosenSoundId(soundPreferences_, *category_) : QString(); }

QString SoundPreferencesPage::label(const QString& category) const
{
    // A built-in sound is named from the text table in the interface language, a custom one by the
    // label kept in the category's map. A missing category, a label that is not a string and an
    // empty one all end at the table's word for a custom sound, since an absent QVariant turns
    // into an empty map and then into an invalid value.
    const QString id = chosenSoundId(soundPreferences_, category);
    if (builtIn(id)) return soundText(context_.state, id);
    const QVariant named = soundPreferences_.value(category).toMap().value(QStringLiteral("label"));
    const QString text = named.typeId() == QMetaType::QString ? named.toString() : QString();
    return text.isEmpty() ? soundText(context_.state, QStringLiteral("custom")) : text;
}

void SoundPreferencesPage::build()
{
    const AppState& state = context_.state;
    std::vector<QWidget*> items;
    if (!category_) {
        // Matched to soundCategories by position, so both must keep the same order, and a fourth
        // category needs a fourth icon here.
        static const char* const icons[] = {"notifications_outlined", "call_outlined", "videocam_outlined"};
        std::vector<QWidget*> cards;
        for (int i = 0; i < soundCategories().size(); ++i) {
            const QString category = soundCategories().at(i);
            PreferenceEntryCard entry;
            entry.icon = QString::fromLatin1(icons[i]);
            entry.title = soundText(state, category);
            entry.value = label(category);
            entry.onTap = [this, category] { openCategory(category); };
            entry.key = QStringLiteral("sound-category-") + category;
            VeradSettingsRow* card = entry.build();
            cards_[category] = card;
            cards.push_back(card);
        }
        items.push_back(new VeradSettingsGroup(cards, std::nullopt, nullptr, 66));
    } else {
        std::vector<QWidget*> rows;
        const QString tip = soundText(state, QStringLiteral("preview"));
        for (const QString& id : builtInSoundIds()) {
            VeradSettingsRowOptions options;
            options.title = soundText(state, id);
            options.checked = false;
            if (id != u"silent") {
                auto* button = new SoundPreviewButton(tip + QStringLiteral(": ") + options.title, tip);
                button->setObjectName(QStringLiteral("sound-preview-") + id);
                connect(button, &QAbstractButton::clicked, this, [this, id] { preview(id); });
                previews_[id] = button;
                options.trailing = button;
            }
            options.key = QStringLiteral("sound-option-") + id;
            auto* row = new VeradSettingsRow(std::move(options));
            options_[id] = row;
            rows.push_back(row);
        }
        items.push_back(new VeradSettingsGroup(rows, std::nullopt, nullptr, 16));
        // The custom group belongs to the message page alone. It starts empty, as refreshCustomRow
        // makes its row; on the other pages customGroup_ stays null, which makes that method
        // return at once.
        if (*category_ == u"message") {
            customGroup_ = new VeradSettingsGroup({}, std::nullopt, nullptr, 66);
            items.push_back(customGroup_);
        }
    }
    list_ = new VeradSettingsList(context_.clock, std::move(items), nullptr, 16, 20);
    const QString title = soundText(state, category_.value_or(QStringLiteral("sounds")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new VeradSettingsScaffold(title, list_));
    refresh();
}

void SoundPreferencesPage::refresh()
{
    for (const auto& [category, card] : cards_) card->setDetail(label(category));
    if (!category_) return;
    // busy_ covers the page's own running action, calling a call in progress. Either takes the tap
    // handlers away and disables the preview buttons, while the check mark still follows the
    // choice.
    const bool disabled = busy_ || calling();
    const QString chosen = current();
    for (const auto& [key, row] : options_) {
        row->setChecked(chosen == key);
        if (disabled) row->setOnTap({});
        else row->setOnTap([this, id = key] { select(id); });
    }
    for (const auto& [id, button] : previews_) button->setEnabled(!disabled);
    refreshCustomRow(disabled);
}

// The custom row changes its shape with the choice (a built-in one: the limit and a chevron; a custom
// one: its name and a preview), so it is made anew when the shape changes.
void SoundPreferencesPage::refreshCustomRow(bool disabled)
{
    if (!customGroup_) return;
    const QString chosen = current();
    const bool customSound = !builtIn(chosen);
    // With a custom sound of id x1 named Bells the shape is custom:x1, a line break and Bells, so
    // a new id or a new name makes a new row. The built-in sounds share one shape, so moving
    // between two of them keeps the row.
    const QString shape = customSound ? QStringLiteral("custom:") + chosen + u'\n' + label(*category_) : QStringLiteral("built-in");
    if (shape != customShape_ || !customRow_) {
        // Read before the delete, since the focus goes with the old row; the new one takes it back
        // below. customRow_ is a QPointer and turns null by itself on the delete.
        const bool hadFocus = customRow_ && customRow_->hasFocus();
        delete customRow_.data();
        customShape_ = shape;
        VeradSettingsRowOptions options;
        options.leading = new VeradSettingsIcon(VeradGlyph::music, VeradSettingsTone::accent, 36);
        options.title = soundText(context_.state, QStringLiteral("custom"));
        options.detail = customSound ? label(*category_) : soundText(context_.state, QStringLiteral("limit"));
        options.showChevron = !customSound;
        customPreview_ = nullptr;
        if (customSound) {
            const QString tip = soundText(context_.state, QStringLiteral("preview"));
            auto* button = new SoundPreviewButton(tip + QStringLiteral(": ") + label(*category_), tip);
            button->setObjectName(QStringLiteral("sound-preview-custom"));
            connect(button, &QAbstractButton::clicked, this, [this, chosen] { preview(chosen); });
            customPreview_ = button;
            options.trailing = button;
        }
        options.key = QStringLiteral("sound-custom");
        customRow_ = new VeradSettingsRow(std::move(options));
        customGroup_->addRow(customRow_);
        if (hadFocus) customRow_->setFocus();
    }
    if (disabled) customRow_->setOnTap({});
    else customRow_->setOnTap([this] { custom(); });
    if (customPreview_) customPreview_->setEnabled(!disabled);
}

// Three cases: a text with no line yet makes one at the top of the list, a text with a line
// present rewrites it, and no text takes the line out. Clearing without a line does nothing, so
// perform and read can clear freely.
void SoundPreferencesPage::setErrorText(std::optional<QString> text)
{
    errorText_ = std::move(text);
    if (errorText_ && !errorLine_) {
        errorLine_ = new VeradSettingsParagraph(*errorText_, 16, [](const QObject* context) {
            return veradSettingsDetailStyle(context, VeradThemeScope::tokensOf(context).danger);
        });
        errorLine_->setObjectName(QStringLiteral("sound-error"));
        list_->insertChild(errorLine_, 0);
    } else if (errorText_) {
        errorLine_->setText(*errorText_);
    } else if (errorLine_) {
        list_->removeChild(errorLine_);
    }
}

void SoundPreferencesPage::foregroundChanged()
{
    // Lock changes arrive for other reasons too, such as unlocking, so the old value is kept and
    // the stop goes out only on the step from front to back.
    const bool foreground = context_.state.lock().foreground;
    // Leaving the front ends a playing preview.
    if (wasForeground_ && !foreground) fireAndForget(stop(channel_), "the sound preview's stop");
    wasForeground_ = foreground;
}

void SoundPreferencesPage::openCategory(const QString& category)
{
    fireAndForget(openAndReread(QPointer<SoundPreferencesPage>(this), category), "the sound category page");
}

QCoro::Task<void> SoundPreferencesPage::openAndReread(QPointer<SoundPreferencesPage> self, QString category)
{
    // The category page is a second object of this class with its own soundPreferences_, so the
    // overview does not see a choice made there until the read after the pop. The overview can be
    // gone by then, hence the check.
    VeradNavigator& navigator = settingsNavigatorOf(self, self->context_);
    auto pushed = navigator.pushPage(new SoundPreferencesPage(settingsContextOn(navigator, self->context_), category),
                                     QStringLiteral("kavos-sounds:") + category);
    (void)co_await std::move(pushed);
    // The category page may have changed the choice.
    if (self) co_await read(self);
}

QCoro::Task<void> SoundPreferencesPage::read(QPointer<SoundPreferencesPage> self)
{
    const std::shared_ptr<SoundsChannel> channel = self->channel_;
    std::optional<QVariantMap> answer;
    std::exception_ptr failure;
    try {
        auto reading = readSoundPreferences(*channel);
        answer = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (answer) {
        self->soundPreferences_ = *answer;
        self->setErrorText(std::nullopt);
    } else {
        self->setErrorText(self->context_.state.t().error(failure, soundText(self->context_.state, QStringLiteral("readFailed"))));
    }
    self->refresh();
}

QCoro::Task<void> SoundPreferencesPage::perform(QPointer<SoundPreferencesPage> self, Action action, QString whatFailed)
{
    // A second action that arrives while one runs is dropped, not queued. There is no wait between
    // testing busy_ and setting it, so two taps cannot both get through.
    if (!self || self->busy_ || !self->accessible()) co_return;
    self->busy_ = true;
    self->setErrorText(std::nullopt);
    self->refresh();
    std::exception_ptr failure;
    try {
        // The stop goes first, so previewing a second sound replaces the first one, and a choice
        // ends what is playing. stop catches its own failures, so those do not keep the action
        // from running.
        auto stopping = stop(self->channel_);
        co_await std::move(stopping);
        // action is held by value in this coroutine's frame. That matters: a lambda coroutine
        // reads its captures from the closure, which must live until the awaited task ends.
        auto acting = action();
        co_await std::move(acting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    // Set only on failure: the read inside a select may have put its own error text there, and
    // that must stay.
    if (failure) self->setErrorText(self->context_.state.t().error(failure, soundText(self->context_.state, whatFailed)));
    self->busy_ = false;
    self->refresh();
}

QCoro::Task<void> SoundPreferencesPage::stop(std::shared_ptr<SoundsChannel> channel)
{
    try {
        auto stopping = channel->invoke(QStringLiteral("stop"), {});
        (void)co_await std::move(stopping);
    } catch (...) {
        // Nothing may be playing, and without a native side nothing can: a failed stop changes nothing.
    }
}

void SoundPreferencesPage::select(const QString& id)
{
    const QPointer<SoundPreferencesPage> self(this);
    const QVariantMap arguments{{QStringLiteral("category"), *category_}, {QStringLiteral("id"), id}};
    fireAndForget(perform(self, [self, arguments]() -> QCoro::Task<void> {
                      const std::shared_ptr<SoundsChannel> channel = self->channel_;
                      auto setting = channel->invoke(QStringLiteral("set"), arguments);
                      (void)co_await std::move(setting);
                      // The page may have gone, or the session, the foreground or the lock may
                      // have changed during the call, so both are asked again before going on.
                      if (!self || !self->accessible()) co_return;
                      co_await read(self);
                      if (!self || !self->context_.state.onboarding().pushNotificationsEnabled) co_return;
                      // The server learns the new file names at once.
                      SettingsActions* actions = SettingsActions::of(self->context_.state);
                      if (!actions || !actions->refreshPushRegistration) co_return;
                      auto registering = actions->refreshPushRegistration();
                      co_await std::move(registering);
                  },
                          QStringLiteral("changeFailed")),
                  "the sound choice");
}

// The action given is empty because perform sends the stop itself before running it, and brings
// the busy and access checks along.
void SoundPreferencesPage::custom()
{
    // Tapping the custom row stops a playing preview and changes nothing else.
    fireAndForget(perform(QPointer<SoundPreferencesPage>(this), []() -> QCoro::Task<void> { co_return; }, QStringLiteral("changeFailed")),
                  "the custom sound");
}

void SoundPreferencesPage::preview(const QString& id)
{
    if (busy_ || calling()) return;
    const std::shared_ptr<SoundsChannel> channel = channel_;
    const QVariantMap arguments{{QStringLiteral("category"), *category_}, {QStringLiteral("id"), id}};
    // The action holds the channel instead of the page, so it needs no check of self. busy_ lasts
    // until the preview call is answered; the rows are without handlers until then.
    fireAndForget(perform(QPointer<SoundPreferencesPage>(this), [channel, arguments]() -> QCoro::Task<void> {
                      auto previewing = channel->invoke(QStringLiteral("preview"), arguments);
                      (void)co_await std::move(previewing);
                  },
                          QStringLiteral("playFailed")),
                  "the sound preview");
}

} // namespace kavo
