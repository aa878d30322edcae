// The emoji panel's own collection: quick texts and stickers within their limits, a picture stored once by
// its content, one collection per account, a pick stopped by a lock or a session change (deleting only what
// it wrote, and always the picker's copies), removal asked for by the menu key, and the sticker steps.
#include "base/resource_work.h"
#include "conversation/conversation_text_table.h"
#include "home/home_views.h"
#include "home/profile_media_panel.h"
#include "home/profile_media_stickers.h"
#include "media/chat_gallery_picker.h"
#include "platform/preferences.h"
#include "session/app_state.h"
#include "settings/verad_settings_texts.h"
#include "tests/session/app_state_fakes.h"
#include "tests/support/pump_until.h"
#include "verad/verad_elided_lines.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_text_field.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>

namespace kavo::test {
namespace {

// A picture file of the size and colour, with a text key the sticker must not keep.
QString writePicture(const QString& path, QSize size, QColor colour, const char* format = "PNG")
{
    // RGB32 has no alpha channel, so equal size and colour give equal pixels. The tests rely on
    // this to make two files with the same picture.
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    picture.setText(QStringLiteral("Comment"), QStringLiteral("taken at home"));
    // EXPECT in a helper marks the test as failed but still returns the path, so a later check may
    // fail as a consequence.
    EXPECT_TRUE(picture.save(path, format));
    return path;
}

// Opens the panel in a real window with a picker that answers from a queue, and records what the
// panel hands out in typed and sent. Media workers can be blocked on a semaphore, so a test can
// change the lock or the session while a sticker is certainly still being prepared.
class PersonalPanelTest : public AppStateTest {
protected:
    void SetUp() override
    {
        AppStateTest::SetUp();
        picker_ = std::make_shared<FixtureGalleryPicker>();
    }
    void TearDown() override
    {
        // A test that ended early on a failed ASSERT may have left the workers blocked, and the
        // wait below would then never see the queue empty. After a normal release this call does
        // nothing.
        releaseWorkers();
        // A held worker's answer reaches its queue through the event loop, after the panel may have ended;
        // the queue goes with this test's pools, so every turn on it ends first.
        EXPECT_TRUE(pumpUntil([this] { return workers->mediaWork().running() == 0 && workers->mediaWork().waiting() == 0; }));
        // The panel was built on the state, so it ends before the base class takes the state down.
        window_.reset();
        QCoreApplication::processEvents();
        AppStateTest::TearDown();
    }

    AppState& signedInAs(const QString& id)
    {
        // The state is initialised once per test. Later calls only replace the token and the user,
        // so preferences and files of the earlier account remain, which is what the account tests
        // need. The fields are written directly, without a notification.
        if (!current_) {
            current_ = &initialisedState();
            (void)setChatGalleryPicker(*current_, picker_);
        }
        AppState& state = *current_;
        state.session().token = QStringLiteral("token-") + id;
        state.session().user = user(id);
        return state;
    }

    PersonalizedEmojiPanel* openPanel(AppState& state)
    {
        // The old window and its panel are deleted before context_ is replaced, since that panel
        // was built on the old context. Any panel pointer from an earlier call is invalid from
        // here on, which is why tests take the returned one.
        window_.reset();
        window_ = std::make_unique<QWidget>();
        window_->resize(480, 800);
        navigator_ = new VeradNavigator(window_.get());
        navigator_->setGeometry(0, 0, 480, 800);
        context_.emplace(ScreenContext{state, clock, *navigator_, {}});
        auto* page = new QWidget;
        // Both callbacks only record. The sending one is a coroutine that finishes without
        // suspending, so a sent file is in the list as soon as it was called.
        panel_ = new PersonalizedEmojiPanel(*context_, [this](const QString& text) { typed << text; },
                                            [this](QString file) -> QCoro::Task<void> {
                                                sent << file;
                                                co_return;
                                            },
                                            page);
        panel_->setGeometry(0, 0, 480, 270);
        fireAndForget(navigator_->pushPage(page, QStringLiteral("/")), "the page");
        window_->show();
        settle();
        return panel_;
    }

    void settle()
    {
        // One round may post events or start a transition that only the next can finish, hence
        // several rounds. It is a fixed number and waits for no worker; for that the tests use
        // pumpUntil.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            if (navigator_) navigator_->finishTransition();
            VeradFrames::pump();
        }
    }

    // The dialog open now (a closed one may still wait for its deletion).
    [[nodiscard]] QWidget* dialog() const
    {
        VeradOverlayHost* host = VeradOverlayHost::find(window_.get());
        // Null both when the window has no overlay host and when nothing is open, so callers check
        // it before searching for a child.
        return host ? host->top() : nullptr;
    }

    // Types the text into the add dialog and presses the button.
    void addText(const QString& text, const char* button = "add-emoji-save")
    {
        // An ASSERT in this helper leaves only the helper: the test itself goes on after a failure
        // here.
        panel_->findChild<QAbstractButton*>(QStringLiteral("emoji-panel-add-text"))->click();
        settle();
        ASSERT_NE(dialog(), nullptr);
        auto* field = dialog()->findChild<VeradTextField*>(QStringLiteral("add-emoji-field"));
        ASSERT_NE(field, nullptr);
        // The dialog must put the cursor into the field by itself. keyClicks sends its keys
        // straight to the widget, so typing alone would not show a missing focus.
        EXPECT_TRUE(field->hasFocus());
        QTest::keyClicks(field, text);
        dialog()->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        settle();
    }

    // The picker's private copy of a picture, as the gallery hands it over.
    ChatMediaDraft copy(QSize size, QColor colour)
    {
        // Each copy gets its own number, so two copies of the same picture are still two files,
        // and a test can check for each path whether it was deleted.
        const QString path = file(QStringLiteral("pick-%1.png").arg(++copies_));
        writePicture(path, size, colour);
        return ChatMediaDraft{path, MessageKind::image, QStringLiteral("image/png"), QStringLiteral("pick.png"), std::nullopt, QFileInfo(path).size(), true, false};
    }

    // Picks the drafts and waits until the addition ended.
    void pick(QList<ChatMediaDraft> drafts)
    {
        // Queued before the click, because the click is what makes the panel ask the picker.
        picker_->queue(std::move(drafts));
        panel_->findChild<QAbstractButton*>(QStringLiteral("emoji-panel-add-image"))->click();
        // busy() covers the whole addition, including the deletion of the copies, so files can be
        // checked right after this wait.
        ASSERT_TRUE(pumpUntil([this] { return !panel_->busy(); }));
        settle();
    }

    // Both media workers held, so what the panel prepares waits in the queue until releaseWorkers.
    void holdWorkers()
    {
        // One blocking job per worker: with a concurrency of 2, two jobs wait on the semaphore and
        // a third job has to queue. Each job holds its own share of the semaphore, so it stays
        // alive while a worker still waits on it.
        for (int i = 0; i < workers->mediaWork().concurrency(); ++i)
            fireAndForget(runMediaWorker(*workers, [hold = hold_] {
                              hold->acquire();
                              return 0;
                          }),
                          "a held worker");
        // Noted before the wait below, so that TearDown releases the workers even if that wait
        // fails.
        held_ = workers->mediaWork().concurrency();
        ASSERT_TRUE(pumpUntil([this] { return workers->mediaWork().running() == workers->mediaWork().concurrency(); }));
    }
    void releaseWorkers()
    {
        // The count is set to zero as it is used, so a second call releases nothing. Surplus
        // permits would let the jobs of the next holdWorkers run straight through and hold nobody.
        hold_->release(std::exchange(held_, 0));
    }

    [[nodiscard]] QStringList stickerFiles(const QString& owner) const
    {
        // Read from the disk and not from the panel, so the tests compare what is stored with what
        // is shown.
        return listStickerFiles(stickerFolder(folders().documents(), owner));
    }

    std::unique_ptr<QWidget> window_;
    VeradNavigator* navigator_ = nullptr;
    std::optional<ScreenContext> context_;
    PersonalizedEmojiPanel* panel_ = nullptr;
    std::shared_ptr<FixtureGalleryPicker> picker_;
    QStringList typed;
    QStringList sent;

private:
    // Null until the first signedInAs; it marks that the state is already initialised.
    AppState* current_ = nullptr;
    // Starts with no permits, so every acquire blocks until releaseWorkers.
    std::shared_ptr<QSemaphore> hold_ = std::make_shared<QSemaphore>(0);
    int held_ = 0;
    int copies_ = 0;
};

TEST_F(PersonalPanelTest, QuickTextsAreStoredTrimmedOnceAndTheHundredAndFirstIsRefused)
{
    AppState& state = signedInAs(QStringLiteral("me"));
    PersonalizedEmojiPanel* panel = openPanel(state);
    EXPECT_FALSE(panel->customTab());
    EXPECT_TRUE(panel->texts().isEmpty());
    EXPECT_TRUE(panel->stickers().isEmpty());
    EXPECT_FALSE(panel->error());

    addText(QStringLiteral("  on my way  "));
    EXPECT_EQ(panel->texts(), QStringList{QStringLiteral("on my way")});
    EXPECT_TRUE(panel->customTab());
    // A repeated text, a blank one and a cancelled one each leave the list at one entry, and none
    // of them counts as an error.
    addText(QStringLiteral("on my way"));
    addText(QStringLiteral("   "));
    addText(QStringLiteral("never"), "add-emoji-cancel");
    // Read from the preferences, since the panel's own list could be right while the stored one is
    // not.
    EXPECT_EQ(state.preferences()->getStringList(customEmojiKey(QStringLiteral("me"))), QStringList{QStringLiteral("on my way")});
    EXPECT_FALSE(panel->error());

    // A tap hands the text to the composer.
    panel->findChild<QAbstractButton*>(QStringLiteral("emoji-panel-text-0"))->click();
    EXPECT_EQ(typed, QStringList{QStringLiteral("on my way")});

    QStringList full;
    // Fills the storage behind the panel's back with t0 to t99. The panel then has to be opened
    // again to see them, and the old pointer is replaced along with it.
    for (int i = 0; i < kPersonalCollectionLimit; ++i) full << QStringLiteral("t%1").arg(i);
    state.preferences()->setStringList(customEmojiKey(QStringLiteral("me")), full);
    panel = openPanel(state);
    EXPECT_EQ(panel->texts().size(), kPersonalCollectionLimit);
    // The 101st text: it is refused with a message, and the stored list keeps its 100 entries.
    addText(QStringLiteral("one more"));
    EXPECT_EQ(panel->error(), QStringLiteral("Library full (100 items)"));
    EXPECT_EQ(state.preferences()->getStringList(customEmojiKey(QStringLiteral("me")))->size(), kPersonalCollectionLimit);
    EXPECT_TRUE(panel->findChild<QWidget*>(QStringLiteral("emoji-panel-error"))->isVisible());
}

TEST_F(PersonalPanelTest, NinetyEightStickersTakeTwoMoreButNotThreeAndThePickersCopiesGoEitherWay)
{
    AppState& state = signedInAs(QStringLiteral("me"));
    const QString folder = stickerFolder(folders().documents(), QStringLiteral("me"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The number is padded to three digits, old-000 to old-097, so the order by name is also the
    // order by number.
    for (int i = 0; i < 98; ++i) writePicture(QDir(folder).filePath(QStringLiteral("old-%1.png").arg(i, 3, 10, QLatin1Char('0'))), {8, 8}, Qt::gray);
    PersonalizedEmojiPanel* panel = openPanel(state);
    ASSERT_EQ(panel->stickers().size(), 98);

    const QList<ChatMediaDraft> three{copy({20, 20}, Qt::red), copy({20, 20}, Qt::green), copy({20, 20}, Qt::blue)};
    // 98 and 3 make 101, one over the limit. The pick is refused as a whole: the panel does not
    // fill the two free places and drop the third picture.
    pick(three);
    EXPECT_EQ(panel->error(), QStringLiteral("Library full (100 items)"));
    EXPECT_EQ(stickerFiles(QStringLiteral("me")).size(), 98);
    // The copies belong to the panel once they are picked, so a refusal has to delete them as
    // well.
    for (const ChatMediaDraft& draft : three) EXPECT_FALSE(QFile::exists(draft.file));
    ASSERT_EQ(picker_->requests().size(), 1);
    EXPECT_TRUE(picker_->requests().front().imageOnly);
    EXPECT_EQ(picker_->requests().front().selectionLabel, QStringLiteral("Add image"));

    const QList<ChatMediaDraft> two{copy({20, 20}, Qt::red), copy({20, 20}, Qt::green)};
    // 98 and 2 make exactly 100, which is still allowed.
    pick(two);
    EXPECT_FALSE(panel->error());
    EXPECT_EQ(panel->stickers().size(), kPersonalCollectionLimit);
    // Lists are compared with their order, so the panel shows the stickers in the order in which
    // the folder is listed.
    EXPECT_EQ(panel->stickers(), stickerFiles(QStringLiteral("me")));
    for (const ChatMediaDraft& draft : two) EXPECT_FALSE(QFile::exists(draft.file));
    EXPECT_TRUE(panel->customTab());
}

TEST_F(PersonalPanelTest, APictureAddedTwiceIsOneStickerAndAnUnreadableOneStopsWithTheImageError)
{
    AppState& state = signedInAs(QStringLiteral("me"));
    PersonalizedEmojiPanel* panel = openPanel(state);
    // Two files, one picture: the file name follows from the content, so the second copy leads to
    // the sticker that is already there.
    pick({copy({40, 30}, Qt::darkCyan), copy({40, 30}, Qt::darkCyan)});
    ASSERT_EQ(stickerFiles(QStringLiteral("me")).size(), 1);
    // The same holds for a later pick, when the sticker was stored by an earlier addition.
    pick({copy({40, 30}, Qt::darkCyan)});
    EXPECT_EQ(stickerFiles(QStringLiteral("me")).size(), 1);

    // A tap sends the sticker file.
    panel->findChild<QAbstractButton*>(QStringLiteral("emoji-panel-sticker-0"))->click();
    settle();
    // What is sent is the stored sticker's own path, once, and not a picker's copy, which is gone
    // by then.
    EXPECT_EQ(sent, stickerFiles(QStringLiteral("me")));

    QFile broken(file(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The draft calls this a PNG, so the error can only come from reading the content.
    broken.write("not a picture");
    broken.close();
    const ChatMediaDraft before = copy({10, 60}, Qt::magenta);
    const ChatMediaDraft after = copy({10, 70}, Qt::yellow);
    // The drafts are handled in order: the first is stored, the second fails, the third is never
    // prepared. With the sticker from above that makes two.
    pick({before, ChatMediaDraft{broken.fileName(), MessageKind::image, QStringLiteral("image/png"), QStringLiteral("b.png"), std::nullopt, 1, true, false}, after});
    EXPECT_EQ(panel->error(), QStringLiteral("Choose another image."));
    EXPECT_EQ(stickerFiles(QStringLiteral("me")).size(), 2); // the one prepared before the broken file stays
    EXPECT_FALSE(QFile::exists(before.file));
    EXPECT_FALSE(QFile::exists(broken.fileName()));
    // Even the copy that was never reached is deleted.
    EXPECT_FALSE(QFile::exists(after.file));
}

TEST_F(PersonalPanelTest, ALockDuringThePreparationStopsAfterTheCurrentStickerAndStillDeletesTheCopies)
{
    AppState& state = signedInAs(QStringLiteral("me"));
    PersonalizedEmojiPanel* panel = openPanel(state);
    const QList<ChatMediaDraft> three{copy({20, 20}, Qt::red), copy({20, 20}, Qt::green), copy({20, 20}, Qt::blue)};
    // With every worker held, the lock below is sure to arrive while the first sticker is still
    // waiting. Otherwise the workers might finish first and the test would prove nothing.
    holdWorkers();
    picker_->queue(three);
    panel->findChild<QAbstractButton*>(QStringLiteral("emoji-panel-add-image"))->click();
    settle();
    ASSERT_TRUE(panel->busy());
    // No text can be added while pictures are being prepared.
    EXPECT_FALSE(panel->findChild<QAbstractButton*>(QStringLiteral("emoji-panel-add-text"))->isEnabled());
    // One job waits, not three: the next sticker is queued only after the one before it has ended.
    EXPECT_EQ(workers->mediaWork().waiting(), 1); // the first sticker, waiting for a worker

    // Both fields are needed for a locked state, and the notification tells the open panel about
    // it.
    state.lock().appLockEnabled = true;
    state.lock().unlocked = false;
    state.notifyFeatureChange(StateSlice::lock);
    releaseWorkers();
    ASSERT_TRUE(pumpUntil([panel] { return !panel->busy(); }));
    // The sticker in work when the lock came is kept, since the session and its account are still
    // the same. The other two are never made. A session change, tested next, deletes it instead.
    EXPECT_EQ(stickerFiles(QStringLiteral("me")).size(), 1);
    for (const ChatMediaDraft& draft : three) EXPECT_FALSE(QFile::exists(draft.file));
}

TEST_F(PersonalPanelTest, ASessionChangeDuringThePreparationDeletesOnlyAStickerThisAdditionWrote)
{
    // The same addition, once with its picture new and once with it already stored. Only in the
    // first does the addition write a file of its own.
    struct Case {
        const char* name;
        bool alreadyThere;
    };
    for (const Case& c : {Case{"a new picture", false}, Case{"a picture already in the collection", true}}) {
        SCOPED_TRACE(c.name);
        AppState& state = signedInAs(QStringLiteral("me"));
        // Clears what the previous round left, before the panel is opened and reads the folder.
        QDir(stickerFolder(folders().documents(), QStringLiteral("me"))).removeRecursively();
        PersonalizedEmojiPanel* panel = openPanel(state);
        if (c.alreadyThere) pick({copy({30, 30}, Qt::darkRed)});
        // Empty for the new picture, one file for the known one. The same list must be there at
        // the end.
        const QStringList before = stickerFiles(QStringLiteral("me"));

        // Same size and colour as the sticker added above, so in the second round it leads to the
        // same file name.
        const ChatMediaDraft draft = copy({30, 30}, Qt::darkRed);
        holdWorkers();
        picker_->queue({draft});
        panel->findChild<QAbstractButton*>(QStringLiteral("emoji-panel-add-image"))->click();
        settle();
        // A session clear and a sign-in of the same account meanwhile: another session.
        state.sessionGeneration().advance();
        // User and token are the same as before; only the generation has moved on. A comparison of
        // account ids would miss this change.
        releaseWorkers();
        ASSERT_TRUE(pumpUntil([panel] { return !panel->busy(); }));
        // In the first round the new file has to disappear. In the second the file was there
        // before the addition, and deleting it would cost the user a sticker.
        EXPECT_EQ(stickerFiles(QStringLiteral("me")), before);
        EXPECT_FALSE(QFile::exists(draft.file));
    }
}

TEST_F(PersonalPanelTest, TwoAccountsOnOneComputerEachSeeOnlyTheirOwnCollection)
{
    AppState& state = signedInAs(QStringLiteral("me"));
    openPanel(state);
    addText(QStringLiteral("mine"));
    pick({copy({16, 16}, Qt::cyan)});

    // The same state with another user, as when accounts change on one computer: both collections
    // share the preferences and the documents folder.
    signedInAs(QStringLiteral("kenji"));
    PersonalizedEmojiPanel* other = openPanel(state);
    EXPECT_TRUE(other->texts().isEmpty());
    EXPECT_TRUE(other->stickers().isEmpty());
    addText(QStringLiteral("his"));
    // Two stickers against one for the other account, so a mixed-up folder would show in the
    // counts.
    pick({copy({16, 16}, Qt::darkGreen), copy({16, 16}, Qt::darkBlue)});
    EXPECT_EQ(other->texts(), QStringList{QStringLiteral("his")});
    EXPECT_EQ(other->stickers().size(), 2);

    signedInAs(QStringLiteral("me"));
    PersonalizedEmojiPanel* mine = openPanel(state);
    EXPECT_EQ(mine->texts(), QStringList{QStringLiteral("mine")});
    EXPECT_EQ(mine->stickers().size(), 1);
    EXPECT_NE(stickerFolder(folders().documents(), QStringLiteral("me")),
              stickerFolder(folders().documents(), QStringLiteral("kenji")));

    // A panel opened for one account reads and writes nothing once another is signed in.
    signedInAs(QStringLiteral("kenji"));
    // The panel remembers the account it was opened for, and a different user ends its access
    // although the widget still exists.
    EXPECT_FALSE(mine->accessible());
    // A load that simply followed the current user would put "his" into the list. It has to leave
    // the list as it was.
    fireAndForget(mine->load(), "a load");
    settle();
    EXPECT_EQ(mine->texts(), QStringList{QStringLiteral("mine")});
}

TEST_F(PersonalPanelTest, TheMenuKeyAsksToRemoveATileAndCancelKeepsIt)
{
    AppState& state = signedInAs(QStringLiteral("me"));
    PersonalizedEmojiPanel* panel = openPanel(state);
    addText(QStringLiteral("hello"));
    pick({copy({16, 16}, Qt::black)});
    // Opens the question for a tile and answers it with the named button. A failed ASSERT leaves
    // only the lambda.
    const auto menuKey = [&](const char* key, const char* answer) {
        QWidget* tile = panel->findChild<QWidget*>(QString::fromLatin1(key));
        ASSERT_NE(tile, nullptr);
        // The Keyboard reason stands for the menu key. The event goes straight to the tile, with
        // the centre as its position, since no pointer is involved.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, tile->rect().center(), tile->mapToGlobal(tile->rect().center()));
        QCoreApplication::sendEvent(tile, &event);
        settle();
        ASSERT_NE(dialog(), nullptr);
        auto* button = dialog()->findChild<QPushButton*>(QString::fromLatin1(answer));
        ASSERT_NE(button, nullptr);
        button->click();
        settle();
    };
    // Cancel first: the tile must survive it, so that the confirm afterwards has something to
    // remove.
    menuKey("emoji-panel-sticker-0", "verad-dialog-cancel");
    EXPECT_EQ(stickerFiles(QStringLiteral("me")).size(), 1);
    menuKey("emoji-panel-sticker-0", "verad-dialog-confirm");
    EXPECT_TRUE(stickerFiles(QStringLiteral("me")).isEmpty());
    EXPECT_TRUE(panel->stickers().isEmpty());
    menuKey("emoji-panel-text-0", "verad-dialog-confirm");
    EXPECT_TRUE(panel->texts().isEmpty());
    // Compared with an empty list and not with a missing value: removing the last text leaves the
    // key in the preferences.
    EXPECT_EQ(state.preferences()->getStringList(customEmojiKey(QStringLiteral("me"))), QStringList());
    // Asking for the menu must not count as a tap, which would have handed the text to the
    // composer.
    EXPECT_TRUE(typed.isEmpty());
}

TEST_F(PersonalPanelTest, TheStandardGridComesFromTheRegistryAndHandsItsEmojiToTheTextCallback)
{
    std::function<void(const QString&)> chosen;
    AppState& state = signedInAs(QStringLiteral("me"));
    // Registered before the panel is opened, because the panel builds its grid from the registry
    // while it is constructed.
    HomeViews::of(state).personal.emojiGrid = [&chosen](const ScreenContext&, std::function<void(const QString&)> onEmoji) {
        chosen = std::move(onEmoji);
        auto* grid = new QWidget;
        grid->setObjectName(QStringLiteral("standard-grid"));
        return grid;
    };
    PersonalizedEmojiPanel* panel = openPanel(state);
    EXPECT_TRUE(panel->findChild<QWidget*>(QStringLiteral("standard-grid"))->isVisible());
    ASSERT_TRUE(chosen);
    // Called directly in place of a grid's own tap: the emoji arrives in the same callback as a
    // quick text.
    chosen(QStringLiteral("🙂"));
    EXPECT_EQ(typed, QStringList{QStringLiteral("🙂")});
    panel->findChild<QAbstractButton*>(QStringLiteral("emoji-panel-custom-tab"))->click();
    EXPECT_FALSE(panel->findChild<QWidget*>(QStringLiteral("standard-grid"))->isVisible());
    EXPECT_EQ(panel->findChild<QAbstractButton*>(QStringLiteral("emoji-panel-standard-tab"))->toolTip(), QStringLiteral("Emoji"));
    // Changing tabs must not change the height given in openPanel.
    EXPECT_EQ(panel->height(), 270);
}

// A quick text's tile breaks its lines between words: a word too wide for the tile is cut with an ellipsis
// rather than carried on to the next line ("Runn" over "ing…").
TEST(QuickTextLines, BreakBetweenWordsAndCutAWordTooWideWithAnEllipsis)
{
    QFont font;
    font.setPixelSize(22);
    const QFontMetricsF metrics(font);
    const double width = 76; // a tile of 84 less its padding
    struct Case {
        QString text;
        QStringList wanted;
    };
    // The expected texts are computed with the same font, so the case does not depend on which
    // font the computer has.
    const QString longWord = metrics.elidedText(QStringLiteral("Running"), Qt::ElideRight, width);
    // If the word fitted the width, the case would pass without cutting anything, so the test
    // stops here instead.
    ASSERT_TRUE(longWord.endsWith(QChar(0x2026))) << "the case needs a word wider than the tile";
    const std::vector<Case> cases = {
        {QStringLiteral("👍"), {QStringLiteral("👍")}},
        {QStringLiteral("Talk soon"), {QStringLiteral("Talk"), QStringLiteral("soon")}},
        {QStringLiteral("Running five minutes late, sorry"),
         {longWord, metrics.elidedText(QStringLiteral("five minutes late, sorry"), Qt::ElideRight, width)}},
    };
    for (const Case& c : cases) {
        // At most two lines. In the last case the cut "Running" takes the first line alone, and
        // all remaining words share the second, which is cut as well.
        const QStringList lines = elidedLines(c.text, font, width, 2, VeradWideWord::elided);
        EXPECT_EQ(lines, c.wanted) << c.text.toStdString();
        // Half a pixel is allowed for rounding in the text widths.
        for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), width + 0.5) << line.toStdString();
    }
}

TEST(StickerPng, ALargePictureIsHalvedToTheLimitWithoutMetadataAndASmallOneKeepsItsSize)
{
    QTemporaryDir dir;
    struct Case {
        QSize picture;
        const char* format;
        QSize sticker;
    };
    // The longer side is brought to 512 and the other follows: 2000 by 1000 becomes 512 by 256,
    // and 100 by 900 becomes 57 by 512, from 100 * 512 / 900 = 56.9. 300 by 300 is under the limit
    // and is not enlarged.
    for (const Case& c : {Case{{2000, 1000}, "PNG", {512, 256}}, Case{{300, 300}, "JPEG", {300, 300}}, Case{{100, 900}, "PNG", {57, 512}}}) {
        const QString path = writePicture(dir.filePath(QStringLiteral("p.") + QString::fromLatin1(c.format).toLower()), c.picture, Qt::darkMagenta, c.format);
        const StickerPng sticker = stickerPng(path);
        QImage read;
        // The format is named, so the sticker must be a PNG even when the picture was a JPEG.
        ASSERT_TRUE(read.loadFromData(sticker.png, "PNG"));
        EXPECT_EQ(read.size(), c.sticker);
        // writePicture put a "Comment" text into the picture, so an empty list shows that it was
        // not carried over.
        EXPECT_TRUE(read.textKeys().isEmpty());
        EXPECT_TRUE(sticker.fileName.endsWith(QLatin1String(".png")));
        // 64 characters and the four of ".png".
        EXPECT_EQ(sticker.fileName.size(), 64 + 4);
        EXPECT_EQ(sticker.fileName, sticker.fileName.toLower());
    }
}

} // namespace
} // namespace kavo::test
