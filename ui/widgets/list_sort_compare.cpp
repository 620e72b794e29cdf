/*
 * Orders two cell texts by trying to read both as the same kind of value. CompareListTexts runs
 * its readers in a fixed order, and a reader gives an empty optional for text it cannot take. The
 * comparison moves on to the next kind unless both sides gave a value, and bytes settle the rest.
 * No state is kept between calls.
 */
#include "ui/widgets/list_sort_compare.h"

#include <QDateTime>
#include <QLocale>
#include <cstdlib>
#include <cstring>

#include "platform/text.h"

namespace {

// The text as the conversions see it: the 8-bit code page.
QByteArray Local8(const QString& text) {
    return text.toLocal8Bit();
}

// A date-time the user's locale reads from the text, in its short or long forms.
std::optional<QDateTime> DateListValue(const QString& text) {
    const QLocale locale = QLocale::system();
    for (QLocale::FormatType form : {QLocale::ShortFormat, QLocale::LongFormat}) {
        QDateTime dateTime = locale.toDateTime(text, form);
        if (dateTime.isValid()) {
            return dateTime;
        }
        const QDate date = locale.toDate(text, form);
        if (date.isValid()) {
            return date.startOfDay();
        }
        const QTime time = locale.toTime(text, form);
        if (time.isValid()) {
            // A bare time gets a fixed date, so two times compare by time of day alone.
            return QDateTime(QDate(1899, 12, 30), time);
        }
    }
    return std::nullopt;
}

template <typename Value>
int Order(const Value& a, const Value& b) {
    // Needs just operator< of the value type; two values of which neither is less give 0.
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

std::optional<unsigned long> HexListValue(const QString& text) {
    const QByteArray bytes = Local8(text);
    if (bytes.isEmpty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    // The result is dropped: this call finds where the conversion stops. "1F" is read to its end
    // and accepted, "1G" stops at the G and gives none.
    std::strtoul(bytes.constData(), &end, 16);
    if (end == bytes.constData() || *end != '\0') {
        return std::nullopt;
    }
    // The value as the list's platform converts it: 32 bits, saturating.
    return platform::TextToUnsigned(bytes.toStdString(), 16);
}

std::optional<double> DecimalListValue(const QString& text) {
    const QByteArray bytes = Local8(text);
    if (bytes.isEmpty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    const double value = std::strtod(bytes.constData(), &end);
    if (end == bytes.constData()) {
        return std::nullopt;
    }
    // "12.5%" gives 12.5, while "12.5 %" stops at the blank and gives none.
    if (*end == '\0' || (*end == '%' && end[1] == '\0')) {
        return value;
    }
    return std::nullopt;
}

int CompareListTexts(const QString& a, const QString& b) {
    const auto hexA = HexListValue(a);
    const auto hexB = HexListValue(b);
    // "10" against "2.5" fails here, because the point is not hexadecimal, and is then decided as
    // decimals.
    if (hexA && hexB) {
        return Order(*hexA, *hexB);
    }
    const auto decimalA = DecimalListValue(a);
    const auto decimalB = DecimalListValue(b);
    if (decimalA && decimalB) {
        return Order(*decimalA, *decimalB);
    }
    const auto dateA = DateListValue(a);
    const auto dateB = DateListValue(b);
    if (dateA && dateB) {
        return Order(*dateA, *dateB);
    }
    const QByteArray textA = Local8(a);
    const QByteArray textB = Local8(b);
    const int byBytes = std::strcmp(textA.constData(), textB.constData());
    // strcmp promises just a sign, so the result is brought to -1, 0 or 1.
    return byBytes < 0 ? -1 : (byBytes > 0 ? 1 : 0);
}
