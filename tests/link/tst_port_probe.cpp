#include "PortProbe.h"
#include "TQtLinkEnvironment.h"

#include <QSerialPort>
#include <QTemporaryDir>
#include <QtTest>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t NobodyUid = 65534;

// A pseudo-terminal: a serial port as far as the probe can tell.
struct TPty {
    int Master = -1;
    int Slave = -1;
    QString Path;
    TPty() {
        char name[256] = {};
        if (::openpty(&Master, &Slave, name, nullptr, nullptr) == 0)
            Path = QString::fromLocal8Bit(name);
    }
    ~TPty() {
        if (Slave >= 0)
            ::close(Slave);
        if (Master >= 0)
            ::close(Master);
    }
};

// The probe as a user without access to the device: root takes another
// effective user for the moment, anyone else loses the permission bits.
TPortProbe ProbeWithoutAccess(const QString& path) {
    if (::geteuid() != 0) {
        ::chmod(QFile::encodeName(path).constData(), 0);
        return ProbePort(path);
    }
    if (::seteuid(NobodyUid) != 0)
        return {};
    const TPortProbe probe = ProbePort(path);
    [[maybe_unused]] const int back = ::seteuid(0);
    return probe;
}

} // namespace

class TestPortProbe : public QObject {
    Q_OBJECT
private slots:
    void namesResolveToTheirDevice();
    void states_data();
    void states();
    void environmentAsksTheProbe();
};

void TestPortProbe::namesResolveToTheirDevice() {
    TPty pty;
    QVERIFY(!pty.Path.isEmpty());
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("gauge"));
    QVERIFY(QFile::link(pty.Path, link));
    QCOMPARE(ResolvePortPath(link), pty.Path);
    QCOMPARE(ResolvePortPath(pty.Path), pty.Path);
    // A bare name is one in /dev, also when it does not exist.
    QCOMPARE(ResolvePortPath(QStringLiteral("ttyNoSuchPort")), QStringLiteral("/dev/ttyNoSuchPort"));
    QCOMPARE(ResolvePortPath(pty.Path.mid(QStringLiteral("/dev/").size())), pty.Path);
}

void TestPortProbe::states_data() {
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("notSaid");
    QTest::newRow("free") << "free" << int(TPortState::Free) << "" << "";
    QTest::newRow("held by another program")
        << "held" << int(TPortState::Held) << "in use by another program" << "dialout";
    QTest::newRow("no access") << "no access" << int(TPortState::NoAccess)
                               << "add yourself to the \"dialout\" group (sudo adduser \"$USER\" dialout) and log in again"
                               << "in use";
    QTest::newRow("missing, full path") << "missing path" << int(TPortState::Missing) << "no such port" << "in use";
    QTest::newRow("missing, bare name") << "missing name" << int(TPortState::Missing) << "no such port" << "in use";
}

void TestPortProbe::states() {
    QFETCH(QString, situation);
    QFETCH(int, state);
    QFETCH(QString, said);
    QFETCH(QString, notSaid);
    TPty pty;
    QVERIFY(!pty.Path.isEmpty());
    QSerialPort other(pty.Path);
    TPortProbe probe;
    if (situation == QLatin1String("free")) {
        probe = ProbePort(pty.Path);
    } else if (situation == QLatin1String("held")) {
        QVERIFY(other.open(QIODevice::ReadWrite));
        probe = ProbePort(pty.Path);
    } else if (situation == QLatin1String("no access")) {
        QVERIFY(::chmod(QFile::encodeName(pty.Path).constData(), S_IRUSR | S_IWUSR) == 0);
        probe = ProbeWithoutAccess(pty.Path);
    } else if (situation == QLatin1String("missing path")) {
        probe = ProbePort(QStringLiteral("/dev/ttyNoSuchPort"));
    } else {
        probe = ProbePort(QStringLiteral("ttyNoSuchPort"));
        QCOMPARE(probe.Device, QStringLiteral("/dev/ttyNoSuchPort"));
    }
    QCOMPARE(int(probe.State), state);
    const QString text = PortOpenFailureText(QStringLiteral("NAME"), probe);
    if (!said.isEmpty())
        QVERIFY2(text.contains(said), qPrintable(text));
    if (!notSaid.isEmpty())
        QVERIFY2(!text.contains(notSaid), qPrintable(text));
    QCOMPARE(PortProblem(probe).isEmpty(), probe.State == TPortState::Free);
    QCOMPARE(PortProblemShort(probe).isEmpty(), probe.State == TPortState::Free);
}

// The wizard's list of free ports and the link's wait for a released port
// take the same answer.
void TestPortProbe::environmentAsksTheProbe() {
    TPty pty;
    TQtLinkEnvironment environment;
    QVERIFY(environment.IsPortFree(pty.Path));
    QSerialPort other(pty.Path);
    QVERIFY(other.open(QIODevice::ReadWrite));
    QVERIFY(!environment.IsPortFree(pty.Path));
    other.close();
    QVERIFY(environment.IsPortFree(pty.Path));
    QVERIFY(!environment.IsPortFree(QStringLiteral("ttyNoSuchPort")));
}

QTEST_GUILESS_MAIN(TestPortProbe)
#include "tst_port_probe.moc"
