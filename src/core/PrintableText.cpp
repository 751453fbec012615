#include "PrintableText.h"

namespace {

constexpr char16_t Delete = 0x7f;
constexpr char16_t FirstC1 = 0x80;
constexpr char16_t LastC1 = 0x9f;
constexpr char16_t Space = 0x20;

bool IsControl(char16_t c) {
    return c < Space || c == Delete || (c >= FirstC1 && c <= LastC1);
}

} // namespace

QString PrintableText(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (!IsControl(c)) {
            result.append(ch);
            continue;
        }
        switch (c) {
        case u'\n':
            result.append(QLatin1String("\\n"));
            break;
        case u'\r':
            result.append(QLatin1String("\\r"));
            break;
        case u'\t':
            result.append(QLatin1String("\\t"));
            break;
        default:
            result.append(c < FirstC1
                              ? QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'))
                              : QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0')));
        }
    }
    return result;
}
