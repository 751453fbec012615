#pragma once

#include "TSerialPort.h"

#include <memory>

class QSerialPort;

// TSerialPort on QSerialPort. The link may drop the port from inside one of
// the port's own signals, so the QSerialPort is then deleted later.
class TQtSerialPort : public TSerialPort {
  public:
    TQtSerialPort();
    ~TQtSerialPort() override;

    void Open(const QString& systemName) override;
    void Close() override;
    bool IsOpen() const override;
    QString SystemName() const override;
    void SetBaudRate(qint32 rate) override;
    qint32 BaudRate() const override;
    void Write(const QByteArray& bytes) override;
    qint64 BytesToWrite() const override;
    QByteArray ReadAll() override;

  private:
    struct TSignalState;
    void Connect();

    std::unique_ptr<QSerialPort> FPort; // released to deleteLater inside its own signal
    std::shared_ptr<TSignalState> FSignals;
    qint32 FBaudRate = 9600;
    // As given to Open: QSerialPort shortens "/dev/pts/3" to "pts/3".
    QString FSystemName;
};
