#pragma once

#include "LinkText.h"
#include "TLinkEnvironment.h"
#include "batchlList730.h"
#include "detailList730.h"
#include "readinglist730.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

// Why an exchange ended without its answer: the one failure event's kind.
enum class TLinkFailure {
    NoAnswer, // nothing within the response window, or polling ran out
    LinkLost, // the port went away
    GaveUp    // the same frame refused NakLimit times
};

enum TInstrumentType { it730, it582, it961, it807, itUnknown };

enum TSendStates {
    SendingNothing,
    SendingPoll,
    SendingESCPoll,
    SendingAck,
    SendingNak,
    SendingEOTForEEPROM,
    SendingEOTForFlash,
    SendingEOS,
    SendingESC,
    SendingReadBatchesCommand,
    SendingReadBatchDetailsCommand,
    SendingReadReadingsCommand,
    SendingReadEEPROMCommand,
    SendingWriteEEPROMCommand,
    SendingReadingsModeCommand,
    SendingCalibrateCommand,
    SendingSetupGainCommand,
    SendingSetupOffsetCommand,
    SendingGetADCValueCommand,
    SendingSetDacCommand,
    SendingSetPhaseCommand,
    SendingReadFlashPageCommand,
    SendingSetConfigByteCommand,
    SendingSerialRequest,
    SendingReadInstrumentEEPROMCommand,
    SendingWriteInstrumentEEPROMCommand,
    SendingResetFreeAir,
    SendingWriteFlashPageCommand,
    SendingWriteFlashPageData,
    SendingSetBaudRateCommand,
    SendingEEPROMData
};

enum TReceiveStates {
    WaitingForHello,
    WaitingForCommand,
    WaitingForAck,
    WaitingForEEPROMData,
    WaitingForBatchList,
    WaitingForReadings,
    WaitingForBatchDetails,
    WaitingForCalibrationComplete,
    WaitingForFlashPage,
    WaitingForSerial,
    WaitingForInstrumentEEPROM,
    WaitingForFlashPageWriteAck
};

// The serial protocol engine that finds and identifies the gauge and writes
// its flash. A state machine driven by received bytes and timer ticks; all of
// it runs on the event loop's thread. Events fire only when assigned.
class TTessolinTransfer {
    Q_DECLARE_TR_FUNCTIONS(TTessolinTransfer)

  public:
    static constexpr int PageSize = 264;
    static constexpr int PollInterval = 250;
    static constexpr int ResponseTimeout = 5000;
    // Closing: the bounds of draining the output, the pause before the port
    // closes, the wait until it is free and the pause after.
    static constexpr int CloseDrainMs = 5000;
    static constexpr int CloseSettleMs = 250;
    static constexpr int CloseProbeMs = 500;
    static constexpr int CloseReleaseMs = 500;
    // How often the timed close looks whether its step is done.
    static constexpr int CloseStepMs = 5;
    // Far above the largest frame (a page is 2 x 265 digits; even the whole
    // 4096-byte EEPROM image in one frame fits); past it the collected bytes
    // cannot be a frame and are dropped.
    static constexpr int RxBufferCap = 16384;
    // NAKs in a row for the same frame, either way, before the link gives up.
    static constexpr int NakLimit = 10;
    // ESC polls at a new baud rate before the link gives up (about 5 s).
    static constexpr int ESCPollLimit = 20;
    static const qint32 BaudRates[7];

    explicit TTessolinTransfer(std::unique_ptr<TLinkEnvironment> environment);
    virtual ~TTessolinTransfer();
    TTessolinTransfer(const TTessolinTransfer&) = delete;
    TTessolinTransfer& operator=(const TTessolinTransfer&) = delete;

    // Opens the port by its system name ("COM5", "/dev/ttyUSB0") and starts
    // looking for a gauge. False when no port could be opened; LastError() says why.
    bool OpenLink(const QString& portName, qint32 baud);
    // The Windows form: COM port number; below 1 means no port.
    bool OpenLink(int comNumber, qint32 baud);
    void CloseLink();
    // CloseLink's steps (end byte, drain, settle, release) run on a timer
    // instead of in nested waits, so that other links sharing the event loop
    // are not held up; closed fires once the port is released (at once when
    // no link is open). CloseLink meanwhile completes it.
    void CloseLinkLater(std::function<void()> closed);
    bool LinkOpen() const;
    QString LastError() const { return FLastError; }

    // Writes pages from firstPage on, PageSize bytes a data frame (the last
    // one shorter); the command announces one page fewer than a short last
    // frame writes, as the gauge expects. The link keeps its own copy. False,
    // with nothing sent, when the pages would be negative or past the largest
    // page number.
    bool StartPageUpload(int firstPage, const QByteArray& pages);
    // Whether the gauge took the command of the upload under way (or the last
    // one): from then on data frames go out and its pages may change.
    bool UploadAccepted() const { return FUploadAccepted; }
    // The last page the upload under way writes.
    int UploadLastPage() const;

    // Readings mode, also sent at identification in SetupMode without a host.
    void SetReadingsMode(int type, int number);

    // Measurement data and service commands with fixed texts.
    void ReadReadings(qint32 batch, qint32 count);
    void ReadFlashPage(int page);
    void SendEEPROMChunk();
    void ReadInstrumentEEPROMByte(qint32 address);
    void WriteInstrumentEEPROMByte(qint32 address, uint8_t value);
    // Flows whose command text the gauge model decides: the host supplies it.
    void ReadBatchList(const QByteArray& commandText);
    void ReadBatchDetails(int batchIndex, const QByteArray& commandText);
    void ReadEEPROM(const QByteArray& commandText);
    void WriteEEPROM(const QByteArray& image, const QByteArray& commandText);
    void RequestSerial(const QByteArray& commandText);
    void ChangeBaudRate(qint32 rate, const QByteArray& commandText);
    // Calibration, gain, offset, converter value, DAC, phase, configuration
    // byte and free-air reset; false (nothing sent) for any other state.
    bool SendServiceCommand(TSendStates state, const QByteArray& commandText);
    // Byte-by-byte instrument EEPROM access with the "U" and "V" commands.
    void ReadInstrumentEEPROM(qint32 address, qint32 length);
    void WriteInstrumentEEPROM(qint32 address, const QByteArray& bytes);
    // Reads pageCount flash pages into PagesRead(), emptied first; the first
    // request is "R" for firstPage unless the host supplies its own text.
    // False when the range is empty, negative or past the largest page number.
    bool StartPageDownload(int firstPage, int pageCount,
                           const QByteArray& commandText = QByteArray());
    // The pages the download under way (or the last one) has read so far.
    const QByteArray& PagesRead() const { return FPagesRead; }
    // One page into FlashPage(), ending with OnCommandComplete.
    void ReadSingleFlashPage(int page);
    const QByteArray& FlashPage() const { return PageData; }

    T730BatchList Batches;
    T730ReadingList Readings;
    T730DetailList Details;
    qint32 ExpectedReadings = 0;
    qint32 CurrentBatch = 0;
    QByteArray EEPROMImage;
    qint32 EEPROMOffset = 0;
    QByteArray InstrumentEEPROM;
    qint32 InstrumentEEPROMLength = 0;
    qint32 InstrumentEEPROMIndex = 0;
    qint32 InstrumentEEPROMAddress = 0;
    QString SerialText;
    qint32 NewBaudRate = 0;
    static const QString InvalidBatchDateMessage;

    // Published state.
    QString InstrumentTypeString;
    TInstrumentType InstrumentType = it730;
    bool SetupMode = false;
    TSendStates SendState() const { return FSendState; }
    void SetSendState(TSendStates state);
    TReceiveStates ReceiveState() const { return FReceiveState; }
    void SetReceiveState(TReceiveStates state);

    QString FirmwareVersion() const { return FFirmwareVersion; }
    qint32 InfoValue2() const { return FInfoValue2; }
    qint32 InfoValue3() const { return FInfoValue3; }
    qint32 InfoValue4() const { return FInfoValue4; }
    qint32 InfoValue5() const { return FInfoValue5; }
    int FirstPage() const { return FFirstPage; }
    int CurrentPage() const { return FCurrentPage; }
    int EndPage() const { return FEndPage; }
    QString PortName() const;
    qint32 CurrentBaudRate() const;
    // What the link is waiting for now, for messages ("the answer to page 1009").
    QString WaitDescription() const;
    // What it was waiting for when it last failed.
    QString LastWait() const { return FLastWait; }
    // Milliseconds since the gauge last sent a byte (or since the link opened).
    qint64 MsSinceLastByte() const;

    // Events (no sender).
    std::function<void()> OnResetState;
    std::function<void()> OnBaudRateChanged;
    std::function<void()> OnStatesChanged;
    std::function<void()> OnCommandComplete;
    std::function<void(int pos, int max)> OnProgress;
    std::function<void(double reading)> OnRealReadingAvailable;
    std::function<void(double reading)> OnRealADCReadingAvailable;
    std::function<void()> OnPageDownloadComplete;
    std::function<void()> OnPageUploadComplete;
    std::function<void()> OnReset;
    std::function<void()> OnInstrumentConnect;
    std::function<void()> OnCommandNotAvailable;
    std::function<void()> OnEndOfComms;
    std::function<void()> OnInstrumentEEPROMAvailable;
    // A batch carried no valid date; the PC's date is used. Hosts show the message.
    std::function<void(const QString& message)> OnBatchDateInvalid;
    // The local date and time; tests fix it.
    std::function<QDateTime()> CurrentDateTime;
    // Every failure of the link, by its kind. NoAnswer: nothing within the
    // response window, or polling ran out; the message is empty and
    // LastWait() says what was waited for. LinkLost: the port went away
    // (cable pulled) and the link is closed. GaveUp: the same frame was
    // refused NakLimit times in a row (by the gauge or by the link); the
    // exchange is over and the link waits for a command. The message says
    // what happened; TUploadSession::LinkFailureText words it for the user.
    std::function<void(TLinkFailure kind, const QString& message)> OnFailure;

    // The port-selection dialog: the free ports to choose from, the chosen
    // one, or nothing when the user cancels. Without it a port that cannot be
    // opened makes OpenLink fail at once.
    std::function<std::optional<QString>(const QString& failure)> SelectPort;

  protected:
    using TAckRow = std::function<void()>;
    using TFrameRow = std::function<void(const QByteArray& text)>;
    // The two dispatch tables: action on ACK by send state, on a frame by
    // receive state. Other kinds of exchange add their rows here.
    void AddAckRow(TSendStates state, TAckRow row);
    void AddFrameRow(TReceiveStates state, TFrameRow row);

    void SendCommand(TSendStates state, const QByteArray& text);
    void SendAck();
    void SendNak();
    void SendEOT();
    void SendEOS();
    void SendESC();
    void SendESCPoll();
    void StartESCPolling();
    void StopESCPolling();
    void SendEndOfComms();

    void SendPoll();
    void StartPolling();
    void StopPolling();
    void ResetLink();

    bool PortOpen() const;
    void SetPortRate(qint32 rate);
    TLinkTimer* ResponseTimer() { return FResponseTimer.get(); }
    TLinkEnvironment& Environment() { return *FEnvironment; }

    template <typename Handler, typename... Args>
    static void Fire(const Handler& handler, Args... args) {
        if (!handler)
            return;
        const Handler copy = handler; // the host may reassign it while it runs
        copy(args...);
    }
    // Fires the event; false when its handler closed the link, so that the
    // caller stops.
    template <typename Handler, typename... Args>
    bool FireKeepsLink(const Handler& handler, Args... args) {
        const quint64 generation = FLinkGeneration;
        Fire(handler, args...);
        return generation == FLinkGeneration;
    }

    QByteArray RxBuffer;
    QByteArray LastCommandText;
    int BaudIndex = 0;
    int PollCount = 0;
    qint32 ConnectPolls = 0;
    QByteArray PageData; // the page read last, what FlashPage() gives
    int ReadingsModeType = 2;
    int ReadingsModeNumber = 0;

  private:
    bool OpenPort(const QString& portName, qint32 baud);
    bool TryOpen(const QString& portName);
    void CreateTimers();
    void DropPortAndTimers();
    // Ends the session with the end byte; nothing is sent after it.
    void BeginClose();
    void ReportFailure(TLinkFailure kind, const QString& message);
    void Write(const QByteArray& bytes);

    void HandleRxData();
    void HandleRxByte(char c);
    void HandleAckByte(char c);
    void HandleAck();
    void HandleEndOfTransfer();
    void HandleFrame(const QByteArray& text);
    void HandlePortVanished(const QString& reason);
    void RejectFrame(const QString& what);
    void GiveUp(const QString& message);
    QString RefusedMessage() const;

    void PollTimerTick();
    void ESCPollTimerTick();
    void ResponseTimerTick();

    void RegisterCoreRows();
    void Identify(const QByteArray& text);
    void InstrumentConnected();
    void RegisterUploadRows();
    void SendFlashPageData();
    void FlashPageAcknowledged();

    void RegisterServiceRows();
    void RegisterServiceAckRows();
    void RegisterServiceFrameRows();
    void RestartResponseTimer();
    void EEPROMChunkAcknowledged();
    void InstrumentEEPROMByteAcknowledged();
    void HandleCommandMessage(const QByteArray& text);
    void HandleEEPROMData(const QByteArray& text);
    void HandleBatchListFrame(const QByteArray& text);
    void HandleReadingsFrame(const QByteArray& text);
    void HandleBatchDetails(const QByteArray& text);
    void HandleFlashPage(const QByteArray& text);
    void HandleSerial(const QByteArray& text);
    void HandleInstrumentEEPROM(const QByteArray& text);

    std::unique_ptr<TLinkEnvironment> FEnvironment;
    std::unique_ptr<TSerialPort> FPort;
    std::unique_ptr<TLinkTimer> FPollTimer;
    std::unique_ptr<TLinkTimer> FESCPollTimer;
    std::unique_ptr<TLinkTimer> FResponseTimer;
    std::map<TSendStates, TAckRow> FAckRows;
    std::map<TReceiveStates, TFrameRow> FFrameRows;

    TSendStates FSendState = SendingNothing;
    TReceiveStates FReceiveState = WaitingForHello;
    QString FFirmwareVersion;
    qint32 FInfoValue2 = 1024;
    qint32 FInfoValue3 = 0;
    qint32 FInfoValue4 = 0;
    qint32 FInfoValue5 = 0;
    int FFirstPage = 0;
    int FCurrentPage = 0;
    int FEndPage = 0;
    // The exchanges' own buffers: the pages to write and how far the gauge
    // took them, and the pages read.
    QByteArray FUploadPages;
    int FUploadOffset = 0;
    bool FUploadAccepted = false;
    QByteArray FPagesRead;
    QString FLastError;
    QString FLastWait;
    int FNaksReceived = 0;   // NAKs in a row from the gauge for the frame in flight
    int FFramesRejected = 0; // frames in a row the link answered with NAK
    bool FResending = false;
    int FESCPolls = 0;
    qint64 FLastRxMs = 0;
    quint64 FLinkGeneration = 0; // changes whenever the port is dropped
    bool FClosing = false;
    struct TLaterClose {
        enum TStep { Draining, Settling, Probing, Releasing } Step = Draining;
        qint64 StepStartMs = 0;
        QString PortName;
        std::function<void()> Closed;
        std::unique_ptr<TLinkTimer> Timer;
    };
    std::unique_ptr<TLaterClose> FLaterClose;
    void LaterCloseTick();
};
