#include "SvgSheetLayers.h"

#include "SvgCheck.h"

#include <algorithm>

namespace SvgSheetLayers {

namespace {

constexpr QStringView Properties[] = {u"filter", u"mask", u"clip-path", u"opacity"};
static_assert(std::size(Properties) == std::tuple_size<TCharges>::value, "one charge a property");

void KeepHighest(TCharges& into, const TCharges& charges) {
    for (size_t i = 0; i < into.size(); ++i)
        into[i] = std::max(into[i], charges[i]);
}

bool IsNameCharacter(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_');
}

QString WithoutComments(QStringView sheet) {
    QString text;
    text.reserve(sheet.size());
    qsizetype at = 0;
    while (at < sheet.size()) {
        const qsizetype start = sheet.indexOf(QLatin1String("/*"), at);
        if (start < 0) {
            text += sheet.mid(at);
            break;
        }
        text += sheet.mid(at, start - at);
        const qsizetype end = sheet.indexOf(QLatin1String("*/"), start + 2);
        if (end < 0)
            break;
        text += QLatin1Char(' ');
        at = end + 2;
    }
    return text;
}

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Past the escape at (its backslash): the white space that ends a hex
// escape belongs to it, not a combinator.
void SkipEscape(QStringView text, qsizetype& at) {
    constexpr int MaxHexDigits = 6;
    ++at;
    int digits = 0;
    while (digits < MaxHexDigits && at < text.size() && HexDigit(text[at]) >= 0) {
        ++digits;
        ++at;
    }
    if (digits == 0)
        ++at;
    else if (at < text.size() && text[at].isSpace())
        ++at;
}

// The first c at or after from that no backslash escapes; -1 if none.
qsizetype IndexOfUnescaped(QStringView text, QChar c, qsizetype from) {
    for (qsizetype at = from; at < text.size(); ++at) {
        if (text[at] == QLatin1Char('\\'))
            ++at;
        else if (text[at] == c)
            return at;
    }
    return -1;
}

// The last compound part of a selector: what the element itself must be.
QStringView Subject(QStringView selector) {
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype at = 0; at < selector.size();) {
        const QChar c = selector[at];
        if (c == QLatin1Char('\\')) {
            SkipEscape(selector, at);
            continue;
        }
        if (c == QLatin1Char('(') || c == QLatin1Char('['))
            ++depth;
        else if (c == QLatin1Char(')') || c == QLatin1Char(']'))
            --depth;
        else if (depth == 0 && (c.isSpace() || c == QLatin1Char('>') || c == QLatin1Char('+') ||
                                c == QLatin1Char('~')))
            start = at + 1;
        ++at;
    }
    return selector.mid(std::min(start, selector.size()));
}

bool IsNewline(QChar c) {
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\f');
}

// The character an escape at (after its backslash) stands for, as CSS reads
// it: up to six hex digits and one white space after them, or the next
// character itself. A rule must be charged for the name it has in CSS, not
// for how it is spelled (.f\31  is .f1).
void AppendEscaped(QStringView text, qsizetype& at, QString& name) {
    constexpr int MaxHexDigits = 6;
    constexpr char32_t MaxCodePoint = 0x10FFFF;
    constexpr char32_t Replacement = 0xFFFD;
    if (at >= text.size()) {
        name += QChar(Replacement); // a backslash at the end of the text
        return;
    }
    char32_t code = 0;
    int digits = 0;
    for (; digits < MaxHexDigits && at < text.size() && HexDigit(text[at]) >= 0; ++digits, ++at)
        code = code * 16 + char32_t(HexDigit(text[at]));
    if (digits == 0) {
        name += text[at++];
        return;
    }
    if (at < text.size() && text[at] == QLatin1Char('\r') && at + 1 < text.size() &&
        text[at + 1] == QLatin1Char('\n'))
        at += 2;
    else if (at < text.size() && text[at].isSpace())
        ++at;
    if (code == 0 || code > MaxCodePoint || (code >= 0xD800 && code <= 0xDFFF))
        code = Replacement;
    name += QString::fromUcs4(&code, 1);
}

// A name at from, its escapes read, up to the first character that is not
// one.
QString NameAt(QStringView text, qsizetype& at) {
    QString name;
    while (at < text.size()) {
        const QChar c = text[at];
        if (c == QLatin1Char('\\') && !(at + 1 < text.size() && IsNewline(text[at + 1]))) {
            ++at;
            AppendEscaped(text, at, name);
        } else if (IsNameCharacter(c) || c.unicode() >= 0x80) {
            name += c;
            ++at;
        } else {
            break;
        }
    }
    return name;
}

// Skips a bracketed part from its opening bracket; false if it never closes.
bool SkipBracketed(QStringView text, qsizetype& at) {
    int depth = 0;
    for (; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c == QLatin1Char('\\'))
            ++at;
        else if (c == QLatin1Char('(') || c == QLatin1Char('['))
            ++depth;
        else if ((c == QLatin1Char(')') || c == QLatin1Char(']')) && --depth == 0) {
            ++at;
            return true;
        }
    }
    return false;
}

} // namespace

qint64 AttributeCharge(QStringView property, QStringView value) {
    if (property == QLatin1String("filter"))
        return value.trimmed() == QLatin1String("none") ? 0 : SvgCheck::FilterLayerWork;
    if (property == QLatin1String("mask"))
        return value.trimmed() == QLatin1String("none") ? 0 : SvgCheck::MaskLayerWork;
    if (property == QLatin1String("clip-path"))
        return value.trimmed() == QLatin1String("none") ? 0 : SvgCheck::LayerWork;
    if (property == QLatin1String("opacity")) {
        bool number = false;
        const double opacity = value.trimmed().toDouble(&number);
        return number && opacity >= 1 ? 0 : SvgCheck::LayerWork;
    }
    return 0;
}

TCharges Declared(QStringView declarations) {
    TCharges charges{};
    const QString text = WithoutComments(declarations);
    // Each declaration is a property name, its escapes read and in any case
    // (so never charged less than CSS reads), a colon and the value up to
    // the next semicolon: a semicolon inside a value (a url) at worst
    // charges more.
    qsizetype at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at].isSpace() || text[at] == QLatin1Char(';')))
            ++at;
        const QString property = NameAt(text, at).toLower();
        while (at < text.size() && text[at].isSpace())
            ++at;
        const bool colon = at < text.size() && text[at] == QLatin1Char(':');
        qsizetype stop = at;
        while (stop < text.size() && text[stop] != QLatin1Char(';') &&
               text[stop] != QLatin1Char('}'))
            ++stop;
        if (colon)
            for (size_t i = 0; i < charges.size(); ++i)
                if (property == Properties[i])
                    charges[i] = std::max(
                        charges[i], AttributeCharge(Properties[i],
                                                    QStringView(text).mid(at + 1, stop - at - 1)));
        at = stop + 1;
    }
    return charges;
}

qint64 Total(const TCharges& charges) {
    qint64 total = 0;
    for (qint64 charge : charges)
        total += charge;
    return total;
}

void TSheet::Add(QStringView sheet) {
    const QString text = WithoutComments(sheet);
    // A block's text runs to the next brace: when that opens another block
    // (an at-rule's rules), the text was that block's selectors.
    qsizetype preludeStart = 0;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = IndexOfUnescaped(text, QLatin1Char('{'), at);
        if (open < 0)
            break;
        qsizetype close = open + 1;
        while (close < text.size() && text[close] != QLatin1Char('{') &&
               text[close] != QLatin1Char('}'))
            close += text[close] == QLatin1Char('\\') ? 2 : 1;
        close = std::min(close, text.size());
        const QStringView prelude = QStringView(text).mid(preludeStart, open - preludeStart);
        if (close < text.size() && text[close] == QLatin1Char('{')) {
            // Nested rules: what follows the at-rule's brace is the next prelude.
            preludeStart = open + 1;
            at = open + 1;
            continue;
        }
        const TCharges charges = Declared(QStringView(text).mid(open + 1, close - open - 1));
        // A prelude may still hold the end of an at-statement (@charset ...;).
        qsizetype statementEnd = -1;
        for (qsizetype semicolon = IndexOfUnescaped(prelude, QLatin1Char(';'), 0); semicolon >= 0;
             semicolon = IndexOfUnescaped(prelude, QLatin1Char(';'), semicolon + 1))
            statementEnd = semicolon;
        if (Total(charges) > 0)
            AddRule(statementEnd >= 0 ? prelude.mid(statementEnd + 1) : prelude, charges);
        preludeStart = close + 1;
        at = close + 1;
    }
}

void TSheet::AddRule(QStringView selectors, const TCharges& charges) {
    FEmpty = false;
    // Commas inside brackets (:is(a, b)) do not separate selectors; such a
    // selector is matched by its other parts, or by every element.
    QList<QStringView> list;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype at = 0; at < selectors.size(); ++at) {
        const QChar c = selectors[at];
        if (c == QLatin1Char('\\'))
            ++at;
        else if (c == QLatin1Char('(') || c == QLatin1Char('['))
            ++depth;
        else if (c == QLatin1Char(')') || c == QLatin1Char(']'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            list.append(selectors.mid(start, at - start));
            start = at + 1;
        }
    }
    list.append(selectors.mid(start));
    for (const QStringView selector : list) {
        const QStringView subject = Subject(selector.trimmed());
        QString type;
        QString id;
        QString firstClass;
        qsizetype at = 0;
        bool whole = true;
        while (at < subject.size() && whole) {
            const QChar c = subject[at];
            if (c == QLatin1Char('#')) {
                ++at;
                id = NameAt(subject, at);
            } else if (c == QLatin1Char('.')) {
                ++at;
                const QString name = NameAt(subject, at);
                if (firstClass.isEmpty())
                    firstClass = name;
            } else if (c == QLatin1Char('[')) {
                whole = SkipBracketed(subject, at);
            } else if (c == QLatin1Char(':')) {
                while (at < subject.size() && subject[at] == QLatin1Char(':'))
                    ++at;
                NameAt(subject, at);
                if (at < subject.size() && subject[at] == QLatin1Char('('))
                    whole = SkipBracketed(subject, at);
            } else if (c == QLatin1Char('|')) {
                ++at; // a namespace prefix before it
                type = NameAt(subject, at);
            } else if (IsNameCharacter(c) || c == QLatin1Char('\\')) {
                type = NameAt(subject, at);
            } else {
                ++at; // '*' and what cannot be read
            }
        }
        // The most particular part picks the elements; the rest is left out.
        if (!whole)
            KeepHighest(FUniversal, charges);
        else if (!id.isEmpty())
            KeepHighest(FById[id], charges);
        else if (!firstClass.isEmpty())
            KeepHighest(FByClass[firstClass], charges);
        else if (!type.isEmpty())
            KeepHighest(FByType[type], charges);
        else
            KeepHighest(FUniversal, charges);
    }
}

TCharges TSheet::For(const QString& name, const QString& id, const QStringList& classes) const {
    TCharges charges = FUniversal;
    const auto keep = [&charges](const QHash<QString, TCharges>& table, const QString& key) {
        const auto found = table.constFind(key);
        if (found != table.constEnd())
            KeepHighest(charges, *found);
    };
    keep(FByType, name);
    if (!id.isEmpty())
        keep(FById, id);
    for (const QString& className : classes)
        keep(FByClass, className);
    return charges;
}

} // namespace SvgSheetLayers
