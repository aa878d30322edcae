// The warnings Qt prints while one of these lives, for tests that a road leaves Qt nothing to complain of.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace kavo::test {

class QtWarnings final {
public:
    QtWarnings() : previous_(qInstallMessageHandler(&QtWarnings::record)) { caught().clear(); }
    ~QtWarnings() { qInstallMessageHandler(previous_); }
    QtWarnings(const QtWarnings&) = delete;
    QtWarnings& operator=(const QtWarnings&) = delete;
    // Qt's handler is a plain function: the lines it records have to live outside any one object.
    [[nodiscard]] static QStringList& caught()
    {
        static QStringList lines;
        return lines;
    }

private:
    static void record(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtWarningMsg) caught() << message;
    }
    QtMessageHandler previous_;
};

} // namespace kavo::test
