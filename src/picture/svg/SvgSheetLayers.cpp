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

bool IsNameCharacter(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'); }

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

// The last compound part of a selector: what the element itself must be.
QStringView Subject(QStringView selector) {
    int depth = 0;
    for (qsizetype at = selector.size() - 1; at >= 0; --at) {
        const QChar c = selector[at];
        if (c == QLatin1Char(')') || c == QLatin1Char(']'))
            ++depth;
        else if (c == QLatin1Char('(') || c == QLatin1Char('['))
            --depth;
        else if (depth == 0 && (c.isSpace() || c == QLatin1Char('>') || c == QLatin1Char('+') ||
                                c == QLatin1Char('~')))
            return selector.mid(at + 1);
    }
    return selector;
}

// A name at from, up to the first character that is not one.
QString NameAt(QStringView text, qsizetype& at) {
    const qsizetype start = at;
    while (at < text.size() && (IsNameCharacter(text[at]) || text[at] == QLatin1Char('\\')))
        at += text[at] == QLatin1Char('\\') ? 2 : 1;
    return text.mid(start, std::min(at, text.size()) - start).toString();
}

// Skips a bracketed part from its opening bracket; false if it never closes.
bool SkipBracketed(QStringView text, qsizetype& at) {
    int depth = 0;
    for (; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c == QLatin1Char('(') || c == QLatin1Char('['))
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
    for (size_t i = 0; i < charges.size(); ++i) {
        const QStringView name = Properties[i];
        for (qsizetype at = declarations.indexOf(name); at >= 0; at = declarations.indexOf(name, at + 1)) {
            // A whole property name followed by its colon.
            const qsizetype end = at + name.size();
            const bool starts = at == 0 || !IsNameCharacter(declarations[at - 1]);
            qsizetype colon = end;
            while (colon < declarations.size() && declarations[colon].isSpace())
                ++colon;
            if (!starts || colon >= declarations.size() || declarations[colon] != QLatin1Char(':'))
                continue;
            qsizetype stop = colon + 1;
            while (stop < declarations.size() && declarations[stop] != QLatin1Char(';') &&
                   declarations[stop] != QLatin1Char('}'))
                ++stop;
            charges[i] = std::max(charges[i], AttributeCharge(name, declarations.mid(colon + 1, stop - colon - 1)));
        }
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
        const qsizetype open = text.indexOf(QLatin1Char('{'), at);
        if (open < 0)
            break;
        qsizetype close = open + 1;
        while (close < text.size() && text[close] != QLatin1Char('{') && text[close] != QLatin1Char('}'))
            ++close;
        const QStringView prelude = QStringView(text).mid(preludeStart, open - preludeStart);
        if (close < text.size() && text[close] == QLatin1Char('{')) {
            // Nested rules: what follows the at-rule's brace is the next prelude.
            preludeStart = open + 1;
            at = open + 1;
            continue;
        }
        const TCharges charges = Declared(QStringView(text).mid(open + 1, close - open - 1));
        // A prelude may still hold the end of an at-statement (@charset ...;).
        const qsizetype statementEnd = prelude.lastIndexOf(QLatin1Char(';'));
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
        if (c == QLatin1Char('(') || c == QLatin1Char('['))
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
            } else if (IsNameCharacter(c)) {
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
