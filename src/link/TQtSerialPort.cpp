#include "TQtSerialPort.h"

#include "LinkLogging.h"

#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <cerrno>
#include <unistd.h>

struct TQtSerialPort::TSignalState {
    TQtSerialPort* Owner = nullptr; // null once the adapter is gone
    int Depth = 0;                  // > 0 while one of the port's signals runs
    bool Vanished = false;
};

namespace {

bool MeansDeviceGone(QSerialPort::SerialPortError error) {
    return error == QSerialPort::ReadError || error == QSerialPort::ResourceError ||
           error == QSerialPort::WriteError;
}

bool MeansCannotOpen(QSerialPort::SerialPortError error) {
    return error == QSerialPort::DeviceNotFoundError || error == QSerialPort::PermissionError ||
           error == QSerialPort::OpenError;
}

const QString DialoutHint = QStringLiteral(
    "the user has no access to it; on Debian and Ubuntu add the user to the \"dialout\" group "
    "(sudo adduser $USER dialout) and log in again");

bool AccessDenied(const QString& path) {
    return ::access(QFile::encodeName(path).constData(), R_OK | W_OK) != 0 && errno == EACCES;
}

// Why a port did not open, in words the user can act on; the system's own
// text only where nothing better is known.
QString OpenFailureReason(const QSerialPort& port, const QString& path) {
    switch (port.error()) {
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("there is no such device");
    case QSerialPort::PermissionError:
        // Both a lock held by another program and a device the user may not
        // open come as a permission error; the device's access bits tell them apart.
        if (AccessDenied(path))
            return DialoutHint;
        return QStringLiteral("it is in use by another program; close that program or choose another port");
    default:
        return port.errorString();
    }
}

// The path the device is known by: every link to a port takes the same lock.
QString DevicePath(const QString& systemName) {
    const QFileInfo info(systemName);
    const QString canonical = info.exists() ? info.canonicalFilePath() : QString();
    return canonical.isEmpty() ? systemName : canonical;
}

} // namespace

TQtSerialPort::TQtSerialPort() : FPort(std::make_unique<QSerialPort>()), FSignals(std::make_shared<TSignalState>()) {
    FSignals->Owner = this;
    Connect();
}

TQtSerialPort::~TQtSerialPort() {
    FSignals->Owner = nullptr;
    FPort->disconnect();
    if (FPort->isOpen())
        FPort->close();
    if (FSignals->Depth > 0)
        FPort.release()->deleteLater(); // still inside its own signal
}

void TQtSerialPort::Connect() {
    std::shared_ptr<TSignalState> state = FSignals;
    QObject::connect(FPort.get(), &QSerialPort::readyRead, FPort.get(), [state] {
        if (!state->Owner || !state->Owner->OnDataAvailable)
            return;
        ++state->Depth;
        const std::function<void()> handler = state->Owner->OnDataAvailable;
        handler();
        --state->Depth;
    });
    QObject::connect(FPort.get(), &QSerialPort::errorOccurred, FPort.get(), [state](QSerialPort::SerialPortError error) {
        if (!state->Owner || !MeansDeviceGone(error) || state->Vanished)
            return;
        // Once gone, QSerialPort repeats the error at full speed until closed.
        state->Vanished = true;
        ++state->Depth;
        TQtSerialPort* owner = state->Owner;
        const QString systemReason = owner->FPort->errorString();
        qCDebug(lcLink).noquote() << "port" << owner->FPort->portName() << "gone:" << systemReason;
        // "Inappropriate ioctl for device" and the like tell the user nothing.
        const QString reason = systemReason.contains(QStringLiteral("ermission")) ? DialoutHint : QString();
        owner->FPort->close();
        const std::function<void(const QString&)> handler = owner->OnVanished;
        if (handler)
            handler(reason);
        --state->Depth;
    });
}

void TQtSerialPort::Open(const QString& systemName) {
    FSignals->Vanished = false;
    FSystemName = systemName;
    const QString path = DevicePath(systemName);
    FPort->setPortName(path);
    FPort->setBaudRate(FBaudRate);
    FPort->setDataBits(QSerialPort::Data8);
    FPort->setParity(QSerialPort::NoParity);
    FPort->setStopBits(QSerialPort::OneStop);
    FPort->setFlowControl(QSerialPort::NoFlowControl);
    if (FPort->open(QIODevice::ReadWrite)) {
        qCDebug(lcLink).noquote() << "port" << systemName << "opened at" << FBaudRate << "baud";
        return;
    }
    const QString message =
        QStringLiteral("Cannot open the port \"%1\": %2").arg(systemName, OpenFailureReason(*FPort, path));
    if (MeansCannotOpen(FPort->error()))
        throw TPortOpenFailure(message);
    throw TAppError(message);
}

void TQtSerialPort::Close() {
    if (FPort->isOpen()) {
        FPort->close();
        qCDebug(lcLink).noquote() << "port" << FPort->portName() << "closed";
    }
}

bool TQtSerialPort::IsOpen() const {
    return FPort->isOpen();
}

QString TQtSerialPort::SystemName() const {
    return FSystemName;
}

void TQtSerialPort::SetBaudRate(qint32 rate) {
    FBaudRate = rate;
    FPort->setBaudRate(rate);
    qCDebug(lcLink) << "line rate" << rate << "baud";
}

qint32 TQtSerialPort::BaudRate() const {
    return FBaudRate;
}

void TQtSerialPort::Write(const QByteArray& bytes) {
    if (!FPort->isOpen())
        return;
    TraceLinkBytes(TLinkDirection::Out, FBaudRate, bytes);
    FPort->write(bytes);
    // Hands the bytes to the device now rather than on the next pass of the
    // event loop; flush() never blocks.
    FPort->flush();
}

qint64 TQtSerialPort::BytesToWrite() const {
    return FPort->isOpen() ? FPort->bytesToWrite() : 0;
}

QByteArray TQtSerialPort::ReadAll() {
    if (!FPort->isOpen())
        return QByteArray();
    const QByteArray bytes = FPort->readAll();
    TraceLinkBytes(TLinkDirection::In, FBaudRate, bytes);
    return bytes;
}
