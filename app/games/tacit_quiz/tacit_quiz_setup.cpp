// The quiz's setup sheet.
#include "games/tacit_quiz/tacit_quiz_setup.h"

#include "games/shell/game_feedback.h"
#include "games/shell/game_rounded_fill.h"
#include "games/shell/game_texts.h"
#include "games/tacit_quiz/tacit_quiz_code_point_limit.h"
#include "games/tacit_quiz/tacit_quiz_kit.h"
#include "games/tacit_quiz/tacit_quiz_rules_sheet.h"
#include "games/tacit_quiz/tacit_quiz_strings.h"
#include "verad/verad_color.h"
#include "verad/verad_style.h"
#include "verad/verad_text_area.h"
#include "verad/verad_text_field.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QPointer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kavo::tacit {
namespace {

// A control of the sheet: chosen by pointer, Space or Enter; painted by its kind.
class TacitSetupButton : public QAbstractButton {
public:
    // The chosen state is fixed at construction and has no setter. A tap changes the sheet's
    // choices, and the sheet then builds new controls, so a control never has to update itself.
    TacitSetupButton(const QString& key, const QString& name, bool selected, std::function<void()> onTap, QWidget* parent)
        : QAbstractButton(parent), selected_(selected)
    {
        // The object name is the key by which rebuild finds the control again and gives the focus
        // back. It has to be unique within the card and come out the same in every rebuild.
        setObjectName(key);
        setAccessibleName(name);
        // Not checkable, so a click doesn't flip a state of Qt's own beside selected_.
        setCheckable(false);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        // The callback moves into the connection and lives as long as the button does. An empty
        // one is allowed: the click then does nothing.
        connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] { if (onTap) onTap(); });
    }
    [[nodiscard]] bool selected() const { return selected_; }

protected:
    // Return and the keypad's Enter click at once, on the press. Everything else, Space included,
    // goes to QAbstractButton, which has its own handling for Space.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
    // Subclasses call this last in their paintEvent, so the ring lies over their fill. It replaces
    // the painter's pen and brush. The 2 px pen is centred on its path, so the inset of 1 keeps
    // its outer edge on the widget's edge instead of cutting it off.
    void paintFocus(QPainter& painter, double radius)
    {
        if (!hasFocus()) return;
        painter.setPen(QPen(QColor::fromRgba(gameTokens(this).accent), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
    }

    bool selected_;
};

// The custom section's header: the whole row toggles the section.
class TacitToggleRow final : public TacitSetupButton {
public:
    using TacitSetupButton::TacitSetupButton;

protected:
    // Paints nothing but the focus ring: the fill comes from the box behind the row, and the icon
    // and texts are child widgets that customSection lays into it.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintFocus(painter, 12);
    }
};

// A mode or pace card: icon and title, the subtitle below, a check when chosen.
class TacitChoiceCard final : public TacitSetupButton {
public:
    // The title becomes the accessible name and the subtitle the accessible description, so a
    // screen reader gets both texts from the one control.
    TacitChoiceCard(const QString& key, TacitIcon icon, const QString& title, const QString& subtitle, bool selected, const TacitHue& hue,
                    std::function<void()> onTap, QWidget* parent)
        : TacitSetupButton(key, title, selected, std::move(onTap), parent), hue_(hue)
    {
        setMinimumHeight(104);
        // Two cards share a row whatever their texts: the texts wrap and shrink, the cards do not grow.
        setMinimumWidth(1);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setAccessibleDescription(subtitle);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(6);
        auto* row = new QHBoxLayout();
        row->setSpacing(8);
        // A copy for the lambda below. The colour role is called later, when the icon needs its
        // colour, and by then the constructor's reference parameter may be gone.
        const TacitHue shown = hue;
        // A role is a function of the tokens, not a finished colour, so the ink can be worked out
        // for the light or the dark look at the time it is asked for.
        row->addWidget(tacitIconView(icon, 20, selected ? TacitRole([shown](const VeradTokens& t) { return shown.ink(t.isDark()); })
                                                            : TacitRole([](const VeradTokens& t) { return t.inkSecondary; }), this));
        row->addWidget(tacitLabel(title, TacitTextStyle{15.5, 800}, this, 2), 1);
        if (selected) row->addWidget(tacitIconView(TacitIcon::checkCircle, 18, tacitFixed(hue.primary), this));
        column->addLayout(row);
        // The description wraps whole; the card grows to hold it.
        column->addWidget(tacitLabel(subtitle, TacitTextStyle{12.5, 400, [](const VeradTokens& t) { return t.inkSecondary; }, 1.3}, this, 8));
        column->addStretch(1);
        // The icons and labels lie on top of the card. With this attribute a press on them lands
        // on the card itself, which then clicks. The loop comes last because findChildren returns
        // just the children that exist by now; a widget added below it would need the attribute
        // too.
        for (QWidget* child : findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& t = gameTokens(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by 1 so that the chosen card's 2 px border stays wholly inside the widget. The
        // unchosen card uses the same box without a border, so its shape doesn't jump when it is
        // chosen.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setPen(selected_ ? QPen(QColor::fromRgba(hue_.primary), 2) : Qt::NoPen);
        painter.setBrush(QColor::fromRgba(selected_ ? hue_.soft(t.surface, t.isDark() ? 0.22 : 0.12) : t.surfaceRaised));
        painter.drawRoundedRect(box, 18, 18);
        paintFocus(painter, 18);
    }

private:
    TacitHue hue_;
};

// A theme chip: the theme's icon in a disc and its name, the gradient when chosen.
class TacitThemeChip final : public TacitSetupButton {
public:
    // The key is the prefix plus the theme's id, so the focus follows the theme and not the chip's
    // place in the grid.
    TacitThemeChip(const std::string& theme, const QString& name, bool selected, std::function<void()> onTap, QWidget* parent)
        : TacitSetupButton(QStringLiteral("tacit-theme-") + QString::fromStdString(theme), name, selected, std::move(onTap), parent),
          hue_(tacitHue(theme))
    {
        setMinimumWidth(1);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        auto* row = new QHBoxLayout(this);
        // The left margin of 6 and the icon's fixed 24 by 24 below have to match the disc in
        // paintEvent, which is drawn at x 6 with a size of 24. Change one and the icon no longer
        // sits in the middle of its disc.
        row->setContentsMargins(6, 5, 14, 5);
        row->setSpacing(8);
        const TacitHue shown = hue_;
        row->addWidget(tacitIconView(hue_.icon, 14, selected ? tacitFixed(0xFFFFFFFF) : TacitRole([shown](const VeradTokens& t) { return shown.ink(t.isDark()); }),
                                         this));
        row->itemAt(0)->widget()->setFixedSize(24, 24);
        row->addWidget(tacitLabel(name, TacitTextStyle{14, selected ? 800 : 600, selected ? tacitFixed(0xFFFFFFFF) : TacitRole()}, this));
        for (QWidget* child : findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& t = gameTokens(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF box(rect());
        // Half the height gives round ends. A chip 34 high, for example, gets a radius of 17, and
        // its disc starts at y = (34 - 24) / 2 = 5.
        const double radius = box.height() / 2;
        if (selected_) painter.setBrush(hue_.gradient(t.isDark(), box));
        else painter.setBrush(QColor::fromRgba(t.surfaceRaised));
        painter.drawRoundedRect(box, radius, radius);
        // On the gradient the disc is white with alpha 0x40, which is 64 of 255 or about a
        // quarter, so the gradient shows through. On a plain chip it is a soft tint of the theme
        // over the surface.
        painter.setBrush(QColor::fromRgba(selected_ ? 0x40FFFFFF : hue_.soft(t.surface, 0.2)));
        painter.drawEllipse(QRectF(6, (box.height() - 24) / 2, 24, 24));
        paintFocus(painter, radius);
    }

private:
    TacitHue hue_;
};

// One segment of a segmented control; Left and Right choose the neighbour.
class TacitSegment final : public TacitSetupButton {
public:
    // onArrow gets -1 for Left and 1 for Right. Unlike onTap it is called without a check, so it
    // must hold a function. The segment doesn't know its neighbours: the caller turns the step
    // into a value and ignores steps past either end.
    TacitSegment(const QString& key, const QString& label, bool selected, const TacitHue& hue, std::function<void()> onTap,
                 std::function<void(int step)> onArrow, QWidget* parent)
        : TacitSetupButton(key, label, selected, std::move(onTap), parent), hue_(hue), label_(label), onArrow_(std::move(onArrow))
    {
        setMinimumHeight(36);
        setMinimumWidth(1);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // The arrows are taken here and not passed on, because the base class would treat them as
        // a move of the focus and choose nothing. Return and Enter still reach TacitSetupButton.
        if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
            onArrow_(event->key() == Qt::Key_Left ? -1 : 1);
            return;
        }
        TacitSetupButton::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& t = gameTokens(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Just the chosen segment has a fill. The others leave their background unpainted, so the
        // track behind them shows through.
        if (selected_) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(t.surface));
            painter.drawRoundedRect(QRectF(rect()), 10, 10);
        }
        QFont font = painter.font();
        font.setPixelSize(14);
        font.setWeight(selected_ ? QFont::ExtraBold : QFont::DemiBold);
        painter.setFont(font);
        // In the dark look the theme's primary is moved 35 % of the way to white so the label
        // stands out from the surface; in the light look the deep shade does that.
        const QRgb selectedInk = t.isDark() ? veradLerp(hue_.primary, 0xFFFFFFFF, 0.35) : hue_.deep;
        painter.setPen(QColor::fromRgba(selected_ ? selectedInk : t.inkSecondary));
        painter.drawText(rect(), Qt::AlignCenter, label_);
        paintFocus(painter, 10);
    }

private:
    TacitHue hue_;
    QString label_;
    std::function<void(int)> onArrow_;
};

// The shared background of one row of segments. Its corner radius of 14 goes with the layout
// margin of 4 set in rebuild and the segments' radius of 10: 14 - 4 = 10, so the inner and outer
// curves run parallel.
class TacitSegmentTrack final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        gameFillRounded(painter, QRectF(rect()), QColor::fromRgba(gameTokens(this).surfaceRaised), 14);
    }
};

// A tint of the theme holding the guess mode's note.
class TacitSetupNote final : public QWidget {
public:
    // The accessible name is also where the note keeps its text: text() reads it back from there,
    // so renaming the widget for accessibility would change what text() returns.
    TacitSetupNote(const QString& text, const TacitHue& hue, QWidget* parent) : QWidget(parent), hue_(hue)
    {
        setObjectName(QStringLiteral("tacit-setup-note"));
        setAccessibleName(text);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(8);
        const TacitHue shown = hue;
        // Aligned to the top so that the icon stays beside the first line when the note wraps to
        // several.
        row->addWidget(tacitIconView(TacitIcon::info, 18, [shown](const VeradTokens& t) { return shown.ink(t.isDark()); }, this), 0, Qt::AlignTop);
        row->addWidget(tacitLabel(text, TacitTextStyle{13, 400, {}, 1.35}, this, 4), 1);
    }
    [[nodiscard]] QString text() const { return accessibleName(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& t = gameTokens(this);
        QPainter painter(this);
        gameFillRounded(painter, QRectF(rect()), QColor::fromRgba(hue_.soft(t.surface, t.isDark() ? 0.16 : 0.10)), 14);
    }

private:
    TacitHue hue_;
};

// Turns a found problem into the sentence shown under the draft. For the two length issues the
// number in the text is the limit; for an empty option it is the option's place counted from 1, so
// index 0 reads as 1.
QString tacitProblemText(const QWidget* context, const TacitCustomProblem& problem)
{
    switch (problem.issue) {
    case TacitCustomIssue::questionEmpty: return tacitText(context, QStringLiteral("issue_q_empty"));
    case TacitCustomIssue::questionTooLong: return tacitText(context, QStringLiteral("issue_q_long"), {{QStringLiteral("n"), tacitQuestionLimit}});
    case TacitCustomIssue::tooFewOptions:
    case TacitCustomIssue::tooManyOptions: return tacitText(context, QStringLiteral("issue_few_options"));
    case TacitCustomIssue::optionEmpty: return tacitText(context, QStringLiteral("issue_opt_empty"), {{QStringLiteral("n"), problem.index + 1}});
    case TacitCustomIssue::optionTooLong: return tacitText(context, QStringLiteral("issue_opt_long"), {{QStringLiteral("n"), tacitOptionLimit}});
    case TacitCustomIssue::badCharacters: return tacitText(context, QStringLiteral("issue_chars"));
    case TacitCustomIssue::link: return tacitText(context, QStringLiteral("issue_link"));
    case TacitCustomIssue::duplicateOption: return tacitText(context, QStringLiteral("issue_dup"));
    }
    // Reached just for a value outside the listed cases, and gives an empty text. The switch has
    // no default, so a compiler that checks enum switches can point out a newly added issue that
    // lacks a sentence.
    return {};
}

// A box in a fill role with an optional border, corner radius as given.
class TacitSetupBox final : public QWidget {
public:
    // The border is optional: customSection passes none and gets a plain fill, while each draft's
    // card passes a role that depends on whether its problem is shown. Both roles are called at
    // paint time with the current tokens.
    TacitSetupBox(TacitRole fill, std::optional<TacitRole> border, double radius, QWidget* parent)
        : QWidget(parent), fill_(std::move(fill)), border_(std::move(border)), radius_(radius)
    {
        // As wide as its column gives it: the texts inside wrap or shrink.
        setMinimumWidth(1);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& t = gameTokens(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(border_ ? QPen(QColor::fromRgba((*border_)(t)), 1) : Qt::NoPen);
        painter.setBrush(QColor::fromRgba(fill_(t)));
        // Moved in by half a pixel because a 1 px pen is centred on its path: from 0.5 it covers
        // the pixel from 0 to 1 exactly, where from 0 half of it would fall outside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    }

private:
    TacitRole fill_;
    std::optional<TacitRole> border_;
    double radius_;
};

QWidget* tacitSectionLabel(const QString& text, QWidget* parent)
{
    return tacitLabel(text, TacitTextStyle{13, 700, [](const VeradTokens& t) { return t.inkSecondary; }, std::nullopt, false, 0.2}, parent);
}

} // namespace

// The chat and the group size are both optional. Without a chat the create button offers an
// invite; without a group size the quiz starts at two players. The feedback may be null, so each
// cue is played behind a check.
TacitQuizSetup::TacitQuizSetup(std::optional<Json> chat, std::optional<int> groupSize, GameFeedback* feedback)
    : GameSheet(QStringLiteral("tacit-setup"), Place::bottom, 0.92), chat_(std::move(chat)), feedback_(feedback)
{
    // Held to the range the players control offers. A group of 9 starts at 6, a group of 1 at 2.
    choices_.players = groupSize ? std::clamp<std::int64_t>(*groupSize, 2, 6) : 2;
    // At most 92 % of the window: the controls scroll, the create button stays.
    setHeight([](int hostHeight) { return std::min(int(hostHeight * 0.92), 860); });
    // Comes last, since the page is built from choices_ and chat_ as they stand now. On this first
    // run there is no old page, so there is no focus or scroll position to carry over.
    rebuild();
}

// The tests run from left to right and each one guards the next: the type is looked up just in an
// object known to have it. No chat, a chat that is no object or one without a type all count as
// not direct.
bool TacitQuizSetup::direct() const
{
    return chat_ && chat_->is_object() && chat_->contains("type") && (*chat_)["type"] == "direct";
}

// One entry per draft, in the drafts' order; an empty entry means that the check found nothing
// wrong. It is worked out anew on each call, so there is no stored result to keep in step with the
// drafts.
std::vector<std::optional<TacitCustomProblem>> TacitQuizSetup::problems() const
{
    std::vector<std::optional<TacitCustomProblem>> found;
    for (const TacitCustomQuestion& draft : drafts_) found.push_back(tacitCheckCustom(draft));
    return found;
}

// Decides when a problem may be seen. An empty question, an empty option and too few options are
// normal while someone is still writing, so these wait until submit has set attempted_. The
// others, such as a link or a duplicate option, show at once. A freshly added draft with its blank
// question and two blank options is therefore not marked until the create button is pressed.
// Nothing here sets attempted_ back.
bool TacitQuizSetup::problemShown(const std::optional<TacitCustomProblem>& problem) const
{
    if (!problem) return false;
    const TacitCustomIssue issue = problem->issue;
    return attempted_ || (issue != TacitCustomIssue::questionEmpty && issue != TacitCustomIssue::optionEmpty && issue != TacitCustomIssue::tooFewOptions);
}

// The way for taps in the custom section to change the state: the change gets the open flag and
// the drafts by reference, and the page is then built from them. Typing goes through edit instead,
// which plays no cue.
void TacitQuizSetup::tapCustom(const std::function<void(bool&, std::vector<TacitCustomQuestion>&)>& change)
{
    if (feedback_ != nullptr) feedback_->play(GameCue::select, std::nullopt, 0.5);
    change(customOpen_, drafts_);
    rebuild();
}

// Field -1 is the question, 0 and up are the options. With two options, field 1 sets the second,
// and field 2 changes nothing. A draft index out of range returns before anything is touched.
void TacitQuizSetup::edit(std::size_t draft, int field, const QString& text)
{
    if (draft >= drafts_.size()) return;
    if (field < 0) drafts_[draft].text = text.toStdString();
    else if (std::size_t(field) < drafts_[draft].options.size()) drafts_[draft].options[std::size_t(field)] = text.toStdString();
    // Built anew on each edit, so the counter, the error marks and the add buttons fit the new
    // text. That makes rebuild's restoring of focus and caret essential: without it typing would
    // stop after one character.
    rebuild();
}

// Builds the box from customOpen_ and drafts_ alone and keeps no state of its own. The toggle, the
// add button and the remove buttons inside it all lead back through tapCustom to a new rebuild.
QWidget* TacitQuizSetup::customSection(QWidget* parent, const TacitHue& hue)
{
    auto* box = new TacitSetupBox([](const VeradTokens& t) { return t.surfaceRaised; }, std::nullopt, 18, parent);
    box->setObjectName(QStringLiteral("tacit-custom"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 10, 12, 12);
    column->setSpacing(10);
    QString title = tacitText(this, QStringLiteral("custom_title"));
    if (!drafts_.empty()) title += QStringLiteral(" · %1/%2").arg(drafts_.size()).arg(tacitMostCustom);
    auto* toggle = new TacitToggleRow(QStringLiteral("tacit-custom-toggle"), title, customOpen_, [this] {
        tapCustom([](bool& open, std::vector<TacitCustomQuestion>& drafts) {
            open = !open;
            // The first opening starts with one blank draft, so there is something to fill in.
            // Closing leaves the drafts alone: they come back on reopening, and submit checks and
            // sends them even while the section is closed.
            if (open && drafts.empty()) drafts.push_back(TacitCustomQuestion{"", {"", ""}});
        });
    }, box);
    auto* toggleRow = new QHBoxLayout(toggle);
    toggleRow->setContentsMargins(0, 0, 0, 0);
    const TacitHue shown = hue;
    toggleRow->addWidget(tacitIconView(TacitIcon::edit, 20, [shown](const VeradTokens& t) { return shown.ink(t.isDark()); }, toggle));
    auto* titles = new QVBoxLayout();
    titles->addWidget(tacitLabel(title, TacitTextStyle{15, 800}, toggle));
    titles->addWidget(tacitLabel(tacitText(this, QStringLiteral("custom_sub"), {{QStringLiteral("n"), int(tacitMostCustom)}}),
                                 TacitTextStyle{12.5, 400, [](const VeradTokens& t) { return t.inkSecondary; }}, toggle, 2));
    toggleRow->addLayout(titles, 1);
    toggleRow->addWidget(tacitIconView(customOpen_ ? TacitIcon::menu : TacitIcon::menu, 18, [](const VeradTokens& t) { return t.inkMuted; }, toggle));
    // As in the cards, presses on the icons and texts have to reach the row, and the loop has to
    // run after the last of them is added.
    for (QWidget* child : toggle->findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
    toggle->setMinimumWidth(1);
    toggle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(toggle);
    // When closed, no draft editors are made at all. The drafts themselves stay in drafts_.
    if (!customOpen_) return box;
    for (std::size_t index = 0; index < drafts_.size(); ++index) column->addWidget(draftEditor(box, index, hue));
    // Two limits apply, the most custom questions allowed and the chosen number of questions. With
    // a count of 5 the button is gone at five drafts at the latest, and choosing 10 can bring it
    // back, since that tap rebuilds the page.
    if (drafts_.size() < tacitMostCustom && std::int64_t(drafts_.size()) < choices_.count) {
        auto* add = new TacitActionButton(tacitText(this, QStringLiteral("custom_add")), TacitButtonKind::text,
                                          tacitFixed(hue.primary), tacitFixed(hue.primary), 36, TacitIcon::edit, [this] {
                                              tapCustom([](bool&, std::vector<TacitCustomQuestion>& drafts) {
                                                  drafts.push_back(TacitCustomQuestion{"", {"", ""}});
                                              });
                                          },
                                          box);
        add->setObjectName(QStringLiteral("tacit-custom-add"));
        column->addWidget(add, 0, Qt::AlignLeft);
    }
    return box;
}

// Builds the editor for one draft. The index is captured by the callbacks and is also part of the
// object names. This works because every change that moves drafts ends in a rebuild, which gives
// all editors fresh indices.
QWidget* TacitQuizSetup::draftEditor(QWidget* parent, std::size_t index, const TacitHue& hue)
{
    const std::optional<TacitCustomProblem> problem = tacitCheckCustom(drafts_[index]);
    const bool shown = problemShown(problem);
    auto* card = new TacitSetupBox([](const VeradTokens& t) { return t.canvas; },
                                   shown ? TacitRole([](const VeradTokens& t) { return (t.danger & 0x00FFFFFF) | 0x99000000; })
                                         : TacitRole([](const VeradTokens& t) { return t.line; }),
                                   14, parent);
    const QString n = QString::number(index);
    card->setObjectName(QStringLiteral("tacit-draft-") + n);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(10, 8, 10, 10);
    column->setSpacing(6);
    auto* header = new QHBoxLayout();
    header->addWidget(tacitLabel(tacitText(this, QStringLiteral("custom_n"), {{QStringLiteral("n"), int(index) + 1}}),
                                 TacitTextStyle{12.5, 800, [](const VeradTokens& t) { return t.inkSecondary; }}, card),
                      1);
    auto* remove = new TacitActionButton(QString(), TacitButtonKind::text, [](const VeradTokens& t) { return t.inkMuted; },
                                         [](const VeradTokens& t) { return t.inkMuted; }, 28, TacitIcon::cross, [this, index] {
                                             // Removing draft 0 of two moves the second draft to
                                             // index 0. The new page names its remove button with
                                             // 0 as well, so the focus lands there and a second
                                             // press would remove that draft too.
                                             tapCustom([index](bool&, std::vector<TacitCustomQuestion>& drafts) {
                                                 if (index < drafts.size()) drafts.erase(drafts.begin() + std::ptrdiff_t(index));
                                             });
                                         },
                                         card);
    remove->setObjectName(QStringLiteral("tacit-draft-remove-") + n);
    remove->setToolTip(tacitText(this, QStringLiteral("custom_remove")));
    remove->setAccessibleName(remove->toolTip());
    header->addWidget(remove);
    column->addLayout(header);
    // The problem's field reads it as its description and shows the error line.
    const auto flagged = [&](int which) { return shown && problem->index == which; };
    // The two tests differ in one case: with too few options, a problem at index -1 still gives
    // the question field its description, but the field isn't drawn as wrong, because the
    // question's text is not at fault. Both look at shown first, and problemShown is false without
    // a problem, so the optional is read just when it holds one.
    const auto inError = [&](int which) { return flagged(which) && (which >= 0 || problem->issue != TacitCustomIssue::tooFewOptions); };
    // The question grows from one line to three; a line break typed is text the check judges.
    auto* questionBox = new VeradTextArea(tacitText(this, QStringLiteral("custom_q_hint")), 1, 3, card);
    questionBox->setMinimumWidth(1);
    questionBox->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The question is set as the screen shows it: 15, weight 700, in the ink.
    questionBox->setTextStyle(15, 700);
    QPlainTextEdit* question = questionBox->editor();
    question->setObjectName(QStringLiteral("tacit-draft-q-") + n);
    // Added to the hints already set, so none of them is lost.
    question->setInputMethodHints(question->inputMethodHints() | Qt::ImhMultiLine);
    question->setPlainText(QString::fromStdString(drafts_[index].text));
    // As a line field does: the caret after the text unless the rebuild puts it back elsewhere.
    question->moveCursor(QTextCursor::End);
    // Counted from the editor's text after it has been filled, with the same limit that is
    // enforced below. It is right for the current text because each edit rebuilds the field.
    const QString counter = QStringLiteral("%1/%2").arg(tacitLength(tacitEditorText(question))).arg(tacitQuestionLimit);
    question->setToolTip(counter);
    questionBox->setToolTip(counter);
    questionBox->setError(inError(-1));
    if (flagged(-1)) question->setAccessibleDescription(tacitProblemText(this, *problem));
    // Attached after the text is set, so filling the editor doesn't come back as an edit and start
    // another rebuild from within this one. The -1 marks the question for edit.
    tacitLimitCodePoints(question, tacitQuestionLimit, [this, index](const QString& typed) { edit(index, -1, typed); });
    column->addWidget(questionBox);
    // Makes one option field and adds it to the card. It captures by reference and is used just
    // within this function; the connection inside it copies index and which, since that runs long
    // after the function has returned.
    const auto field = [&](const QString& key, const QString& hint, const std::string& text, int which) {
        auto* input = new VeradTextField(hint, card);
        input->setObjectName(key);
        input->setMinimumWidth(1);
        input->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // QLineEdit doesn't take ownership of its validator. With the input as its parent it is
        // deleted together with the field.
        input->setValidator(new TacitCodePointLimit(tacitOptionLimit, input));
        input->setText(QString::fromStdString(text));
        input->setError(inError(which));
        if (flagged(which)) input->setAccessibleDescription(tacitProblemText(this, *problem));
        // textEdited and not textChanged: Qt emits it for the user's typing but not for setText,
        // so filling a field from the draft can't trigger an edit.
        connect(input, &QLineEdit::textEdited, this, [this, index, which](const QString& typed) { edit(index, which, typed); });
        column->addWidget(input);
        return input;
    };
    for (std::size_t j = 0; j < drafts_[index].options.size(); ++j) {
        VeradTextField* option = field(QStringLiteral("tacit-draft-o-%1-%2").arg(index).arg(j),
                                       tacitText(this, QStringLiteral("custom_opt_hint"), {{QStringLiteral("n"), int(j) + 1}}),
                                       drafts_[index].options[j], int(j));
        // Two options are the least a draft can be brought to here: at two no drop buttons are
        // made, at three each option has one.
        if (drafts_[index].options.size() > 2) {
            auto* drop = new TacitActionButton(QString(), TacitButtonKind::text, [](const VeradTokens& t) { return t.inkMuted; },
                                               [](const VeradTokens& t) { return t.inkMuted; }, 28, TacitIcon::cross, [this, index, j] {
                                                   tapCustom([index, j](bool&, std::vector<TacitCustomQuestion>& drafts) {
                                                       std::vector<std::string>& options = drafts[index].options;
                                                       // Dropping index 1 of the options A, B, C leaves A,
                                                       // C. The rebuild then numbers C's field 1.
                                                       if (j < options.size()) options.erase(options.begin() + std::ptrdiff_t(j));
                                                   });
                                               },
                                               card);
            drop->setObjectName(QStringLiteral("tacit-draft-drop-%1-%2").arg(index).arg(j));
            drop->setAccessibleName(tacitText(this, QStringLiteral("custom_remove")));
            column->addWidget(drop, 0, Qt::AlignRight);
            static_cast<void>(option);
        }
    }
    // At the most options allowed the button is left out. Otherwise it adds one blank option,
    // which counts as an empty option until it is filled.
    if (drafts_[index].options.size() < std::size_t(tacitMostOptions)) {
        auto* more = new TacitActionButton(tacitText(this, QStringLiteral("custom_add_option")), TacitButtonKind::text, tacitFixed(hue.primary),
                                           tacitFixed(hue.primary), 32, TacitIcon::edit, [this, index] {
                                               tapCustom([index](bool&, std::vector<TacitCustomQuestion>& drafts) { drafts[index].options.emplace_back(); });
                                           },
                                           card);
        more->setObjectName(QStringLiteral("tacit-draft-add-option-") + n);
        column->addWidget(more, 0, Qt::AlignLeft);
    }
    // One line per draft with the one problem that the check returned. Once that is put right, the
    // next rebuild can bring up another.
    if (shown) {
        auto* line = tacitLabel(tacitProblemText(this, *problem), TacitTextStyle{12.5, 600, [](const VeradTokens& t) { return t.danger; }}, card, 3);
        line->setObjectName(QStringLiteral("tacit-draft-problem-") + n);
        column->addWidget(line);
    }
    return card;
}

// Gives the room's options, or nothing when a draft has a problem. It doesn't close the sheet;
// that is left to done.
std::optional<Json> TacitQuizSetup::submit()
{
    // Set before the check and the rebuild, so problems held back until now, such as an empty
    // question, show on the page built below.
    attempted_ = true;
    const std::vector<std::optional<TacitCustomProblem>> found = problems();
    if (std::any_of(found.begin(), found.end(), [](const auto& problem) { return problem.has_value(); })) {
        if (feedback_ != nullptr) feedback_->play(GameCue::illegal);
        // The section may be closed while a draft in it is wrong. Opening it shows the reason why
        // nothing was created.
        customOpen_ = true;
        rebuild();
        return std::nullopt;
    }
    TacitRoomChoices room;
    room.custom = drafts_;
    room.chat = chat_;
    room.count = choices_.count;
    room.mode = choices_.mode;
    room.pace = choices_.pace;
    room.theme = choices_.theme;
    // A direct chat has two players whatever choices_.players holds. A group size of 5 passed in
    // with a direct chat would otherwise still stand there, as the page has no players control
    // that could change it.
    room.players = direct() ? 2 : choices_.players;
    return tacitRoomOptions(room);
}

// The answer has to be stored before dismiss, because showTacitQuizSetup reads it when the sheet
// reports that it was dismissed. If submit finds a problem, the sheet stays open with the drafts
// marked.
void TacitQuizSetup::done()
{
    std::optional<Json> options = submit();
    if (!options) return;
    if (feedback_ != nullptr) feedback_->play(GameCue::start);
    answer_ = std::move(options);
    dismiss(QVariant(true));
}

// The counterpart of tapCustom for mode, pace, theme, count and players. The change runs first,
// then the page is built from the new choices.
void TacitQuizSetup::tap(const std::function<void(TacitSetupChoices&)>& change)
{
    if (feedback_ != nullptr) feedback_->play(GameCue::select, std::nullopt, 0.5);
    change(choices_);
    rebuild();
}

void TacitQuizSetup::keyPressEvent(QKeyEvent* event)
{
    // Leaves without storing an answer, which is how the caller tells a cancelled setup from a
    // created one.
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    GameSheet::keyPressEvent(event);
}

// Replaces the whole page with one built from choices_, drafts_ and customOpen_. The order
// matters: focus, caret and scroll position are read from the old page, the old page is taken out,
// the new one is built and shown, and then the three are put back. Anything a control holds that
// isn't in those members or saved here is lost on each call.
void TacitQuizSetup::rebuild()
{
    // Focus comes back to the control of the same key after the rebuild; the window's own focus counts
    // while another window is active.
    const QWidget* focused = window()->focusWidget();
    // Just a focus inside this card counts; a control elsewhere in the window keeps its focus. A
    // control without an object name gives an empty key, and then nothing is restored.
    const QString focusKey = focused != nullptr && card->isAncestorOf(focused) ? focused->objectName() : QString();
    // The caret of the field typed into, with its selection in a several-line editor.
    const auto* typing = qobject_cast<const QLineEdit*>(focused);
    // -1 means that no line field had the focus.
    const int cursor = typing != nullptr ? typing->cursorPosition() : -1;
    const auto* writing = qobject_cast<const QPlainTextEdit*>(focused);
    const QTextCursor caret = writing != nullptr ? writing->textCursor() : QTextCursor();
    // Taken as plain numbers because a QTextCursor belongs to its document, and the old editor's
    // document goes with the page. Without such an editor the cursor is null and both are -1,
    // which are then not used.
    const int anchor = caret.anchor();
    const int position = caret.position();
    const int scrolled = content_ != nullptr ? [this] {
        auto* area = content_->findChild<QScrollArea*>();
        return area != nullptr ? area->verticalScrollBar()->value() : 0;
    }() : 0;
    if (content_ != nullptr) {
        // Out of the sheet at once (a tap of one of its controls may still be running), deleted later.
        content_->hide();
        // Taking the page out of the card also takes it out of the reach of card->findChild. The
        // old controls have the same object names as the new ones, so the search for the focus
        // could otherwise return one that is about to be deleted.
        content_->setParent(nullptr);
        content_->deleteLater();
    }
    const TacitHue& hue = tacitHue(choices_.theme);
    content_ = new QWidget(card);
    auto* outer = new QVBoxLayout(content_);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(12);

    auto* scroll = new QScrollArea(content_);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    VeradStyle::applyToScrollBars(scroll);
    // The card's surface shows through the scrolling part.
    QPalette clear = scroll->palette();
    // Both roles are cleared: Window is the usual background of plain widgets, Base that of
    // scrolling views and entry fields.
    clear.setColor(QPalette::Window, Qt::transparent);
    clear.setColor(QPalette::Base, Qt::transparent);
    scroll->setPalette(clear);
    scroll->viewport()->setPalette(clear);
    scroll->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget(scroll);
    body->setPalette(clear);
    body->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 4, 0);
    column->setSpacing(10);
    // The body takes the viewport's width; its controls shrink and wrap into it.
    column->setSizeConstraint(QLayout::SetNoConstraint);

    auto* header = new QHBoxLayout();
    header->setSpacing(12);
    header->addWidget(tacitThemeBadge(QString::fromStdString(choices_.theme), 44, body));
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    // The title shares its line with the rules button at the end; the tagline below has the column's width.
    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(0);
    titleRow->addWidget(tacitLabel(tacitText(this, QStringLiteral("title")), TacitTextStyle{21, 800}, body, 2), 1);
    // The widget is passed to the coroutine as a parameter and not captured. The inner lambda is a
    // temporary that is gone once the call returns, while the coroutine may still be waiting;
    // parameters are copied into its frame, captures are not.
    auto* rules = new TacitActionButton(gameText(this, QStringLiteral("rules")), TacitButtonKind::text, tacitFixed(hue.primary), tacitFixed(hue.primary),
                                        36, TacitIcon::help, [this] { [](QWidget* on) -> QCoro::Task<void> { co_await showTacitRules(on); }(this); }, body);
    rules->setObjectName(QStringLiteral("tacit-setup-rules"));
    rules->setAccessibleName(gameText(this, QStringLiteral("rules")));
    // Its label whole and no wider: a text button has no fill to pad, so its label keeps only the padding it draws in.
    rules->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    rules->setFixedWidth(rules->sizeHint().width() - 12);
    titleRow->addWidget(rules, 0, Qt::AlignTop);
    titles->addLayout(titleRow);
    titles->addWidget(tacitLabel(tacitText(this, QStringLiteral("tagline")), TacitTextStyle{13, 400, [](const VeradTokens& t) { return t.inkSecondary; }}, body, 4));
    header->addLayout(titles, 1);
    column->addLayout(header);

    // Builds a labelled row of cards with equal stretch, so both get the same width. It is called
    // at once in this function, so it can capture by reference; each card receives its own copy of
    // the callback.
    const auto pair = [&](const char* label, std::initializer_list<std::tuple<const char*, TacitIcon, const char*, const char*, bool, std::function<void()>>> cards) {
        column->addWidget(tacitSectionLabel(tacitText(this, QString::fromLatin1(label)), body));
        auto* row = new QHBoxLayout();
        row->setSpacing(10);
        for (const auto& [key, icon, title, sub, selected, onTap] : cards)
            row->addWidget(new TacitChoiceCard(QString::fromLatin1(key), icon, tacitText(this, QString::fromLatin1(title)),
                                               tacitText(this, QString::fromLatin1(sub)), selected, hue, onTap, body),
                           1);
        column->addLayout(row);
    };
    // Two tests decide four cards: a mode other than guess shows as match and a pace other than
    // async as live. So in each pair exactly one card is chosen.
    const bool guess = choices_.mode == "guess";
    const bool async = choices_.pace == "async";
    pair("setup_mode", {{"tacit-mode-match", TacitIcon::heart, "mode_match", "mode_match_sub", !guess,
                         [this] { tap([](TacitSetupChoices& c) { c.mode = "match"; }); }},
                        {"tacit-mode-guess", TacitIcon::thinking, "mode_guess", "mode_guess_sub", guess,
                         [this] { tap([](TacitSetupChoices& c) { c.mode = "guess"; }); }}});
    pair("setup_pace", {{"tacit-pace-live", TacitIcon::sparkles, "pace_live", "pace_live_sub", !async,
                         [this] { tap([](TacitSetupChoices& c) { c.pace = "live"; }); }},
                        {"tacit-pace-async", TacitIcon::clock, "pace_async", "pace_async_sub", async,
                         [this] { tap([](TacitSetupChoices& c) { c.pace = "async"; }); }}});
    // Present just in the guess mode, with a text for the chosen pace. Changing either rebuilds
    // the page, so the note comes, goes or changes by itself.
    if (guess) column->addWidget(new TacitSetupNote(tacitText(this, async ? QStringLiteral("note_guess_async") : QStringLiteral("note_guess_live")), hue, body));

    column->addWidget(tacitSectionLabel(tacitText(this, QStringLiteral("setup_theme")), body));
    auto* chips = new QGridLayout();
    chips->setSpacing(8);
    int index = 0;
    for (const char* theme : tacitThemeIds) {
        const std::string id = theme;
        // Two chips to a row: index 3, for example, goes to row 1, column 1. The id is captured by
        // value, since the tap comes after the loop has ended.
        chips->addWidget(new TacitThemeChip(id, tacitThemeName(this, QString::fromStdString(id)), choices_.theme == id,
                                            [this, id] { tap([id](TacitSetupChoices& c) { c.theme = id; }); }, body),
                         index / 2, index % 2);
        ++index;
    }
    column->addLayout(chips);

    // Builds a row of choices from a list of numbers. The prefix names the track, and prefix and
    // value together name each segment, as in tacit-count-10; choose relies on that form to find
    // its segment again.
    const auto segments = [&](const QString& prefix, const std::vector<std::int64_t>& values, std::int64_t selected, const char* label,
                              std::function<void(TacitSetupChoices&, std::int64_t)> set) {
        auto* track = new TacitSegmentTrack(body);
        track->setObjectName(prefix);
        auto* row = new QHBoxLayout(track);
        row->setContentsMargins(4, 4, 4, 4);
        row->setSpacing(0);
        for (std::size_t i = 0; i < values.size(); ++i) {
            const std::int64_t value = values[i];
            // tap replaces the page and gives the focus back to the control that had it. The
            // segment for the chosen value is then looked up in the new page and focused, so with
            // the arrow keys the focus moves along with the choice. Everything is captured by
            // value because the callback outlives this function's locals.
            const auto choose = [this, set, prefix](std::int64_t chosen) {
                tap([set, chosen](TacitSetupChoices& c) { set(c, chosen); });
                if (auto* next = card->findChild<QWidget*>(prefix + QStringLiteral("-") + QString::number(chosen))) next->setFocus();
            };
            // The sum is signed so that Left on the first segment gives -1 and is dropped instead
            // of wrapping round to a huge index. Right on the last of three gives 3 and is dropped
            // too, so the choice stops at the ends.
            const auto arrow = [values, i, choose](int step) {
                const std::int64_t to = std::int64_t(i) + step;
                if (to >= 0 && to < std::int64_t(values.size())) choose(values[std::size_t(to)]);
            };
            row->addWidget(new TacitSegment(prefix + QStringLiteral("-") + QString::number(value),
                                            tacitText(this, QString::fromLatin1(label), {{QStringLiteral("n"), value}}), value == selected, hue,
                                            [choose, value] { choose(value); }, arrow, track),
                           1);
        }
        column->addWidget(track);
    };
    column->addWidget(tacitSectionLabel(tacitText(this, QStringLiteral("setup_count")), body));
    segments(QStringLiteral("tacit-count"), {5, 10, 15}, choices_.count, "count_n", [](TacitSetupChoices& c, std::int64_t v) { c.count = v; });
    column->addWidget(tacitSectionLabel(tacitText(this, QStringLiteral("setup_players")), body));
    // With the number of players settled, a line of text with a lock takes the control's place.
    // submit makes the same test and sends 2.
    if (direct()) {
        auto* line = new QHBoxLayout();
        line->setSpacing(8);
        line->addWidget(tacitIconView(TacitIcon::lock, 18, [](const VeradTokens& t) { return t.inkSecondary; }, body));
        auto* two = tacitLabel(tacitText(this, QStringLiteral("direct_two")), TacitTextStyle{14, 400, [](const VeradTokens& t) { return t.inkSecondary; }}, body);
        two->setObjectName(QStringLiteral("tacit-setup-direct-two"));
        line->addWidget(two, 1);
        column->addLayout(line);
    } else {
        segments(QStringLiteral("tacit-players"), {2, 3, 4, 5, 6}, choices_.players, "players_n",
                 [](TacitSetupChoices& c, std::int64_t v) { c.players = v; });
    }
    column->addSpacing(4);
    column->addWidget(customSection(body, hue));
    column->addStretch(1);
    scroll->setWidget(body);
    // The scrolling part takes all the spare height. The create button is added beneath it in the
    // outer layout and so doesn't scroll away.
    outer->addWidget(scroll, 1);

    // An existing chat of any kind, direct or group, changes the button's text and icon. The tap
    // does the same thing either way.
    const bool toChat = chat_.has_value();
    auto* go = new TacitActionButton(tacitText(this, toChat ? QStringLiteral("create_chat") : QStringLiteral("create_invite")), TacitButtonKind::filled,
                                     tacitFixed(hue.primary), tacitFixed(0xFFFFFFFF), 52, toChat ? TacitIcon::chat : TacitIcon::person,
                                     [this] { done(); }, content_);
    go->setObjectName(QStringLiteral("tacit-setup-go"));
    outer->addWidget(go);
    column->parentWidget()->setMinimumHeight(0);
    // this-> is needed: the local column is the layout of the scrolling body and hides the sheet's
    // own column, which is the one that holds the page.
    this->column->addWidget(content_);
    // Shown before the focus goes back, because Qt gives the focus at once just to a widget that
    // is visible.
    content_->show();
    if (!focusKey.isEmpty())
        if (auto* again = card->findChild<QWidget*>(focusKey)) {
            again->setFocus();
            if (auto* field = qobject_cast<QLineEdit*>(again); field != nullptr && cursor >= 0) field->setCursorPosition(cursor);
            if (auto* editor = qobject_cast<QPlainTextEdit*>(again); editor != nullptr && writing != nullptr) {
                QTextCursor back = editor->textCursor();
                // characterCount includes the paragraph mark that ends every document, so the last
                // valid position is one less: an empty text counts 1 and gives 0, a text of three
                // letters counts 4 and gives 3. The clamps keep the old positions valid if the new
                // text is shorter.
                const int end = back.document()->characterCount() - 1;
                back.setPosition(std::clamp(anchor, 0, end));
                // First the anchor, then the caret with the anchor kept. That restores the
                // selection with its direction: anchor 5 and caret 2 again select backwards.
                back.setPosition(std::clamp(position, 0, end), QTextCursor::KeepAnchor);
                editor->setTextCursor(back);
            }
        }
    // The rebuilt page keeps its scroll position once laid out.
    if (auto* area = content_->findChild<QScrollArea*>()) {
        // A new scroll bar has no range until the page is laid out, and setValue cuts its value to
        // the range. Without this step the page would jump to the top on each tap or typed
        // character.
        content_->layout()->activate();
        area->verticalScrollBar()->setValue(scrolled);
    }
}

// The chat and the group size are taken by value, so they live in the coroutine's own frame while
// it waits for the sheet to close.
QCoro::Task<std::optional<Json>> showTacitQuizSetup(QWidget* context, GameFeedback* feedback, std::optional<Json> chat,
                                                    std::optional<int> groupSize)
{
    auto* sheet = new TacitQuizSetup(std::move(chat), groupSize, feedback);
    // The answer is read before the sheet goes: the host deletes it once it is dismissed.
    auto answer = std::make_shared<std::optional<Json>>();
    // The result is held by a shared pointer, so both the slot and the waiting coroutine can reach
    // it after the sheet has gone. With the sheet as the context object, the connection ends with
    // the sheet.
    QObject::connect(sheet, &VeradOverlay::dismissed, sheet, [sheet, answer] { *answer = sheet->answer(); });
    (void)co_await VeradOverlayHost::of(context)->open(sheet);
    // Empty when the sheet was left without creating a room, for instance with Escape, as just
    // done stores an answer.
    co_return *answer;
}

} // namespace kavo::tacit
