// The development server as a program, started by the test on a free loopback port: its printed lines,
// its operator's commands, a sign-in approved by the code it prints, and its end by a signal or by
// closing its input.
#pragma once

#include "base/json.h"
#include "tests/devserver/dev_http.h"
#include "tests/support/pump_until.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <signal.h>

namespace kavo::test {

class DevServerProgram {
public:
    DevServerProgram(QString program, QStringList arguments) : program_(std::move(program)), arguments_(std::move(arguments))
    {
        QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { printed_ += process_.readAllStandardOutput(); });
        QObject::connect(&process_, &QProcess::readyReadStandardError, [this] { printed_ += process_.readAllStandardError(); });
    }
    ~DevServerProgram()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(10'000);
        }
    }

    // Starts it; the origin it listens on, or empty when it did not come up.
    QString start()
    {
        printed_.clear();
        process_.start(program_, arguments_ + QStringList{QStringLiteral("--port"), QStringLiteral("0")});
        if (!process_.waitForStarted(10'000)) return {};
        const QRegularExpression listening(QStringLiteral("listening on (http://127\\.0\\.0\\.1:\\d+)"));
        QRegularExpressionMatch match;
        static_cast<void>(pumpUntil([&] {
            match = listening.match(QString::fromUtf8(printed_));
            return match.hasMatch() || process_.state() == QProcess::NotRunning;
        }));
        origin_ = match.hasMatch() ? match.captured(1) : QString();
        return origin_;
    }
    // Ends it with the signal and waits for it to go; its exit code (-1 when a signal ended it).
    int stop(int signal)
    {
        ::kill(pid_t(process_.processId()), signal);
        EXPECT_TRUE(pumpUntil([&] { return process_.state() == QProcess::NotRunning; }, 30'000));
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    void command(const QByteArray& line) { process_.write(line + '\n'); }
    // Waits until it printed the text.
    bool printed(const QString& text) { return pumpUntil([&] { return QString::fromUtf8(printed_).contains(text); }, 20'000); }
    [[nodiscard]] QString output() const { return QString::fromUtf8(printed_); }
    [[nodiscard]] QString origin() const { return origin_; }

    struct SignedIn {
        QString token;
        QString id;
    };
    // Signs the name in: the pairing's code from the program's output, approved on its input.
    SignedIn signIn(DevHttp& http, const QString& name, const QString& password)
    {
        const DevHttp::Answer login = http.call("POST", QStringLiteral("/auth/devices/login"), {},
                                                Json{{"username", name}, {"password", password}, {"public_key", "a2V5"},
                                                     {"device_name", "desk"}, {"platform", "windows"}});
        const QString code = jsonString(login.body.value("pairing_code", Json())).value_or(QString());
        const QString pending = jsonString(login.body.value("pending_token", Json())).value_or(QString());
        EXPECT_FALSE(code.isEmpty()) << login.bytes.toStdString();
        command("approve " + code.toUtf8());
        DevHttp::Answer approved;
        EXPECT_TRUE(pumpUntil([&] {
            approved = http.call("GET", QStringLiteral("/auth/devices/status"), pending);
            return approved.body.value("status", "") == "approved";
        }));
        return {jsonString(approved.body.value("token", Json())).value_or(QString()),
                jsonString(approved.body.value("user", Json::object()).value("id", Json())).value_or(QString())};
    }

private:
    QString program_;
    QStringList arguments_;
    QProcess process_;
    QByteArray printed_;
    QString origin_;
};

} // namespace kavo::test
