/*
 * Shows what waits in the external share state and lets the user drop it. The constructor builds
 * the widgets once; after that, refresh copies the state into them on each change of the share or
 * the configuration and ends with restyle, which also runs alone when the surrounding theme scope
 * changes. Visibility follows pending, so the banner keeps no copy of the share beyond the text in
 * its labels.
 */
#include "conversation/external_share_banner.h"

#include "conversation/conversation_text_table.h"
#include "session/app_state.h"
#include "session/external_share.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"
#include "verad/kavo_panels.h"
#include "verad/verad_buttons.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kavo {
namespace {

// QLabel draws its text in the WindowText role; the rest of the label's palette is kept.
void colour(QLabel* label, QRgb color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(color));
    label->setPalette(palette);
}

} // namespace

ExternalShareBanner::ExternalShareBanner(AppState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("external-share-banner"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 4, 0, 8);
    auto* panel = new KavoPanel(this, QMargins(14, 14, 14, 14));
    outer->addWidget(panel);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    panel->column()->addLayout(row);
    // The fixed holder keeps the badge's place in the row, so refresh can delete and recreate the
    // badge without disturbing the layout.
    badgeHolder_ = new QWidget(panel);
    badgeHolder_->setFixedSize(42, 42);
    row->addWidget(badgeHolder_, 0, Qt::AlignTop);
    row->addSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    title_ = new QLabel(panel);
    title_->setObjectName(QStringLiteral("external-share-title"));
    hint_ = new QLabel(panel);
    hint_->setObjectName(QStringLiteral("external-share-hint"));
    hint_->setWordWrap(true);
    content_ = new QLabel(panel);
    content_->setObjectName(QStringLiteral("external-share-content"));
    content_->setWordWrap(true);
    texts->addWidget(title_);
    texts->addSpacing(4);
    texts->addWidget(hint_);
    texts->addSpacing(8);
    texts->addWidget(content_);
    row->addLayout(texts, 1);
    close_ = new VeradCircleButton(VeradGlyph::close, state_.t().call(QStringLiteral("externalShareDismiss")),
                                   VeradCircleButton::Kind::quiet, panel);
    close_->setObjectName(QStringLiteral("external-share-dismiss"));
    close_->setToolTip(state_.t().call(QStringLiteral("externalShareDismiss")));
    row->addSpacing(8);
    row->addWidget(close_, 0, Qt::AlignTop);
    connect(close_, &QAbstractButton::clicked, this, [this] { dismiss(); });
    veradWatchScopes(this, [this] { restyle(); });
    state_.whenChanged(StateSlice::externalShare | StateSlice::config, this, [this] { refresh(); });
    // Runs last because refresh and restyle use all the labels and the close button without null
    // checks.
    refresh();
}

bool ExternalShareBanner::pending() const
{
    const ExternalShareSlice& share = state_.externalShare();
    // Text that is present but empty counts as nothing waiting, so it does not bring up an empty
    // banner.
    return !share.pendingFiles.isEmpty() || (share.pendingText && !share.pendingText->isEmpty());
}

QString ExternalShareBanner::title() const
{
    return title_->text();
}

QString ExternalShareBanner::content() const
{
    return content_->text();
}

void ExternalShareBanner::refresh()
{
    const ExternalShareSlice& share = state_.externalShare();
    const bool files = !share.pendingFiles.isEmpty();
    setVisible(pending());
    // The null test forces the first build, when badgeForFiles_ is false and may already match.
    // Later the badge is rebuilt only when the share switches between files and text.
    if (!badge_ || badgeForFiles_ != files) {
        delete badge_;
        badge_ = new CircleIcon(files ? QStringLiteral("attach_file") : QStringLiteral("link"), badgeHolder_);
        // A child created after its parent is already on screen stays hidden until it is shown
        // explicitly.
        badge_->show();
        badgeForFiles_ = files;
    }
    const LocalText t = state_.t();
    title_->setText(files ? ChatComposerText(state_.config().language()).call(QStringLiteral("files"))
                          : t.call(QStringLiteral("externalShareReady")));
    hint_->setText(t.call(QStringLiteral("externalShareHint")));
    QString shown;
    // Files take precedence: when both files and text wait, only the file names appear, although
    // dismiss drops both.
    if (files) {
        QStringList names;
        for (const ExternalSharedFile& file : share.pendingFiles) names << file.name;
        shown = names.join(QStringLiteral(", "));
    } else if (share.pendingText) {
        shown = *share.pendingText;
    }
    // Two lines at most: the label wraps, the text is cut with an ellipsis at a generous length.
    constexpr int kShownCharacters = 160;
    // The limit includes the ellipsis: 200 characters become 159 plus the ellipsis, while exactly
    // 160 are shown whole. The cut happens before the accessible name is set, so that is shortened
    // too.
    if (shown.size() > kShownCharacters) shown = shown.left(kShownCharacters - 1) + QStringLiteral("…");
    content_->setText(shown);
    content_->setAccessibleName(shown);
    const QString dismissText = t.call(QStringLiteral("externalShareDismiss"));
    close_->setToolTip(dismissText);
    close_->setAccessibleName(dismissText);
    restyle();
}

void ExternalShareBanner::restyle()
{
    const VeradAppTheme& theme = VeradThemeScope::of(this);
    QFont heading = theme.textTheme[VeradTextRole::titleSmall].font();
    heading.setWeight(QFont::Black);
    title_->setFont(heading);
    colour(title_, theme.tokens.ink);
    hint_->setFont(theme.textTheme[VeradTextRole::bodySmall].font());
    colour(hint_, theme.tokens.inkMuted);
    QFont bold = theme.textTheme[VeradTextRole::bodyMedium].font();
    bold.setWeight(QFont::Bold);
    content_->setFont(bold);
    colour(content_, theme.tokens.accent);
    // The height limit comes from the font just set, so it has to be worked out again with each
    // theme change; a constant would cut lines at other text sizes.
    const int lines = 2 * QFontMetrics(bold).lineSpacing();
    content_->setMaximumHeight(lines);
}

// The banner does not hide itself here; that happens in refresh, once the state reports that the
// share has changed.
void ExternalShareBanner::dismiss()
{
    KavoFeedback::warning(state_.devices());
    ExternalShareIntake* share = ExternalShareIntake::of(state_);
    if (!share) return;
    share->clearPendingExternalShareText();
    share->clearPendingExternalShareFiles(true);
}

} // namespace kavo
