#include "TQtSerialPort.h"

#include "LinkLogging.h"
#include "PortProbe.h"

#include <QSerialPort>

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

} // namespace

TQtSerialPort::TQtSerialPort()
    : FPort(std::make_unique<QSerialPort>()), FSignals(std::make_shared<TSignalState>()) {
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
    QObject::connect(FPort.get(), &QSerialPort::errorOccurred, FPort.get(),
                     [state](QSerialPort::SerialPortError error) {
                         if (!state->Owner || !MeansDeviceGone(error) || state->Vanished)
                             return;
                         // Once gone, QSerialPort repeats the error at full speed until closed.
                         state->Vanished = true;
                         ++state->Depth;
                         TQtSerialPort* owner = state->Owner;
                         const QString systemReason = owner->FPort->errorString();
                         qCDebug(lcLink).noquote()
                             << "port" << owner->FPort->portName() << "gone:" << systemReason;
                         // "Inappropriate ioctl for device" and the like tell the user nothing;
                         // a device whose permissions changed under us does.
                         TPortProbe noAccess;
                         noAccess.State = TPortState::NoAccess;
                         const QString reason =
                             PortAccessDenied(ResolvePortPath(owner->FSystemName))
                                 ? PortProblem(noAccess)
                                 : QString();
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
    const QString path = ResolvePortPath(systemName);
    FPort->setPortName(path);
    FPort->setBaudRate(FBaudRate);
    FPort->setDataBits(QSerialPort::Data8);
    FPort->setParity(QSerialPort::NoParity);
    FPort->setStopBits(QSerialPort::OneStop);
    FPort->setFlowControl(QSerialPort::NoFlowControl);
    // QSerialPort would take another program's lock file for stale and delete it.
    const TPortProbe lockFile = CheckPortLockFile(path);
    if (lockFile.State != TPortState::Free)
        throw TPortOpenFailure(PortOpenFailureText(systemName, lockFile));
    if (FPort->open(QIODevice::ReadWrite)) {
        // Held while open, so that programs which flock the device see us.
        const TPortProbe flocked = LockOpenPort(int(FPort->handle()), path);
        if (flocked.State != TPortState::Free) {
            FPort->close();
            throw TPortOpenFailure(PortOpenFailureText(systemName, flocked));
        }
        qCDebug(lcLink).noquote() << "port" << systemName << "opened at" << FBaudRate << "baud";
        return;
    }
    const TPortProbe probe = ExplainOpenFailure(path, *FPort);
    const QString message = PortOpenFailureText(systemName, probe);
    if (probe.State != TPortState::Unusable)
        throw TPortOpenFailure(message); // the host may offer another port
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
