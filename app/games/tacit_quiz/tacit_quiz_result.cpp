// The result view.
#include "games/tacit_quiz/tacit_quiz_result.h"

#include "games/shell/game_texts.h"
#include "games/tacit_quiz/tacit_quiz_animations.h"
#include "games/tacit_quiz/tacit_quiz_kit.h"
#include "games/tacit_quiz/tacit_quiz_strings.h"
#include "verad/verad_color.h"
#include "verad/verad_navigator.h"
#include "verad/verad_scroll_content.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>

#include <algorithm>

namespace kavo::tacit {
namespace {

// Builds the page a finished quiz ends on. The first resize chooses the form, and build then
// assembles it from the same parts: an expired card, one scrolling column, or two columns side by
// side. The parts read the inputs taken at construction, and only a change between the wide and
// narrow form builds them again. The scores and review parts return null when they have nothing to
// show, so callers must check before adding them. The sync score is turned into a tier that picks
// both the comment and the celebration.
constexpr QRgb kResPink = 0xFFFF4F81;
constexpr QRgb kResGold = 0xFFFFC94D;
constexpr QRgb kResTrophy = 0xFFF2A900;
constexpr QRgb kResDarkGold = 0xFFB07800;
constexpr QRgb kResWhite = 0xFFFFFFFF;

QColor resColor(QRgb rgb) { return QColor::fromRgba(rgb); }
QString resQ(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
TacitRole resInk() { return [](const VeradTokens& t) { return t.ink; }; }
TacitRole resSecondary() { return [](const VeradTokens& t) { return t.inkSecondary; }; }
TacitRole resMuted() { return [](const VeradTokens& t) { return t.inkMuted; }; }
TacitRole resWhiteAt(double alpha) { return tacitFixed(veradWithAlpha(kResWhite, alpha)); }

// A seat outside the list reads the same as a seat without a value, so callers need no range check
// of their own. The test comes before the cast, which would turn -1 into a huge index.
std::optional<std::int64_t> resAt(const TacitAnswers& answers, TacitSeat seat)
{
    if (seat < 0 || seat >= TacitSeat(answers.size())) return std::nullopt;
    return answers[std::size_t(seat)];
}

// A card painted behind its layout: fill, border and radius.
class ResCard final : public QWidget {
public:
    ResCard(double radius, TacitRole fill, bool border, QWidget* parent) : QWidget(parent), radius_(radius), fill_(std::move(fill)), border_(border) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The tokens are looked up at each paint and the fill is a function of them, so a changed
        // theme shows at the next paint without building the card again.
        const VeradTokens& tokens = gameTokens(this);
        QPainterPath shape;
        // The half-pixel inset keeps the one-pixel border inside the widget and on whole pixels.
        // At a width of 100 the path runs from 0.5 to 99.5, and the line covers 0 to 1 and 99 to
        // 100.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
        painter.fillPath(shape, resColor(fill_(tokens)));
        if (border_) {
            painter.setPen(QPen(resColor(tokens.line), 1));
            painter.drawPath(shape);
        }
    }

private:
    double radius_;
    TacitRole fill_;
    bool border_;
};

// Seat pictures overlapping by a step, at an opacity.
class ResFaces final : public QWidget {
public:
    ResFaces(const std::vector<GameSeatInfo>& seats, double size, double step, double opacity, QWidget* parent) : QWidget(parent)
    {
        const int count = int(seats.size());
        // Each face after the first adds one step to the width, and two pixels are spare. Two
        // faces of size 30 with step 20 give 50 + 2 = 52 wide and 30 high, with the pictures at x
        // = -1 and 19. Later pictures lie over earlier ones, since a newer sibling stacks on top.
        setFixedSize(int(std::ceil((count - 1) * step + size)) + 2, int(std::ceil(size)));
        for (int j = 0; j < count; ++j) {
            auto* avatar = new TacitAvatar(seats[std::size_t(j)], size - 4, false, std::nullopt, std::nullopt, this);
            avatar->move(int(std::round(j * step)) - 1, -1);
            if (opacity < 1) avatar->setWindowOpacity(opacity);
            avatars.push_back(avatar);
        }
        opacity_ = opacity;
    }
    std::vector<TacitAvatar*> avatars;
    double opacity_ = 1;
};

} // namespace

// The bounds are inclusive and tested from the top down, so 80 is tier 4 and 79 is tier 3. Scores
// below 20, negative ones too, are tier 0. Tier 4 is also where the celebration starts, so moving
// that bound changes more than the comment.
int tacitTier(std::int64_t s)
{
    if (s >= 95) return 5;
    if (s >= 80) return 4;
    if (s >= 60) return 3;
    if (s >= 40) return 2;
    if (s >= 20) return 1;
    return 0;
}

// The keys are put together from mode and tier: mode "guess" with a sync of 83 gives "tier_g4_t"
// for the title and "tier_g4_b" for the body. Other modes use "m", and a missing sync counts as 0.
// The text table needs both keys for each tier from 0 to 5 in both modes.
std::pair<QString, QString> tacitCommentKeys(const TacitView& view)
{
    const QString stem = QStringLiteral("tier_") + (view.mode == "guess" ? QLatin1Char('g') : QLatin1Char('m')) +
                         QString::number(tacitTier(view.sync.value_or(0)));
    return {stem + QStringLiteral("_t"), stem + QStringLiteral("_b")};
}

std::pair<QString, QString> tacitComment(const QWidget* context, const TacitView& view)
{
    const auto [title, body] = tacitCommentKeys(view);
    return {tacitText(context, title), tacitText(context, body)};
}

// Works on a copy, so the view keeps its own order. The sort is stable: pairs with equal scores
// stay in the order the view lists them, which also decides who makes the cut at six.
std::vector<TacitPairScore> tacitBestPairs(const TacitView& view)
{
    std::vector<TacitPairScore> pairs = view.pairs;
    std::stable_sort(pairs.begin(), pairs.end(), [](const TacitPairScore& a, const TacitPairScore& b) { return a.score > b.score; });
    if (pairs.size() > 6) pairs.resize(6);
    return pairs;
}

// Besides the plain reason, a quiz counts as expired when it has neither a sync score nor two
// scored seats, as there is nothing to compare. A quiz that ended because someone left can thus go
// either way: with a sync score it gets the full result, without one and with a single scored seat
// the expired card.
bool TacitResultView::expired(const TacitView& view)
{
    return view.reason == "expired" || (!view.sync && view.scoredSeats().size() < 2);
}

TacitResultView::TacitResultView(TacitResultInputs inputs, QWidget* parent) : QWidget(parent), in_(std::move(inputs))
{
    setObjectName(QStringLiteral("tacit-result-view"));
}

// The same tier test as in hero, with the expired case taken out first: an expired quiz shows no
// hero, so it must not celebrate even if it carries a high sync.
bool TacitResultView::celebrates() const { return !expired(in_.view) && tacitTier(in_.view.sync.value_or(0)) >= 4; }

// Without a seatInfo callback all seats get the "opponent" text as their label, one's own seat
// included.
GameSeatInfo TacitResultView::infoOf(TacitSeat seat) const
{
    if (in_.seatInfo) return in_.seatInfo(seat);
    return GameSeatInfo{gameText(this, QStringLiteral("opponent")), {}};
}

// For names inside sentences, where one's own seat reads as "you_tag". The score table and the
// pair rows use infoOf instead, so they show one's own label.
QString TacitResultView::nameOf(TacitSeat seat) const
{
    return seat == in_.mySeat ? tacitText(this, QStringLiteral("you_tag")) : infoOf(seat).label;
}

// Nothing is built in the constructor, because the form depends on the size and that is known only
// here. Wide needs at least 720 and more than 1.15 times the height: 800 by 600 is wide (800 >
// 690), 800 by 700 is not (800 < 805). While the form stays the same only the geometry follows, so
// the scroll positions survive.
void TacitResultView::resizeEvent(QResizeEvent*)
{
    const bool wide = width() >= 720 && width() > 1.15 * height();
    if (!built_ || wide != wide_) {
        wide_ = wide;
        build();
    }
    if (content_) content_->setGeometry(rect());
}

namespace {
QScrollArea* resScroll(QWidget* parent, QWidget*& contentOut, QMargins margins)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the width of the viewport, so long texts wrap instead of running out
    // sideways, where no scroll bar would reach them.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(margins);
    column->setSpacing(0);
    veradSetSeeThroughWidget(scroll, content);
    contentOut = content;
    return scroll;
}
// The unchecked cast holds only for contents made by resScroll, which gives them a QVBoxLayout.
// Pass no other widget.
QVBoxLayout* resColumn(QWidget* content) { return static_cast<QVBoxLayout*>(content->layout()); }
} // namespace

// Replaces the whole content. Nothing is carried over from the former one, so its scroll position
// is lost.
void TacitResultView::build()
{
    built_ = true;
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    const int b = 24;
    // Tested before the form, so an expired quiz gets the single column on a wide window too.
    if (expired(in_.view)) {
        QWidget* inner = nullptr;
        QScrollArea* scroll = resScroll(this, inner, QMargins(16, 8, 16, b));
        scroll->setObjectName(QStringLiteral("tacit-result"));
        QVBoxLayout* column = resColumn(inner);
        column->addWidget(expiredCard(inner));
        column->addSpacing(16);
        column->addWidget(buttons(inner));
        // The check keeps the gap out along with the list, and spares the null that review returns
        // for an empty history.
        if (!in_.view.history.empty()) {
            column->addSpacing(18);
            column->addWidget(review(inner));
        }
        column->addStretch(1);
        content_ = scroll;
    } else if (wide_) {
        auto* row = new QWidget(this);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        QWidget* left = nullptr;
        QScrollArea* leftScroll = resScroll(row, left, QMargins(16, 8, 8, b));
        // The left column is fixed and the right one takes the rest. Wide starts at 720, so at
        // least 300 is left for the review.
        leftScroll->setFixedWidth(420);
        QVBoxLayout* lc = resColumn(left);
        lc->addWidget(hero(left));
        lc->addSpacing(14);
        lc->addWidget(buttons(left));
        lc->addSpacing(14);
        if (QWidget* table = scores(left)) lc->addWidget(table);
        lc->addStretch(1);
        QWidget* right = nullptr;
        QScrollArea* rightScroll = resScroll(row, right, QMargins(8, 8, 16, b));
        // The right column stays even without a review, so the left one keeps its place.
        if (QWidget* list = review(right)) resColumn(right)->addWidget(list);
        resColumn(right)->addStretch(1);
        layout->addWidget(leftScroll);
        layout->addWidget(rightScroll, 1);
        row->setObjectName(QStringLiteral("tacit-result"));
        content_ = row;
    } else {
        QWidget* inner = nullptr;
        QScrollArea* scroll = resScroll(this, inner, QMargins(16, 8, 16, b));
        scroll->setObjectName(QStringLiteral("tacit-result"));
        QVBoxLayout* column = resColumn(inner);
        column->addWidget(hero(inner));
        column->addSpacing(14);
        column->addWidget(buttons(inner));
        if (QWidget* table = scores(inner)) {
            column->addSpacing(18);
            column->addWidget(table);
        }
        if (QWidget* list = review(inner)) {
            column->addSpacing(14);
            column->addWidget(list);
        }
        column->addStretch(1);
        content_ = scroll;
    }
    // The content sits in no layout of this view, so its geometry is set by hand here and in
    // resizeEvent. The show is needed because a child added to a parent that is already visible
    // stays hidden until told otherwise.
    content_->setGeometry(rect());
    content_->show();
}

QWidget* TacitResultView::hero(QWidget* parent)
{
    const TacitView& view = in_.view;
    const TacitHue& hue = tacitHue(view.theme);
    const std::int64_t s = view.sync.value_or(0);
    // Must agree with celebrates, which tells the outside the same thing. This flag drives the
    // filled heart, the glow property and the burst.
    const bool celebrate = tacitTier(s) >= 4;
    auto* card = new TacitHeroBackground(hue, 28, parent);
    card->setObjectName(QStringLiteral("tacit-hero"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(20, 22, 20, 22);
    column->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    head->addStretch();
    head->addWidget(tacitIconView(hue.icon, 16, tacitFixed(kResWhite), card));
    head->addWidget(tacitLabel(tacitThemeName(this, resQ(view.theme)) + QStringLiteral(" · ") + tacitModeName(this, resQ(view.mode)),
                               TacitTextStyle{.size = 13, .weight = 700, .color = resWhiteAt(0.92)}, card));
    head->addStretch();
    column->addLayout(head);
    column->addSpacing(14);
    auto* ring = new TacitScoreRing(int(s), 176, tacitText(this, view.mode == "guess" ? QStringLiteral("result_guess") : QStringLiteral("result_sync")),
                                    in_.animate, card);
    column->addWidget(ring, 0, Qt::AlignHCenter);
    column->addSpacing(14);
    const auto [title, body] = tacitComment(this, view);
    auto* titleView = tacitLabel(title, TacitTextStyle{.size = 26, .weight = 900, .color = tacitFixed(kResWhite), .height = 1.15}, card, 3, Qt::AlignHCenter);
    titleView->setObjectName(QStringLiteral("tacit-comment-title"));
    column->addWidget(titleView);
    column->addSpacing(6);
    column->addWidget(tacitLabel(body, TacitTextStyle{.size = 15, .color = resWhiteAt(0.92), .height = 1.35}, card, 4, Qt::AlignHCenter));
    column->addSpacing(16);
    const std::vector<TacitSeat> scored = view.scoredSeats();
    const auto pill = [this, card](TacitIcon icon, const QString& text, const QString& name) {
        auto* p = new TacitPill(text, icon, tacitFixed(kResWhite), resWhiteAt(0.2), true, card);
        p->setObjectName(name);
        (void)this;
        return p;
    };
    // The two portraits appear only in a match with exactly two scored seats. Larger groups get
    // the top pair pill further down and the score table instead.
    if (view.mode != "guess" && scored.size() == 2) {
        auto* faces = new QWidget(card);
        faces->setObjectName(QStringLiteral("tacit-pair-faces"));
        faces->setProperty("tacitGlow", celebrate);
        auto* fr = new QHBoxLayout(faces);
        fr->setContentsMargins(0, 0, 0, 0);
        fr->setSpacing(10);
        fr->addWidget(new TacitAvatar(infoOf(scored[0]), 48, false, kResWhite, std::nullopt, faces));
        fr->addWidget(tacitIconView(celebrate ? TacitIcon::heart : TacitIcon::heartOutline, 30, tacitFixed(kResWhite), faces));
        fr->addWidget(new TacitAvatar(infoOf(scored[1]), 48, false, kResWhite, std::nullopt, faces));
        column->addWidget(faces, 0, Qt::AlignHCenter);
    }
    if (view.mode != "guess") {
        int matched = 0;
        // The total is the number of questions in the history, not the count the room was set to.
        // A quiz of ten that ended after seven, four of them matched, passes n = 4 and total = 7.
        for (const TacitHistoryItem& item : view.history)
            if (tacitMatchOf(item.answers, scored) == TacitMatch::all) ++matched;
        column->addSpacing(10);
        column->addWidget(pill(TacitIcon::heart,
                               tacitText(this, QStringLiteral("matched_n"),
                                         {{QStringLiteral("n"), matched}, {QStringLiteral("total"), std::int64_t(view.history.size())}}),
                               QStringLiteral("tacit-matched")),
                          0, Qt::AlignHCenter);
        // With two players the top pair could only be the two of them, so it is named from three
        // scored seats on.
        if (scored.size() > 2 && view.topPair) {
            column->addSpacing(8);
            column->addWidget(pill(TacitIcon::sparkles,
                                   tacitText(this, QStringLiteral("top_pair"),
                                             {{QStringLiteral("a"), nameOf(view.topPair->first)}, {QStringLiteral("b"), nameOf(view.topPair->second)}}),
                                   QStringLiteral("tacit-top-pair")),
                              0, Qt::AlignHCenter);
        }
    } else if (!view.winners.empty()) {
        // Tied winners share one line: their names are joined with " & ".
        QStringList names;
        for (const TacitSeat seat : view.winners) names << nameOf(seat);
        const QString joined = names.join(QStringLiteral(" & "));
        QString headline;
        // In an async guess quiz with a subject the line says who knows that person best, worded
        // differently when the viewer is the subject. Other guess quizzes simply name the winner.
        if (view.pace == "async" && view.subject) {
            headline = *view.subject == in_.mySeat
                           ? tacitText(this, QStringLiteral("knows_best"), {{QStringLiteral("name"), joined}})
                           : tacitText(this, QStringLiteral("knows_them_best"),
                                       {{QStringLiteral("subject"), infoOf(*view.subject).label}, {QStringLiteral("name"), joined}});
        } else {
            headline = tacitText(this, QStringLiteral("winner_name"), {{QStringLiteral("name"), joined}});
        }
        column->addSpacing(4);
        column->addWidget(pill(TacitIcon::trophy, headline, QStringLiteral("tacit-winner")), 0, Qt::AlignHCenter);
    }
    // Reached only if the quiz still had enough to score; otherwise expiredCard gives the same
    // note.
    if (view.reason == "left") {
        column->addSpacing(10);
        auto* left = tacitLabel(tacitText(this, QStringLiteral("ended_left")), TacitTextStyle{.size = 12.5, .color = resWhiteAt(0.85)}, card, 2, Qt::AlignHCenter);
        left->setObjectName(QStringLiteral("tacit-ended-left"));
        column->addWidget(left);
    }
    if (celebrate) {
        auto* burst = new TacitBurst(TacitBurstKind::hearts, tacitBurstColors(), 30, std::chrono::milliseconds(2200), std::nullopt, card);
        burst->setObjectName(QStringLiteral("tacit-result-burst"));
        // lower puts the burst beneath its siblings in the card, so the hearts fly behind ring and
        // texts.
        burst->lower();
        // Covers the whole card behind the content.
        class Cover final : public QObject {
        public:
            // The burst is in no layout, so this filter gives it the card's size. The card owns
            // the filter as its parent, and the burst is the card's child too, so neither needs
            // freeing by hand.
            Cover(QWidget* card, QWidget* burst) : QObject(card), burst_(burst) { card->installEventFilter(this); }
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                // The cast is sound because the filter is installed on the card alone. Returning
                // false lets the card handle its own resize as usual.
                if (event->type() == QEvent::Resize) burst_->setGeometry(static_cast<QWidget*>(watched)->rect());
                return false;
            }

        private:
            QWidget* burst_;
        };
        // Installed before the card is placed in a layout, so the first resize already reaches the
        // burst.
        new Cover(card, burst);
    }
    return card;
}

QWidget* TacitResultView::buttons(QWidget* parent)
{
    const TacitView& view = in_.view;
    const TacitHue& hue = tacitHue(view.theme);
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("tacit-result-buttons"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A spectator has no seat in the range and gets neither "rematch" nor "new round", only
    // "back".
    const bool seated = in_.mySeat >= 0 && in_.mySeat < view.seatCount();
    int n = 0, total = 0;
    // Only players still present count, in both numbers. With four seats, one of them empty, and
    // two marks among the rest, the label gets n = 2 and total = 3. The mark of someone who has
    // left does not count.
    for (std::size_t i = 0; i < view.rematch.size(); ++i)
        if (view.isPresent(TacitSeat(i))) {
            ++total;
            if (view.rematch[i]) ++n;
        }
    // Either the local flag or one's own mark in the view is enough. The flag covers the time
    // until a new state carries the mark. The index is checked against the list's own size, which
    // may differ from the number of seats.
    const bool asked = in_.rematchAsked || (seated && std::size_t(in_.mySeat) < view.rematch.size() && view.rematch[std::size_t(in_.mySeat)]);
    const auto fill = tacitFixed(hue.primary);
    // A rematch needs a live quiz that no one left, a seat and a callback. When one of the first
    // two is missing, a seated player gets "new round" instead, provided onPlayAgain is set.
    if (view.pace == "live" && view.reason != "left" && seated && in_.onRematch) {
        const QString label = n < 1 ? gameText(this, QStringLiteral("rematch"))
                                    : tacitText(this, QStringLiteral("rematch_n"), {{QStringLiteral("n"), n}, {QStringLiteral("total"), total}});
        auto* rematch = new TacitActionButton(label, TacitButtonKind::filled, fill, tacitFixed(kResWhite), 52, TacitIcon::replay, in_.onRematch, box);
        rematch->setObjectName(QStringLiteral("tacit-rematch"));
        // Off once asked, so the mark is sent once, and off while another action runs.
        rematch->setEnabled(!asked && !in_.busy);
        column->addWidget(rematch);
        if (asked) {
            column->addSpacing(6);
            auto* wait = tacitLabel(tacitText(this, QStringLiteral("rematch_wait")), TacitTextStyle{.size = 13, .color = resSecondary()}, box, 2, Qt::AlignHCenter);
            wait->setObjectName(QStringLiteral("tacit-rematch-wait"));
            column->addWidget(wait);
        }
    } else if (in_.onPlayAgain && seated) {
        auto* again = new TacitActionButton(tacitText(this, QStringLiteral("new_round")), TacitButtonKind::filled, fill, tacitFixed(kResWhite), 52,
                                            TacitIcon::replay, in_.onPlayAgain, box);
        again->setObjectName(QStringLiteral("tacit-new-round"));
        again->setEnabled(!in_.busy);
        column->addWidget(again);
    }
    column->addSpacing(4);
    const QPointer<TacitResultView> guard(this);
    auto* back = new TacitActionButton(gameText(this, QStringLiteral("back")), TacitButtonKind::text, resSecondary(), resSecondary(), 44, std::nullopt,
                                       [guard, onBack = in_.onBack] {
                                           if (onBack) onBack();
                                           else if (guard)
                                               if (VeradNavigator* navigator = VeradNavigator::of(guard)) navigator->pop();
                                       },
                                       box);
    back->setObjectName(QStringLiteral("tacit-result-back"));
    column->addWidget(back);
    return box;
}

QWidget* TacitResultView::scores(QWidget* parent)
{
    const TacitView& view = in_.view;
    const bool guess = view.mode == "guess";
    std::vector<TacitSeat> order = view.scoredSeats();
    // With two players or fewer in a match the ring already says it all, so there is no table. A
    // guess quiz gets one for any number of seats.
    if (!guess && order.size() <= 2) return nullptr;
    const TacitHue& hue = tacitHue(view.theme);
    // A missing score sorts as 0, and equal scores keep the order scoredSeats gave them.
    std::stable_sort(order.begin(), order.end(), [&view](TacitSeat a, TacitSeat b) {
        return resAt(view.scores, a).value_or(0) > resAt(view.scores, b).value_or(0);
    });
    const bool subjectTop = guess && view.pace == "async" && view.subject;
    if (subjectTop) {
        const auto found = std::find(order.begin(), order.end(), *view.subject);
        // Moves the subject to the front and shifts those before it down by one, without
        // disturbing the ranking. With the order 2, 0, 3, 1 and subject 3 it becomes 3, 2, 0, 1.
        if (found != order.end()) std::rotate(order.begin(), found, found + 1);
    }
    auto* card = new ResCard(22, [](const VeradTokens& t) { return t.surface; }, true, parent);
    card->setObjectName(QStringLiteral("tacit-scores"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 8);
    column->setSpacing(0);
    for (const TacitSeat seat : order) {
        auto* row = new QWidget(card);
        row->setObjectName(QStringLiteral("tacit-score-row-") + QString::number(seat));
        auto* r = new QHBoxLayout(row);
        r->setContentsMargins(0, 6, 0, 6);
        r->setSpacing(10);
        // Does not depend on the pace, unlike the move to the top: a subject set in a live guess
        // quiz is still marked, but stays at its rank.
        const bool isSubject = guess && view.subject && *view.subject == seat;
        const bool winner = std::find(view.winners.begin(), view.winners.end(), seat) != view.winners.end();
        r->addWidget(new TacitAvatar(infoOf(seat), 36, false, isSubject ? std::optional<QRgb>(kResGold) : std::nullopt,
                                     winner ? std::optional<TacitBadge>(TacitBadge{TacitIcon::trophy, tacitFixed(kResTrophy)}) : std::nullopt, row));
        const bool me = seat == in_.mySeat;
        const QString name = me ? infoOf(seat).label + QStringLiteral(" (") + tacitText(this, QStringLiteral("you_tag")) + QLatin1Char(')') : infoOf(seat).label;
        r->addWidget(tacitLabel(name, TacitTextStyle{.size = 15, .weight = me ? 800 : 600, .color = resInk()}, row), 1);
        // The subject's row has the tag where the others have their number of right guesses.
        if (isSubject) {
            r->addWidget(new TacitPill(tacitText(this, QStringLiteral("subject_tag")), std::nullopt, tacitFixed(kResDarkGold),
                                       tacitFixed(veradWithAlpha(kResGold, 0.22)), false, row));
        } else {
            const std::int64_t score = resAt(view.scores, seat).value_or(0);
            r->addWidget(tacitLabel(tacitText(this, guess ? QStringLiteral("guessed_n") : QStringLiteral("score_n"), {{QStringLiteral("n"), score}}),
                                    TacitTextStyle{.size = 14, .weight = 800,
                                                   .color = winner ? TacitRole([hue](const VeradTokens& t) { return hue.ink(t.isDark()); }) : resSecondary()},
                                    row));
        }
        column->addWidget(row);
    }
    // Reached only with more than two scored seats, since smaller matches returned above.
    if (!guess && !view.pairs.empty()) {
        auto* divider = new ResCard(0, [](const VeradTokens& t) { return t.line; }, false, card);
        divider->setFixedHeight(1);
        column->addSpacing(9);
        column->addWidget(divider);
        column->addSpacing(8);
        int index = 0;
        for (const TacitPairScore& pair : tacitBestPairs(view)) {
            auto* row = new QWidget(card);
            row->setObjectName(QStringLiteral("tacit-pair-") + QString::number(index++));
            // The object name counts by rank, so it moves with the scores; this property names the
            // two seats themselves, such as "0-2".
            row->setProperty("tacitPair", QStringLiteral("%1-%2").arg(pair.first).arg(pair.second));
            auto* r = new QHBoxLayout(row);
            r->setContentsMargins(0, 4, 0, 4);
            r->setSpacing(8);
            r->addWidget(new ResFaces({infoOf(pair.first), infoOf(pair.second)}, 30, 20, 1, row));
            r->addWidget(tacitLabel(infoOf(pair.first).label + QStringLiteral(" & ") + infoOf(pair.second).label,
                                    TacitTextStyle{.size = 14, .color = resInk()}, row), 1);
            // Seats are compared in order, so topPair must name the two the same way round as the
            // entry in pairs, or no row gets the heart.
            if (view.topPair && view.topPair->first == pair.first && view.topPair->second == pair.second)
                r->addWidget(tacitIconView(TacitIcon::heart, 16, tacitFixed(kResPink), row));
            r->addWidget(tacitLabel(tacitText(this, QStringLiteral("pair_n"), {{QStringLiteral("n"), pair.score}}),
                                    TacitTextStyle{.size = 13, .weight = 700, .color = resSecondary()}, row));
            column->addWidget(row);
        }
    }
    return card;
}

QWidget* TacitResultView::review(QWidget* parent)
{
    // Null instead of an empty box, so callers add neither a title nor a gap for a quiz without
    // history.
    if (in_.view.history.empty()) return nullptr;
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("tacit-review"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* title = tacitLabel(tacitText(this, QStringLiteral("review")), TacitTextStyle{.size = 18, .weight = 800, .color = resInk()}, box);
    title->setContentsMargins(4, 0, 0, 10);
    column->addWidget(title);
    column->addSpacing(10);
    for (const TacitHistoryItem& item : in_.view.history) {
        column->addWidget(reviewItem(item, box));
        column->addSpacing(10);
    }
    return box;
}

// Builds one question's card: head line, whom it was about, a row for each chosen option with the
// faces of those who chose it, and a last row for those who gave no answer. In a guess quiz the
// rows are judged against the subject's own answer, in a match by how many agree.
QWidget* TacitResultView::reviewItem(const TacitHistoryItem& item, QWidget* parent)
{
    const TacitView& view = in_.view;
    const TacitHue& hue = tacitHue(view.theme);
    std::optional<TacitSeat> s;
    // The item's own subject goes first, as it may differ from question to question; the view's
    // subject fills in when the item names none. In a match s stays empty, which switches off all
    // the subject handling below.
    if (view.mode == "guess") s = item.subject ? item.subject : view.subject;
    // Empty as well when the subject gave no answer. The card then shows the rows without gold,
    // label or right and wrong marks.
    const std::optional<std::int64_t> r = s ? resAt(item.answers, *s) : std::nullopt;
    auto groups = tacitGroups(item.answers);
    // The subject's answer comes first as the one to compare with; the other groups keep their
    // order behind it.
    if (s && r) {
        const auto found = std::find_if(groups.begin(), groups.end(), [&r](const auto& g) { return g.first == *r; });
        if (found != groups.end()) std::rotate(groups.begin(), found, found + 1);
    }
    auto* card = new ResCard(20, [](const VeradTokens& t) { return t.surface; }, true, parent);
    card->setObjectName(QStringLiteral("tacit-review-") + QString::number(item.q));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 10);
    column->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    // item.q counts from 0, so the first question reads "Q1". The object name above keeps the raw
    // number.
    head->addWidget(new TacitPill(QStringLiteral("Q") + QString::number(item.q + 1), std::nullopt,
                                  TacitRole([hue](const VeradTokens& t) { return hue.ink(t.isDark()); }),
                                  TacitRole([hue](const VeradTokens& t) { return hue.soft(t.surface, t.isDark() ? 0.24 : 0.14); }), true, card),
                    0, Qt::AlignTop);
    head->addWidget(tacitLabel(resQ(item.text), TacitTextStyle{.size = 15, .weight = 700, .color = resInk(), .height = 1.3}, card, 4), 1);
    if (view.mode != "guess" && tacitMatchOf(item.answers) == TacitMatch::all) {
        auto* heart = tacitIconView(TacitIcon::heart, 20, tacitFixed(kResPink), card);
        heart->setObjectName(QStringLiteral("tacit-review-heart"));
        head->addWidget(heart, 0, Qt::AlignTop);
    }
    column->addLayout(head);
    if (s) {
        column->addSpacing(4);
        auto* about = tacitLabel(*s == in_.mySeat ? tacitText(this, QStringLiteral("about_you"))
                                                  : tacitText(this, QStringLiteral("about_name"), {{QStringLiteral("name"), infoOf(*s).label}}),
                                 TacitTextStyle{.size = 12, .color = resMuted()}, card);
        about->setContentsMargins(2, 0, 0, 0);
        column->addWidget(about);
    }
    column->addSpacing(8);
    // Shared by the rows of given answers and the row of missing ones. Empty accent, label or
    // correct leave out the tint, the prefix and the mark; dim gives the muted italic look.
    const auto answerRow = [this, card, s](const QString& text, const std::vector<TacitSeat>& seats, std::optional<QRgb> accent,
                                           std::optional<QString> label, std::optional<bool> correct, bool dim, const QString& name) {
        auto* box = new ResCard(12, [accent](const VeradTokens& t) {
            return accent ? veradOver(veradWithAlpha(*accent, t.isDark() ? 0.2 : 0.14), t.surface) : t.surfaceRaised;
        }, false, card);
        box->setObjectName(name);
        if (accent) box->setProperty("tacitAccent", QVariant::fromValue(uint(*accent)));
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(10, 6, 6, 6);
        row->setSpacing(8);
        auto* fit = new TacitFitText(text, TacitTextStyle{.size = 14, .weight = dim ? 500 : 700, .color = dim ? resMuted() : resInk(), .height = 1.25, .italic = dim},
                                     2, 12, Qt::AlignLeft | Qt::AlignVCenter, box,
                                     label ? std::optional<QString>(*label + QStringLiteral(" · ")) : std::nullopt,
                                     TacitTextStyle{.size = 14, .weight = 800, .color = tacitFixed(kResDarkGold)});
        row->addWidget(fit, 1);
        std::vector<GameSeatInfo> drawn;
        bool other = false;
        // At most six faces are drawn, which is also the most seats a room can be created with.
        for (std::size_t j = 0; j < seats.size() && j < 6; ++j) {
            drawn.push_back(infoOf(seats[j]));
            if (!s || seats[j] != *s) other = true;
        }
        auto* faces = new ResFaces(drawn, 30, 16.12, dim ? 0.45 : 1, box);
        faces->setObjectName(QStringLiteral("tacit-answer-faces"));
        faces->setProperty("tacitCount", int(drawn.size()));
        row->addWidget(faces);
        // The mark judges guesses, and the subject's own answer is none. A row with the subject
        // alone gets no mark; the subject and one other player get the check, and a row of other
        // players with another option gets the cross.
        if (correct && other) {
            auto* mark = tacitIconView(*correct ? TacitIcon::checkCircle : TacitIcon::crossCircle, 18,
                                           *correct ? TacitRole([](const VeradTokens& t) { return t.positive; }) : resMuted(), box);
            mark->setObjectName(*correct ? QStringLiteral("tacit-mark-right") : QStringLiteral("tacit-mark-wrong"));
            // The row holds the text and the faces by now, so count() - 1 is 1 and the mark lands
            // between them, leaving the faces at the right edge.
            row->insertWidget(row->count() - 1, mark);
        }
        return box;
    };
    int index = 0;
    for (const auto& [option, seats] : groups) {
        const auto text = item.optionText(option);
        std::optional<QRgb> accent;
        // In a guess quiz only the subject's option is tinted, in gold, however many chose another
        // one. In a match an option is tinted pink as soon as two players share it.
        if (s) accent = r && option == *r ? std::optional<QRgb>(kResGold) : std::nullopt;
        else accent = seats.size() >= 2 ? std::optional<QRgb>(kResPink) : std::nullopt;
        const std::optional<QString> label = s && r && option == *r ? std::optional<QString>(tacitText(this, QStringLiteral("answer_label"))) : std::nullopt;
        const std::optional<bool> correct = s && r ? std::optional<bool>(option == *r) : std::nullopt;
        // An option the item has no text for is shown as "?", so the faces of those who chose it
        // still appear.
        column->addWidget(answerRow(text ? resQ(*text) : QStringLiteral("?"), seats, accent, label, correct, false,
                                    QStringLiteral("tacit-answer-row-") + QString::number(index++)));
        column->addSpacing(6);
    }
    std::vector<TacitSeat> silent;
    // Only scored seats are listed, so a seat that took no part is not shown as having failed to
    // answer.
    for (const TacitSeat seat : view.scoredSeats())
        if (!resAt(item.answers, seat)) silent.push_back(seat);
    if (!silent.empty()) {
        column->addWidget(answerRow(tacitText(this, QStringLiteral("no_answer")), silent, std::nullopt, std::nullopt, std::nullopt, true,
                                    QStringLiteral("tacit-answer-none")));
        column->addSpacing(6);
    }
    return card;
}

QWidget* TacitResultView::expiredCard(QWidget* parent)
{
    const TacitView& view = in_.view;
    const TacitHue& hue = tacitHue(view.theme);
    const bool left = view.reason == "left";
    // Without a subject this looks up seat 0. That matters only in an async guess quiz, the one
    // case where the next line uses the result.
    const std::optional<TacitProgress> subjectProgress = view.progressOf(view.subject.value_or(0));
    // A subject without a progress entry counts as not done, the same as one who stopped halfway.
    const bool waitingSubject = view.mode == "guess" && view.pace == "async" && !(subjectProgress && subjectProgress->done);
    auto* card = new ResCard(26, [](const VeradTokens& t) { return t.surface; }, true, parent);
    card->setObjectName(QStringLiteral("tacit-expired"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(22, 28, 22, 24);
    column->setSpacing(0);
    // The radius is half of the 76 pixel side, which makes the card a disc; change the two
    // together.
    auto* disc = new ResCard(38, [hue](const VeradTokens& t) { return hue.soft(t.surface, 0.18); }, false, card);
    disc->setFixedSize(76, 76);
    auto* dl = new QHBoxLayout(disc);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->addWidget(tacitIconView(left ? TacitIcon::walk : TacitIcon::hourglass, 40,
                                    TacitRole([hue](const VeradTokens& t) { return hue.ink(t.isDark()); }), disc),
                  0, Qt::AlignCenter);
    column->addWidget(disc, 0, Qt::AlignHCenter);
    column->addSpacing(14);
    column->addWidget(tacitLabel(tacitText(this, left ? QStringLiteral("left_title") : QStringLiteral("expired_title")),
                                 TacitTextStyle{.size = 22, .weight = 900, .color = resInk()}, card, 2, Qt::AlignHCenter));
    column->addSpacing(8);
    // Leaving wins over waiting: if a player left an async guess quiz before the subject was done,
    // the text is "ended_left", matching the title and icon above.
    const QString bodyKey = left ? QStringLiteral("ended_left") : waitingSubject ? QStringLiteral("expired_body_guess") : QStringLiteral("expired_body");
    auto* body = tacitLabel(tacitText(this, bodyKey), TacitTextStyle{.size = 14.5, .color = resSecondary(), .height = 1.4}, card, 5, Qt::AlignHCenter);
    body->setObjectName(QStringLiteral("tacit-expired-body"));
    // Keeps the chosen key beside the translated text, so the case can be told apart in any
    // language.
    body->setProperty("tacitKey", bodyKey);
    column->addWidget(body);
    return card;
}

} // namespace kavo::tacit
