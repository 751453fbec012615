#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// One [group] of an INI file in the syntax QSettings writes, read and
// changed without touching any other byte of the file. QSettings parses the
// whole file when it writes (a foreign "@Variant(...)" value can ask it for
// gigabytes) and writes back every value it parsed; this reads only our
// group's lines and never decodes a value that is not plain text.
//
// A path that is not a regular file (a FIFO, a device, a folder) or a file
// too large to be settings is never opened for reading nor written: reads
// give nothing, writes are dropped, and Warning() says why in one line.
class TIniGroupFile {
public:
    TIniGroupFile(const QString& fileName, const QString& group);

    bool Usable() const { return FWarning.isEmpty(); }
    const QString& Warning() const { return FWarning; }

    // The value stored under key in the group; nothing when it is missing or
    // not plain text (a list, or a typed "@..." value).
    std::optional<QString> Value(const QString& key) const;
    // Changes the file in memory; Save writes it.
    void SetValue(const QString& key, const QString& value);
    // Writes the file atomically when something changed; throws TAppError.
    void Save();

    // The value as QSettings writes it in an INI file, and back.
    static QByteArray Escaped(const QString& value);
    static std::optional<QString> Unescaped(const QByteArray& text);

    static constexpr qint64 MaxFileBytes = 1024 * 1024;

private:
    struct TLine {
        qint64 Start = -1; // offset of the line in FBytes
        qint64 End = -1;   // offset of its line break (or of the end)
    };
    // The group's body: from after its header to the next header; Start is
    // -1 when the file has no such group.
    TLine GroupBody() const;
    TLine KeyLine(const QString& key) const;

    QString FFileName;
    QString FGroup;
    QString FWarning;
    QByteArray FBytes;
    bool FChanged = false;
};
