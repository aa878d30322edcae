// kavos_devserver --primary run as a program on a free port for the roads that walk against it: its output
// is read line by line, and the end of its input ends it.
#pragma once

#include "tests/support/pump_until.h"

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#ifndef KAVOS_DEVSERVER_PATH
#define KAVOS_DEVSERVER_PATH ""
#endif

namespace kavo::test {

struct DevServerProgram {
    QProcess program;
    QString printed;
    qsizetype seen = 0;
    QString origin;
    // The relay's url with "--turn".
    QString turnUrl;
    // Every account everyone's contact ("--everyone-contacts"); off, accounts add each other by username.
    bool everyoneContacts = true;

    // Starts the program (with the extra options) and waits for the origin it listens on, and with "--turn"
    // for its relay first; false when it printed none.
    [[nodiscard]] bool startProgram(const QStringList& extra = {})
    {
        program.start(QStringLiteral(KAVOS_DEVSERVER_PATH),
                      QStringList{QStringLiteral("--primary"), QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--password"),
                                  QStringLiteral("pw")}
                          + (everyoneContacts ? QStringList{QStringLiteral("--everyone-contacts")} : QStringList()) + extra);
        if (!program.waitForStarted()) return false;
        if (extra.contains(QStringLiteral("--turn"))) {
            const QRegularExpressionMatch relay = awaitLine(QStringLiteral(R"(TURN relay on (turn:127\.0\.0\.1:\d+\?transport=udp))"));
            if (!relay.hasMatch()) return false;
            turnUrl = relay.captured(1);
        }
        const QRegularExpressionMatch listening = awaitLine(QStringLiteral(R"(listening on (http://127\.0\.0\.1:\d+))"));
        if (!listening.hasMatch()) return false;
        origin = listening.captured(1);
        return true;
    }

    void stopProgram()
    {
        program.closeWriteChannel();
        EXPECT_TRUE(program.waitForFinished(10000));
    }

    // The first line of the program's output so far, or to come, that matches.
    QRegularExpressionMatch awaitLine(const QString& pattern)
    {
        const QRegularExpression expression(pattern);
        QRegularExpressionMatch match;
        // The caller checks the match: a line that never came is an empty one.
        (void)pumpUntil([&] {
            printed += QString::fromUtf8(program.readAllStandardOutput());
            match = expression.match(printed, seen);
            return match.hasMatch();
        });
        if (match.hasMatch()) seen = match.capturedEnd();
        return match;
    }
};

} // namespace kavo::test
