#include "TIniGroupFile.h"

#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }

QByteArray Trimmed(const QByteArray& line) {
    QByteArray text = line;
    if (text.endsWith('\r'))
        text.chop(1);
    return text.trimmed();
}

// "key=value" on a line of the group: the key as written, or nothing.
std::optional<QByteArray> KeyOf(const QByteArray& line) {
    const QByteArray text = Trimmed(line);
    if (text.isEmpty() || text.startsWith(';') || text.startsWith('#') || text.startsWith('['))
        return std::nullopt;
    const qsizetype equals = text.indexOf('=');
    if (equals < 0)
        return std::nullopt;
    return text.left(equals).trimmed();
}

} // namespace

TIniGroupFile::TIniGroupFile(const QString& fileName, const QString& group) : FFileName(fileName), FGroup(group) {
    const QFileInfo info(fileName);
    if (!info.exists())
        return;
    // Opening a FIFO would block until someone writes to it.
    if (!info.isFile()) {
        FWarning = QStringLiteral("the settings file \"%1\" is not a regular file; using the defaults and "
                                  "leaving it untouched")
                       .arg(fileName);
        return;
    }
    if (info.size() > MaxFileBytes) {
        FWarning = QStringLiteral("the settings file \"%1\" is larger than %2 bytes; using the defaults and "
                                  "leaving it untouched")
                       .arg(fileName)
                       .arg(MaxFileBytes);
        return;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        FWarning = QStringLiteral("cannot read the settings file \"%1\" (%2); using the defaults and leaving "
                                  "it untouched")
                       .arg(fileName, file.errorString());
        return;
    }
    FBytes = file.read(MaxFileBytes + 1);
    if (FBytes.size() > MaxFileBytes) {
        FBytes.clear();
        FWarning = QStringLiteral("the settings file \"%1\" is larger than %2 bytes; using the defaults and "
                                  "leaving it untouched")
                       .arg(fileName)
                       .arg(MaxFileBytes);
    }
}

TIniGroupFile::TLine TIniGroupFile::GroupBody() const {
    const QByteArray header = '[' + FGroup.toUtf8() + ']';
    TLine body;
    qint64 at = 0;
    while (at < FBytes.size()) {
        qint64 end = FBytes.indexOf('\n', at);
        if (end < 0)
            end = FBytes.size();
        const QByteArray text = Trimmed(FBytes.mid(at, end - at));
        if (text.startsWith('[')) {
            if (body.Start >= 0)
                return {body.Start, at};
            if (text == header)
                body.Start = qMin<qint64>(end + 1, FBytes.size());
        }
        at = end + 1;
    }
    if (body.Start >= 0)
        body.End = FBytes.size();
    return body;
}

TIniGroupFile::TLine TIniGroupFile::KeyLine(const QString& key) const {
    const TLine body = GroupBody();
    if (body.Start < 0)
        return {};
    const QByteArray wanted = key.toUtf8();
    qint64 at = body.Start;
    while (at < body.End) {
        qint64 end = FBytes.indexOf('\n', at);
        if (end < 0 || end > body.End)
            end = body.End;
        if (KeyOf(FBytes.mid(at, end - at)) == wanted)
            return {at, end};
        at = end + 1;
    }
    return {};
}

std::optional<QString> TIniGroupFile::Value(const QString& key) const {
    const TLine line = KeyLine(key);
    if (line.Start < 0)
        return std::nullopt;
    QByteArray text = FBytes.mid(line.Start, line.End - line.Start);
    if (text.endsWith('\r'))
        text.chop(1);
    return Unescaped(text.mid(text.indexOf('=') + 1));
}

void TIniGroupFile::SetValue(const QString& key, const QString& value) {
    if (!Usable())
        return;
    const QByteArray line = key.toUtf8() + '=' + Escaped(value);
    const TLine existing = KeyLine(key);
    if (existing.Start >= 0) {
        const bool crlf = existing.End > existing.Start && FBytes.at(existing.End - 1) == '\r';
        FBytes.replace(existing.Start, existing.End - existing.Start, crlf ? line + '\r' : line);
    } else {
        TLine body = GroupBody();
        if (body.Start < 0) {
            if (!FBytes.isEmpty() && !FBytes.endsWith('\n'))
                FBytes += '\n';
            if (!FBytes.isEmpty())
                FBytes += '\n';
            FBytes += '[' + FGroup.toUtf8() + "]\n";
            body = {FBytes.size(), FBytes.size()};
        }
        // After the group's last line, before the blank lines that part it
        // from the next group.
        qint64 at = body.End;
        while (at > body.Start && FBytes.at(at - 1) == '\n') {
            const qint64 lineStart = at >= 2 ? FBytes.lastIndexOf('\n', at - 2) + 1 : 0;
            if (lineStart < body.Start || !Trimmed(FBytes.mid(lineStart, at - 1 - lineStart)).isEmpty())
                break;
            at = lineStart;
        }
        if (at > 0 && FBytes.at(at - 1) != '\n') {
            FBytes.insert(at, '\n');
            ++at;
        }
        FBytes.insert(at, line + '\n');
    }
    FChanged = true;
}

void TIniGroupFile::Save() {
    if (!Usable() || !FChanged)
        return;
    QDir().mkpath(QFileInfo(FFileName).absolutePath());
    WriteFileAtomically(FFileName, FBytes);
    FChanged = false;
}

QByteArray TIniGroupFile::Escaped(const QString& value) {
    // A leading '@' marks a typed value; a plain one is doubled.
    const QString text = value.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + value : value;
    QByteArray result;
    bool quotes = false;
    bool escapeNextIfHex = false;
    for (const QChar qch : text) {
        const char16_t ch = qch.unicode();
        if (ch == ';' || ch == ',' || ch == '=')
            quotes = true;
        if (escapeNextIfHex && ch < 0x80 && IsHexDigit(char(ch))) {
            result += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeNextIfHex = false;
        switch (ch) {
        case '\0': result += "\\0"; escapeNextIfHex = true; break;
        case '\a': result += "\\a"; break;
        case '\b': result += "\\b"; break;
        case '\f': result += "\\f"; break;
        case '\n': result += "\\n"; break;
        case '\r': result += "\\r"; break;
        case '\t': result += "\\t"; break;
        case '\v': result += "\\v"; break;
        case '"':
        case '\\':
            result += '\\';
            result += char(ch);
            break;
        default:
            if (ch <= 0x1F) {
                result += "\\x" + QByteArray::number(ch, 16);
                escapeNextIfHex = true;
            } else {
                result += QString(qch).toUtf8();
            }
        }
    }
    if (quotes || result.startsWith(' ') || result.endsWith(' '))
        result = '"' + result + '"';
    return result;
}

std::optional<QString> TIniGroupFile::Unescaped(const QByteArray& raw) {
    const QByteArray text = raw.trimmed();
    QByteArray utf8; // collected bytes, decoded at the end
    QString result;
    auto flush = [&] {
        result += QString::fromUtf8(utf8);
        utf8.clear();
    };
    bool quoted = false;
    bool anyQuotes = false;
    qsizetype chopLimit = 0; // unquoted trailing blanks after this are dropped
    for (qsizetype i = 0; i < text.size();) {
        const char c = text.at(i);
        if (c == '"') {
            quoted = !quoted;
            anyQuotes = true;
            ++i;
            continue;
        }
        if (c == ',' && !quoted)
            return std::nullopt; // a list, not one string
        if (c != '\\') {
            utf8 += c;
            ++i;
            if (quoted) {
                flush();
                chopLimit = result.size();
            }
            continue;
        }
        ++i;
        if (i >= text.size())
            break;
        const char e = text.at(i++);
        flush();
        static const char codes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'}, {'r', '\r'},
                                        {'t', '\t'}, {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''},
                                        {'\\', '\\'}};
        bool known = false;
        for (const auto& code : codes)
            if (e == code[0]) {
                result += QLatin1Char(code[1]);
                known = true;
            }
        if (!known && e == 'x') {
            char16_t value = 0;
            while (i < text.size() && IsHexDigit(text.at(i)))
                value = char16_t(value * 16 + QByteArray(1, text.at(i++)).toUInt(nullptr, 16));
            result += QChar(value);
        } else if (!known && IsOctalDigit(e)) {
            char16_t value = char16_t(e - '0');
            while (i < text.size() && IsOctalDigit(text.at(i)))
                value = char16_t(value * 8 + (text.at(i++) - '0'));
            result += QChar(value);
        }
        chopLimit = result.size();
    }
    flush();
    if (!anyQuotes) {
        while (result.size() > chopLimit && (result.endsWith(QLatin1Char(' ')) || result.endsWith(QLatin1Char('\t'))))
            result.chop(1);
    }
    if (result.startsWith(QLatin1String("@@")))
        return result.mid(1);
    if (result.startsWith(QLatin1String("@String(")) && result.endsWith(QLatin1Char(')')))
        return result.mid(8, result.size() - 9);
    // Any other typed value ("@Variant(...)", "@ByteArray(...)") is not ours
    // to decode.
    if (result.startsWith(QLatin1Char('@')))
        return std::nullopt;
    return result;
}
