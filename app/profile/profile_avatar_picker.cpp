// Preset taps do not wait for each other; the profile settings adopt only the reply of the latest one, so
// the shown selection always ends on the last tap the server confirmed.
#include "profile/profile_avatar_picker.h"

#include "base/async.h"
#include "profile/avatar_presets.h"
#include "profile/profile_avatar_button.h"
#include "profile/user_avatar.h"
#include "session/profile_settings.h"
#include "texts/local_text.h"
#include "texts/neighbour_texts.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_buttons.h"
#include "verad/verad_painted_button.h"
#include "verad/verad_theme_scope.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace kavo {
namespace {

// Offers the account's avatar choices and passes a tapped preset on to the profile settings. A tap
// goes through choosePreset into the detached coroutine adoptPreset and changes no tile by itself.
// The selection moves when the session slice of AppState changes and refresh() reads the account
// again, so the tiles, the large avatar and the restart button all follow that one source.
// TileWrap places the tiles by hand and needs its height and position arithmetic to agree.
constexpr int kTile = 54;
constexpr int kTileGap = 10;
constexpr QRgb kSelectedFill = 0x1A9DD7BB; // 0xFF9DD7BB at 10 %

// A free coroutine that holds only a QPointer to the state, so it can finish after the picker that
// started it has been destroyed.
QCoro::Task<void> adoptPreset(QPointer<AppState> state, int preset)
{
    ProfileSettings* profile = state ? state->features().profileSettings : nullptr;
    if (!profile) co_return;
    try {
        // The task is kept in a local of the coroutine frame, so it stays alive while this
        // coroutine is suspended on it.
        auto saving = profile->setProfileAvatarPreset(preset);
        co_await std::move(saving);
    } catch (const std::exception& failure) {
        // The state may have gone during the save, so the pointer is tested again before each use.
        // A disposed state still gives the error feedback but takes no status text.
        if (state) KavoFeedback::error(state->devices());
        if (state && !state->disposed()) state->setStatus(state->t().error(failure));
    }
}

void paintTileBox(QPainter& painter, const QRectF& box, QRgb fill, QRgb line, double width)
{
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(box.adjusted(width / 2, width / 2, -width / 2, -width / 2), 8, 8);
    // A fill with zero alpha means no fill; an unselected tile passes 0 and gets the border alone.
    if (qAlpha(fill)) painter.fillPath(shape, QColor::fromRgba(fill));
    painter.setPen(QPen(QColor::fromRgba(line), width));
    painter.drawPath(shape);
}

} // namespace

// A preset: its portrait at 44 in a 54 box; the selected one has an accent border and a soft fill.
class ProfileAvatarPicker::PresetTile final : public VeradPaintedButton {
public:
    PresetTile(int preset, QWidget* parent) : VeradPaintedButton(parent, 0.94), preset_(preset)
    {
        setObjectName(QStringLiteral("avatar-preset-%1").arg(preset));
        // The index counts from 0 and the spoken name from 1, so preset 0 is read out as "Kavo 1".
        setAccessibleName(QStringLiteral("%1 %2").arg(QStringLiteral("Kavo")).arg(preset + 1));
        setSelectable(true);
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(kTile, kTile);
        avatar_ = new UserAvatar(QString(), 44, kAvatarIconColor, preset, std::nullopt, this);
        // Centres the portrait: (54 - 44) / 2 = 5.
        avatar_->move(5, 5);
        // The portrait covers most of the tile; without this it would take the presses meant for
        // the button below it.
        avatar_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    [[nodiscard]] int preset() const { return preset_; }
    // Changes the name only: the preset stays the tile's own and no picture is passed, so a tile
    // shows its preset even while the account has a custom picture.
    void setName(const QString& name) { avatar_->setAvatar(name, preset_, std::nullopt); }

protected:
    void paintButton(QPainter& painter) override
    {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        if (isSelected())
            paintTileBox(painter, QRectF(rect()), kSelectedFill, tokens.accent, 1.8);
        else
            paintTileBox(painter, QRectF(rect()), 0, tokens.line, 1);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        paintFocusRing(painter, shape);
    }

private:
    int preset_;
    UserAvatar* avatar_;
};

// The custom tile: the photo road's button with the add-photo glyph on the soft accent.
class ProfileAvatarPicker::CustomTile final : public QWidget {
public:
    CustomTile(const ScreenContext& context, QWidget* parent) : QWidget(parent)
    {
        setFixedSize(kTile, kTile);
        setToolTip(personalText(context.state.config().language(), QStringLiteral("custom")));
        // At 52 inside 54, placed at (1, 1), the button leaves one pixel free on each side for the
        // border that paintEvent draws underneath.
        button_ = new ProfileAvatarButton(context, 52, true, this);
        button_->move(1, 1);
    }
    void setCustom(bool custom)
    {
        custom_ = custom;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
        QPainter painter(this);
        // The border is 1 wide in both states and only its colour changes, because a wider one
        // would run under the button.
        paintTileBox(painter, QRectF(rect()), tokens.accentSoft, custom_ ? tokens.accent : tokens.line, 1);
    }

private:
    ProfileAvatarButton* button_;
    bool custom_ = false;
};

// Tiles in rows, 10 apart each way, wrapping at the width.
class ProfileAvatarPicker::TileWrap final : public QWidget {
public:
    using QWidget::QWidget;
    // Records the tile for placement without reparenting or moving it. The caller creates it as a
    // child of this widget and adds it before the first resize; the order of adding is the order
    // on screen.
    void add(QWidget* tile) { tiles_.push_back(tile); }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    // With nine tiles at width 300, four fit in a row, that makes three rows, and the height is 3
    // * 54 + 2 * 10 = 182.
    [[nodiscard]] int heightForWidth(int width) const override
    {
        // The last tile in a row needs no gap after it, hence the gap added to the width: 566
        // gives 576 / 64 = 9 tiles, 565 gives 8. Below 54 the division yields 0, and the lower
        // bound of 1 keeps the next line from dividing by zero.
        const int perRow = std::max(1, (width + kTileGap) / (kTile + kTileGap));
        const int rows = (int(tiles_.size()) + perRow - 1) / perRow;
        // With no tiles rows is 0, and the max keeps the gap part from turning negative.
        return rows * kTile + std::max(rows - 1, 0) * kTileGap;
    }
    // Asks for nine tiles side by side, 566 wide; a narrower layout goes through heightForWidth.
    [[nodiscard]] QSize sizeHint() const override { return {9 * kTile + 8 * kTileGap, heightForWidth(9 * kTile + 8 * kTileGap)}; }
    [[nodiscard]] QSize minimumSizeHint() const override { return {kTile, kTile}; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // Must stay the same formula as in heightForWidth, or the tiles would wrap into more rows
        // than the height allows for. With four in a row, tile 5 goes to column 1, row 1, at (64,
        // 64).
        const int perRow = std::max(1, (width() + kTileGap) / (kTile + kTileGap));
        for (int i = 0; i < int(tiles_.size()); ++i)
            tiles_[std::size_t(i)]->move((i % perRow) * (kTile + kTileGap), (i / perRow) * (kTile + kTileGap));
    }

private:
    std::vector<QWidget*> tiles_;
};

ProfileAvatarPicker::ProfileAvatarPicker(const ScreenContext& context, QWidget* parent)
    : KavoPanel(parent), context_(context)
{
    setObjectName(QStringLiteral("profile-avatar-picker"));
    const LocalText t = context_.state.t();
    column()->setSpacing(14);
    column()->addWidget(new SectionHeader(QStringLiteral("account_circle_outlined"), t.call(QStringLiteral("profileAvatar"))));

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    avatar_ = new UserAvatar(QString(), 64);
    row->addWidget(avatar_);
    row->addStretch(1);
    restart_ = new VeradCircleButton(VeradGlyph::refresh, t.call(QStringLiteral("removeAvatarPhoto")),
                                     VeradCircleButton::Kind::plain);
    restart_->setObjectName(QStringLiteral("avatar-use-preset"));
    restart_->setToolTip(t.call(QStringLiteral("removeAvatarPhoto")));
    // The account is read at the click, not when the button is built, so the preset sent is the
    // one it holds then. Without a signed-in user the click does nothing.
    connect(restart_, &QAbstractButton::clicked, this, [this] {
        const std::optional<UserAccount>& user = context_.state.session().user;
        if (user) choosePreset(user->avatarPreset);
    });
    row->addWidget(restart_);
    column()->addLayout(row);

    tiles_ = new TileWrap;
    // Added before the presets, so the photo tile takes the first place in the wrap.
    customTile_ = new CustomTile(context_, tiles_);
    tiles_->add(customTile_);
    for (int preset = 0; preset < kAvatarPresetCount; ++preset) {
        auto* tile = new PresetTile(preset, tiles_);
        // The index is captured by value, since the loop variable is gone by the time of a click.
        connect(tile, &QAbstractButton::clicked, this, [this, preset] { choosePreset(preset); });
        tiles_->add(tile);
        presets_.push_back(tile);
    }
    column()->addWidget(tiles_);

    context_.state.whenChanged(StateSlice::session, this, [this] { refresh(); });
    // Fills the widgets from the current account once, so the panel does not depend on a later
    // session change for its first content.
    refresh();
}

// Reads the answer from the tiles rather than from the account. The presets differ from tile to
// tile, so refresh() selects at most one and the first hit is the only one.
int ProfileAvatarPicker::selectedPreset() const
{
    for (const PresetTile* tile : presets_)
        if (tile->isSelected()) return tile->preset();
    return -1;
}

void ProfileAvatarPicker::refresh()
{
    const std::optional<UserAccount>& user = context_.state.session().user;
    // Without an account everything keeps what it last showed.
    if (!user) return;
    // Computed first, because the restart button, the custom tile and the selection below all
    // depend on it.
    custom_ = !isKavoPresetImage(user->avatarPreset, user->avatarImage);
    avatar_->setAvatar(user->username, user->avatarPreset, user->avatarImage);
    restart_->setVisible(custom_);
    customTile_->setCustom(custom_);
    for (PresetTile* tile : presets_) {
        tile->setName(user->username);
        // An account with a custom picture still carries a preset number. It must not light up a
        // tile, so selectedPreset() then returns -1.
        tile->setSelected(!custom_ && user->avatarPreset == tile->preset());
        tile->update();
    }
}

// Sends each tap, also one on the preset already selected, and leaves the tiles alone until the
// session reports the result.
void ProfileAvatarPicker::choosePreset(int preset)
{
    KavoFeedback::tap(context_.state.devices());
    fireAndForget(adoptPreset(QPointer<AppState>(&context_.state), preset), "the avatar preset");
}

} // namespace kavo
