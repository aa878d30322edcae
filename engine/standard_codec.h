// The standard method codec: the byte form of every value that crosses a method channel.
#pragma once

#include <QByteArray>

class QString;
class QVariant;

namespace kavo::engine {

// Deepest nesting of lists and maps that the codec writes or reads; deeper input is refused.
inline constexpr int kMaxCodecDepth = 64;

// Appends values in the codec's byte form. Throws ArgumentError for a value of a kind the codec
// does not carry or nested deeper than kMaxCodecDepth.
class ValueWriter final {
public:
    void write(const QVariant& value);
    void writeByte(quint8 byte);
    [[nodiscard]] QByteArray take();

private:
    void writeValue(const QVariant& value, int depth);
    void writeSize(qsizetype size);
    void writeUtf8(const QString& text);

    QByteArray bytes_;
};

// Reads values back from bytes. Throws FormatError for truncated or malformed input; every
// length is checked against the bytes left before anything is allocated.
class ValueReader final {
public:
    explicit ValueReader(QByteArray bytes);

    [[nodiscard]] QVariant read();
    [[nodiscard]] quint8 readByte();
    [[nodiscard]] bool atEnd() const { return position_ == bytes_.size(); }
    // Refuses bytes left over after the last value.
    void expectEnd() const;

private:
    [[nodiscard]] QVariant readValue(int depth);
    [[nodiscard]] quint32 readSize();
    [[nodiscard]] QString readUtf8();
    void require(qsizetype count, const char* what) const;
    [[nodiscard]] qsizetype remaining() const { return bytes_.size() - position_; }

    QByteArray bytes_;
    qsizetype position_ = 0;
};

// One value as a whole message.
[[nodiscard]] QByteArray encodeValue(const QVariant& value);
[[nodiscard]] QVariant decodeValue(const QByteArray& bytes);

} // namespace kavo::engine
