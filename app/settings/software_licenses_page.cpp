// The licence list and the licence text page.
#include "settings/software_licenses_page.h"

#include "base/async.h"
#include "session/app_state.h"
#include "settings/settings_page_push.h"
#include "settings/verad_settings_group.h"
#include "settings/verad_settings_list.h"
#include "settings/verad_settings_paragraph.h"
#include "settings/verad_settings_row.h"
#include "settings/verad_settings_scaffold.h"
#include "settings/verad_settings_texts.h"
#include "verad/verad_navigator.h"

#include <QVBoxLayout>

namespace kavo {

namespace {

// A long text is laid out in pieces of about this many characters: one widget per paragraph would make
// thousands of them for the largest texts, one for all would lay out the whole text on every resize.
constexpr qsizetype kPieceCharacters = 2000;

// Joins whole paragraphs until the next one would pass the limit. Paragraphs of 1500, 400 and 300
// characters give a piece of 1902, with its two line feeds, and one of 300, as 1902 + 300 is over
// 2000. A single paragraph longer than the limit is not split and becomes a piece of its own.
std::vector<QString> pieces(const QString& text)
{
    std::vector<QString> out;
    QString piece;
    for (const QString& paragraph : licenseParagraphs(text)) {
        if (!piece.isEmpty() && piece.size() + paragraph.size() > kPieceCharacters) {
            out.push_back(std::move(piece));
            // A moved-from string has no specified content, so it is emptied before the next
            // paragraph is added.
            piece.clear();
        }
        if (!piece.isEmpty()) piece += QStringLiteral("\n\n");
        piece += paragraph;
    }
    if (!piece.isEmpty()) out.push_back(std::move(piece));
    return out;
}

// Adding the scaffold to the page's layout makes it a child of the page, which then deletes it.
void fill(QWidget* page, const QString& title, QWidget* body)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new VeradSettingsScaffold(title, body));
}

} // namespace

SoftwareLicensesPage::SoftwareLicensesPage(const ScreenContext& context, Read read, QWidget* parent)
    : QWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("software-licenses-page"));
    const AppState& state = context_.state;
    std::vector<QWidget*> children;
    try {
        // An empty read function means the built-in folder; a caller can pass its own reader
        // instead.
        licenses_ = read ? read() : readSoftwareLicenses();
    } catch (const std::exception&) {
        // A failed read does not stop the page from opening: it shows the paragraph below, and the
        // empty list keeps the row group from being built.
        licenses_.clear();
        auto* failure = new VeradSettingsParagraph(veradSettingsText(state, QStringLiteral("licensesUnavailable")), 16);
        failure->setObjectName(QStringLiteral("licenses-unavailable"));
        children.push_back(failure);
    }
    if (!licenses_.empty()) {
        std::vector<QWidget*> rows;
        for (std::size_t i = 0; i < licenses_.size(); ++i) {
            VeradSettingsRowOptions row;
            row.title = licenses_[i].label;
            row.detail = licenses_[i].source;
            row.detailMaxLines = 1;
            row.key = QStringLiteral("license-") + QString::number(i);
            // The row holds an index into licenses_, not a copy of the text, so the list must keep
            // its order and size as long as the rows can be tapped.
            row.onTap = [this, i] {
                // Looked up on the tap, not in the constructor, because the page may not stand in
                // a navigator until it has been pushed.
                VeradNavigator& navigator = settingsNavigatorOf(this, context_);
                fireAndForget(navigator.pushPage(new SoftwareLicenseTextPage(settingsContextOn(navigator, context_), licenses_[i]),
                                                 QStringLiteral("kavos-license")),
                              "a licence text");
            };
            rows.push_back(new VeradSettingsRow(std::move(row)));
        }
        children.push_back(new VeradSettingsGroup(std::move(rows), std::nullopt, nullptr, 16));
    }
    fill(this, veradSettingsText(state, QStringLiteral("openSourceLicenses")),
         new VeradSettingsList(context_.clock, std::move(children), nullptr, 16, 20));
}

SoftwareLicenseTextPage::SoftwareLicenseTextPage(const ScreenContext& context, const SoftwareLicense& license, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("software-license-text-page"));
    std::vector<QWidget*> children;
    // The vector is a temporary that lives as long as the loop, so each string can be moved into
    // its widget. The licence itself is only read during construction and need not outlive it.
    for (QString& piece : pieces(license.text)) {
        auto* paragraph = new VeradSettingsParagraph(std::move(piece), 16);
        paragraph->setObjectName(QStringLiteral("license-text"));
        children.push_back(paragraph);
    }
    fill(this, license.label, new VeradSettingsList(context.clock, std::move(children), nullptr, 16, 12));
}

// The page reads its licences in its constructor, so the files are read during this call, before
// the push; the push itself is not waited for.
void openSoftwareLicenses(QWidget* from, const ScreenContext& context)
{
    VeradNavigator& navigator = settingsNavigatorOf(from, context);
    fireAndForget(navigator.pushPage(new SoftwareLicensesPage(settingsContextOn(navigator, context)), QStringLiteral("kavos-licenses")),
                  "the licences");
}

} // namespace kavo
