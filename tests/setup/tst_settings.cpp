/*
 * Tests how the setup wizard's settings are stored in an INI file: TRememberedSettings Load/Save,
 * the PelmoraSettings read and write helpers, and TIniGroupFile, which edits one group. init
 * points the QSettings user paths into a fresh temporary folder before each test and takes the
 * file name QSettings would use. A new QSettings object, made in OracleValues or inline, then
 * serves as the reference reader of that file. The cases check defaults, decimal text for numbers,
 * and round trips with QSettings in both directions. They also check that foreign lines survive
 * byte for byte, that a FIFO or folder at the path gives defaults, that concurrent saves merge,
 * that a held lock stops a save, and that a save stays within the size limit.
 */
#include "PelmoraSettings.h"
#include "TAppError.h"
#include "TIniGroupFile.h"

#include <QLockFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

// Every test runs on a settings file in a temporary folder, never the user's.
class TestSettings : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void defaultsOnFirstRun();
    void storedValuesRead_data();
    void storedValuesRead();
    void savedFormsSurviveARestart();
    void integersAreDecimalText();
    void notARegularFileGivesDefaults_data();
    void notARegularFileGivesDefaults();
    void foreignLinesStayByteForByte();
    void valuesRoundTripWithQSettings_data();
    void valuesRoundTripWithQSettings();
    void fileReadAsQSettingsReadsIt_data();
    void fileReadAsQSettingsReadsIt();
    void concurrentSavesKeepEachOthersValues();
    void heldLockRefusesTheSave();
    void saveNeverGrowsPastTheLimit_data();
    void saveNeverGrowsPastTheLimit();

  private:
    // Asked of QSettings once per test, before any file exists: QSettings
    // reads a file as soon as it is constructed.
    QString FileName() const { return FFileName; }
    // What a later run would see: the line as it stands in the file.
    QString RawValue(const QString& name) const {
        // Returns an empty string when the file cannot be opened or no line starts with the name.
        // The name goes into the pattern as it is.
        QFile file(FileName());
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        // MultilineOption lets ^ and $ match at each line, so the first "name=" line anywhere in
        // the file is captured.
        const QRegularExpression line(QStringLiteral("^%1=(.*)$").arg(name),
                                      QRegularExpression::MultilineOption);
        return line.match(QString::fromUtf8(file.readAll())).captured(1);
    }
    void WriteFile(const QByteArray& bytes) const {
        QVERIFY(QDir().mkpath(QFileInfo(FileName()).path()));
        QFile file(FileName());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Comparing the byte count catches a short write that would leave a truncated file.
        QCOMPARE(file.write(bytes), bytes.size());
    }
    QByteArray FileBytes() const {
        QFile file(FileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // What QSettings reads from the file as it stands now: a fresh object,
    // since QSettings keeps what it read before in the process.
    QVariantMap OracleValues() const {
        // Constructed from the path with IniFormat, so it reads exactly the file under test.
        const QSettings oracle(FileName(), QSettings::IniFormat);
        QVariantMap values;
        for (const QString& key : oracle.allKeys())
            values.insert(key, oracle.value(key));
        return values;
    }
    // Replaced in each init. The previous QTemporaryDir is destroyed then and removes its folder.
    std::unique_ptr<QTemporaryDir> FDir;
    QString FFileName;
};

// Qt Test calls init before every test function, so no test sees another's file.
void TestSettings::init() {
    FDir = std::make_unique<QTemporaryDir>();
    // Both formats are redirected so that wherever the two-argument QSettings constructor stores
    // its file, it lands in the temporary folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FDir->path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, FDir->path());
    FFileName = QSettings(QStringLiteral("Ostrevan"), QStringLiteral("Pelmora")).fileName();
    // Stops the run before any test could touch the real settings file.
    QVERIFY(FileName().startsWith(FDir->path()));
}

void TestSettings::defaultsOnFirstRun() {
    // With no file present, every field must take its built-in default. ComPort's default comes
    // from the caller.
    const TRememberedSettings s = TRememberedSettings::Load();
    QCOMPARE(s.OpenExisting, false);
    QCOMPARE(s.FilenameOpen, QString());
    QCOMPARE(s.ImportGraphic, true);
    QCOMPARE(s.GaugeType, 0);
    QCOMPARE(s.FilenameImport, QString());
    QCOMPARE(s.AspectRatio, true);
    QCOMPARE(s.SaveSetup, true);
    QCOMPARE(s.FilenameSave, QString());
    QCOMPARE(s.TransferSetup, true);
    QCOMPARE(PelmoraSettings::ReadInteger(QStringLiteral("ComPort"), 1), 1);
}

void TestSettings::storedValuesRead_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("defaultValue");
    QTest::addColumn<int>("expected");
    // "7" must read as 7 and, through ReadBool, as true. "0" for AspectRatio must give false even
    // though its default is true.
    QTest::newRow("OpenExisting as \"7\"") << "OpenExisting"
                                           << "7" << 0 << 7;
    QTest::newRow("Boolean \"0\"") << "AspectRatio"
                                   << "0" << 1 << 0;
    QTest::newRow("GaugeType 5") << "GaugeType"
                                 << "5" << 0 << 5;
    // Text that is not a decimal number, such as "abc" or "0x10", gives the caller's default 1.
    // "-3" is accepted as a negative number.
    QTest::newRow("not a number") << "ComPort"
                                  << "abc" << 1 << 1;
    QTest::newRow("hex is not decimal") << "ComPort"
                                        << "0x10" << 1 << 1;
    QTest::newRow("negative") << "ComPort"
                              << "-3" << 1 << -3;
}

void TestSettings::storedValuesRead() {
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(int, defaultValue);
    QFETCH(int, expected);
    {
        // Written as a later run finds it: text in the file, no cached type.
        QDir().mkpath(QFileInfo(FileName()).path());
        QFile file(FileName());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("[Settings]\n%1=%2\n").arg(name, stored).toUtf8());
    }
    QCOMPARE(PelmoraSettings::ReadInteger(name, defaultValue), expected);
    // The bool default is derived from the int one: a default of 1 gives true, and the expected
    // bool is expected != 0.
    QCOMPARE(PelmoraSettings::ReadBool(name, defaultValue != 0), expected != 0);
}

void TestSettings::savedFormsSurviveARestart() {
    TRememberedSettings s;
    s.OpenExisting = true;
    // A path with a blank checks that the value survives whatever quoting Save uses.
    s.FilenameOpen = QStringLiteral("/tmp/a b.gsu");
    s.ImportGraphic = false;
    s.GaugeType = 1;
    s.FilenameImport = QStringLiteral("pic.bmp");
    s.AspectRatio = false;
    s.SaveSetup = false;
    s.FilenameSave = QStringLiteral("out.gsu");
    s.TransferSetup = false;
    s.Save();
    // Booleans are stored as the digits 1 and 0, and GaugeType as plain decimal.
    QCOMPARE(RawValue(QStringLiteral("OpenExisting")), QStringLiteral("1"));
    QCOMPARE(RawValue(QStringLiteral("ImportGraphic")), QStringLiteral("0"));
    QCOMPARE(RawValue(QStringLiteral("GaugeType")), QStringLiteral("1"));

    const TRememberedSettings r = TRememberedSettings::Load();
    QCOMPARE(r.OpenExisting, true);
    QCOMPARE(r.FilenameOpen, s.FilenameOpen);
    QCOMPARE(r.ImportGraphic, false);
    QCOMPARE(r.GaugeType, 1);
    QCOMPARE(r.FilenameImport, s.FilenameImport);
    QCOMPARE(r.AspectRatio, false);
    QCOMPARE(r.SaveSetup, false);
    QCOMPARE(r.FilenameSave, s.FilenameSave);
    QCOMPARE(r.TransferSetup, false);
}

// In the INI file a number and a string holding it are the same text.
void TestSettings::integersAreDecimalText() {
    {
        // QSettings first stores ComPort as the string "3", and the scope makes it write the file
        // before WriteInteger runs.
        QSettings raw(QStringLiteral("Ostrevan"), QStringLiteral("Pelmora"));
        raw.setValue(QStringLiteral("Settings/ComPort"), QStringLiteral("3"));
    }
    PelmoraSettings::WriteInteger(QStringLiteral("ComPort"), 12);
    PelmoraSettings::WriteInteger(QStringLiteral("GaugeType"), 1);
    // WriteInteger must replace that line with bare decimal text, neither quoted nor type-tagged.
    QCOMPARE(RawValue(QStringLiteral("ComPort")), QStringLiteral("12"));
    QCOMPARE(RawValue(QStringLiteral("GaugeType")), QStringLiteral("1"));
    QCOMPARE(PelmoraSettings::ReadInteger(QStringLiteral("ComPort"), 1), 12);
}

void TestSettings::notARegularFileGivesDefaults_data() {
    QTest::addColumn<bool>("fifo");
    QTest::newRow("FIFO") << true;
    QTest::newRow("folder") << false;
}

// Opening a FIFO would hang the wizard before its window shows.
void TestSettings::notARegularFileGivesDefaults() {
    QFETCH(bool, fifo);
    const QString path = FileName();
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    // Creates either a named pipe with mode 0600 or a directory at the settings path.
    QVERIFY(fifo ? mkfifo(QFile::encodeName(path).constData(), 0600) == 0 : QDir().mkpath(path));
    // Expects a warning matching "not a regular file" and keeps it out of the test output.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not a regular file")));
    const TRememberedSettings s = TRememberedSettings::Load();
    QCOMPARE(s.ImportGraphic, true);
    QCOMPARE(s.FilenameImport, QString());
    TRememberedSettings changed = s;
    changed.FilenameImport = QStringLiteral("x.bmp");
    // Neither Save nor WriteInteger may replace the pipe or folder. The ComPort read that follows
    // still gives the default 1.
    changed.Save();
    PelmoraSettings::WriteInteger(QStringLiteral("ComPort"), 4);
    const QFileInfo after(path);
    QVERIFY(fifo ? !after.isFile() && !after.isDir() : after.isDir());
    QCOMPARE(PelmoraSettings::ReadInteger(QStringLiteral("ComPort"), 1), 1);
}

// Values of other programs or groups, even ones that would make QSettings
// allocate gigabytes, are neither decoded nor rewritten.
void TestSettings::foreignLinesStayByteForByte() {
    const QByteArray crafted = "@Variant(\\0\\0\\0\\f\\x7f\\xff\\xff\\xff)";
    // Mixed CRLF and LF endings and a comment line mean that any rewriting of foreign bytes shows
    // up in the byte comparison.
    const QByteArray head = "; kept as it is\r\n[General]\nHuge=" + crafted +
                            "\n\n[Settings]\nFilenameOpen=old.gsu\r\n";
    const QByteArray foreignInGroup = "Other=" + crafted + "\n";
    const QByteArray tail = "\n[Zeta]\nSettings=not ours\n";
    QVERIFY(QDir().mkpath(QFileInfo(FileName()).path()));
    {
        QFile file(FileName());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(head + foreignInGroup + tail);
    }
    TRememberedSettings s = TRememberedSettings::Load();
    QCOMPARE(s.FilenameOpen, QStringLiteral("old.gsu"));
    // The type-tagged value inside Settings must not be returned as text, so the fallback "none"
    // comes back.
    QCOMPARE(PelmoraSettings::ReadString(QStringLiteral("Other"), QStringLiteral("none")),
             QStringLiteral("none"));
    s.FilenameOpen = QStringLiteral("new.gsu");
    s.Save();
    QFile file(FileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // Only the FilenameOpen value changes in place. Its CRLF ending and the foreign line after it
    // stay.
    QVERIFY2(written.startsWith("; kept as it is\r\n[General]\nHuge=" + crafted +
                                "\n\n[Settings]\nFilenameOpen=new.gsu\r\n" + foreignInGroup),
             written.constData());
    // The keys Save adds go at the end of the Settings group, TransferSetup last, ahead of the
    // untouched [Zeta] group.
    QVERIFY2(written.endsWith("TransferSetup=1\n" + tail), written.constData());
    QCOMPARE(TRememberedSettings::Load().FilenameOpen, QStringLiteral("new.gsu"));
}

void TestSettings::valuesRoundTripWithQSettings_data() {
    QTest::addColumn<QString>("value");
    // Each value needs care in INI text: blanks, separators, quotes, backslashes, non-ASCII,
    // control characters, a leading @ that QSettings treats as a type marker, the empty string,
    // and characters stored as UTF-16 surrogate pairs.
    QTest::newRow("blank inside") << "/tmp/a b.gsu";
    QTest::newRow("blanks at the ends") << "  padded  ";
    QTest::newRow("separators") << "semi;colon,comma=equals";
    QTest::newRow("quotes and backslashes") << "C:\\dir\\\"q\".bmp";
    QTest::newRow("not ASCII") << QStringLiteral("/home/j\u00fcrgen/\u56fe.bmp");
    QTest::newRow("control characters") << "tab\there\nline\x01"
                                           "1";
    QTest::newRow("leading at") << "@Variant(not really)";
    QTest::newRow("empty") << "";
    QTest::newRow("umlaut and comma") << QStringLiteral("/home/j\u00fcrgen/Bilder, 2023/logo.png");
    QTest::newRow("umlaut and semicolon")
        << QStringLiteral("/home/j\u00fcrgen/Bilder;alt/\u00e4\u00f6\u00df.bmp");
    QTest::newRow("umlaut and equals")
        << QStringLiteral("/home/j\u00fcrgen/a=b/Gr\u00fc\u00dfe.gsu");
    QTest::newRow("umlaut and edge blanks")
        << QStringLiteral(" /home/j\u00fcrgen/Entw\u00fcrfe/x.png ");
    QTest::newRow("outside the BMP")
        << QStringLiteral("/home/j\u00fcrgen/\U0001F600 Fotos/\U0001D11E.png");
    QTest::newRow("outside the BMP, quoted")
        << QStringLiteral("/home/j\u00fcrgen/\U0001F600, Fotos/x.png");
    QTest::newRow("umlaut after a control character") << QStringLiteral("\u00fc\x01\u00fc\t\u00fc");
}

// Our file reads the same through QSettings, and what QSettings wrote reads
// the same through ours, also after our next save rewrote the file.
void TestSettings::valuesRoundTripWithQSettings() {
    QFETCH(QString, value);
    // Our write must read back the same through QSettings and through ReadString.
    PelmoraSettings::WriteString(QStringLiteral("FilenameSave"), value);
    QCOMPARE(QSettings(FileName(), QSettings::IniFormat)
                 .value(QStringLiteral("Settings/FilenameSave"))
                 .toString(),
             value);
    QCOMPARE(PelmoraSettings::ReadString(QStringLiteral("FilenameSave")), value);
    // Removed so the next value comes from a file written by QSettings alone.
    QFile::remove(FileName());
    {
        // QSettings writes its changes when the object goes out of scope.
        QSettings theirs(FileName(), QSettings::IniFormat);
        theirs.setValue(QStringLiteral("Settings/FilenameOpen"), value);
    }
    QCOMPARE(PelmoraSettings::ReadString(QStringLiteral("FilenameOpen"), QStringLiteral("default")),
             value);

    TRememberedSettings s = TRememberedSettings::Load();
    QCOMPARE(s.FilenameOpen, value);
    // Saving after changing another field must leave FilenameOpen readable by QSettings as before.
    s.GaugeType = 1;
    s.Save();
    QCOMPARE(OracleValues().value(QStringLiteral("Settings/FilenameOpen")).toString(), value);
}

// Files as people and other programs leave them: what QSettings finds under
// Settings/FilenameOpen we find too, and a save of ours changes nothing else
// QSettings reads from the file.
void TestSettings::fileReadAsQSettingsReadsIt_data() {
    QTest::addColumn<QByteArray>("file");
    // QSettings reads an unquoted value with a comma as a list, so most rows quote this path.
    const QByteArray path = QStringLiteral("/home/j\u00fcrgen/Bilder, 2023/logo.png").toUtf8();
    // No row carries an expected value: whatever a fresh QSettings reads under
    // Settings/FilenameOpen is the expectation.
    QTest::newRow("byte order mark") << "\xef\xbb\xbf[Settings]\nFilenameOpen=\"" + path + "\"\n";
    QTest::newRow("blanks in the group name")
        << "[ Settings ]\nFilenameOpen=\"" + path + "\"\nGaugeType=1\n";
    QTest::newRow("comment after the value")
        << "[Settings]\nFilenameOpen=\"" + path + "\" ; from 2023\nA=1\n";
    QTest::newRow("comment after a plain value")
        << QByteArray("[Settings]\nFilenameOpen=/home/j\xc3\xbcrgen/x.png ;old\n");
    QTest::newRow("comment after the group")
        << "[Settings] ; ours\r\nFilenameOpen=\"" + path + "\"\r\n";
    QTest::newRow("comment lines")
        << "; top\n[Settings]\n;FilenameOpen=no\n  ; indented\nFilenameOpen=\"" + path + "\"\n";
    QTest::newRow("CR line ends") << "[General]\rA=1\r[Settings]\rGaugeType=1\rFilenameOpen=\"" +
                                         path + "\"\rSaveSetup=0\r";
    QTest::newRow("CR line ends, key added")
        << QByteArray("[Settings]\rGaugeType=1\r[Zeta]\rB=2\r");
    QTest::newRow("continued line")
        << QByteArray("[Settings]\nFilenameOpen=/home/j\xc3\xbcrgen/\\\nBilder/logo.png\nA=1\n");
    QTest::newRow("continued line, CRLF")
        << QByteArray("[Settings]\r\nFilenameOpen=/home/\\\r\nj\xc3\xbcrgen\r\nA=1\r\n");
    QTest::newRow("line break inside quotes")
        << QByteArray("[Settings]\nFilenameOpen=\"a\nb\"\nA=1\n");
    QTest::newRow("key twice") << "[Settings]\nFilenameOpen=first\nFilenameOpen=\"" + path + "\"\n";
    QTest::newRow("group twice")
        << "[Settings]\nFilenameOpen=first\n[Other]\nX=1\n[Settings]\nFilenameOpen=\"" + path +
               "\"\n";
    QTest::newRow("group twice, key in the first")
        << "[Settings]\nFilenameOpen=\"" + path + "\"\n[Settings]\nA=1\n";
    QTest::newRow("key through the general group")
        << QByteArray("[General]\nSettings\\FilenameOpen=general\n");
    QTest::newRow("group wins over the general group") << QByteArray(
        "[Settings]\nFilenameOpen=group\n[General]\nSettings\\FilenameOpen=general\n");
    QTest::newRow("percent in the key") << QByteArray("[Settings]\nFilename%4Fpen=percent\n");
    QTest::newRow("blanks around the key")
        << QByteArray("[Settings]\n \tFilenameOpen \t=  j\xc3\xbcrgen  \n");
    QTest::newRow("a character cut by quotes")
        << QByteArray("[Settings]\nFilenameOpen=j\xc3\"\"\xbcrgen\n");
    QTest::newRow("escapes") << QByteArray("[Settings]\nFilenameOpen=\\x41\\101\\q\\x\\x20\n");
    QTest::newRow("escaped blank at the end") << QByteArray("[Settings]\nFilenameOpen=a \\x20\n");
    QTest::newRow("backslash at the end") << QByteArray("[Settings]\nFilenameOpen=a  \\\n");
    QTest::newRow("unfinished character") << QByteArray("[Settings]\nFilenameOpen=j\xc3\n");
    QTest::newRow("no closing quote") << QByteArray("[Settings]\nFilenameOpen=\"j\xc3\xbcrgen, ");
    QTest::newRow("typed strings")
        << QByteArray("[Settings]\nFilenameOpen=@String(j\xc3\xbcrgen)\nFilenameSave=@@x\n");
    QTest::newRow("byte array") << QByteArray(
        "[Settings]\nFilenameOpen=@ByteArray(j\xc3\xbcrgen)\n");
    QTest::newRow("unknown type") << QByteArray("[Settings]\nFilenameOpen=@Foo(x)\n");
    QTest::newRow("list") << QByteArray("[Settings]\nFilenameOpen=a, b\n");
    QTest::newRow("hash is no comment") << QByteArray("[Settings]\n#FilenameOpen=x\n");
    QTest::newRow("other group only") << QByteArray("[settings]\nFilenameOpen=lower case\n");
}

void TestSettings::fileReadAsQSettingsReadsIt() {
    QFETCH(QByteArray, file);
    const QString key = QStringLiteral("Settings/FilenameOpen");
    const QString fallback = QStringLiteral("(default)");
    WriteFile(file);
    // Taken before our writes, so that every key other than the two we set can be compared
    // afterwards.
    const QVariantMap before = OracleValues();
    // A value QSettings reads as something else than text is no path to us.
    const QVariant theirs = before.value(key);
    // A missing key, a list or a byte array is not a QString, so ReadString must return the
    // fallback.
    const QString expected = theirs.typeId() == QMetaType::QString ? theirs.toString() : fallback;
    QCOMPARE(PelmoraSettings::ReadString(QStringLiteral("FilenameOpen"), fallback), expected);

    // Non-BMP characters, a comma, an equals sign, a semicolon and a trailing blank in one path.
    const QString path = QStringLiteral("/home/j\u00fcrgen/\U0001F600 Bilder, 2023/a=b;c.png ");
    PelmoraSettings::WriteString(QStringLiteral("FilenameOpen"), path);
    PelmoraSettings::WriteString(QStringLiteral("FilenameImport"), path);
    QVariantMap after = OracleValues();
    QCOMPARE(after.take(key).toString(), path);
    QCOMPARE(after.take(QStringLiteral("Settings/FilenameImport")).toString(), path);
    // Apart from the two written keys, QSettings must see exactly what it saw before.
    QVariantMap unchanged = before;
    unchanged.remove(key);
    unchanged.remove(QStringLiteral("Settings/FilenameImport"));
    QCOMPARE(after, unchanged);
    QCOMPARE(PelmoraSettings::ReadString(QStringLiteral("FilenameOpen")), path);
}

// Two wizards read the file, then each saves what it changed: neither
// loses the other's value, nor one QSettings wrote in between.
void TestSettings::concurrentSavesKeepEachOthersValues() {
    // Both objects read the file when constructed. Their changes stay pending until Save.
    WriteFile("[Settings]\nComPort=1\nFilenameImport=old.png\n");
    TIniGroupFile first(FileName(), QStringLiteral("Settings"));
    TIniGroupFile second(FileName(), QStringLiteral("Settings"));
    first.SetValue(QStringLiteral("ComPort"), QStringLiteral("3"));
    second.SetValue(QStringLiteral("FilenameImport"), QStringLiteral("/home/j\u00fcrgen/neu.png"));
    second.SetValue(QStringLiteral("FilenameSave"), QStringLiteral("/home/j\u00fcrgen/neu.gsu"));
    {
        // A third writer changes another group after both objects have read the file.
        QSettings other(FileName(), QSettings::IniFormat);
        other.setValue(QStringLiteral("Other/Kept"), QStringLiteral("yes"));
    }
    // Each Save must merge into the file as it stands on disk, not into the copy read at
    // construction.
    first.Save();
    second.Save();
    const QVariantMap values = OracleValues();
    QCOMPARE(values.value(QStringLiteral("Settings/ComPort")).toString(), QStringLiteral("3"));
    QCOMPARE(values.value(QStringLiteral("Settings/FilenameImport")).toString(),
             QStringLiteral("/home/j\u00fcrgen/neu.png"));
    QCOMPARE(values.value(QStringLiteral("Settings/FilenameSave")).toString(),
             QStringLiteral("/home/j\u00fcrgen/neu.gsu"));
    QCOMPARE(values.value(QStringLiteral("Other/Kept")).toString(), QStringLiteral("yes"));
    // After its own save, second reports the ComPort value that first wrote.
    QCOMPARE(second.Value(QStringLiteral("ComPort")), std::optional<QString>(QStringLiteral("3")));
}

// The lock is the one QSettings takes; a writer that keeps it makes the
// save fail after a bounded wait, and the file stays as it was.
void TestSettings::heldLockRefusesTheSave() {
    WriteFile("[Settings]\nComPort=1\n");
    QLockFile held(FileName() + QStringLiteral(".lock"));
    // tryLock(0) takes the lock at once without waiting and holds it until unlock.
    QVERIFY(held.tryLock(0));
    // A 50 ms wait keeps the refused save short.
    TIniGroupFile settings(FileName(), QStringLiteral("Settings"), std::chrono::milliseconds(50));
    settings.SetValue(QStringLiteral("ComPort"), QStringLiteral("4"));
    QString message;
    try {
        settings.Save();
    } catch (const TAppError& error) {
        message = error.Message();
    }
    // The error must name the file and say another program holds it.
    QVERIFY2(message.contains(FileName()) && message.contains(QStringLiteral("another program")),
             qPrintable(message));
    // The refused save must leave the file's bytes unchanged.
    QCOMPARE(FileBytes(), QByteArray("[Settings]\nComPort=1\n"));
    held.unlock();
    // Once the lock is free, the same object saves and ComPort is rewritten in place.
    settings.Save();
    QCOMPARE(FileBytes(), QByteArray("[Settings]\nComPort=4\n"));
}

void TestSettings::saveNeverGrowsPastTheLimit_data() {
    QTest::addColumn<int>("overshoot");
    QTest::newRow("exactly the limit") << 0;
    QTest::newRow("one byte over") << 1;
}

// A file past the limit would give every later start the defaults.
void TestSettings::saveNeverGrowsPastTheLimit() {
    QFETCH(int, overshoot);
    const QByteArray head = "[Settings]\nFilenameImport=";
    const QByteArray foreign = "\n[Other]\nBig=";
    const QString value = QStringLiteral("/home/j\u00fcrgen/logo.png");
    const qint64 valueBytes = TIniGroupFile::Escaped(value).size();
    // The file after the save is head + escaped value + foreign + filler + newline. That comes to
    // exactly MaxFileBytes + overshoot.
    const QByteArray filler(TIniGroupFile::MaxFileBytes - head.size() - valueBytes -
                                foreign.size() - 1 + overshoot,
                            'x');
    // The starting file holds an empty FilenameImport, so it is valueBytes smaller than the saved
    // one and stays within the limit.
    const QByteArray before = head + "\n[Other]\nBig=" + filler + '\n';
    WriteFile(before);
    TIniGroupFile settings(FileName(), QStringLiteral("Settings"));
    // A file within the limit is read normally.
    QVERIFY(settings.Usable());
    settings.SetValue(QStringLiteral("FilenameImport"), value);
    if (overshoot == 0) {
        settings.Save();
        QCOMPARE(FileBytes().size(), TIniGroupFile::MaxFileBytes);
        QCOMPARE(PelmoraSettings::ReadString(QStringLiteral("FilenameImport")), value);
        return;
    }
    QString message;
    try {
        settings.Save();
    } catch (const TAppError& error) {
        message = error.Message();
    }
    // The refusal must name the file and the limit in bytes.
    QVERIFY2(message.contains(FileName()) &&
                 message.contains(QString::number(TIniGroupFile::MaxFileBytes)),
             qPrintable(message));
    // A save that would pass the limit must leave the file as it was.
    QCOMPARE(FileBytes(), before);
}

// Only files and QSettings are involved, so no GUI application object is created.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
