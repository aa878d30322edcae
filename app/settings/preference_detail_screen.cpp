// The preference detail page: its title, its tabs of sides and the pickers the home's view registry holds.
#include "settings/preference_detail_screen.h"

#include "home/home_views.h"
#include "home/v2_empty.h"
#include "settings/app_theme_text.h"
#include "settings/padded_scroll.h"
#include "settings/settings_page_push.h"
#include "settings/verad_settings_scaffold.h"
#include "settings/verad_settings_texts.h"
#include "texts/local_text.h"
#include "verad/verad_filter_bar.h"
#include "verad/verad_navigator.h"
#include "verad/verad_page_header.h"

#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kavo {

QString interfaceFontTitle(AppLanguage language)
{
    switch (language) {
    case AppLanguage::zh: return QString::fromUtf8("界面字体");
    case AppLanguage::ja: return QString::fromUtf8("画面のフォント");
    default: return QStringLiteral("Interface font");
    }
}

QString preferenceDetailTitle(const AppState& state, PreferenceDetail detail)
{
    switch (detail) {
    case PreferenceDetail::mode: return v69Text(state, QStringLiteral("appearanceMode"));
    case PreferenceDetail::theme: return appThemeText(state.config().language(), QStringLiteral("theme"));
    case PreferenceDetail::bubbles: return v69Text(state, QStringLiteral("bubbleTheme"));
    case PreferenceDetail::fonts: return state.t().call(QStringLiteral("fontFamily"));
    case PreferenceDetail::interfaceFonts: return interfaceFontTitle(state.config().language());
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can point out a newly added detail that lacks a title.
    return {};
}

namespace {

// The tabs' ids, keys ("style-" and the id) and text keys, by side.
QString sideId(std::optional<bool> side)
{
    // Tests whether a side is given, not its value: an optional holding false gets past this line
    // and becomes "incoming".
    if (!side) return QStringLiteral("both");
    return *side ? QStringLiteral("outgoing") : QStringLiteral("incoming");
}

// Must tell the same three cases apart as sideId(), since tabChoices() pairs the two results for
// one tab.
QString sideTextKey(std::optional<bool> side)
{
    if (!side) return QStringLiteral("bothMessageStyles");
    return *side ? QStringLiteral("outgoingStyle") : QStringLiteral("incomingStyle");
}

// What a page shows for a picker nobody provides yet.
QWidget* emptyBody()
{
    // Created without a parent; the layout or stack that receives it takes ownership.
    auto* empty = new V2Empty(QString());
    empty->setObjectName(QStringLiteral("preference-detail-empty"));
    return empty;
}

} // namespace

// Decides between one body and a tab per side, builds the bodies at once and wraps them in the
// titled scaffold. An empty sides_ means a single body, and then tabBar_ and tabViews_ stay null,
// which the other methods test for.
PreferenceDetailScreen::PreferenceDetailScreen(const ScreenContext& context, PreferenceDetail detail,
                                               std::optional<QString> conversationId, std::optional<bool> outgoing,
                                               bool tabs, QWidget* parent)
    : QWidget(parent), context_(context), detail_(detail), conversationId_(std::move(conversationId))
{
    setObjectName(QStringLiteral("preference-detail-screen"));
    const bool sided = detail_ == PreferenceDetail::bubbles || detail_ == PreferenceDetail::fonts;
    // Tabs need the caller's wish, a conversation and a detail that has sides. The member is read
    // here because the parameter has been moved from.
    if (tabs && conversationId_ && sided) {
        // Fonts get three tabs: both, outgoing, incoming. Bubbles get only the last two, as their
        // picker takes a plain bool and cannot express "both".
        if (detail_ == PreferenceDetail::fonts) sides_.emplace_back(std::nullopt);
        sides_.emplace_back(true);
        sides_.emplace_back(false);
    }

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (sides_.empty()) {
        // Without a conversation the side is fixed to outgoing, whatever the caller passed; with
        // one, the caller's side is used, where none means both.
        single_ = bodyFor(conversationId_ ? outgoing : std::optional<bool>(true));
        column->addWidget(single_, 1);
    } else {
        tabBar_ = new VeradFilterBar(tabChoices(), sideId(sides_.front()), preferenceDetailTitle(context_.state, detail_),
                                     QStringLiteral("style-"));
        tabBar_->setObjectName(QStringLiteral("preference-detail-tabs"));
        tabViews_ = new QStackedWidget;
        // The views are added in the order of sides_, so position i there is also the index in the
        // stack. The handler below relies on it, and the first tab, selected at the start, matches
        // the stack's initial page.
        for (const std::optional<bool> side : sides_) tabViews_->addWidget(bodyFor(side));
        connect(tabBar_, &VeradFilterBar::selectedChanged, this, [this](const QString& id) {
            for (std::size_t i = 0; i < sides_.size(); ++i)
                if (sideId(sides_[i]) == id) tabViews_->setCurrentIndex(int(i));
            tabBar_->setSelected(id);
        });
        column->addWidget(tabBar_, 0, Qt::AlignLeft);
        column->addWidget(tabViews_, 1);
    }

    scaffold_ = new VeradSettingsScaffold(preferenceDetailTitle(context_.state, detail_), body);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold_);
    // The title and tab texts depend on the configured language, so they are fetched again when
    // the config changes.
    context_.state.whenChanged(StateSlice::config, this, [this] { refresh(); });
}

QString PreferenceDetailScreen::title() const { return scaffold_->header()->title(); }

QWidget* PreferenceDetailScreen::currentBody() const { return tabViews_ ? tabViews_->currentWidget() : single_; }

std::vector<VeradFilterChoice> PreferenceDetailScreen::tabChoices() const
{
    std::vector<VeradFilterChoice> choices;
    for (const std::optional<bool> side : sides_) choices.push_back({sideId(side), context_.state.t().call(sideTextKey(side))});
    return choices;
}

// Asks the view registry for the picker of this detail. An entry may be unset, so each is tested
// before the call; an unset entry leads to the empty body at the end.
QWidget* PreferenceDetailScreen::bodyFor(std::optional<bool> side) const
{
    const HomePersonalViews& views = HomeViews::of(context_.state).personal;
    const ScreenContext& c = context_;
    QWidget* picker = nullptr;
    switch (detail_) {
    case PreferenceDetail::mode:
        if (views.modePicker) picker = views.modePicker(c);
        break;
    case PreferenceDetail::theme:
        if (views.themePicker) picker = views.themePicker(c);
        break;
    case PreferenceDetail::bubbles:
        // This picker comes without its own scrolling here, so it is wrapped and returned
        // directly. A missing side counts as outgoing, while an explicit false stays incoming.
        if (views.bubbleThemePicker) return paddedScroll(views.bubbleThemePicker(c, conversationId_, side.value_or(true)), {24, 24, 24, 24});
        break;
    case PreferenceDetail::fonts:
        if (views.fontPreferences) picker = views.fontPreferences(c, conversationId_, side, false);
        break;
    case PreferenceDetail::interfaceFonts:
        // Uses the same factory as the conversation fonts, but with the last flag set and with
        // neither conversation nor side taken from the page, because the interface font belongs to
        // the whole program.
        if (views.fontPreferences) picker = views.fontPreferences(c, std::nullopt, true, true);
        break;
    }
    return picker ? picker : emptyBody();
}

// Renews only the texts. The bodies are kept, so a picker in use is not rebuilt by the very
// setting it changes.
void PreferenceDetailScreen::refresh()
{
    scaffold_->header()->setTitle(preferenceDetailTitle(context_.state, detail_));
    if (!tabBar_) return;
    // Read before the choices are replaced and put back after, so the selected tab still matches
    // the visible body. The ids do not depend on the language, so the old one remains valid.
    const QString selected = tabBar_->selected();
    tabBar_->setChoices(tabChoices());
    tabBar_->setSelected(selected);
}

QCoro::Task<void> openPreferenceDetail(QWidget* from, ScreenContext context, PreferenceDetail detail,
                                       std::optional<QString> conversationId, std::optional<bool> outgoing, bool tabs)
{
    // `from` is used only before the wait, so it need not outlive the page; the other arguments
    // are taken by value and live in the coroutine.
    VeradNavigator& navigator = settingsNavigatorOf(from, context);
    auto pushed = navigator.pushPage(new PreferenceDetailScreen(settingsContextOn(navigator, context), detail,
                                                                std::move(conversationId), outgoing, tabs),
                                     QStringLiteral("kavos-preference-detail"));
    (void)co_await std::move(pushed);
}

} // namespace kavo
