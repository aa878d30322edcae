// Runs one render tool into a fresh temporary folder and checks what it left there: the tool exits
// normally with 0, and it wrote at least one PNG, each of which reads back and is not a single colour.
// Usage: tool_smoke <tool> [arguments, "@OUT@" standing for the folder]
#include <QCoreApplication>
#include <QDirIterator>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// True when some pixel differs from the first one.
bool hasTwoColours(const QImage& image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb first = pixels.pixel(0, 0);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (line[x] != first)
                return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A whole sheet at 2x is larger than the readers' default limit of 128 MB.
    QImageReader::setAllocationLimit(1024);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        err << "usage: tool_smoke <tool> [arguments with @OUT@]\n";
        return 2;
    }
    QTemporaryDir out;
    if (!out.isValid()) {
        err << "cannot make a temporary folder: " << out.errorString() << "\n";
        return 2;
    }
    const QString tool = args.takeFirst();
    for (QString& arg : args)
        arg.replace(QLatin1String("@OUT@"), out.path());

    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(tool, args);
    if (!run.waitForStarted(-1)) {
        err << "cannot start " << tool << ": " << run.errorString() << "\n";
        return 1;
    }
    run.waitForFinished(-1);
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
        err << tool << (run.exitStatus() == QProcess::CrashExit ? " crashed" : " failed")
            << " (exit code " << run.exitCode() << ")\n";
        return 1;
    }

    int checked = 0;
    int faults = 0;
    QDirIterator pngs(out.path(), {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (pngs.hasNext()) {
        const QString path = pngs.next();
        ++checked;
        const QImage image(path);
        if (image.isNull()) {
            err << "unreadable: " << path << "\n";
            ++faults;
        } else if (!hasTwoColours(image)) {
            err << "one colour only: " << path << "\n";
            ++faults;
        }
    }
    if (checked == 0) {
        err << tool << " wrote no PNG\n";
        return 1;
    }
    QTextStream(stdout) << tool << ": " << checked << " PNGs, " << faults << " blank or unreadable\n";
    return faults == 0 ? 0 : 1;
}
