// A scriptable on-device translator: identified tags, missing models, downloads that may fail, gated
// translations and downloads, failing closes; it records every call in order.
#pragma once

#include "base/errors.h"
#include "platform/on_device_translator.h"
#include "tests/support/gate.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace kavo::test {

class FakeOnDeviceTranslator final : public OnDeviceTranslator {
public:
    // The tag of a text by its exact content; any other text gets the default.
    QMap<QString, QString> tags;
    QString defaultTag = QStringLiteral("es");
    // Languages whose model is not on the device until a download brings it.
    QSet<QString> missingModels;
    bool downloadsSucceed = true;
    // The answer of a translation; by default the text marked with its pair.
    std::function<QString(const QString& text, const QString& pair)> answer = [](const QString& text, const QString& pair) {
        return QStringLiteral("[%1] %2").arg(pair, text);
    };
    // When set, translations and downloads wait for their gate.
    Gate* translationGate = nullptr;
    Gate* downloadGate = nullptr;
    std::optional<std::string> translateFailure;
    std::optional<std::string> identifierCloseFailure;
    std::optional<std::string> translatorCloseFailure;

    // "identify TEXT", "model CODE", "download CODE", "open S>T", "translate S>T TEXT", "close S>T",
    // "close identifier".
    QStringList calls;

    [[nodiscard]] int count(const QString& prefix) const
    {
        int found = 0;
        for (const QString& call : calls) found += call.startsWith(prefix) ? 1 : 0;
        return found;
    }

    QCoro::Task<QString> identifyLanguage(QString text, double confidence) override
    {
        calls << QStringLiteral("identify ") + text;
        lastConfidence = confidence;
        co_return tags.value(text, defaultTag);
    }
    QCoro::Task<bool> isModelDownloaded(QString languageCode) override
    {
        calls << QStringLiteral("model ") + languageCode;
        co_return !missingModels.contains(languageCode);
    }
    QCoro::Task<bool> downloadModel(QString languageCode) override
    {
        calls << QStringLiteral("download ") + languageCode;
        if (downloadGate) co_await downloadGate->wait();
        if (downloadsSucceed) missingModels.remove(languageCode);
        co_return downloadsSucceed;
    }
    QCoro::Task<OnDeviceTranslatorId> openTranslator(QString sourceCode, QString targetCode) override
    {
        const QString pair = sourceCode + u'>' + targetCode;
        calls << QStringLiteral("open ") + pair;
        pairs_[++lastId_] = pair;
        co_return lastId_;
    }
    QCoro::Task<QString> translate(OnDeviceTranslatorId translator, QString text) override
    {
        const QString pair = pairs_.at(translator);
        calls << QStringLiteral("translate %1 %2").arg(pair, text);
        if (translationGate) co_await translationGate->wait();
        if (translateFailure) throw StateError(*translateFailure);
        co_return answer(text, pair);
    }
    QCoro::Task<void> closeTranslator(OnDeviceTranslatorId translator) override
    {
        calls << QStringLiteral("close ") + pairs_.at(translator);
        pairs_.erase(translator);
        if (translatorCloseFailure) throw StateError(*translatorCloseFailure);
        co_return;
    }
    QCoro::Task<void> closeIdentifier() override
    {
        calls << QStringLiteral("close identifier");
        if (identifierCloseFailure) throw StateError(*identifierCloseFailure);
        co_return;
    }

    double lastConfidence = 0;

private:
    OnDeviceTranslatorId lastId_ = 0;
    std::map<OnDeviceTranslatorId, QString> pairs_;
};

} // namespace kavo::test
