#include "TIniGroupFile.h"

#include "AtomicFile.h"
#include "TAppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStringDecoder>
#include <algorithm>

namespace {

const QByteArray Utf8Bom = QByteArrayLiteral("\xef\xbb\xbf");

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    return (c | 0x20) - 'a' + 10;
}

bool IsOctalDigit(char c) {
    return c >= '0' && c <= '7';
}

bool IsLineBreak(char c) {
    return c == '\n' || c == '\r';
}

// Blanks that QSettings skips before a line.
bool IsIniSpace(char c) {
    return c == ' ' || c == '\t' || IsLineBreak(c);
}

// One logical line as QSettings cuts the file: a quoted part or a backslash
// may carry it over a line break, and an unquoted ';' ends it (the comment
// after it is skipped with the next line). Comment lines are never returned.
struct TIniLine {
    qsizetype Start = 0;
    qsizetype End = 0;     // the line break, the ';' or the end of the file
    qsizetype Equals = -1; // the first unquoted '=', or -1
};

bool NextLine(const QByteArray& data, qsizetype& at, TIniLine& line) {
    const qsizetype size = data.size();
    qsizetype start = at;
    while (start < size && IsIniSpace(data.at(start)))
        ++start;
    qsizetype equals = -1;
    bool quoted = false;
    qsizetype i = start;
    bool ended = false;
    while (i < size && !ended) {
        const char c = data.at(i++);
        switch (c) {
        case '=':
            if (!quoted && equals < 0)
                equals = i - 1;
            break;
        case '\n':
        case '\r':
            if (i == start + 1)
                ++start;
            else if (!quoted)
                ended = true;
            break;
        case '\\':
            // The next byte is taken as it is; a line break there may be
            // two bytes.
            if (i < size) {
                const char next = data.at(i++);
                if (i < size && IsLineBreak(next) && IsLineBreak(data.at(i)) && data.at(i) != next)
                    ++i;
            }
            break;
        case '"':
            quoted = !quoted;
            break;
        case ';':
            if (i == start + 1) {
                while (i < size && !IsLineBreak(data.at(i)))
                    ++i;
                while (i < size && IsIniSpace(data.at(i)))
                    ++i;
                start = i;
            } else if (!quoted) {
                ended = true;
            }
            break;
        default:
            break;
        }
    }
    if (ended)
        --i;
    at = i;
    line = {start, i, equals};
    return i > start;
}

// A key or group name as QSettings decodes it: UTF-8, '\' for '/', and
// %XX or %UXXXX for one UTF-16 unit.
QString UnescapedKey(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes);
    QString result;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\')) {
            result += QLatin1Char('/');
            ++i;
            continue;
        }
        if (c != QLatin1Char('%') || i == text.size() - 1) {
            result += c;
            ++i;
            continue;
        }
        const bool wide = text.at(i + 1) == QLatin1Char('U');
        const qsizetype first = i + 1 + (wide ? 1 : 0);
        const qsizetype digits = wide ? 4 : 2;
        bool ok = false;
        const ushort unit = first + digits <= text.size()
                                ? QStringView(text).mid(first, digits).toUShort(&ok, 16)
                                : 0;
        if (!ok) {
            result += c;
            ++i;
            continue;
        }
        result += QChar(unit);
        i = first + digits;
    }
    return result;
}

// "key=value" with the key as QSettings names it: "Group/key", or "key" in
// the general group.
struct TIniEntry {
    QString Section; // "" for the general group, else "name/"
    qsizetype Order = -1;
    qsizetype ValueStart = -1;
    qsizetype ValueEnd = -1;
};

// Where a section's lines end: a new key goes after its last line.
struct TIniScan {
    std::optional<TIniEntry> Entry; // the copy QSettings takes
    qsizetype GroupLastLineEnd = -1;
};

QString SectionName(const QByteArray& data, const TIniLine& line) {
    const QByteArray text = data.mid(line.Start, line.End - line.Start);
    const qsizetype close = text.indexOf(']');
    const QByteArray name = (close < 0 ? text.mid(1) : text.mid(1, close - 1)).trimmed();
    if (name.compare("general", Qt::CaseInsensitive) == 0)
        return QString();
    if (name.compare("%general", Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(name.mid(1)) + QLatin1Char('/');
    return UnescapedKey(name) + QLatin1Char('/');
}

// QSettings joins the copies of a section in file order and reads the
// sections in the order of their names; the last value it meets wins.
TIniScan Scan(const QByteArray& data, const QString& group, const QString& key) {
    const QString wanted = group + QLatin1Char('/') + key;
    const QString groupSection = group + QLatin1Char('/');
    TIniScan scan;
    QString section;
    qsizetype order = 0;
    qsizetype at = data.startsWith(Utf8Bom) ? Utf8Bom.size() : 0;
    TIniLine line;
    while (NextLine(data, at, line)) {
        ++order;
        if (data.at(line.Start) == '[') {
            section = SectionName(data, line);
            if (section == groupSection)
                scan.GroupLastLineEnd = line.End;
            continue;
        }
        if (section == groupSection)
            scan.GroupLastLineEnd = line.End;
        if (line.Equals < 0)
            continue;
        qsizetype keyEnd = line.Equals;
        while (keyEnd > line.Start && (data.at(keyEnd - 1) == ' ' || data.at(keyEnd - 1) == '\t'))
            --keyEnd;
        if (section + UnescapedKey(data.mid(line.Start, keyEnd - line.Start)) != wanted)
            continue;
        const TIniEntry entry{section, order, line.Equals + 1, line.End};
        if (!scan.Entry || scan.Entry->Section < entry.Section ||
            (scan.Entry->Section == entry.Section && scan.Entry->Order < entry.Order))
            scan.Entry = entry;
    }
    return scan;
}

// The start of the line after the one holding position at.
qsizetype NextLineStart(const QByteArray& data, qsizetype at) {
    while (at < data.size() && !IsLineBreak(data.at(at)))
        ++at;
    if (at < data.size() && data.at(at) == '\r' && at + 1 < data.size() && data.at(at + 1) == '\n')
        return at + 2;
    return at < data.size() ? at + 1 : at;
}

} // namespace

TIniGroupFile::TIniGroupFile(const QString& fileName, const QString& group,
                             std::chrono::milliseconds lockWait)
    : FFileName(fileName), FGroup(group), FLockWait(lockWait) {
    FBytes = Read(fileName, FWarning);
}

QByteArray TIniGroupFile::Read(const QString& fileName, QString& warning) {
    const QFileInfo info(fileName);
    if (!info.exists())
        return QByteArray();
    // Opening a FIFO would block until someone writes to it.
    if (!info.isFile()) {
        warning = tr("the settings file \"%1\" is not a regular file; using the defaults and "
                     "leaving it untouched")
                      .arg(fileName);
        return QByteArray();
    }
    const QString tooLarge = tr("the settings file \"%1\" is larger than %2 bytes; using the "
                                "defaults and leaving it untouched")
                                 .arg(fileName)
                                 .arg(MaxFileBytes);
    if (info.size() > MaxFileBytes) {
        warning = tooLarge;
        return QByteArray();
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        warning = tr("cannot read the settings file \"%1\" (%2); using the defaults and leaving it "
                     "untouched")
                      .arg(fileName, file.errorString());
        return QByteArray();
    }
    QByteArray bytes = file.read(MaxFileBytes + 1);
    if (bytes.size() > MaxFileBytes) {
        warning = tooLarge;
        return QByteArray();
    }
    return bytes;
}

std::optional<QString> TIniGroupFile::Value(const QString& key) const {
    for (auto change = FChanges.crbegin(); change != FChanges.crend(); ++change)
        if (change->first == key)
            return change->second;
    const TIniScan scan = Scan(FBytes, FGroup, key);
    if (!scan.Entry)
        return std::nullopt;
    return Unescaped(
        FBytes.mid(scan.Entry->ValueStart, scan.Entry->ValueEnd - scan.Entry->ValueStart));
}

void TIniGroupFile::SetValue(const QString& key, const QString& value) {
    if (!Usable())
        return;
    for (auto& change : FChanges)
        if (change.first == key) {
            change.second = value;
            return;
        }
    FChanges.append({key, value});
}

QByteArray TIniGroupFile::Merged(const QByteArray& original) const {
    QByteArray bytes = original;
    const QByteArray lineBreak = QByteArrayLiteral("\n");
    for (const auto& [key, value] : FChanges) {
        const QByteArray escaped = Escaped(value);
        const TIniScan scan = Scan(bytes, FGroup, key);
        if (scan.Entry) {
            // Only the value changes: the key as written, and a comment after
            // the value, stay.
            bytes.replace(scan.Entry->ValueStart, scan.Entry->ValueEnd - scan.Entry->ValueStart,
                          escaped);
            continue;
        }
        const QByteArray line = key.toUtf8() + '=' + escaped + lineBreak;
        if (scan.GroupLastLineEnd >= 0) {
            qsizetype at = NextLineStart(bytes, scan.GroupLastLineEnd);
            if (at == bytes.size() && !bytes.isEmpty() && !IsLineBreak(bytes.back())) {
                bytes += lineBreak;
                at = bytes.size();
            }
            bytes.insert(at, line);
            continue;
        }
        if (!bytes.isEmpty() && !IsLineBreak(bytes.back()))
            bytes += lineBreak;
        if (!bytes.isEmpty() && bytes != Utf8Bom)
            bytes += lineBreak;
        bytes += '[' + FGroup.toUtf8() + ']' + lineBreak + line;
    }
    return bytes;
}

void TIniGroupFile::Save() {
    if (!Usable() || FChanges.isEmpty())
        return;
    const QString folder = QFileInfo(FFileName).absolutePath();
    if (!QDir().mkpath(folder))
        throw TAppError(
            tr("Cannot save the settings: the folder \"%1\" cannot be created.").arg(folder));
    QLockFile lock(FFileName + QLatin1String(".lock"));
    if (!lock.tryLock(int(FLockWait.count()))) {
        const QString reason = lock.error() == QLockFile::LockFailedError
                                   ? tr("another program is saving them; try again")
                                   : tr("the lock file \"%1\" cannot be created")
                                         .arg(FFileName + QLatin1String(".lock"));
        throw TAppError(tr("Cannot save the settings to \"%1\": %2.").arg(FFileName, reason));
    }
    // What other programs saved since this one read the file stays.
    QString warning;
    const QByteArray current = Read(FFileName, warning);
    if (!warning.isEmpty())
        throw TAppError(tr("Cannot save the settings: %1.").arg(warning));
    const QByteArray merged = Merged(current);
    if (merged.size() > MaxFileBytes)
        throw TAppError(
            tr("Cannot save the settings to \"%1\": the file would grow to %2 bytes, more than the "
               "%3 bytes a settings file may hold; the old file is kept. Remove what other "
               "programs "
               "keep in it.")
                .arg(FFileName)
                .arg(merged.size())
                .arg(MaxFileBytes));
    if (merged != current)
        WriteFileAtomically(FFileName, merged);
    FBytes = merged;
    FChanges.clear();
}

QByteArray TIniGroupFile::Escaped(const QString& value) {
    // A leading '@' marks a typed value; a plain one is doubled.
    const QString text = value.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + value : value;
    QByteArray result;
    // Plain characters are encoded in runs, so a pair of surrogates (a
    // character outside the BMP) stays one character.
    QString plain;
    auto flush = [&] {
        result += plain.toUtf8();
        plain.clear();
    };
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
        const char* escape = nullptr;
        switch (ch) {
        case '\0':
            escape = "\\0";
            escapeNextIfHex = true;
            break;
        case '\a':
            escape = "\\a";
            break;
        case '\b':
            escape = "\\b";
            break;
        case '\f':
            escape = "\\f";
            break;
        case '\n':
            escape = "\\n";
            break;
        case '\r':
            escape = "\\r";
            break;
        case '\t':
            escape = "\\t";
            break;
        case '\v':
            escape = "\\v";
            break;
        case '"':
            escape = "\\\"";
            break;
        case '\\':
            escape = "\\\\";
            break;
        default:
            break;
        }
        if (escape) {
            flush();
            result += escape;
        } else if (ch <= 0x1F) {
            flush();
            result += "\\x" + QByteArray::number(ch, 16);
            escapeNextIfHex = true;
        } else {
            plain += qch;
        }
    }
    flush();
    if (quotes || result.startsWith(' ') || result.endsWith(' '))
        result = '"' + result + '"';
    return result;
}

std::optional<QString> TIniGroupFile::Unescaped(const QByteArray& text) {
    // One decoder for the whole value: the bytes of a character may sit on
    // both sides of a quote, and a character cut off at the end is dropped.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString result;
    const qsizetype size = text.size();
    qsizetype i = 0;
    bool quoted = false;
    bool anyQuotes = false;
    bool chopTrailingBlanks = true; // not after a value that ends inside an escape
    auto skipBlanks = [&] {
        while (i < size && (text.at(i) == ' ' || text.at(i) == '\t'))
            ++i;
    };
    skipBlanks();
    qsizetype chopLimit = 0; // trailing blanks before this are kept
    while (i < size) {
        const char c = text.at(i);
        if (c == '"') {
            ++i;
            anyQuotes = true;
            quoted = !quoted;
            if (!quoted) {
                skipBlanks();
                chopLimit = result.size();
            }
            continue;
        }
        if (c == ',' && !quoted)
            return std::nullopt; // a list, not one string
        if (c != '\\') {
            qsizetype end = i + 1;
            while (end < size && text.at(end) != '\\' && text.at(end) != '"' && text.at(end) != ',')
                ++end;
            result += utf8(QByteArrayView(text).sliced(i, end - i));
            i = end;
            continue;
        }
        ++i;
        if (i >= size) {
            chopTrailingBlanks = false;
            break;
        }
        const char e = text.at(i++);
        static const char codes[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                        {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                        {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
        const auto* code = std::find_if(std::begin(codes), std::end(codes),
                                        [e](const char* c) { return c[0] == e; });
        if (code != std::end(codes)) {
            result += QLatin1Char((*code)[1]);
        } else if (e == 'x' || IsOctalDigit(e)) {
            // A number of any length, kept to 16 bits as QSettings keeps it.
            const bool hex = e == 'x';
            if (hex && (i >= size || !IsHexDigit(text.at(i)))) {
                if (i >= size) {
                    chopTrailingBlanks = false;
                    break;
                }
            } else {
                char16_t unit = hex ? 0 : char16_t(e - '0');
                while (i < size && (hex ? IsHexDigit(text.at(i)) : IsOctalDigit(text.at(i)))) {
                    unit = char16_t((unit << (hex ? 4 : 3)) +
                                    (hex ? HexValue(text.at(i)) : text.at(i) - '0'));
                    ++i;
                }
                result += QChar(unit);
                if (i >= size) {
                    chopTrailingBlanks = false;
                    break;
                }
            }
        } else if (IsLineBreak(e)) {
            // A continued line: the break is left out.
            if (i < size && IsLineBreak(text.at(i)) && text.at(i) != e)
                ++i;
        }
        // Any other escaped character is left out.
        chopLimit = result.size();
    }
    if (!anyQuotes && chopTrailingBlanks) {
        while (result.size() > chopLimit &&
               (result.endsWith(QLatin1Char(' ')) || result.endsWith(QLatin1Char('\t'))))
            result.chop(1);
    }
    if (result.startsWith(QLatin1Char('@'))) {
        if (result.endsWith(QLatin1Char(')'))) {
            if (result.startsWith(QLatin1String("@String(")))
                return result.mid(8, result.size() - 9);
            // Any other typed value ("@ByteArray(...)", "@Variant(...)") is
            // not ours to decode.
            for (const char* typed :
                 {"@ByteArray(", "@Variant(", "@DateTime(", "@Rect(", "@Size(", "@Point("})
                if (result.startsWith(QLatin1String(typed)))
                    return std::nullopt;
            if (result == QLatin1String("@Invalid()"))
                return std::nullopt;
        }
        if (result.startsWith(QLatin1String("@@")))
            return result.mid(1);
    }
    return result;
}
