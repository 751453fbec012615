/*
 * Tests the helpers that turn serial port labels into choices. It covers reading the COM number
 * out of a label, merging described and plain names under COM or device naming, and falling back
 * to a default list. It also covers selecting a combo box entry by number or device name, and
 * storing the chosen port in settings. Each _data slot builds rows that its matching slot reads
 * through QFETCH, so a row added to a table goes through the same check.
 */
#include "UnitComPorts.h"

#include "PelmoraSettings.h"

#include <QComboBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestComPorts : public QObject {
    Q_OBJECT
  private slots:
    void comPortNumber_data();
    void comPortNumber();
    void mergeWindowsNames_data();
    void mergeWindowsNames();
    void mergeDeviceNames_data();
    void mergeDeviceNames();
    void plainComPorts_data();
    void plainComPorts();
    void selectComPort_data();
    void selectComPort();
    void selectByDeviceName();
    void rememberedPortIsTheDeviceName();
};

// The number comes from the last run of digits, so "Port 2 (COM7)" yields 7. No digits yields -1,
// and so does a run past the int range: 2147483647 is accepted, 2147483648 is not. A device path
// counts as well, so "/dev/ttyUSB0" yields 0.
void TestComPorts::comPortNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::newRow("described COM1") << "Communications Port (COM1)" << 1;
    QTest::newRow("USB COM12") << "USB Serial Port (COM12)" << 12;
    QTest::newRow("last digit run wins") << "Port 2 (COM7)" << 7;
    QTest::newRow("plain") << "COM3" << 3;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("no digits") << "COM" << -1;
    QTest::newRow("eleven nines") << "COM99999999999" << -1;
    QTest::newRow("largest 32-bit") << "COM2147483647" << 2147483647;
    QTest::newRow("one past it") << "COM2147483648" << -1;
    QTest::newRow("device") << "/dev/ttyUSB0" << 0;
}

void TestComPorts::comPortNumber() {
    QFETCH(QString, text);
    QFETCH(int, number);
    QCOMPARE(ComPortNumber(text), number);
}

// A described name replaces the plain name with the same COM number. The merged list is ordered by
// number, so COM10 follows COM2 instead of preceding it as text would.
void TestComPorts::mergeWindowsNames_data() {
    QTest::addColumn<QStringList>("described");
    QTest::addColumn<QStringList>("plain");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("described wins over plain")
        << QStringList{"Communications Port (COM1)"} << QStringList{"COM1", "COM3"}
        << QStringList{"Communications Port (COM1)", "COM3"};
    QTest::newRow("ordered by number") << QStringList{} << QStringList{"COM10", "COM2", "COM1"}
                                       << QStringList{"COM1", "COM2", "COM10"};
    // Numbers from both lists are ordered together: Modem at 4, plain COM5, then the USB port at
    // 12. The plain COM4 and COM12 give way to their described names.
    QTest::newRow("described sorted among plain")
        << QStringList{"USB Serial Port (COM12)", "Modem (COM4)"}
        << QStringList{"COM12", "COM4", "COM5"}
        << QStringList{"Modem (COM4)", "COM5", "USB Serial Port (COM12)"};
    QTest::newRow("nothing") << QStringList{} << QStringList{} << QStringList{};
}

void TestComPorts::mergeWindowsNames() {
    QFETCH(QStringList, described);
    QFETCH(QStringList, plain);
    QFETCH(QStringList, expected);
    QCOMPARE(MergeComPorts(described, plain, TPortNaming::ComNumber), expected);
}

// Under device naming a match needs the whole device name, so ttyS0 stays beside the described
// ttyUSB0 though both end in 0. Ordering compares the text before the digits, then the digits as a
// number: ttyS2 comes before ttyS10, and tty1 before tty02 because 1 < 2.
void TestComPorts::mergeDeviceNames_data() {
    QTest::addColumn<QStringList>("described");
    QTest::addColumn<QStringList>("plain");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("same number, different ports")
        << QStringList{"FT232R USB UART (ttyUSB0)"} << QStringList{"ttyS0", "ttyUSB0"}
        << QStringList{"ttyS0", "FT232R USB UART (ttyUSB0)"};
    QTest::newRow("numbers as numbers")
        << QStringList{} << QStringList{"ttyS10", "ttyS2", "ttyACM0", "ttyS1"}
        << QStringList{"ttyACM0", "ttyS1", "ttyS2", "ttyS10"};
    QTest::newRow("leading zeros")
        << QStringList{} << QStringList{"tty02", "tty1"} << QStringList{"tty1", "tty02"};
}

void TestComPorts::mergeDeviceNames() {
    QFETCH(QStringList, described);
    QFETCH(QStringList, plain);
    QFETCH(QStringList, expected);
    QCOMPARE(MergeComPorts(described, plain, TPortNaming::DeviceName), expected);
}

// The naming is kept as an int in the table and cast back in plainComPorts. Under COM naming with
// no ports found, an empty given list becomes COM1 to COM8 and a non-empty one is returned
// unchanged. Found names are sorted as text ignoring case, so com10 sits between COM1 and COM3,
// and the given list is then dropped. Device naming never falls back.
void TestComPorts::plainComPorts_data() {
    QTest::addColumn<int>("naming");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QStringList>("expected");
    const int com = int(TPortNaming::ComNumber), device = int(TPortNaming::DeviceName);
    const QStringList firstEight{"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"};
    QTest::newRow("no ports, empty list: COM1 to COM8")
        << com << QStringList{} << QStringList{} << firstEight;
    QTest::newRow("no ports, list kept")
        << com << QStringList{} << QStringList{"COM5"} << QStringList{"COM5"};
    QTest::newRow("sorted as text, ignoring case")
        << com << QStringList{"COM3", "com10", "COM1"} << QStringList{"COM9"}
        << QStringList{"COM1", "com10", "COM3"};
    QTest::newRow("devices by name and number")
        << device << QStringList{"ttyUSB0", "ttyS10", "ttyS2"} << QStringList{}
        << QStringList{"ttyS2", "ttyS10", "ttyUSB0"};
    QTest::newRow("no devices: none")
        << device << QStringList{} << QStringList{"ttyS0"} << QStringList{};
}

void TestComPorts::plainComPorts() {
    QFETCH(int, naming);
    QFETCH(QStringList, names);
    QFETCH(QStringList, given);
    QFETCH(QStringList, expected);
    QCOMPARE(PlainComPorts(names, given, TPortNaming(naming)), expected);
}

// Without a match the first entry is chosen. Where two entries carry the number, the later one
// wins, giving index 1 instead of 0.
void TestComPorts::selectComPort_data() {
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("selected");
    QTest::newRow("match") << QStringList{"COM1", "COM4", "COM7"} << 4 << 1;
    QTest::newRow("no match: first") << QStringList{"COM1", "COM4", "COM7"} << 9 << 0;
    QTest::newRow("last match wins") << QStringList{"A (COM4)", "COM4", "COM7"} << 4 << 1;
    QTest::newRow("empty list") << QStringList{} << 1 << -1;
}

void TestComPorts::selectComPort() {
    QFETCH(QStringList, items);
    QFETCH(int, number);
    QFETCH(int, selected);
    QComboBox combo;
    combo.addItems(items);
    // Starting on the last entry means a result of 0 in the no-match row shows the function moved
    // the selection itself.
    combo.setCurrentIndex(items.isEmpty() ? -1 : items.size() - 1);
    SelectComPort(&combo, number);
    QCOMPARE(combo.currentIndex(), items.isEmpty() ? -1 : selected);
}

// Matching is by the device name in parentheses, and ttyS1 does not match ttyS10, so the second
// call falls back to index 0.
void TestComPorts::selectByDeviceName() {
    QComboBox combo;
    combo.addItems({"ttyS0", "FT232R USB UART (ttyUSB0)", "ttyS10"});
    SelectComPort(&combo, QStringLiteral("ttyUSB0"));
    QCOMPARE(combo.currentIndex(), 1);
    SelectComPort(&combo, QStringLiteral("ttyS1"));
    QCOMPARE(combo.currentIndex(), 0);
}

void TestComPorts::rememberedPortIsTheDeviceName() {
    // Both settings formats point at the temporary directory, so whatever PelmoraSettings writes
    // lands there and goes with the directory.
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    // Only the device name inside the parentheses is stored, and selecting the remembered port
    // finds the described entry again by that name.
    RememberComPort(QStringLiteral("FT232R USB UART (ttyUSB0)"));
    QCOMPARE(PelmoraSettings::ReadString("ComPort"), QStringLiteral("ttyUSB0"));
    QComboBox combo;
    combo.addItems({"ttyS0", "FT232R USB UART (ttyUSB0)"});
    SelectRememberedComPort(&combo);
    QCOMPARE(combo.currentIndex(), 1);
}

QTEST_MAIN(TestComPorts)
#include "tst_comports.moc"
