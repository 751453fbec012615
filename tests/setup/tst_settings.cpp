#include "PelmoraSettings.h"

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

private:
    // Asked of QSettings once per test, before any file exists: QSettings
    // reads a file as soon as it is constructed.
    QString FileName() const { return FFileName; }
    // What a later run would see: the line as it stands in the file.
    QString RawValue(const QString& name) const {
        QFile file(FileName());
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        const QRegularExpression line(QStringLiteral("^%1=(.*)$").arg(name),
                                      QRegularExpression::MultilineOption);
        return line.match(QString::fromUtf8(file.readAll())).captured(1);
    }
    std::unique_ptr<QTemporaryDir> FDir;
    QString FFileName;
};

void TestSettings::init() {
    FDir = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FDir->path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, FDir->path());
    FFileName = QSettings(QStringLiteral("Ostrevan"), QStringLiteral("Pelmora")).fileName();
    QVERIFY(FileName().startsWith(FDir->path()));
}

void TestSettings::defaultsOnFirstRun() {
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
    QTest::newRow("OpenExisting as \"7\"") << "OpenExisting" << "7" << 0 << 7;
    QTest::newRow("Boolean \"0\"") << "AspectRatio" << "0" << 1 << 0;
    QTest::newRow("GaugeType 5") << "GaugeType" << "5" << 0 << 5;
    QTest::newRow("not a number") << "ComPort" << "abc" << 1 << 1;
    QTest::newRow("hex is not decimal") << "ComPort" << "0x10" << 1 << 1;
    QTest::newRow("negative") << "ComPort" << "-3" << 1 << -3;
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
    QCOMPARE(PelmoraSettings::ReadBool(name, defaultValue != 0), expected != 0);
}

void TestSettings::savedFormsSurviveARestart() {
    TRememberedSettings s;
    s.OpenExisting = true;
    s.FilenameOpen = QStringLiteral("/tmp/a b.gsu");
    s.ImportGraphic = false;
    s.GaugeType = 1;
    s.FilenameImport = QStringLiteral("pic.bmp");
    s.AspectRatio = false;
    s.SaveSetup = false;
    s.FilenameSave = QStringLiteral("out.gsu");
    s.TransferSetup = false;
    s.Save();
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
        QSettings raw(QStringLiteral("Ostrevan"), QStringLiteral("Pelmora"));
        raw.setValue(QStringLiteral("Settings/ComPort"), QStringLiteral("3"));
    }
    PelmoraSettings::WriteInteger(QStringLiteral("ComPort"), 12);
    PelmoraSettings::WriteInteger(QStringLiteral("GaugeType"), 1);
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
    QVERIFY(fifo ? mkfifo(QFile::encodeName(path).constData(), 0600) == 0 : QDir().mkpath(path));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not a regular file")));
    const TRememberedSettings s = TRememberedSettings::Load();
    QCOMPARE(s.ImportGraphic, true);
    QCOMPARE(s.FilenameImport, QString());
    TRememberedSettings changed = s;
    changed.FilenameImport = QStringLiteral("x.bmp");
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
    const QByteArray head = "; kept as it is\r\n[General]\nHuge=" + crafted + "\n\n[Settings]\nFilenameOpen=old.gsu\r\n";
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
    QCOMPARE(PelmoraSettings::ReadString(QStringLiteral("Other"), QStringLiteral("none")), QStringLiteral("none"));
    s.FilenameOpen = QStringLiteral("new.gsu");
    s.Save();
    QFile file(FileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    QVERIFY2(written.startsWith("; kept as it is\r\n[General]\nHuge=" + crafted + "\n\n[Settings]\nFilenameOpen=new.gsu\r\n" +
                                foreignInGroup),
             written.constData());
    QVERIFY2(written.endsWith("TransferSetup=1\n" + tail), written.constData());
    QCOMPARE(TRememberedSettings::Load().FilenameOpen, QStringLiteral("new.gsu"));
}

void TestSettings::valuesRoundTripWithQSettings_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("blank inside") << "/tmp/a b.gsu";
    QTest::newRow("blanks at the ends") << "  padded  ";
    QTest::newRow("separators") << "semi;colon,comma=equals";
    QTest::newRow("quotes and backslashes") << "C:\\dir\\\"q\".bmp";
    QTest::newRow("not ASCII") << QStringLiteral("/home/j\u00fcrgen/\u56fe.bmp");
    QTest::newRow("control characters") << "tab\there\nline\x01" "1";
    QTest::newRow("leading at") << "@Variant(not really)";
    QTest::newRow("empty") << "";
}

// Our file reads the same through QSettings, and what QSettings wrote reads
// the same through ours.
void TestSettings::valuesRoundTripWithQSettings() {
    QFETCH(QString, value);
    PelmoraSettings::WriteString(QStringLiteral("FilenameSave"), value);
    QCOMPARE(QSettings(FileName(), QSettings::IniFormat).value(QStringLiteral("Settings/FilenameSave")).toString(),
             value);
    QCOMPARE(PelmoraSettings::ReadString(QStringLiteral("FilenameSave")), value);
    QFile::remove(FileName());
    {
        QSettings theirs(FileName(), QSettings::IniFormat);
        theirs.setValue(QStringLiteral("Settings/FilenameOpen"), value);
    }
    QCOMPARE(PelmoraSettings::ReadString(QStringLiteral("FilenameOpen"), QStringLiteral("default")), value);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
