/*
 * Turns port patterns into the paths of character devices that exist now, matching either the file
 * system or the system's serial port list. Expand handles three cases: a plain name is checked as
 * given or under /dev, a path glob is matched inside its own directory, and a bare glob is matched
 * against port names and /dev. Identity combines the path from Device with the link's own inode
 * and change time. WhyNotFree passes the device to the port probe.
 */
#include "PortScan.h"

#include "ComPortList.h"
#include "PortProbe.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <sys/stat.h>

namespace PortScan {

namespace {

const QString DevDir = QStringLiteral("/dev");

// A character device, or a link to one: not a FIFO or a file that happens to
// match the pattern, nor a link whose device is gone.
bool IsDeviceLike(const QFileInfo& info) {
    struct stat status {};
    // stat follows links, so a link whose device is gone fails here and is left out.
    return ::stat(QFile::encodeName(info.filePath()).constData(), &status) == 0 &&
           S_ISCHR(status.st_mode);
}

void AddGlob(const QString& directory, const QString& namePattern, QStringList& found) {
    const QDir dir(directory);
    // System is needed to list device nodes at all; IsDeviceLike then keeps only character
    // devices.
    const QStringList names = dir.entryList(
        {namePattern}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names)
        if (IsDeviceLike(QFileInfo(dir.filePath(name))))
            found << dir.filePath(name);
}

} // namespace

bool IsPattern(const QString& text) {
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?')) ||
           text.contains(QLatin1Char('['));
}

QStringList SystemPorts() {
    QStringList ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports << info.systemLocation();
    return ports;
}

QStringList Expand(const QStringList& patterns) {
    QStringList found;
    for (const QString& given : patterns) {
        const QString pattern =
            ComPortName(given.trimmed()); // a line of 'ports' names its port in brackets
        if (!IsPattern(pattern)) {
            // Tried relative to the working directory first; only a name without a slash also gets
            // /dev, e.g. "ttyUSB0" becomes "/dev/ttyUSB0".
            if (IsDeviceLike(QFileInfo(pattern)))
                found << pattern;
            else if (!pattern.contains(QLatin1Char('/')) &&
                     IsDeviceLike(QFileInfo(DevDir + QLatin1Char('/') + pattern)))
                found << DevDir + QLatin1Char('/') + pattern;
            continue;
        }
        if (pattern.contains(QLatin1Char('/'))) {
            const QFileInfo info(pattern);
            AddGlob(info.path(), info.fileName(), found);
            continue;
        }
        // "ttyUSB*" matches the port name "ttyUSB0", and its systemLocation is what gets added.
        const QRegularExpression match(QRegularExpression::wildcardToRegularExpression(pattern));
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
            if (match.match(info.portName()).hasMatch())
                found << info.systemLocation();
        AddGlob(DevDir, pattern, found);
    }
    found.sort();
    // A port found both in the system list and under /dev appears twice before this line.
    found.removeDuplicates();
    std::sort(found.begin(), found.end(),
              [](const QString& a, const QString& b) { return CompareComPortNames(a, b) < 0; });
    return found;
}

QString Device(const QString& port) {
    // canonicalFilePath is empty for a missing file, so the name is returned unchanged.
    const QString canonical = QFileInfo(port).canonicalFilePath();
    return canonical.isEmpty() ? port : canonical;
}

QString Identity(const QString& port) {
    struct stat node {};
    // lstat, not stat: a re-made link gets a new inode even when it points to the same device.
    if (::lstat(QFile::encodeName(port).constData(), &node) != 0)
        return QString();
    return QStringLiteral("%1 %2 %3.%4")
        .arg(Device(port))
        .arg(qulonglong(node.st_ino))
        .arg(qlonglong(node.st_ctim.tv_sec))
        .arg(qlonglong(node.st_ctim.tv_nsec));
}

QString WhyNotFree(const QString& device) {
    return PortProblemShort(ProbePort(device));
}

} // namespace PortScan
