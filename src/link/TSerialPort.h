#pragma once

#include "TAppError.h"

#include <QByteArray>
#include <QString>
#include <functional>

// The port could not be opened (missing, busy, no permission). The link then
// offers the host's port selection; any other failure of opening is a plain
// TAppError.
class TPortOpenFailure : public TAppError {
  public:
    using TAppError::TAppError;
};

// What the link needs of a serial port: 8N1, no flow control, a line rate
// that can change while open, non-blocking writes.
class TSerialPort {
  public:
    virtual ~TSerialPort() = default;

    // Opens the port by its system name ("COM5", "/dev/ttyUSB0") at the rate
    // set before; throws TPortOpenFailure when it cannot be opened.
    virtual void Open(const QString& systemName) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual QString SystemName() const = 0;

    virtual void SetBaudRate(qint32 rate) = 0;
    virtual qint32 BaudRate() const = 0;

    // Queues the bytes without waiting; ignored while closed.
    virtual void Write(const QByteArray& bytes) = 0;
    // Bytes still queued for sending; 0 while closed.
    virtual qint64 BytesToWrite() const = 0;
    virtual QByteArray ReadAll() = 0;

    // Called on the event loop's thread when bytes are waiting.
    std::function<void()> OnDataAvailable;
    // Called when the device went away (cable pulled, other side hung up).
    std::function<void(const QString& reason)> OnVanished;
};
