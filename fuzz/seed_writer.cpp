// Under libFuzzer: writes the harness's seeds into the corpus folder named by KAVO_FUZZ_CORPUS before the
// fuzzer reads it, so every run starts from what the project's own writers make.
#include "fuzz/fuzz_harness.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const QByteArray corpus = qgetenv("KAVO_FUZZ_CORPUS");
    if (corpus.isEmpty()) return 0;
    const QDir folder(QString::fromLocal8Bit(corpus));
    if (!folder.mkpath(QStringLiteral("."))) return 0;
    const std::vector<QByteArray> seeds = kavoFuzzSeeds();
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        QFile file(folder.filePath(QStringLiteral("seed-%1").arg(i)));
        if (file.open(QIODevice::WriteOnly)) file.write(seeds[i]);
    }
    return 0;
}
