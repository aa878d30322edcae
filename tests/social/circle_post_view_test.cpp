// The post card: the optimistic like and its undoing, the comment controls, the attachment grid, the roads
// of file attachments (the reader, the system's application for known documents and media, a copy to save
// for anything else), the video page that never sees the token, the menu, and the audience line.
#include "platform/share_sheet.h"
#include "social/circle_post_data.h"
#include "social/circle_post_view.h"
#include "social/circle_viewers.h"
#include "social/social_attachment.h"
#include "social/social_image.h"
#include "social/social_inline_comment.h"
#include "tests/social/circle_page_fixture.h"

#include <QBuffer>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// A test builds a post as JSON, puts a real card for it on a navigator page, drives the card by
// object name, and then compares what it shows with what the fake server recorded. The hub is
// started before a card exists, and the card's requests travel through it to `server`, while
// `circle` supplies the posts and keeps the marks and deletes that arrive. Posts get their ids in
// the order of adding, so the first is looked up as p1 and the next as p2. Rules that need no
// widget, such as the grid sizes and the count limits, are checked by calling the free functions
// with tables of cases.
class CirclePostView : public CirclePageFixture {
protected:
    void SetUp() override
    {
        CirclePageFixture::SetUp();
        // card() dereferences `hub`, so it has to exist before a test body begins.
        startedHub();
    }
    // A card on the navigator's page for a post the server holds.
    kavo::CirclePostView* card(const Json& post, bool inlineComments = true)
    {
        // The layout and the card are children of `page`, so the returned pointer is borrowed and
        // lives no longer than the page does.
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        auto* view = new kavo::CirclePostView(*hub, post, inlineComments, page);
        layout->addWidget(view);
        // The stretch takes the spare height of the page; without it the layout would pull the
        // card taller than its content asks for.
        layout->addStretch(1);
        navigator->pushPage(page, QStringLiteral("card"));
        // The push animation has to end before a test clicks on the card or reads its geometry.
        settle();
        return view;
    }
    // Builds the button's name from the post the card shows at this moment, so it still works
    // after setPost(). The lookup's result is used at once, so the card must have a like button.
    QString likeLabel(const kavo::CirclePostView& view) const
    {
        return in<QPushButton>(view, QStringLiteral("circle-like-") + QString::fromStdString(view.shownPost()["id"]))->text();
    }
};

TEST_F(CirclePostView, APostWithoutMarksLikesAtOnceAndSendsEnabled)
{
    Json post = circle.addPost(QStringLiteral("a"), QStringLiteral("hello"));
    // The list is missing here, not just empty; the card has to take that as a count of 0 and not
    // liked, which gives "Like" with no number.
    post.erase("marks");
    auto* view = card(post);
    EXPECT_EQ(likeLabel(*view), QStringLiteral("Like"));
    // The answer is held back before the click, so the state between the click and the server's
    // reply can be examined for as long as the test needs.
    server.hold("POST", QStringLiteral("/social/posts/p1/mark"));
    click(*view, QStringLiteral("circle-like-p1"));
    // The missing count is taken as 0 and the like adds 1, while the word turns to the opposite
    // action: "Unlike 1".
    EXPECT_EQ(likeLabel(*view), QStringLiteral("Unlike 1"));
    // The button is disabled while the request is under way, so a second press cannot send a
    // second mark; the single recorded mark below agrees with that.
    EXPECT_FALSE(in<QPushButton>(*view, QStringLiteral("circle-like-p1"))->isEnabled());
    ASSERT_TRUE(until([&] { return server.openHeld() == 1; }));
    server.unhold("POST", QStringLiteral("/social/posts/p1/mark"));
    server.releaseHeld();
    ASSERT_TRUE(until([&] { return !view->busy(); }));
    ASSERT_EQ(circle.received["mark"].size(), 1u);
    // Comparing the dumped text also checks the types: `enabled` must be the boolean true, where
    // the marks in a post use the integer 1.
    EXPECT_EQ(dumpJson(circle.received["mark"][0]), R"({"kind":"like","enabled":true})");
}

TEST_F(CirclePostView, TheOptimisticMarkNeverGoesBelowZeroAndKeepsATrueMine)
{
    struct Case {
        const char* marks;
        // The state asked for, not a toggle: asking for true on a post that is already liked must
        // change no count.
        bool enabled;
        // Compared as dumped text, so a `mine` of true and a `mine` of 1 are different results.
        const char* expected;
    };
    // An unlike at count 0 would give -1 and stays at 0. A `mine` of true already counts as a
    // like, so 4 stays 4 and `mine` becomes the integer 1. A list with just a star keeps it and
    // gains a like entry with count 1. A count of 1e300 is first limited to 9007199254740992, and
    // the new like then makes it 9007199254740993.
    const Case cases[] = {
        {R"([{"kind":"like","count":0,"mine":1}])", false, R"([{"kind":"like","count":0,"mine":0}])"},
        {R"([{"kind":"like","count":4,"mine":true}])", true, R"([{"kind":"like","count":4,"mine":1}])"},
        {R"([{"kind":"star","count":2}])", true, R"([{"kind":"star","count":2},{"kind":"like","count":1,"mine":1}])"},
        {R"([{"kind":"like","count":1e300,"mine":0}])", true, R"([{"kind":"like","count":9007199254740993,"mine":1}])"},
    };
    for (const Case& c : cases) {
        // The post has no field besides `marks`, so the function must cope without an id or an
        // author.
        Json post = Json::object();
        post["marks"] = parseJson(QByteArray(c.marks));
        EXPECT_EQ(dumpJson(socialOptimisticMark(post, c.enabled)["marks"]), c.expected) << c.marks;
    }
}

TEST_F(CirclePostView, AFailedLikeBringsBackTheLabelAndCount)
{
    Json post = circle.addPost(QStringLiteral("a"), QStringLiteral("hello"));
    // Set on the test's own copy of the post, which is what the card is built from.
    post["marks"] = parseJson(QByteArray(R"([{"kind":"like","count":2,"mine":0}])"));
    auto* view = card(post);
    EXPECT_EQ(likeLabel(*view), QStringLiteral("Like 2"));
    server.route("POST", QStringLiteral("/social/posts/p1/mark"), FakeReply::json(R"({"detail":"Not now"})", 500));
    click(*view, QStringLiteral("circle-like-p1"));
    EXPECT_EQ(likeLabel(*view), QStringLiteral("Unlike 3"));
    ASSERT_TRUE(until([&] { return !view->busy(); }));
    // Both the word and the number must return: 2 went to 3 with the click, and the 500 answer
    // takes it back to 2.
    EXPECT_EQ(likeLabel(*view), QStringLiteral("Like 2"));
}

TEST_F(CirclePostView, CommentsEnabledZeroHidesTheButtonAndTheBoxAbsentShowsBoth)
{
    // The switch comes as the integer 0, not as false. The second post below leaves the key out,
    // which counts as enabled.
    Json off = circle.addPost(QStringLiteral("a"), QStringLiteral("quiet"), parseJson(QByteArray(R"({"comments_enabled":0})")));
    auto* closed = card(off);
    EXPECT_EQ(in<QAbstractButton>(*closed, QStringLiteral("circle-comment-button-p1")), nullptr);
    EXPECT_EQ(closed->inlineBox(), nullptr);
    Json open = circle.addPost(QStringLiteral("a"), QStringLiteral("talk"));
    auto* talking = card(open);
    EXPECT_NE(in<QAbstractButton>(*talking, QStringLiteral("circle-comment-button-p2")), nullptr);
    // Asserted, not just expected, because the next check dereferences the box. It exists before
    // the button is clicked; the click opens it.
    ASSERT_NE(talking->inlineBox(), nullptr);
    click(*talking, QStringLiteral("circle-comment-button-p2"));
    EXPECT_TRUE(talking->inlineBox()->isOpen());
}

TEST_F(CirclePostView, TheGridHasTheColumnsAndTileSizesOfItsWidth)
{
    struct Case {
        int count;
        double width;
        int columns;
        QSizeF tile;
    };
    // The numbers agree with a gap of 4 between columns: (180 - 4) / 2 = 88 and (190 - 2 * 4) / 3
    // = 60.67. A single attachment takes the full width and three quarters of it as height, 400 by
    // 300, but no less than 220, so a width of 200 gives 220 instead of 150. With a width of zero
    // or below, both sides are 0, and the minimum height no longer applies.
    const Case cases[] = {
        {2, 180, 2, {88, 88}},  {1, 400, 1, {400, 300}}, {1, 200, 1, {200, 220}},
        {4, 190, 3, {60.666666666666664, 60.666666666666664}}, {3, 0, 2, {0, 0}}, {1, -50, 1, {0, 0}},
    };
    for (const Case& c : cases) {
        const CircleGridLayout grid = circleAttachmentGrid(c.count, c.width);
        EXPECT_EQ(grid.columns, c.columns) << c.count << " at " << c.width;
        // The thirds have no exact binary form, so the sizes are compared within a few units of
        // the last place.
        EXPECT_DOUBLE_EQ(grid.tile.width(), c.tile.width()) << c.count << " at " << c.width;
        EXPECT_DOUBLE_EQ(grid.tile.height(), c.tile.height()) << c.count << " at " << c.width;
    }
}

TEST_F(CirclePostView, FilesGoToTheReaderTheSystemOrASavedCopyByTheirExtension)
{
    struct Case {
        const char* path;
        SocialFileRoad road;
    };
    // The extension is matched without regard to case, so Notes.TXT goes to the reader. Saving a
    // copy is the fallback: it takes programs and shortcuts, and also a name with no extension at
    // all, so a file of an unrecognised kind is not opened.
    const Case cases[] = {
        {"/c/Notes.TXT", SocialFileRoad::reader},     {"/c/a.pdf", SocialFileRoad::reader},
        {"/c/b.docx", SocialFileRoad::reader},        {"/c/photo.heic", SocialFileRoad::systemApp},
        {"/c/song.mp3", SocialFileRoad::systemApp},   {"/c/notes.exe", SocialFileRoad::saveCopy},
        {"/c/setup.bat", SocialFileRoad::saveCopy},   {"/c/link.lnk", SocialFileRoad::saveCopy},
        {"/c/x.desktop", SocialFileRoad::saveCopy},   {"/c/noextension", SocialFileRoad::saveCopy},
    };
    for (const Case& c : cases) EXPECT_EQ(socialFileRoad(QString::fromLatin1(c.path)), c.road) << c.path;
}

TEST_F(CirclePostView, NotesTxtOpensInTheReader)
{
    social.serve(QStringLiteral("/social/media/m1"), "first line\nsecond line");
    QStringList opened;
    CircleViewers::of(*state).document = [&](AppState&, const QString& name, const QString& path) -> QWidget* {
        opened << name << path;
        return new QWidget;
    };
    Json post = circle.addPost(QStringLiteral("a"), QStringLiteral("read this"),
                               parseJson(QByteArray(R"({"attachments":[{"id":"m1","mime":"text/plain","name":"Notes.TXT"}]})")));
    auto* view = card(post);
    auto* tile = in<SocialAttachment>(*view, QStringLiteral("circle-attachment-m1"));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->kind(), QStringLiteral("file"));
    EXPECT_LE(tile->width(), SocialAttachment::fileTileWidth);
    tile->open();
    // One call of the viewer adds two strings, the name and the path, so a size of 2 means exactly
    // one opening.
    ASSERT_TRUE(until([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened[0], QStringLiteral("Notes.TXT"));
    // The name shown keeps the server's capitals, while the local file's path ends in the
    // lower-case extension.
    EXPECT_TRUE(opened[1].endsWith(QStringLiteral(".txt")));
    settle();
    EXPECT_NE(find<QWidget>(QStringLiteral("circle-document-page")), nullptr);
}

TEST_F(CirclePostView, AProgramIsOnlyOfferedAsACopyToSaveUnderItsName)
{
    social.serve(QStringLiteral("/social/media/m2"), "MZ not really a program");
    // The test keeps its own reference to the sheet, so the recorded files can still be read after
    // the card has used it.
    auto sheet = std::make_shared<RecordingShareSheet>();
    state->devices().shareSheet = sheet;
    Json post = circle.addPost(QStringLiteral("a"), QStringLiteral("run me"),
                               parseJson(QByteArray(R"({"attachments":[{"id":"m2","mime":"application/x-msdownload","name":"notes.exe"}]})")));
    auto* view = card(post);
    in<SocialAttachment>(*view, QStringLiteral("circle-attachment-m2"))->open();
    // Opening the tile brings up a button and no more; a file reaches the share sheet after that
    // button is clicked.
    ASSERT_TRUE(until([&] { return find<QAbstractButton>(QStringLiteral("social-save-copy")) != nullptr; }));
    settle();
    find<QAbstractButton>(QStringLiteral("social-save-copy"))->click();
    ASSERT_TRUE(until([&] { return sheet->files().size() == 1; }));
    EXPECT_EQ(sheet->files()[0].fileName, QStringLiteral("notes.exe"));
}

TEST_F(CirclePostView, TheVideoPageGetsTheServerPathAndNoToken)
{
    QStringList played;
    // The third argument, a callback, is left unnamed because this test does not need it.
    CircleViewers::of(*state).video = [&](AppState&, const QString& path, std::function<void()>) -> QWidget* {
        played << path;
        return new QWidget;
    };
    Json post = circle.addPost(QStringLiteral("a"), QStringLiteral("watch"),
                               parseJson(QByteArray(R"({"attachments":[{"id":"v1","mime":"video/mp4","name":"clip.mp4"}]})")));
    auto* view = card(post);
    auto* tile = in<SocialAttachment>(*view, QStringLiteral("circle-attachment-v1"));
    ASSERT_NE(tile, nullptr);
    EXPECT_NE(in<QWidget>(*tile, QStringLiteral("circle-play-badge-v1")), nullptr);
    tile->open();
    settle();
    // Comparing the whole list proves a single call and an exact path. A token added as a query,
    // or a full address with a host, would make the strings differ.
    ASSERT_EQ(played, QStringList{QStringLiteral("/social/media/v1")});
}

TEST_F(CirclePostView, AnothersPostOffersReportAndOnesOwnAudienceEditDelete)
{
    auto* other = card(circle.addPost(QStringLiteral("a"), QStringLiteral("theirs")));
    EXPECT_EQ(other->menuEntries(), QStringList{QStringLiteral("report")});
    auto* own = card(circle.addPost(QStringLiteral("u1"), QStringLiteral("mine")));
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments; the list with one entry above needs none.
    EXPECT_EQ(own->menuEntries(), (QStringList{QStringLiteral("audience"), QStringLiteral("edit"), QStringLiteral("delete")}));
}

TEST_F(CirclePostView, AnOwnPostWithoutVisibilityReadsFriends)
{
    Json post = circle.addPost(QStringLiteral("u1"), QStringLiteral("mine"));
    // With the key missing, the info line of one's own post falls back to "Friends".
    post.erase("visibility");
    auto* view = card(post);
    EXPECT_TRUE(labelText(*view, QStringLiteral("circle-post-info-p1")).endsWith(QStringLiteral(" · Friends")))
        << labelText(*view, QStringLiteral("circle-post-info-p1")).toStdString();
    // This post is the second one added, hence p2. The audience word belongs to one's own posts
    // and must not appear on somebody else's.
    auto* theirs = card(circle.addPost(QStringLiteral("a"), QStringLiteral("theirs")));
    EXPECT_FALSE(labelText(*theirs, QStringLiteral("circle-post-info-p2")).contains(QStringLiteral("Friends")));
}

TEST_F(CirclePostView, DeletingAsksFirstAndDecliningSendsNothing)
{
    auto* view = card(circle.addPost(QStringLiteral("u1"), QStringLiteral("mine")));
    int changes = 0;
    view->onChanged = [&] { ++changes; };
    view->runMenu(QStringLiteral("delete"));
    settle();
    ASSERT_NE(find<QWidget>(QStringLiteral("social-confirm-dialog")), nullptr);
    // Going back is the way of declining here; the confirm button is not touched.
    host->back();
    settle();
    drain();
    // Qt can hold back deleteLater() objects beyond a plain round of events. They are flushed here
    // so that the closed dialog is really gone and the confirm button found further down belongs
    // to the second dialog.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Counted after the drain, so a delete request sent late by the declined dialog would show up
    // here.
    EXPECT_EQ(circle.deletes, 0);
    EXPECT_EQ(changes, 0);
    view->runMenu(QStringLiteral("delete"));
    settle();
    click(*window, QStringLiteral("verad-dialog-confirm"));
    // onChanged fires once for the accepted deletion, and the earlier declined one left the
    // counter at 0, so the expected value is exactly 1.
    ASSERT_TRUE(until([&] { return changes == 1; }));
    EXPECT_EQ(circle.deletes, 1);
}

TEST_F(CirclePostView, CommentsAndAttachmentNamesShowAsPlainText)
{
    circle.names[QStringLiteral("b")] = QStringLiteral("<u>Bob</u>");
    Json post = circle.addPost(QStringLiteral("a"), QStringLiteral("hello"),
                               parseJson(QByteArray(R"({"attachments":[{"id":"m3","mime":"application/pdf","name":"<b>x</b>.pdf"}]})")));
    circle.addReply(QStringLiteral("p1"), QStringLiteral("b"), QStringLiteral("<a href='x'>link</a>"));
    runSync(hub->start());
    // The copy returned by addPost was made before the reply existed. Fetching the post again
    // gives the card a version that carries the reply in its preview.
    const Json shown = runSync(hub->get(QStringLiteral("/social/posts/p1")))["post"];
    (void)post;
    auto* view = card(shown);
    auto* body = in<QLabel>(*view, QStringLiteral("circle-preview-body-r2"));
    ASSERT_NE(body, nullptr);
    // QLabel::text() returns the raw string whatever the format is, so the text check alone could
    // not tell plain text from rendered markup; the format has to be checked as well.
    EXPECT_EQ(body->textFormat(), Qt::PlainText);
    EXPECT_EQ(body->text(), QStringLiteral("<a href='x'>link</a>"));
    auto* name = in<QLabel>(*view, QStringLiteral("circle-attachment-name-m3"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    EXPECT_EQ(name->text(), QStringLiteral("<b>x</b>.pdf"));
}

TEST_F(CirclePostView, ARebuildWithTheSameAttachmentsKeepsItsPicturesAsTheyAre)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(200, 80, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The bytes must be a real JPEG, because the card decodes them. If encoding fails, the test
    // stops here instead of waiting for a picture that cannot come.
    ASSERT_TRUE(image.save(&buffer, "JPEG"));
    // Both the full file and the preview are served, for m2 as well, which comes into play when
    // the attachments change at the end.
    for (const char* id : {"m1", "m2"}) {
        social.serve(QStringLiteral("/social/media/") + QLatin1String(id), bytes);
        social.serve(QStringLiteral("/social/media/") + QLatin1String(id) + QStringLiteral("/preview"), bytes);
    }
    const Json post = circle.addPost(QStringLiteral("a"), QStringLiteral("sea"),
                                     parseJson(QByteArray(R"({"attachments":[{"id":"m1","mime":"image/jpeg","has_preview":1}]})")));
    auto* view = card(post);
    // QPointer turns null when its object is destroyed, so it can prove both that the widget was
    // kept and, later, that it was removed.
    QPointer<SocialImage> picture = view->findChild<SocialImage*>(QStringLiteral("social-image-m1"));
    ASSERT_FALSE(picture.isNull());
    ASSERT_TRUE(until([&] { return picture->display() == SocialImage::Display::picture; }));
    // Requests still under way are finished before counting; otherwise they would be charged to
    // the rebuild below.
    drain();
    const std::size_t requests = server.requests().size();

    // The page's reload after a like: the same picture, shown, and nothing fetched again.
    Json liked = post;
    liked["marks"] = parseJson(QByteArray(R"([{"kind":"like","count":1,"mine":1}])"));
    view->setPost(liked);
    settle();
    EXPECT_EQ(view->findChild<SocialImage*>(QStringLiteral("social-image-m1")), picture.data());
    ASSERT_FALSE(picture.isNull());
    // Qt hides a widget that is moved to another parent until it is shown again, so being the same
    // object does not yet mean being visible.
    EXPECT_TRUE(picture->isVisible());
    EXPECT_EQ(picture->display(), SocialImage::Display::picture);
    // The label did change, which shows that setPost() took the new post and did not simply ignore
    // it.
    EXPECT_EQ(likeLabel(*view), QStringLiteral("Unlike 1"));
    drain();
    EXPECT_EQ(server.requests().size(), requests);

    // Other attachments make a new grid.
    Json changed = liked;
    changed["attachments"] = parseJson(QByteArray(R"([{"id":"m2","mime":"image/jpeg","has_preview":1}])"));
    view->setPost(changed);
    settle();
    // The old picture was destroyed, not merely hidden behind the new grid.
    EXPECT_TRUE(picture.isNull());
    EXPECT_NE(view->findChild<SocialImage*>(QStringLiteral("social-image-m2")), nullptr);
}

TEST_F(CirclePostView, ALongFileNameTakesTwoLinesAndKeepsItsExtension)
{
    const QString full = QStringLiteral("itinerary-final-version-2025-with-every-booking-and-ticket-and-the-maps.pdf");
    Json extra = Json::object();
    Json attachment = Json::object();
    attachment["id"] = "f1";
    attachment["mime"] = "application/pdf";
    attachment["name"] = full.toStdString();
    extra["attachments"] = Json::array({attachment});
    auto* view = card(circle.addPost(QStringLiteral("a"), QStringLiteral("plans"), extra));
    auto* name = in<QLabel>(*view, QStringLiteral("circle-attachment-name-f1"));
    ASSERT_NE(name, nullptr);
    // The line break is part of the label's text, so the two lines can be examined one by one
    // without rendering.
    const QStringList lines = name->text().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2) << name->text().toStdString();
    EXPECT_TRUE(full.startsWith(lines[0]));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(".pdf")));
    // The cut is in the second line, marked by the ellipsis U+2026: the first line is an unbroken
    // beginning of the name, and the second still ends in ".pdf".
    EXPECT_TRUE(lines[1].contains(QChar(0x2026)));
    // Measured with the label's own font, so the check holds whatever font the machine has.
    for (const QString& line : lines) EXPECT_LE(name->fontMetrics().horizontalAdvance(line), name->width());
    auto* tile = in<QWidget>(*view, QStringLiteral("circle-attachment-f1"));
    ASSERT_NE(tile, nullptr);
    EXPECT_LE(tile->width(), SocialAttachment::fileTileWidth);
    // The shortened text loses part of the name, so the tooltip and the accessible names have to
    // carry it in full.
    EXPECT_EQ(name->toolTip(), full);
    EXPECT_EQ(name->accessibleName(), full);
    EXPECT_EQ(tile->accessibleName(), full);
}

TEST_F(CirclePostView, CountsFromTheServerAreTakenWithinRange)
{
    const Json post = parseJson(QByteArray(R"({"reply_count":1e308,"avatar":-5,"neg":-3,"frac":2.7,"text":"9"})"));
    // The count is limited to 2 to the power 53. The other cases: -3 becomes 0, 2.7 drops its
    // fraction and gives 2, and the string "9" is not parsed as a number, so it gives 0.
    EXPECT_EQ(socialCount(post, "reply_count"), 9007199254740992LL);
    EXPECT_EQ(socialCount(post, "neg"), 0);
    EXPECT_EQ(socialCount(post, "frac"), 2);
    EXPECT_EQ(socialCount(post, "text"), 0);
    // Unlike socialCount, this one does not pull a value into range: 1e308 gives no value at all,
    // while a negative such as -5 is kept as it is.
    EXPECT_EQ(socialSmallInteger(post, "reply_count"), std::nullopt);
    EXPECT_EQ(socialSmallInteger(post, "avatar"), -5);
}

} // namespace
} // namespace kavo::test
