// Replays a harness over its seeds and over every file in the given folders, once each: the fuzz corpus
// as a test, built with the ordinary compiler (no libFuzzer needed).
#include "fuzz/fuzz_harness.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <exception>

namespace {

// Runs one input through the harness and turns an exception that escapes it into false, so the
// remaining inputs still run. An abort or a crash is no exception and ends the whole replay at
// that input.
bool replay(const QByteArray& input, const QString& name)
{
    try {
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.constData()),
                               static_cast<std::size_t>(input.size()));
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: escaped %s\n", qPrintable(name), error.what());
    } catch (...) {
        std::fprintf(stderr, "%s: escaped a non-standard exception\n", qPrintable(name));
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int inputs = 0;
    int failures = 0;
    const std::vector<QByteArray> seeds = kavoFuzzSeeds();
    for (std::size_t i = 0; i < seeds.size(); ++i, ++inputs)
        failures += replay(seeds[i], QStringLiteral("seed %1").arg(i)) ? 0 : 1;
    for (int a = 1; a < argc; ++a) {
        const QDir folder(QString::fromLocal8Bit(argv[a]));
        // Only files directly in the folder are replayed, in name order, so subfolders are not
        // entered and the order stays the same between runs.
        for (const QFileInfo& entry : folder.entryInfoList(QDir::Files, QDir::Name)) {
            QFile file(entry.filePath());
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "%s: cannot be read\n", qPrintable(entry.filePath()));
                // An unreadable file counts as a failure but not as an input: two seeds that pass
                // and one such file give "2 inputs replayed, 1 failed" and exit status 1.
                ++failures;
                continue;
            }
            failures += replay(file.readAll(), entry.filePath()) ? 0 : 1;
            ++inputs;
        }
    }
    std::printf("%d inputs replayed, %d failed\n", inputs, failures);
    return failures == 0 ? 0 : 1;
}
