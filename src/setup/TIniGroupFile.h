#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QString>
#include <chrono>
#include <optional>

// One [group] of an INI file in the syntax QSettings writes, read as
// QSettings reads it and changed without touching any other byte of the
// file. QSettings parses the whole file when it writes (a foreign
// "@Variant(...)" value can ask it for gigabytes) and writes back every value
// it parsed; this finds only our group's keys and never decodes a value that
// is not plain text.
//
// A path that is not a regular file (a FIFO, a device, a folder) or a file
// too large to be settings is never opened for reading nor written: reads
// give nothing, writes are dropped, and Warning() says why in one line.
class TIniGroupFile {
    Q_DECLARE_TR_FUNCTIONS(TIniGroupFile)
  public:
    static constexpr qint64 MaxFileBytes = 1024 * 1024;
    // How long Save waits for another program that is writing the file.
    static constexpr std::chrono::milliseconds DefaultLockWait{3000};

    TIniGroupFile(const QString& fileName, const QString& group,
                  std::chrono::milliseconds lockWait = DefaultLockWait);

    bool Usable() const { return FWarning.isEmpty(); }
    const QString& Warning() const { return FWarning; }

    // The value stored under key in the group (the last copy, as QSettings
    // takes it); nothing when it is missing or not plain text (a list, or a
    // typed "@..." value).
    std::optional<QString> Value(const QString& key) const;
    // Remembers the change; Save writes it.
    void SetValue(const QString& key, const QString& value);
    // Writes the values changed here into the file as it stands now, under
    // the lock QSettings also takes, so a program that saved since this one
    // read keeps its values. Throws TAppError when the file cannot be locked
    // or written or would grow past MaxFileBytes; the old file then stays.
    void Save();

    // The value as QSettings writes it in an INI file, and back.
    static QByteArray Escaped(const QString& value);
    static std::optional<QString> Unescaped(const QByteArray& text);

  private:
    // Reads the file into bytes; an empty result and a warning when it must
    // not be touched.
    static QByteArray Read(const QString& fileName, QString& warning);
    // The bytes with our changes put in.
    QByteArray Merged(const QByteArray& bytes) const;

    QString FFileName;
    QString FGroup;
    std::chrono::milliseconds FLockWait;
    QString FWarning;
    QByteArray FBytes;
    QList<QPair<QString, QString>> FChanges; // in the order they were made
};
