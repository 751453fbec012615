/*
 * Implements the gauge's serial protocol. Frames are SOH text ETB, and single control bytes answer
 * them. Each outgoing step records a send state and a receive state. Incoming bytes go through
 * HandleRxData and HandleRxByte: while an acknowledgement is awaited they go to HandleAckByte,
 * otherwise they are assembled into frames for HandleFrame. ACKs and frames are dispatched through
 * tables keyed by send state and receive state, filled at construction, so each step's follow-up
 * is the row of the state that sent it. Three timers bound the waits and report NoAnswer.
 * FLinkGeneration rises whenever the port and timers are dropped, so receive loops stop when a
 * handler closes the link partway through a buffer.
 */
#include "UnitScreenTransfer730.h"

#include "LinkLogging.h"

#include <QList>
#include <limits>

using namespace LinkByte;

// SendPoll steps through these seven rates by index, wrapping from 6 back to 0. StartPolling
// begins at index 0 or 1.
const qint32 TTessolinTransfer::BaudRates[7] = {9600, 19200, 115100, 14400, 4800, 2400, 1200};

namespace {

// The trimmed comparison refuses any field with surrounding whitespace, even one that parses. For
// example, "12" gives 12, " 12" gives nullopt and "1A" gives nullopt.
std::optional<qint32> ReadDecimal32(const QByteArray& field) {
    bool ok = false;
    const qint32 value = field.toInt(&ok, 10);
    if (!ok || field.trimmed() != field)
        return std::nullopt;
    return value;
}

// Only these four exact three-character names are known. Any other name returns itUnknown with
// known set to false.
TInstrumentType KnownModel(const QString& model, bool& known) {
    known = true;
    if (model == QLatin1String("730"))
        return it730;
    if (model == QLatin1String("582"))
        return it582;
    if (model == QLatin1String("961"))
        return it961;
    if (model == QLatin1String("807"))
        return it807;
    known = false;
    return itUnknown;
}

} // namespace

// ---------------------------------------------------------------- life cycle

TTessolinTransfer::TTessolinTransfer(std::unique_ptr<TLinkEnvironment> environment)
    : FEnvironment(std::move(environment)) {
    // The rows exist before any port is opened, so the first byte already finds its handlers.
    RegisterCoreRows();
    RegisterUploadRows();
    RegisterServiceRows();
}

TTessolinTransfer::~TTessolinTransfer() {
    // No waits here: the owner is going away.
    DropPortAndTimers();
}

// A second row for the same state replaces the first.
void TTessolinTransfer::AddAckRow(TSendStates state, TAckRow row) {
    FAckRows[state] = std::move(row);
}

void TTessolinTransfer::AddFrameRow(TReceiveStates state, TFrameRow row) {
    FFrameRows[state] = std::move(row);
}

// OnStatesChanged fires on every call, even when the state does not change; only the trace is
// limited to real changes.
void TTessolinTransfer::SetSendState(TSendStates state) {
    if (state != FSendState)
        qCDebug(lcLink) << "send state" << int(FSendState) << "->" << int(state);
    FSendState = state;
    Fire(OnStatesChanged);
}

void TTessolinTransfer::SetReceiveState(TReceiveStates state) {
    if (state != FReceiveState)
        qCDebug(lcLink) << "receive state" << int(FReceiveState) << "->" << int(state);
    FReceiveState = state;
    // Every step that ends a wait through WaitingForCommand also disarms the response timer.
    if (state == WaitingForCommand && FResponseTimer)
        FResponseTimer->SetEnabled(false);
    Fire(OnStatesChanged);
}

// True while the port object exists, even when it is closed. During a close, HandlePortVanished
// only closes the port and leaves the object in place.
bool TTessolinTransfer::LinkOpen() const {
    return FPort != nullptr;
}

bool TTessolinTransfer::PortOpen() const {
    return FPort && FPort->IsOpen();
}

QString TTessolinTransfer::PortName() const {
    return FPort ? FPort->SystemName() : QString();
}

qint32 TTessolinTransfer::CurrentBaudRate() const {
    return FPort ? FPort->BaudRate() : 0;
}

void TTessolinTransfer::SetPortRate(qint32 rate) {
    if (FPort && FPort->BaudRate() != rate)
        FPort->SetBaudRate(rate);
}

void TTessolinTransfer::Write(const QByteArray& bytes) {
    if (PortOpen())
        FPort->Write(bytes);
}

// ---------------------------------------------------------------- opening and closing

bool TTessolinTransfer::OpenLink(int comNumber, qint32 baud) {
    // For example, 5 gives "COM5". A number below 1 gives an empty name, which TryOpen turns into
    // a "No serial port was chosen" failure.
    return OpenLink(comNumber < 1 ? QString() : QStringLiteral("COM%1").arg(comNumber), baud);
}

bool TTessolinTransfer::OpenLink(const QString& portName, qint32 baud) {
    // A link that is being closed cannot be reopened until CloseLink has finished.
    if (FClosing) {
        FLastError = tr("The link is still closing");
        return false;
    }
    // With ConnectPolls at its maximum, StartPolling picks index 0 and every poll moves to the
    // next rate until a gauge answers.
    BaudIndex = 0;
    ConnectPolls = std::numeric_limits<qint32>::max();
    if (!OpenPort(portName, baud))
        return false;
    FNaksReceived = 0;
    FFramesRejected = 0;
    FLastWait.clear();
    // The idle clock starts at opening, so MsSinceLastByte is measured from here until the first
    // byte arrives.
    FLastRxMs = FEnvironment->NowMs();
    Readings.Clear();
    Details.Clear();
    ResetLink();
    return true;
}

bool TTessolinTransfer::OpenPort(const QString& portName, qint32 baud) {
    // An open link is closed first, with the full wait of CloseLink, before the new port object is
    // created.
    if (FPort)
        CloseLink();
    FLastError.clear();
    FPort = FEnvironment->CreatePort();
    FPort->SetBaudRate(baud);
    // On failure FPort is null again, so LinkOpen is false and no timers exist.
    if (!TryOpen(portName)) {
        FPort.reset();
        return false;
    }
    // Timers and port callbacks are set up only after a successful open.
    CreateTimers();
    FPort->OnDataAvailable = [this] { HandleRxData(); };
    FPort->OnVanished = [this](const QString& reason) { HandlePortVanished(reason); };
    return true;
}

// Loops as long as SelectPort offers another name. It stops with false when no SelectPort is set
// or SelectPort returns nullopt.
bool TTessolinTransfer::TryOpen(const QString& portName) {
    QString name = portName;
    for (;;) {
        try {
            if (name.isEmpty())
                throw TPortOpenFailure(tr("No serial port was chosen"));
            FPort->Open(name);
            return true;
        } catch (const TPortOpenFailure& failure) {
            FLastError = failure.Message();
            if (!SelectPort)
                return false;
            const std::optional<QString> chosen = SelectPort(failure.Message());
            if (!chosen)
                return false;
            name = *chosen;
        } catch (...) {
            FPort.reset();
            throw;
        }
    }
}

void TTessolinTransfer::CreateTimers() {
    FPollTimer = FEnvironment->CreateTimer(PollInterval, [this] { PollTimerTick(); });
    FESCPollTimer = FEnvironment->CreateTimer(PollInterval, [this] { ESCPollTimerTick(); });
    FResponseTimer = FEnvironment->CreateTimer(ResponseTimeout, [this] { ResponseTimerTick(); });
}

void TTessolinTransfer::DropPortAndTimers() {
    // The generation rises before anything is dropped, so a HandleRxData loop further up the stack
    // stops at its next byte.
    ++FLinkGeneration;
    FPollTimer.reset();
    FESCPollTimer.reset();
    FResponseTimer.reset();
    FPort.reset();
}

// One road for every close: the timed steps of CloseLinkLater, waited for
// here with the events running. Each step has its bound.
void TTessolinTransfer::CloseLink() {
    // When a later close is already running, this only waits for it. Otherwise there is nothing to
    // do without a port or while a close is under way.
    if (!FLaterClose) {
        if (!FPort || FClosing)
            return;
        CloseLinkLater(nullptr);
    }
    // Runs the event loop in CloseStepMs slices until FLaterClose clears, so the timed steps and
    // port signals can run.
    while (FLaterClose)
        FEnvironment->ProcessEvents(CloseStepMs);
}

void TTessolinTransfer::BeginClose() {
    // FClosing blocks OpenLink and makes HandlePortVanished only close the port.
    FClosing = true;
    if (PortOpen())
        SendEndOfComms();
    // Nothing goes out after the end byte, whatever still arrives meanwhile:
    // an answer on its way (the ACK of a page) must not send the next page.
    FPort->OnDataAvailable = [this] { FPort->ReadAll(); };
    FESCPollTimer->SetEnabled(false);
    FPollTimer->SetEnabled(false);
    FResponseTimer->SetEnabled(false);
}

// Reports the loss of the port as LinkLost through OnFailure.
void TTessolinTransfer::HandlePortVanished(const QString& reason) {
    if (FClosing) {
        FPort->Close(); // CloseLink goes on and drops it
        return;
    }
    // The name and the wait are read before DropPortAndTimers, which destroys the port and is
    // followed by nothing that restores the states.
    const QString portName = FPort->SystemName();
    FLastWait = WaitDescription();
    DropPortAndTimers();
    // The port passes on the system's reason only where it tells the user what to do.
    FLastError = tr("The connection to the gauge was lost (port \"%1\"%2); check the cable and "
                    "that the gauge is switched on")
                     .arg(portName, reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
    ReportFailure(TLinkFailure::LinkLost, FLastError);
}

// ---------------------------------------------------------------- sending

void TTessolinTransfer::SendCommand(TSendStates state, const QByteArray& text) {
    // Dropped while the port is closed. The states are set before writing, so the gauge's answer
    // meets the row of this command.
    if (!PortOpen())
        return;
    SetSendState(state);
    SetReceiveState(WaitingForAck);
    LastCommandText = text;
    // A resend after a NAK keeps the counters, so ten NAKs in a row reach NakLimit. A new command
    // starts them at 0.
    if (!FResending) {
        FNaksReceived = 0;
        FFramesRejected = 0;
    }
    // Each frame gets its own window: at a slow rate one frame alone can take seconds.
    RestartResponseTimer();
    Write(SOH + text + ETB);
}

// Acknowledging a frame shows the gauge's frames are arriving whole, so the damaged-frame count
// restarts.
void TTessolinTransfer::SendAck() {
    if (!PortOpen())
        return;
    SetSendState(SendingAck);
    FFramesRejected = 0;
    Write(QByteArray(1, ACK));
}

void TTessolinTransfer::SendNak() {
    if (!PortOpen())
        return;
    SetSendState(SendingNak);
    Write(QByteArray(1, NAK));
}

// The send state is set by the caller (SendingEOTForFlash or SendingEOTForEEPROM), and the ACK row
// and NAK resend depend on it.
void TTessolinTransfer::SendEOT() {
    if (!PortOpen())
        return;
    SetReceiveState(WaitingForAck);
    RestartResponseTimer(); // a gauge that never acknowledges the end must not hold the link
    Write(QByteArray(1, EOT));
    // Fires on sending, not on the gauge's acknowledgement.
    Fire(OnCommandComplete);
}

// Only the ACK of SendingEOS starts polling, through its row. No response timer bounds it: the
// poll that ResetLink starts next has its own limit.
void TTessolinTransfer::SendEOS() {
    if (!PortOpen())
        return;
    FResponseTimer->SetEnabled(false);
    Fire(OnProgress, 0, 100);
    SetSendState(SendingEOS);
    Write(QByteArray(1, EOS));
}

void TTessolinTransfer::SendESC() {
    if (!PortOpen())
        return;
    SetSendState(SendingESC);
    SetReceiveState(WaitingForAck);
    RestartResponseTimer();
    Write(QByteArray(1, ESC));
}

// Unlike SendESC, this clears any partial frame and leaves the response timer alone, because the
// ESC poll timer bounds the wait.
void TTessolinTransfer::SendESCPoll() {
    if (!PortOpen())
        return;
    SetSendState(SendingESCPoll);
    SetReceiveState(WaitingForAck);
    RxBuffer.clear();
    Write(QByteArray(1, ESC));
}

void TTessolinTransfer::StartESCPolling() {
    if (!PortOpen())
        return;
    FESCPolls = 0;
    SendESCPoll();
    if (FESCPollTimer)
        FESCPollTimer->SetEnabled(true);
}

void TTessolinTransfer::StopESCPolling() {
    if (FESCPollTimer)
        FESCPollTimer->SetEnabled(false);
}

void TTessolinTransfer::SendEndOfComms() {
    Write(QByteArray(1, EndOfComms));
}

// ---------------------------------------------------------------- polling

void TTessolinTransfer::SendPoll() {
    if (!PortOpen())
        return;
    SetSendState(SendingPoll);
    SetReceiveState(WaitingForHello);
    RxBuffer.clear();
    // Defaults are restored before each poll, so values from an earlier identification do not
    // outlive a poll that gets no answer. Identify overwrites only the fields it can parse.
    FInfoValue2 = 1024;
    FInfoValue3 = 0;
    FInfoValue4 = 0;
    SetPortRate(BaudRates[BaudIndex]);
    // After identification ConnectPolls is 0, so StartPolling picks index 1. Polls entering with
    // ConnectPolls 0 to 6 all go out at BaudRates[1]: seven polls. The one entering with 6 then
    // moves the index to 2, and every later poll goes to the next rate.
    if (ConnectPolls > 5)
        BaudIndex = BaudIndex + 1 > 6 ? 0 : BaudIndex + 1;
    else
        ++ConnectPolls;
    Write(QByteArray(1, POLL));
}

void TTessolinTransfer::StartPolling() {
    if (!PortOpen())
        return;
    // A fresh link (ConnectPolls above 5) starts at index 0. A gauge seen before starts at index
    // 1.
    BaudIndex = ConnectPolls > 5 ? 0 : 1;
    PollCount = 0;
    FNaksReceived = 0;
    FFramesRejected = 0;
    SendPoll();
    if (FPollTimer)
        FPollTimer->SetEnabled(true);
}

void TTessolinTransfer::StopPolling() {
    if (FPollTimer)
        FPollTimer->SetEnabled(false);
    SetSendState(SendingNothing);
}

void TTessolinTransfer::ResetLink() {
    SendEOS();
    StartPolling();
}

void TTessolinTransfer::PollTimerTick() {
    // StartPolling sends the first poll and the timer sends twenty more. The next tick then
    // reports NoAnswer with the wait recorded.
    if (PollCount == 20) {
        FPollTimer->SetEnabled(false);
        FLastWait = WaitDescription();
        ReportFailure(TLinkFailure::NoAnswer, QString());
        return;
    }
    FPollTimer->SetEnabled(false);
    SendPoll();
    ++PollCount;
    if (FPollTimer) // a state handler may have closed the link
        FPollTimer->SetEnabled(true);
}

// Reaching ESCPollLimit ticks ends polling with both states idle before NoAnswer is reported.
void TTessolinTransfer::ESCPollTimerTick() {
    FESCPollTimer->SetEnabled(false);
    if (++FESCPolls >= ESCPollLimit) {
        // A gauge that never answers at the new rate must not be polled for ever.
        FLastWait = WaitDescription();
        SetReceiveState(WaitingForCommand);
        SetSendState(SendingNothing);
        ReportFailure(TLinkFailure::NoAnswer, QString());
        return;
    }
    SendESCPoll();
    if (FESCPollTimer)
        FESCPollTimer->SetEnabled(true);
}

// The states are reset before reporting, so a handler that starts a new command finds the link
// idle.
void TTessolinTransfer::ResponseTimerTick() {
    FLastWait = WaitDescription();
    qCDebug(lcLink).noquote() << "no answer while waiting for" << FLastWait;
    SetReceiveState(WaitingForCommand);
    SetSendState(SendingNothing);
    ReportFailure(TLinkFailure::NoAnswer, QString());
}

// The link takes no further action here; the OnFailure handler decides whether to close or retry.
void TTessolinTransfer::ReportFailure(TLinkFailure kind, const QString& message) {
    Fire(OnFailure, kind, message);
}

// ---------------------------------------------------------------- receiving

void TTessolinTransfer::HandleRxData() {
    // A data signal that arrives after the port was dropped has nothing to read.
    if (!FPort)
        return;
    // The generation taken before the loop tells whether any byte's handler dropped or reopened
    // the link.
    const quint64 generation = FLinkGeneration;
    const QByteArray bytes = FPort->ReadAll();
    // Empty reads leave the idle clock unchanged.
    if (!bytes.isEmpty())
        FLastRxMs = FEnvironment->NowMs();
    for (char c : bytes) {
        // A handler may have closed the link: the rest belongs to no link.
        if (generation != FLinkGeneration)
            return;
        HandleRxByte(c);
    }
}

void TTessolinTransfer::HandleRxByte(char c) {
    const quint64 generation = FLinkGeneration;
    // After OnEndOfComms, the same byte still goes through the checks below if the link survived.
    if (c == EndOfComms) {
        Fire(OnEndOfComms);
        if (generation != FLinkGeneration)
            return;
    }
    // EOS means the gauge restarted. The link acknowledges it, polls again and tells the host.
    // While WaitingForHello, EOS goes on to the checks below instead.
    if (c == EOS && FReceiveState != WaitingForHello) {
        SendAck();
        StartPolling();
        Fire(OnReset);
        if (generation != FLinkGeneration)
            return;
    }
    // While an acknowledgement is awaited, every byte goes to HandleAckByte and none is buffered,
    // including SOH.
    if (FReceiveState == WaitingForAck) {
        HandleAckByte(c);
        return;
    }
    if (c == EOT) {
        // Only a transfer that is running can end: before a command is out,
        // an EOT (line noise, a stray byte while polling) completes nothing.
        if (FReceiveState != WaitingForHello && FReceiveState != WaitingForCommand)
            HandleEndOfTransfer();
        return;
    }
    // SOH always starts a new frame and drops any partial one.
    if (c == SOH)
        RxBuffer.clear();
    RxBuffer.append(c);
    // The frame's text is everything between SOH and ETB; a bare SOH ETB gives an empty text.
    if (RxBuffer.size() >= 2 && RxBuffer.startsWith(SOH) && RxBuffer.endsWith(ETB)) {
        const QByteArray text = RxBuffer.mid(1, RxBuffer.size() - 2);
        RxBuffer.clear();
        HandleFrame(text);
    } else if (RxBuffer.size() > RxBufferCap) {
        RxBuffer.clear();
    }
}

// Bytes other than ACK, BEL and NAK are ignored and leave the wait running.
void TTessolinTransfer::HandleAckByte(char c) {
    switch (c) {
    case ACK:
        FNaksReceived = 0;
        HandleAck();
        break;
    // BEL refuses the command: the wait ends and OnCommandNotAvailable goes to the host.
    case BEL:
        FResponseTimer->SetEnabled(false);
        SetReceiveState(WaitingForCommand);
        Fire(OnCommandNotAvailable);
        break;
    case NAK: {
        FResponseTimer->SetEnabled(false);
        if (++FNaksReceived >= NakLimit) {
            GiveUp(RefusedMessage());
            break;
        }
        // FResending keeps SendCommand from resetting the NAK count. Each resend follows the kind
        // of step that was refused.
        FResending = true;
        if (FSendState == SendingEOTForEEPROM || FSendState == SendingEOTForFlash)
            SendEOT();
        else if (FSendState == SendingEOS)
            SendEOS();
        else if (FSendState == SendingESC)
            SendESC();
        else
            SendCommand(FSendState, LastCommandText);
        FResending = false;
        break;
    }
    default:
        break;
    }
}

void TTessolinTransfer::HandleAck() {
    const auto row = FAckRows.find(FSendState);
    // A send state with no row ends the wait here: the ACK is all that step needed.
    if (row == FAckRows.end()) {
        // Nothing follows this acknowledgement: the wait is over.
        if (FResponseTimer)
            FResponseTimer->SetEnabled(false);
        return;
    }
    // The gauge has answered: whatever it sends next gets a fresh window.
    if (FResponseTimer && FResponseTimer->Enabled())
        RestartResponseTimer();
    const TAckRow action = row->second;
    action();
}

// Uses the send state to name what the gauge kept refusing; the texts assume NakLimit is ten.
QString TTessolinTransfer::RefusedMessage() const {
    switch (FSendState) {
    case SendingWriteFlashPageData:
        return tr("The gauge refused page %1 ten times").arg(FCurrentPage);
    case SendingWriteFlashPageCommand:
        // The pages the upload writes, not the range its command announces.
        return tr("The gauge refused the upload command for pages %1 to %2 ten times")
            .arg(FFirstPage)
            .arg(UploadLastPage());
    case SendingEOTForFlash:
    case SendingEOTForEEPROM:
        return tr("The gauge refused the end of the transfer ten times");
    default:
        return tr("The gauge refused the same frame ten times (while waiting for %1)")
            .arg(WaitDescription());
    }
}

// A frame from the gauge that cannot be taken: NAK, so that the gauge sends
// it again, but not for ever.
void TTessolinTransfer::RejectFrame(const QString& what) {
    // Counts damaged frames apart from NAKs received. For example, the tenth damaged frame in a
    // row gives up instead of sending NAK.
    if (++FFramesRejected >= NakLimit) {
        GiveUp(tr("The gauge sent %1 damaged ten times").arg(what));
        return;
    }
    SendNak();
}

void TTessolinTransfer::GiveUp(const QString& message) {
    static_assert(NakLimit == 10, "the messages say ten times");
    // The wait is recorded before the states are reset, because WaitDescription reads them.
    FLastWait = WaitDescription();
    qCDebug(lcLink).noquote() << "gave up:" << message;
    FNaksReceived = 0;
    FFramesRejected = 0;
    FLastError = message;
    if (FResponseTimer)
        FResponseTimer->SetEnabled(false);
    SetReceiveState(WaitingForCommand);
    SetSendState(SendingNothing);
    ReportFailure(TLinkFailure::GaveUp, message);
}

qint64 TTessolinTransfer::MsSinceLastByte() const {
    return FEnvironment->NowMs() - FLastRxMs;
}

// The receive state is checked first. For the two acknowledgement waits, it falls through to the
// send state to name what was sent.
QString TTessolinTransfer::WaitDescription() const {
    switch (FReceiveState) {
    case WaitingForHello:
        return tr("the gauge's identification");
    case WaitingForCommand:
        return tr("nothing");
    case WaitingForEEPROMData:
        return tr("the EEPROM data");
    case WaitingForBatchList:
        return tr("the batch list");
    case WaitingForReadings:
        return tr("the readings");
    case WaitingForBatchDetails:
        return tr("the batch details");
    case WaitingForCalibrationComplete:
        return tr("the end of the calibration");
    case WaitingForFlashPage:
        return tr("flash page %1").arg(FCurrentPage);
    case WaitingForSerial:
        return tr("the serial number");
    case WaitingForInstrumentEEPROM:
        return tr("the instrument EEPROM byte at %1").arg(InstrumentEEPROMAddress);
    case WaitingForFlashPageWriteAck:
    case WaitingForAck:
        break;
    }
    switch (FSendState) {
    case SendingWriteFlashPageCommand:
        return tr("the answer to the upload command");
    case SendingWriteFlashPageData:
        return tr("the answer to page %1").arg(FCurrentPage);
    case SendingEOTForFlash:
    case SendingEOTForEEPROM:
        return tr("the answer to the end of the transfer (EOT)");
    case SendingEOS:
        return tr("the answer to the end of the session (EOS)");
    case SendingESC:
    case SendingESCPoll:
        return tr("the answer to the escape (ESC)");
    case SendingReadFlashPageCommand:
        return tr("the answer to the read of page %1").arg(FCurrentPage);
    case SendingEEPROMData:
        return tr("the answer to the EEPROM data at %1").arg(EEPROMOffset);
    default:
        return tr("the answer to the command");
    }
}

void TTessolinTransfer::HandleEndOfTransfer() {
    SendAck();
    // The finished state is kept before the reset, because it decides which completion fires.
    const TReceiveStates finished = FReceiveState;
    SetReceiveState(WaitingForCommand);
    SetSendState(SendingNothing);
    // An EEPROM read resets progress to 0 of 4096; a flash read reports OnPageDownloadComplete.
    // OnCommandComplete fires in every case.
    if (finished == WaitingForEEPROMData)
        Fire(OnProgress, 0, 4096);
    if (finished == WaitingForFlashPage)
        Fire(OnPageDownloadComplete);
    Fire(OnCommandComplete);
}

// A frame arriving in a state with no row is dropped without NAK.
void TTessolinTransfer::HandleFrame(const QByteArray& text) {
    const auto row = FFrameRows.find(FReceiveState);
    if (row != FFrameRows.end()) {
        const TFrameRow action = row->second;
        action(text);
    }
}

void TTessolinTransfer::RegisterCoreRows() {
    AddAckRow(SendingESCPoll, [this] {
        StopESCPolling();
        SetReceiveState(WaitingForCommand);
        Fire(OnBaudRateChanged);
    });
    AddAckRow(SendingEOS, [this] { StartPolling(); });
    AddAckRow(SendingESC, [this] {
        SetReceiveState(WaitingForCommand);
        Fire(OnResetState);
    });
    AddAckRow(SendingReadingsModeCommand, [this] {
        SetReceiveState(WaitingForCommand);
        Fire(OnCommandComplete);
    });
    AddFrameRow(WaitingForHello, [this](const QByteArray& text) { Identify(text); });
}

// ---------------------------------------------------------------- identification

void TTessolinTransfer::Identify(const QByteArray& text) {
    // Only frames that start with a capital letter count. For example, "A807…" is known. "B123…"
    // is accepted as itUnknown because 123 parses as a decimal number. "BXY1…" is ignored, and
    // polling goes on.
    if (text.isEmpty() || text.at(0) < 'A' || text.at(0) > 'Z')
        return;
    InstrumentTypeString = QString::fromLatin1(text.mid(1, 3));
    bool known = false;
    const TInstrumentType model = KnownModel(InstrumentTypeString, known);
    if (!known && !ReadDecimal32(text.mid(1, 3)))
        return;
    InstrumentType = model;
    StopPolling();
    // ConnectPolls 0 makes the next StartPolling begin at index 1 and hold that rate for its first
    // polls.
    ConnectPolls = 0;
    // The firmware is field 1 with its first four characters skipped.
    FFirmwareVersion = QString::fromLatin1(GetField(1, text).mid(4));
    SetReceiveState(WaitingForCommand);
    // Fields 2 to 4 overwrite the defaults that SendPoll set only when StrictHex32 accepts them. A
    // field it refuses keeps its default.
    qint32* const hexValues[] = {&FInfoValue2, &FInfoValue3, &FInfoValue4};
    for (int field = 2; field <= 4; ++field) {
        const QByteArray value = GetField(field, text);
        if (const std::optional<qint32> read = StrictHex32(value))
            *hexValues[field - 2] = *read;
    }
    // An empty field 5 keeps the previous value. A field 5 that does not parse becomes 0.
    const QByteArray field5 = GetField(5, text);
    if (!field5.isEmpty())
        FInfoValue5 = ReadDecimal32(field5).value_or(0);
    InstrumentConnected();
}

// An identification handler takes precedence; only without one does SetupMode send the
// readings-mode command.
void TTessolinTransfer::InstrumentConnected() {
    if (OnInstrumentConnect)
        Fire(OnInstrumentConnect);
    else if (SetupMode)
        SetReadingsMode(ReadingsModeType, ReadingsModeNumber);
}

void TTessolinTransfer::SetReadingsMode(int type, int number) {
    ReadingsModeType = type;
    ReadingsModeNumber = number;
    static const char kinds[] = {'X', 'R', 'A'};
    // The type and number are stored even when the type is out of range, but then nothing is sent.
    // For example, type 1 and number 5 send K, R and 5 separated by FS.
    if (type < 0 || type > 2)
        return;
    SendCommand(SendingReadingsModeCommand,
                QByteArray("K") + FS + kinds[type] + FS + QByteArray::number(number));
}

// ---------------------------------------------------------------- welcome screen upload

bool TTessolinTransfer::StartPageUpload(int firstPage, const QByteArray& pages) {
    // The last data frame writes page firstPage + size div 264.
    const qint64 endPage = qint64(firstPage) + pages.size() / PageSize;
    // The end page is computed in 64 bits so that a large first page cannot overflow. For example,
    // first page 100 with three full pages gives end page 103, and the command announces 100 to
    // 102.
    if (firstPage < 0 || endPage > std::numeric_limits<qint32>::max())
        return false;
    FCurrentPage = firstPage;
    FFirstPage = firstPage;
    FEndPage = int(endPage);
    FUploadPages = pages;
    FUploadOffset = 0;
    FUploadAccepted = false;
    SendCommand(SendingWriteFlashPageCommand, QByteArray("X") + FS + QByteArray::number(firstPage) +
                                                  FS + QByteArray::number(FEndPage - 1));
    return true;
}

int TTessolinTransfer::UploadLastPage() const {
    // Rounds up and counts at least one frame. For example, two and a half pages give 3 frames, so
    // first page + 2.
    const int frames = qMax(1, int((FUploadPages.size() + PageSize - 1) / PageSize));
    return FFirstPage + frames - 1;
}

void TTessolinTransfer::SendFlashPageData() {
    const QByteArray page = FUploadPages.mid(FUploadOffset, PageSize);
    // The last slice may be shorter than PageSize. The CRC byte is appended before hex encoding,
    // and SendCommand keeps the text for resends.
    SendCommand(SendingWriteFlashPageData, HexEncode(page + char(Crc8(page))));
}

void TTessolinTransfer::FlashPageAcknowledged() {
    SetReceiveState(WaitingForCommand);
    FUploadOffset += PageSize;
    ++FCurrentPage;
    // The new page count is reported before the next page goes out. If the handler's call dropped
    // the link, nothing more is sent.
    if (!FireKeepsLink(OnProgress, FCurrentPage - FFirstPage, FEndPage - FFirstPage))
        return;
    if (FUploadOffset < FUploadPages.size()) {
        SendFlashPageData();
        return;
    }
    // The send state is set before SendEOT, so a NAK resends EOT and its ACK fires
    // OnPageUploadComplete.
    SetSendState(SendingEOTForFlash);
    SendEOT();
}

void TTessolinTransfer::RegisterUploadRows() {
    AddAckRow(SendingWriteFlashPageCommand, [this] {
        // The gauge took the command: from here a refusal concerns a data page, and the session
        // can read this through UploadAccepted.
        FUploadAccepted = true;
        SendFlashPageData();
    });
    AddAckRow(SendingWriteFlashPageData, [this] { FlashPageAcknowledged(); });
    AddAckRow(SendingEOTForFlash, [this] {
        SetReceiveState(WaitingForCommand);
        Fire(OnPageUploadComplete);
    });
}
