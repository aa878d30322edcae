/*
 * Lets the user pick an age, a country or a city from a sheet at the bottom of the window. Each
 * choose function builds a Setup and a task of options and hands both to openSheet(), which waits
 * for the value that choose() passes to dismiss(). Inside the sheet, arrived() or failed() ends
 * the loading, and refill() rebuilds the rows from options_ and query_ and selects which page of
 * area_ shows: spinner, list or empty text. Typing goes through setQuery(), the arrow and Enter
 * keys through eventFilter().
 */
#include "settings/region_picker_sheet.h"

#include "profile/profile_texts.h"
#include "verad/delayed_spinner.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_glyphs.h"
#include "verad/verad_sheet_card.h"
#include "verad/verad_style.h"
#include "verad/verad_text_field.h"
#include "verad/verad_theme_scope.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QScroller>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo {

namespace {

QLabel* themedLabel(const QString& text, const VeradTextStyle& style, QRgb color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(style.font());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(color));
    label->setPalette(palette);
    label->setWordWrap(true);
    return label;
}

} // namespace

RegionPickerSheet::RegionPickerSheet(QWidget* context, Clock& clock, Setup setup, QCoro::Task<RegionOptions> options)
    : setup_(std::move(setup))
{
    const VeradAppTheme& theme = VeradThemeScope::of(context);
    setObjectName(QStringLiteral("sheet-") + setup_.keyPrefix);
    panel_ = new VeradSheetCard(this);
    panel_->setAccessibleName(setup_.title);
    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(16, 20, 16, 16);
    column->setSpacing(12);
    column->addWidget(themedLabel(setup_.title, theme.textTheme[VeradTextRole::titleMedium], theme.tokens.ink, panel_));
    // Without a hint, as for the ages, there is no search field, and showEvent() and arrived()
    // give the focus to the list instead.
    if (!setup_.hint.isEmpty()) {
        search_ = new VeradTextField(setup_.hint, panel_);
        search_->setObjectName(QStringLiteral("search-") + setup_.keyPrefix);
        search_->setAccessibleName(setup_.hint);
        search_->setClearButtonEnabled(true);
        search_->installEventFilter(this);
        connect(search_, &QLineEdit::textChanged, this, &RegionPickerSheet::setQuery);
        column->addWidget(search_);
    }
    area_ = new QStackedWidget(panel_);
    auto* spinner = new DelayedSpinner(clock);
    auto* spinnerHolder = new QWidget;
    auto* centred = new QVBoxLayout(spinnerHolder);
    centred->addWidget(spinner, 0, Qt::AlignCenter);
    list_ = new QListWidget;
    list_->setObjectName(setup_.keyPrefix + QStringLiteral("-list"));
    list_->setAccessibleName(setup_.title);
    list_->setFrameShape(QFrame::NoFrame);
    VeradStyle::applyTo(list_);
    list_->setUniformItemSizes(true);
    list_->setFont(theme.textTheme[VeradTextRole::bodyLarge].font());
    QPalette palette = list_->palette();
    palette.setColor(QPalette::Base, QColor::fromRgba(theme.looks.sheetColor));
    palette.setColor(QPalette::Text, QColor::fromRgba(theme.tokens.ink));
    palette.setColor(QPalette::Highlight, QColor::fromRgba(theme.tokens.accentSoft));
    palette.setColor(QPalette::HighlightedText, QColor::fromRgba(theme.tokens.ink));
    list_->setPalette(palette);
    // HexArgb keeps the alpha of the theme colours, which the default form of QColor::name() would
    // drop.
    list_->setStyleSheet(QStringLiteral("QListWidget::item { padding: 10px 8px; border-radius: 10px; }"
                                        "QListWidget::item:selected { background: %1; color: %2; }")
                             .arg(QColor::fromRgba(theme.tokens.accentSoft).name(QColor::HexArgb),
                                  QColor::fromRgba(theme.tokens.ink).name(QColor::HexArgb)));
    QScroller::grabGesture(list_->viewport(), QScroller::LeftMouseButtonGesture);
    // What activates an item depends on the platform style, which may ask for a double click, so
    // the single click is connected as well.
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { choose(list_->row(item)); });
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { choose(list_->row(item)); });
    empty_ = themedLabel(setup_.emptyText, theme.textTheme[VeradTextRole::bodyMedium], theme.tokens.inkMuted, nullptr);
    empty_->setObjectName(setup_.keyPrefix + QStringLiteral("-empty"));
    empty_->setAlignment(Qt::AlignCenter);
    // The spinner must be added first: loading() and refill() find it as index 0, and a stacked
    // widget shows its first page until told otherwise.
    area_->addWidget(spinnerHolder);
    area_->addWidget(list_);
    area_->addWidget(empty_);
    column->addWidget(area_, 1);

    // The options arrive later; the sheet may be gone by then.
    fireAndForget(
        [](QPointer<RegionPickerSheet> self, QCoro::Task<RegionOptions> pending) -> QCoro::Task<void> {
            // self and pending are parameters and not captures, because parameters live in the
            // coroutine's frame while captures would vanish with the temporary lambda at the first
            // suspension.
            try {
                RegionOptions arrived = co_await std::move(pending);
                if (self) self->arrived(std::move(arrived));
            } catch (...) {
                if (self) self->failed();
            }
        }(QPointer(this), std::move(options)),
        "the sheet's options");
}

// Can run while the constructor is still active: QCoro tasks start at once and ages() never
// suspends, so its options are ready when awaited. That is why the constructor starts the wait
// last, after list_, empty_ and area_ exist.
void RegionPickerSheet::arrived(RegionOptions options)
{
    options_ = std::move(options);
    refill();
    // Has to follow refill(), which clears the rows and selects the first one.
    if (setup_.current) {
        for (int row = 0; row < list_->count(); ++row)
            if (list_->item(row)->data(Qt::UserRole).toString() == *setup_.current) {
                list_->setCurrentRow(row);
                list_->scrollToItem(list_->item(row), QAbstractItemView::PositionAtCenter);
            }
    }
    // A search field keeps the focus, so that options arriving late do not interrupt typing. A
    // sheet not yet visible gets its focus from showEvent().
    if (!search_ && isVisible()) list_->setFocus();
}

void RegionPickerSheet::showEvent(QShowEvent* event)
{
    VeradOverlay::showEvent(event);
    if (search_)
        search_->setFocus();
    else
        list_->setFocus();
}

void RegionPickerSheet::failed()
{
    // Nothing more will come: say so rather than keep turning.
    failed_ = true;
    refill();
}

void RegionPickerSheet::setQuery(const QString& text)
{
    // Matching ignores outer spaces and case, so " Ja " searches for "ja". Typing before the
    // options arrive is fine: the query is kept and applied when arrived() refills.
    query_ = text.trimmed().toLower();
    // For calls that do not come from the field. setText() emits textChanged and so enters
    // setQuery() once more, but then the texts are equal and it goes no deeper.
    if (search_ && search_->text() != text) search_->setText(text);
    refill();
}

void RegionPickerSheet::refill()
{
    if (!options_) {
        // Without options the failure shares the text of a search that found nothing.
        area_->setCurrentWidget(failed_ ? static_cast<QWidget*>(empty_) : area_->widget(0));
        return;
    }
    list_->clear();
    // Names with a word that starts with the query come first ("ja": Japan before Azerbaijan), each
    // group in the list's order; a search text joins a region's names with spaces or "|".
    const QString afterSpace = u' ' + query_, afterBar = u'|' + query_;
    const auto startsWithQuery = [&](const RegionOption& option) {
        return query_.isEmpty() || option.search.startsWith(query_) || option.search.contains(afterSpace)
               || option.search.contains(afterBar);
    };
    // Each match belongs to just one of the two passes, so no option is added twice. An empty
    // query counts as a prefix of everything: the first pass takes the whole list in order and the
    // second adds nothing.
    for (const bool prefixPass : {true, false}) {
        for (const RegionOption& option : *options_) {
            // The limit covers both passes together. Prefix matches are added first, so they are
            // the last to be cut off.
            if (list_->count() >= kMaxRows) break;
            if (!query_.isEmpty() && !option.search.contains(query_)) continue;
            if (startsWithQuery(option) != prefixPass) continue;
            auto* item = new QListWidgetItem(option.label, list_);
            item->setData(Qt::UserRole, option.value);
            item->setData(Qt::AccessibleTextRole, option.label);
            // The row's key: the prefix, "-" and the value.
            item->setData(Qt::UserRole + 1, QString(setup_.keyPrefix + u'-' + option.value));
        }
    }
    // With the first row selected, Enter in the search field takes the best match without any
    // arrow key.
    if (list_->count() > 0) list_->setCurrentRow(0);
    area_->setCurrentWidget(list_->count() == 0 ? static_cast<QWidget*>(empty_) : list_);
}

QStringList RegionPickerSheet::shownValues() const
{
    QStringList values;
    if (area_->currentWidget() != list_) return values;
    for (int row = 0; row < list_->count(); ++row) values << list_->item(row)->data(Qt::UserRole).toString();
    return values;
}

bool RegionPickerSheet::loading() const { return area_->currentIndex() == 0; }
bool RegionPickerSheet::showsEmptyText() const { return area_->currentWidget() == empty_; }

void RegionPickerSheet::choose(int row)
{
    // currentRow() is -1 when the list has no current item, so Enter can pass that in.
    if (row < 0 || row >= list_->count()) return;
    dismiss(list_->item(row)->data(Qt::UserRole).toString());
}

bool RegionPickerSheet::eventFilter(QObject* watched, QEvent* event)
{
    // Typing stays in the search field while the arrows move in the list and Enter chooses its row.
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int row = list_->currentRow();
        // The handled keys return true even when nothing moves, so the line edit does not see
        // them. With three rows, Down on row 2 tests 3 < 3 and stays; Enter does nothing while the
        // spinner or the empty text shows.
        switch (key->key()) {
        case Qt::Key_Down:
            if (row + 1 < list_->count()) list_->setCurrentRow(row + 1);
            return true;
        case Qt::Key_Up:
            if (row > 0) list_->setCurrentRow(row - 1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (area_->currentWidget() == list_) choose(row);
            return true;
        default: break;
        }
    }
    return VeradOverlay::eventFilter(watched, event);
}

QRect RegionPickerSheet::panelRect() const { return panel_->geometry(); }

void RegionPickerSheet::layoutPanel()
{
    const VeradAppTheme& theme = VeradThemeScope::of(this);
    const int w = int(std::min<double>(width(), theme.looks.sheetMaxWidth));
    // A share of 0.7 in a window 800 high gives 560, cut to 520. Without a share the panel leaves
    // 32 free within its limits: a height of 400 gives 368, 700 gives 668 cut to 560, and 200
    // gives 168 raised to 220.
    const int h = setup_.heightShare > 0 ? int(std::min(height() * setup_.heightShare, 520.0))
                                         : int(std::clamp(height() - 32.0, 220.0, 560.0));
    // The minimum of 220 can exceed a very low window, so the height is capped again; at 200 the
    // panel fills it from the top edge. Otherwise it sits at the bottom, centred across.
    panel_->setGeometry((width() - w) / 2, height() - std::min(h, height()), w, std::min(h, height()));
}

namespace {

// Runs up to its first suspension at once, so the sheet is already opened when the caller gets the
// task, and context is not used after the wait.
QCoro::Task<std::optional<QString>> openSheet(QWidget* context, Clock& clock, RegionPickerSheet::Setup setup,
                                              QCoro::Task<RegionOptions> options)
{
    auto* sheet = new RegionPickerSheet(context, clock, std::move(setup), std::move(options));
    QCoro::Task<std::optional<QString>> chosen = veradResultText(VeradOverlayHost::of(context)->open(sheet));
    co_return co_await std::move(chosen);
}

// Offers 1 to 120 inclusive, with the number as value, label and search text.
QCoro::Task<RegionOptions> ages()
{
    RegionOptions options;
    for (int n = 1; n <= 120; ++n) options.push_back({QString::number(n), QString::number(n), QString::number(n)});
    co_return options;
}

// The value is the code and the label follows the app language, while the search text holds the
// code and all the names. It is lower-cased to match query_, and the spaces between its parts are
// what refill() uses to recognise the start of a word.
QCoro::Task<RegionOptions> countryOptions(SharedTask<RegionCountryList> pending, AppLanguage language)
{
    const RegionCountryList countries = co_await pending.join();
    RegionOptions options;
    options.reserve(countries->size());
    for (const RegionCountry& country : *countries)
        options.push_back({country.code, country.displayName(language),
                           (country.code + u' ' + country.name + u' ' + country.localized.join(u' ')).toLower()});
    co_return options;
}

// The name serves as both value and label. city.search is used as it comes, so it has to be lower
// case already to match the lower-cased query.
QCoro::Task<RegionOptions> cityOptions(SharedTask<RegionCityList> pending)
{
    const RegionCityList cities = co_await pending.join();
    RegionOptions options;
    options.reserve(cities->size());
    for (const RegionCity& city : *cities) options.push_back({city.name, city.name, city.search});
    co_return options;
}

} // namespace

QCoro::Task<std::optional<int>> chooseProfileAge(QWidget* context, ScreenContext screen, std::optional<int> current)
{
    RegionPickerSheet::Setup setup{profileDetailText(screen.state, QStringLiteral("age")), QString(), QString(),
                                   QStringLiteral("age-option"), 0.7,
                                   current ? std::optional<QString>(QString::number(*current)) : std::nullopt};
    // The sheet deals in text, so the age goes in as a string through current and comes back
    // through toInt(). Closing without a choice gives nullopt, not 0.
    QCoro::Task<std::optional<QString>> chosen = openSheet(context, screen.clock, std::move(setup), ages());
    const std::optional<QString> answer = co_await std::move(chosen);
    if (!answer) co_return std::nullopt;
    co_return answer->toInt();
}

QCoro::Task<std::optional<RegionCountry>> chooseProfileCountry(QWidget* context, ScreenContext screen)
{
    // Asked before the sheet opens: what is chosen is looked up in the same list.
    const SharedTask<RegionCountryList> pending = RegionCatalog::of(screen.state).countries();
    const AppState& state = screen.state;
    RegionPickerSheet::Setup setup{profileDetailText(state, QStringLiteral("country")),
                                   profileDetailText(state, QStringLiteral("searchRegion")),
                                   profileDetailText(state, QStringLiteral("noLocations")), QStringLiteral("country-option")};
    QCoro::Task<std::optional<QString>> chosen =
        openSheet(context, screen.clock, std::move(setup), countryOptions(pending, state.config().language()));
    const std::optional<QString> code = co_await std::move(chosen);
    if (!code) co_return std::nullopt;
    // Joins the same shared task that filled the sheet, to turn the code back into the full
    // country. If that fails or no entry matches, the result is the same as no choice.
    try {
        const RegionCountryList countries = co_await pending.join();
        for (const RegionCountry& country : *countries)
            if (country.code == *code) co_return country;
    } catch (...) {
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> chooseProfileCity(QWidget* context, ScreenContext screen, QString code)
{
    const AppState& state = screen.state;
    RegionPickerSheet::Setup setup{profileDetailText(state, QStringLiteral("city")),
                                   profileDetailText(state, QStringLiteral("searchRegion")),
                                   profileDetailText(state, QStringLiteral("noLocations")), QStringLiteral("city-option")};
    // No lookup is needed afterwards, as the value of a city row is already its name.
    QCoro::Task<std::optional<QString>> chosen =
        openSheet(context, screen.clock, std::move(setup), cityOptions(RegionCatalog::of(screen.state).cities(code)));
    co_return co_await std::move(chosen);
}

} // namespace kavo
