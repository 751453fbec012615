#include "PelmoraSettings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Every test runs on a settings file in a temporary folder, never the user's.
class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void defaultsOnFirstRun();
    void storedValuesRead_data();
    void storedValuesRead();
    void savedFormsSurviveARestart();
    void integerKeepsStringForm();

private:
    QString FileName() const {
        return QSettings(QStringLiteral("Ostrevan"), QStringLiteral("Pelmora")).fileName();
    }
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
};

void TestSettings::init() {
    FDir = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FDir->path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, FDir->path());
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

void TestSettings::integerKeepsStringForm() {
    {
        QSettings raw(QStringLiteral("Ostrevan"), QStringLiteral("Pelmora"));
        raw.setValue(QStringLiteral("Settings/ComPort"), QStringLiteral("3"));
    }
    PelmoraSettings::WriteInteger(QStringLiteral("ComPort"), 12);
    {
        QSettings same(QStringLiteral("Ostrevan"), QStringLiteral("Pelmora"));
        QCOMPARE(same.value(QStringLiteral("Settings/ComPort")).typeId(), int(QMetaType::QString));
    }
    PelmoraSettings::WriteInteger(QStringLiteral("GaugeType"), 1);
    {
        QSettings same(QStringLiteral("Ostrevan"), QStringLiteral("Pelmora"));
        QCOMPARE(same.value(QStringLiteral("Settings/GaugeType")).typeId(), int(QMetaType::Int));
    }
    QCOMPARE(RawValue(QStringLiteral("ComPort")), QStringLiteral("12"));
    QCOMPARE(PelmoraSettings::ReadInteger(QStringLiteral("ComPort"), 1), 12);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
