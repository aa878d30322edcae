// The reply marker byte for byte, and every text it leaves alone.
#include "model/reply_marker.h"
#include "model/task_card_id.h"

#include <gtest/gtest.h>

using namespace kavo;

TEST(ReplyMarker, EncodesAndDecodes)
{
    const QString wire = encodeReplyText(QStringLiteral("hi"), QStringLiteral("m1"));
    EXPECT_EQ(wire, QStringLiteral("RADI_DIVID_A1\n{\"body\":\"hi\",\"reply_to\":\"m1\"}"));
    const auto decoded = decodeReplyText(wire, std::nullopt);
    EXPECT_EQ(decoded.body, QStringLiteral("hi"));
    EXPECT_EQ(decoded.replyToId, QStringLiteral("m1"));

    EXPECT_EQ(encodeReplyText(QStringLiteral("plain"), std::nullopt), QStringLiteral("plain"));

    // Quotes, line feeds and non-ASCII text survive, and non-ASCII is written as it is.
    const QString body = QStringLiteral("say \"日本\"\nok");
    const QString tricky = encodeReplyText(body, QStringLiteral("id:7"));
    EXPECT_TRUE(tricky.contains(QStringLiteral("日本")));
    EXPECT_EQ(decodeReplyText(tricky, std::nullopt).body, body);
    EXPECT_EQ(decodeReplyText(tricky, std::nullopt).replyToId, QStringLiteral("id:7"));
}

TEST(ReplyMarker, LeavesOtherTextsAlone)
{
    const QString head = replyMarkerHead.toString();
    const QString cases[] = {
        QStringLiteral("no marker at all"),
        head + QStringLiteral("not json"),
        head + QStringLiteral("[1,2]"),
        head + QStringLiteral("{\"body\":\"x\",\"reply_to\":\"\"}"),
        head + QStringLiteral("{\"body\":\"x\",\"reply_to\":\"") + QString(257, u'r') + QStringLiteral("\"}"),
        head + QStringLiteral("{\"body\":5,\"reply_to\":\"m1\"}"),
        head + QStringLiteral("{\"body\":\"x\"}"),
        QStringLiteral("x") + encodeReplyText(QStringLiteral("hi"), QStringLiteral("m1")),
        QStringLiteral("RADI_DIVID_A1{\"body\":\"x\",\"reply_to\":\"m1\"}"),
    };
    for (const auto& text : cases) {
        const auto decoded = decodeReplyText(text, std::nullopt);
        EXPECT_EQ(decoded.body, text);
        EXPECT_FALSE(decoded.replyToId) << text.toStdString();
    }
    const QString longest = QString(256, u'r');
    EXPECT_EQ(decodeReplyText(encodeReplyText(QStringLiteral("x"), longest), std::nullopt).replyToId, longest);

    const QString marker = encodeReplyText(QStringLiteral("hi"), QStringLiteral("m1"));
    const auto kept = decodeReplyText(marker, QStringLiteral("given"));
    EXPECT_EQ(kept.body, marker);
    EXPECT_EQ(kept.replyToId, QStringLiteral("given"));
}

TEST(TaskCardId, MatchesOnlyTheWholePattern)
{
    const QString hex = QStringLiteral("0123456789abcdef0123456789abcdef");
    struct Case {
        QString id;
        bool card;
    } cases[] = {
        {"task-card-" + hex, true},
        {"task-card-" + hex + ":a", true},
        {"task-card-" + hex + ":" + QString(128, u'Z'), true},
        {"task-card-" + hex + ":" + QString(129, u'Z'), false},
        {"task-card-" + hex + ":", false},
        {"task-card-" + hex + ":a.b", false},
        {"task-card-" + hex + "0", false},
        {"task-card-" + hex.left(31), false},
        {"task-card-" + hex.toUpper(), false},
        {"xtask-card-" + hex, false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isTaskCardMessageId(c.id), c.card) << c.id.toStdString();
}
