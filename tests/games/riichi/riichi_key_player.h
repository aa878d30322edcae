// The keyboard player of riichi tests: one own decision of an online riichi screen by the keyboard when one
// is due (the hint's discard, riichi when offered, a win when offered, pon when asked for, skip otherwise),
// "Next hand" on the result sheet, and counts of what it played.
#pragma once

#include "games/riichi/riichi_online_state.h"
#include "games/riichi/riichi_online_view.h"
#include "games/riichi/riichi_result_sheet.h"

#include <QPushButton>
#include <QTest>

namespace kavo::test {

class RiichiKeyPlayer {
public:
    // The result sheet of the last build over the screen's window, or none.
    static riichi::RiichiResultSheet* sheetOf(riichi::RiichiOnlineView* shown)
    {
        riichi::RiichiResultSheet* last = nullptr;
        for (QWidget* one : shown->window()->findChildren<QWidget*>(QStringLiteral("riichi-result-sheet")))
            if (auto* sheet = dynamic_cast<riichi::RiichiResultSheet*>(one)) last = sheet;
        return last;
    }
    // The open result sheet's "Next hand" of the screen, when it offers it.
    static QPushButton* sheetNext(riichi::RiichiOnlineView* shown)
    {
        riichi::RiichiResultSheet* sheet = sheetOf(shown);
        auto* next = sheet ? sheet->findChild<QPushButton*>(QStringLiteral("riichi-result-next")) : nullptr;
        return next && next->isEnabled() ? next : nullptr;
    }
    // One own decision by the keyboard when one is due: the hint's discard, riichi when offered, a win when
    // offered, pon when the test asks for it, skip otherwise; "Next hand" on the result sheet.
    void answer(riichi::RiichiOnlineView* shown, bool ponWhenOffered)
    {
        riichi::RiichiOnlineViewState& state = shown->state();
        const riichi::RiichiView& v = state.view();
        if (state.busy() || state.pendingDiscard()) return;
        if (v.betweenHands() && v.has("next")) {
            // The sheet opens a moment after the result.
            if (QPushButton* next = sheetNext(shown)) {
                next->click();
                ++nexts;
            }
        } else if (v.has("pass") && !state.answered()) {
            if (v.has("ron")) {
                QTest::keyClick(shown, Qt::Key_O);
                ++wins;
            } else if (ponWhenOffered && v.has("pon")) {
                QTest::keyClick(shown, Qt::Key_P);
                ++pons;
            } else {
                QTest::keyClick(shown, Qt::Key_S);
            }
        } else if (v.has("discard") && !v.forcedTsumogiri()) {
            if (v.has("tsumo")) {
                QTest::keyClick(shown, Qt::Key_T);
                ++wins;
                return;
            }
            if (v.has("riichi") && !state.riichiArmed()) {
                QTest::keyClick(shown, Qt::Key_R);
                ++riichis;
            }
            QTest::keyClick(shown, Qt::Key_Return);
            ++discards;
        }
    }

    int discards = 0;
    int riichis = 0;
    int wins = 0;
    int pons = 0;
    int nexts = 0;
};

} // namespace kavo::test
