// The Apertium translation modes installed on this computer: one per language pair, named with two- or
// three-letter codes ("es-pt", "eng-spa").
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kavo {

// The three-letter code Apertium names a language by ("en" → "eng"); empty for a code it has none for.
[[nodiscard]] QString apertiumLanguageCode(const QString& twoLetterCode);

class ApertiumModes final {
public:
    // The folder of the system's packages.
    static QString systemFolder();

    explicit ApertiumModes(QString folder = systemFolder());

    // The mode that translates the pair, by either naming; none when no package provides it.
    [[nodiscard]] std::optional<QString> modeFor(const QString& sourceCode, const QString& targetCode) const;
    // Whether some mode translates from or into the language.
    [[nodiscard]] bool covers(const QString& code) const;

private:
    // The names of the plain pair modes, read afresh each time, so packages installed meanwhile count.
    [[nodiscard]] QStringList pairModes() const;

    QString folder_;
};

} // namespace kavo
