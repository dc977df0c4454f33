#pragma once
// One value of a table field: null, an integer, a floating-point number or bytes.
// Text values are Windows-1252 byte strings and stay bytes.

#include <QByteArray>
#include <QString>
#include <variant>

class FieldValue {
  public:
    FieldValue() = default;
    static FieldValue integer(qint64 v) { return FieldValue(Storage(v)); }
    static FieldValue real(double v) { return FieldValue(Storage(v)); }
    static FieldValue bytes(QByteArray v) { return FieldValue(Storage(std::move(v))); }

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isInteger() const { return std::holds_alternative<qint64>(v_); }
    bool isReal() const { return std::holds_alternative<double>(v_); }
    bool isBytes() const { return std::holds_alternative<QByteArray>(v_); }
    // The stored bytes, or null when the value is not bytes.
    const QByteArray* bytesIf() const { return std::get_if<QByteArray>(&v_); }

    // Conversions as the table layer's fields make them: numbers from texts when the
    // text is a number, texts of numbers in the C locale, 0 or empty for null.
    qint64 toInt() const;
    double toFloat() const;
    QByteArray toBytes() const;

    bool operator==(const FieldValue& o) const { return v_ == o.v_; }
    bool operator!=(const FieldValue& o) const { return !(v_ == o.v_); }
    // Total order used by indexes: null first, numbers by value, bytes by byte value.
    static int compare(const FieldValue& a, const FieldValue& b);

  private:
    using Storage = std::variant<std::monostate, qint64, double, QByteArray>;
    explicit FieldValue(Storage s) : v_(std::move(s)) {}
    Storage v_;
};

// A floating-point number as the platform's general float text shows it: up to 15
// significant digits, no trailing zeros, an exponent only for very large or small values.
QByteArray FloatToText(double v);
