// One translation by the Apertium program: the text on its standard input, the answer from its standard
// output, bounded in time.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>

namespace kavo {

class Clock;

struct ApertiumCommand {
    QString program = QStringLiteral("apertium");
    // Before "-u <mode>".
    QStringList leadingArguments;
    // A run still going then is killed and fails with a TimeoutError.
    std::chrono::microseconds limit = std::chrono::seconds(30);
};

// The translated text; fails with a StateError that carries the program's complaint when it cannot start
// or ends with an error.
QCoro::Task<QString> runApertium(Clock& clock, ApertiumCommand command, QString mode, QString text);

} // namespace kavo
