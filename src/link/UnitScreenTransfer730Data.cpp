// The measurement-data and service side of TTessolinTransfer: batches,
// readings, live readings, EEPROM image, instrument EEPROM, flash download,
// serial request, adjustments and the baud-rate change.
#include "BatchDecoding730.h"
#include "UnitScreenTransfer730.h"

#include <QLocale>
#include <cctype>
#include <limits>

using namespace LinkByte;

namespace {
// Shown translated; the English text stays for those who compare it.
const char* const InvalidBatchDateSource =
    QT_TRANSLATE_NOOP("TTessolinTransfer", "Invalid Date in Batch - Using PC Date");
} // namespace

// Built from the untranslated source text; HandleBatchDetails passes the same source through tr()
// for the event it fires.
const QString TTessolinTransfer::InvalidBatchDateMessage =
    QString::fromLatin1(InvalidBatchDateSource);

namespace {

// Bytes in a whole EEPROM image: the progress total for reading and writing it, and the offset at
// which EEPROMChunkAcknowledged stops sending.
constexpr int EEPROMSize = 4096;
// Bytes per EEPROMData message, so a 4096-byte image goes out in 128 chunks.
constexpr int EEPROMChunk = 32;
// Compared as text with FFirmwareVersion in HandleFlashPage; versions not below it carry a CRC
// byte after each page.
const QLatin1String ChecksummedFirmware("207");

// The user's decimal separator first; the gauge's own '.' as a fallback.
std::optional<double> ReadDecimalFloat(const QByteArray& field) {
    const QString text = QString::fromLatin1(field).trimmed();
    bool ok = false;
    // Tried with the default locale first, then with the C locale; nullopt only when both reject
    // the trimmed text.
    double value = QLocale().toDouble(text, &ok);
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// True only for an exact match with one of the five listed versions; HandleCommandMessage then
// reads 'A' values with StrictHex32 instead of as decimals.
bool HexAdcFirmware(const QString& version) {
    for (const char* v : {"106", "107", "108", "109", "110"})
        if (version == QLatin1String(v))
            return true;
    return false;
}

// Every character must be a hex digit; an empty text passes, so callers check the length
// themselves.
bool IsHexText(const QByteArray& text) {
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Decimal text of n (12 becomes "12"), used for the fields of the built commands.
QByteArray Field(int n) {
    return QByteArray::number(n);
}

} // namespace

// ---------------------------------------------------------------- commands with fixed texts

void TTessolinTransfer::ReadReadings(qint32 batch, qint32 count) {
    // The total that HandleReadingsFrame measures readings progress against.
    ExpectedReadings = count;
    // Cleared now, not on the ACK: a gauge that ends the command at once must
    // not leave the last batch's readings behind as this one's.
    Readings.Clear();
    // Sends "C", the field separator and the batch number in decimal.
    SendCommand(SendingReadReadingsCommand, QByteArray("C") + FS + Field(batch));
}

void TTessolinTransfer::ReadFlashPage(int page) {
    SendCommand(SendingReadFlashPageCommand, QByteArray("R") + FS + Field(page));
}

void TTessolinTransfer::SendEEPROMChunk() {
    // EEPROMOffset is 1-based: offset 1 sends bytes 0–31 and offset 33 sends bytes 32–63; an
    // offset below 1 sends an empty chunk.
    const QByteArray chunk =
        EEPROMOffset >= 1 ? EEPROMImage.mid(EEPROMOffset - 1, EEPROMChunk) : QByteArray();
    SendCommand(SendingEEPROMData, HexEncode(chunk));
}

void TTessolinTransfer::ReadInstrumentEEPROMByte(qint32 address) {
    SendCommand(SendingReadInstrumentEEPROMCommand, QByteArray("U") + FS + Field(address));
}

void TTessolinTransfer::WriteInstrumentEEPROMByte(qint32 address, uint8_t value) {
    // The value goes after the address as the hex encoding of one byte.
    SendCommand(SendingWriteInstrumentEEPROMCommand,
                QByteArray("V") + FS + Field(address) + FS + HexEncode(QByteArray(1, char(value))));
}

// ---------------------------------------------------------------- flows started with the host's
// text

void TTessolinTransfer::ReadBatchList(const QByteArray& commandText) {
    SendCommand(SendingReadBatchesCommand, commandText);
}

void TTessolinTransfer::ReadBatchDetails(int batchIndex, const QByteArray& commandText) {
    // Remembered for HandleBatchDetails and HandleReadingsFrame, which look the batch up in
    // Batches by this index.
    CurrentBatch = batchIndex;
    Details.Clear();
    Readings.Clear(); // the readings that follow are this batch's
    SendCommand(SendingReadBatchDetailsCommand, commandText);
}

void TTessolinTransfer::ReadEEPROM(const QByteArray& commandText) {
    SendCommand(SendingReadEEPROMCommand, commandText);
}

void TTessolinTransfer::WriteEEPROM(const QByteArray& image, const QByteArray& commandText) {
    // Kept until the gauge acknowledges the write command; the chunks are then cut from it.
    EEPROMImage = image;
    SendCommand(SendingWriteEEPROMCommand, commandText);
}

void TTessolinTransfer::RequestSerial(const QByteArray& commandText) {
    SerialText.clear();
    SendCommand(SendingSerialRequest, commandText);
}

void TTessolinTransfer::ChangeBaudRate(qint32 rate, const QByteArray& commandText) {
    // A rate of zero or below sends nothing and fires no event.
    if (rate <= 0)
        return;
    // The port is switched only in the acknowledgement row, so the acknowledgement itself still
    // arrives at the old rate.
    NewBaudRate = rate;
    SendCommand(SendingSetBaudRateCommand, commandText);
}

bool TTessolinTransfer::SendServiceCommand(TSendStates state, const QByteArray& commandText) {
    switch (state) {
    case SendingSetConfigByteCommand:
        // The gauge may answer with the page that holds the byte: take it as
        // a single page read, so that it ends the wait.
        FEndPage = -1;
        PageData.clear();
        break;
    case SendingCalibrateCommand:
    case SendingSetupGainCommand:
    case SendingSetupOffsetCommand:
    case SendingGetADCValueCommand:
    case SendingSetDacCommand:
    case SendingSetPhaseCommand:
    case SendingResetFreeAir:
        break;
    default:
        // Any other state sends nothing and returns false, so the caller can tell the command was
        // not taken.
        return false;
    }
    SendCommand(state, commandText);
    return true;
}

void TTessolinTransfer::ReadInstrumentEEPROM(qint32 address, qint32 length) {
    InstrumentEEPROM.clear();
    InstrumentEEPROMLength = length;
    InstrumentEEPROMAddress = address;
    // A length below 1 reports the empty result at once, without talking to the gauge.
    if (length < 1) {
        Fire(OnInstrumentEEPROMAvailable);
        return;
    }
    ReadInstrumentEEPROMByte(address);
}

void TTessolinTransfer::WriteInstrumentEEPROM(qint32 address, const QByteArray& bytes) {
    InstrumentEEPROM = bytes;
    InstrumentEEPROMAddress = address;
    // With nothing to write, completion fires at once and the index stays 0.
    if (bytes.isEmpty()) {
        InstrumentEEPROMIndex = 0;
        Fire(OnCommandComplete);
        return;
    }
    // The index counts bytes already sent; InstrumentEEPROMByteAcknowledged sends the next one
    // until the index reaches the size.
    InstrumentEEPROMIndex = 1;
    WriteInstrumentEEPROMByte(address, uint8_t(bytes.at(0)));
}

bool TTessolinTransfer::StartPageDownload(int firstPage, int pageCount,
                                          const QByteArray& commandText) {
    // Computed in 64 bits so the sum cannot wrap: firstPage 2147483000 with 1000 pages ends past
    // the 32-bit maximum and is refused.
    const qint64 endPage = qint64(firstPage) + pageCount - 1;
    if (firstPage < 0 || pageCount < 1 || endPage > std::numeric_limits<qint32>::max())
        return false;
    FFirstPage = firstPage;
    FCurrentPage = firstPage;
    FEndPage = int(endPage);
    FPagesRead.clear();
    // Without a host text, the link's own "R" command for the first page is sent.
    if (commandText.isEmpty())
        ReadFlashPage(firstPage);
    else
        SendCommand(SendingReadFlashPageCommand, commandText);
    return true;
}

void TTessolinTransfer::ReadSingleFlashPage(int page) {
    FFirstPage = page;
    FCurrentPage = page;
    // -1 marks a single-page read, so HandleFlashPage ends the wait instead of collecting pages.
    FEndPage = -1;
    PageData.clear();
    ReadFlashPage(page);
}

// ---------------------------------------------------------------- acknowledgements

void TTessolinTransfer::RegisterServiceRows() {
    RegisterServiceAckRows();
    RegisterServiceFrameRows();
}

void TTessolinTransfer::RegisterServiceAckRows() {
    // Batches is emptied on the acknowledgement, not when the command is sent, and the link then
    // waits for list frames.
    AddAckRow(SendingReadBatchesCommand, [this] {
        Batches.Clear();
        SetReceiveState(WaitingForBatchList);
    });
    AddAckRow(SendingReadBatchDetailsCommand, [this] {
        Details.Clear();
        SetReceiveState(WaitingForBatchDetails);
    });
    AddAckRow(SendingReadReadingsCommand, [this] {
        Readings.Clear();
        SetReceiveState(WaitingForReadings);
    });
    AddAckRow(SendingReadEEPROMCommand, [this] {
        // If the progress event leaves the link dropped, the image is not cleared and no wait for
        // data starts.
        if (!FireKeepsLink(OnProgress, 0, EEPROMSize))
            return;
        EEPROMImage.clear();
        SetReceiveState(WaitingForEEPROMData);
    });
    AddAckRow(SendingWriteEEPROMCommand, [this] {
        // Offset 1 makes SendEEPROMChunk start with the first 32 bytes.
        EEPROMOffset = 1;
        if (FireKeepsLink(OnProgress, 0, EEPROMSize))
            SendEEPROMChunk();
    });
    AddAckRow(SendingEEPROMData, [this] { EEPROMChunkAcknowledged(); });
    // SendingReadingsModeCommand has its row with the identification.
    for (TSendStates adjustment :
         {SendingSetupGainCommand, SendingSetupOffsetCommand, SendingGetADCValueCommand,
          SendingSetDacCommand, SendingSetPhaseCommand, SendingResetFreeAir})
        AddAckRow(adjustment, [this] {
            // The adjustment commands complete on the acknowledgement itself and go back to
            // waiting for commands.
            SetReceiveState(WaitingForCommand);
            Fire(OnCommandComplete);
        });
    // Calibration keeps waiting after its acknowledgement; no completion is fired here.
    AddAckRow(SendingCalibrateCommand, [this] { SetReceiveState(WaitingForCalibrationComplete); });
    AddAckRow(SendingReadFlashPageCommand, [this] { SetReceiveState(WaitingForFlashPage); });
    // Completes on the acknowledgement but stays waiting for a flash page, which
    // SendServiceCommand has set up as a single-page read.
    AddAckRow(SendingSetConfigByteCommand, [this] {
        SetReceiveState(WaitingForFlashPage);
        Fire(OnCommandComplete);
    });
    AddAckRow(SendingSerialRequest, [this] { SetReceiveState(WaitingForSerial); });
    AddAckRow(SendingReadInstrumentEEPROMCommand,
              [this] { SetReceiveState(WaitingForInstrumentEEPROM); });
    AddAckRow(SendingWriteInstrumentEEPROMCommand, [this] { InstrumentEEPROMByteAcknowledged(); });
    // The acknowledgement comes at the old rate; only then is the port switched and polling
    // restarted.
    AddAckRow(SendingSetBaudRateCommand, [this] {
        SetReceiveState(WaitingForCommand);
        SetPortRate(NewBaudRate);
        StartESCPolling();
    });
}

void TTessolinTransfer::EEPROMChunkAcknowledged() {
    // Offsets 1, 33, …, 4065 each send a chunk; after the chunk at 4065 the offset becomes 4097
    // and the EOT follows.
    EEPROMOffset += EEPROMChunk;
    if (EEPROMOffset < EEPROMSize) {
        if (FireKeepsLink(OnProgress, EEPROMOffset, EEPROMSize))
            SendEEPROMChunk();
        return;
    }
    // If FLinkGeneration changes during SendEOT, the final progress event is skipped.
    const quint64 generation = FLinkGeneration;
    SetSendState(SendingEOTForEEPROM);
    SendEOT();
    if (generation == FLinkGeneration)
        Fire(OnProgress, 0, EEPROMSize);
}

void TTessolinTransfer::InstrumentEEPROMByteAcknowledged() {
    // For three bytes, the first acknowledgement sends at(1) with index 2 and the second sends
    // at(2) with index 3; the third finds index 3 not below size 3 and completes.
    if (InstrumentEEPROMIndex < InstrumentEEPROM.size()) {
        ++InstrumentEEPROMIndex;
        ++InstrumentEEPROMAddress;
        WriteInstrumentEEPROMByte(InstrumentEEPROMAddress,
                                  uint8_t(InstrumentEEPROM.at(InstrumentEEPROMIndex - 1)));
        return;
    }
    SetReceiveState(WaitingForCommand);
    Fire(OnCommandComplete);
}

// ---------------------------------------------------------------- frames

void TTessolinTransfer::RegisterServiceFrameRows() {
    AddFrameRow(WaitingForCommand, [this](const QByteArray& text) { HandleCommandMessage(text); });
    AddFrameRow(WaitingForEEPROMData, [this](const QByteArray& text) { HandleEEPROMData(text); });
    AddFrameRow(WaitingForBatchList,
                [this](const QByteArray& text) { HandleBatchListFrame(text); });
    AddFrameRow(WaitingForReadings, [this](const QByteArray& text) { HandleReadingsFrame(text); });
    AddFrameRow(WaitingForBatchDetails,
                [this](const QByteArray& text) { HandleBatchDetails(text); });
    AddFrameRow(WaitingForFlashPage, [this](const QByteArray& text) {
        // Decoded before HandleFlashPage so its CRC check runs on bytes; the raw text is still
        // passed in for the length and digit checks.
        PageData = HexDecode(text);
        HandleFlashPage(text);
    });
    AddFrameRow(WaitingForSerial, [this](const QByteArray& text) { HandleSerial(text); });
    AddFrameRow(WaitingForInstrumentEEPROM,
                [this](const QByteArray& text) { HandleInstrumentEEPROM(text); });
}

// A multi-frame answer may run longer than one response window; each taken
// frame shows that the gauge is still sending.
void TTessolinTransfer::RestartResponseTimer() {
    if (!FResponseTimer)
        return;
    // Disabling and then re-enabling starts a fresh window from now.
    FResponseTimer->SetEnabled(false);
    FResponseTimer->SetEnabled(true);
}

void TTessolinTransfer::HandleCommandMessage(const QByteArray& text) {
    // An empty frame is answered with NAK; a non-empty frame that is not a three-field 'J' message
    // gets no answer at all.
    if (text.isEmpty()) {
        SendNak();
        return;
    }
    if (text.at(0) != 'J' || FieldCount(text) != 3)
        return;
    SendAck();
    // Field 2 says what field 3 holds: 'R' a real reading, 'S' or 'A' an ADC value.
    const QByteArray kind = GetField(2, text);
    const QByteArray value = GetField(3, text);
    if (kind == "R") {
        if (const std::optional<double> reading = ReadDecimalFloat(value))
            Fire(OnRealReadingAvailable, *reading);
        return;
    }
    // For the five hex ADC firmwares only 'A' counts, and its value goes through StrictHex32;
    // other firmwares take 'S' or 'A' as a decimal.
    if (HexAdcFirmware(FFirmwareVersion)) {
        if (kind == "A")
            if (const std::optional<qint32> adc = StrictHex32(value))
                Fire(OnRealADCReadingAvailable, 4096.0 - *adc);
        return;
    }
    // The ADC value is reported inverted against 4096, so a decimal 1000 becomes 3096.
    if (kind == "S" || kind == "A")
        if (const std::optional<double> adc = ReadDecimalFloat(value))
            Fire(OnRealADCReadingAvailable, 4096.0 - *adc);
}

void TTessolinTransfer::HandleEEPROMData(const QByteArray& text) {
    // Progress counts the decoded bytes so far against 4096; the ACK is sent only while the link
    // is kept.
    EEPROMImage.append(HexDecode(text));
    RestartResponseTimer();
    if (FireKeepsLink(OnProgress, int(EEPROMImage.size()), EEPROMSize))
        SendAck();
}

void TTessolinTransfer::HandleBatchListFrame(const QByteArray& text) {
    // Fields are name, number and reading count. A wrong field count is rejected, but a number or
    // count that does not parse drops the entry and is still acknowledged.
    if (FieldCount(text) != 3) {
        RejectFrame(tr("an entry of the batch list"));
        return;
    }
    const std::optional<qint32> readingCount = StrictHex32(GetField(3, text));
    const std::optional<qint32> number =
        readingCount ? StrictHex32(GetField(2, text)) : std::nullopt;
    if (number)
        Batches.Add(*number, QString::fromLatin1(GetField(1, text)), *readingCount);
    // Restarted for every entry, since the list can outlast one response window.
    RestartResponseTimer();
    SendAck();
}

void TTessolinTransfer::HandleReadingsFrame(const QByteArray& text) {
    TBatchDataItem item;
    const int fields = FieldCount(text);
    for (int n = 1; n <= fields; ++n) {
        // Looked up again for each field; a null batch is passed when CurrentBatch is out of
        // range.
        const T730Batch* batch =
            Batches.IsIndex(CurrentBatch) ? &Batches.Items(CurrentBatch) : nullptr;
        DecodeReading(GetField(n, text), batch, item);
        if (!item.Valid)
            continue;
        // The index is the 1-based position among all stored readings, uncounted ones included.
        Readings.Add(Readings.Count() + 1, item.Name, item.Value, item.NotCounted, item.NameIndex);
        // Progress moves only for counted readings, against ExpectedReadings; if the event drops
        // the link, the frame is left unacknowledged.
        if (!item.NotCounted &&
            !FireKeepsLink(OnProgress, Readings.CountedReadings(), ExpectedReadings))
            return;
    }
    RestartResponseTimer();
    SendAck();
}

void TTessolinTransfer::HandleBatchDetails(const QByteArray& text) {
    if (FieldCount(text) != 16) {
        RejectFrame(tr("the details of batch %1").arg(CurrentBatch));
        return;
    }
    // With no batch at CurrentBatch, the message is acknowledged and ignored, and no readings are
    // requested.
    if (!Batches.IsIndex(CurrentBatch)) {
        SendAck();
        return;
    }
    T730Batch& batch = Batches.Items(CurrentBatch);
    bool dateInvalid = false;
    // When the CurrentDateTime hook is set, it replaces the system clock as the date handed to
    // DecodeBatchDetails.
    const QDateTime now = CurrentDateTime ? CurrentDateTime() : QDateTime::currentDateTime();
    if (!DecodeBatchDetails(text, batch, now, dateInvalid)) {
        // a damaged digit: the gauge sends the message again
        RejectFrame(tr("the details of batch %1").arg(CurrentBatch));
        return;
    }
    // Copied before the event runs host code, so the readings request below does not read through
    // the batch reference afterwards.
    const qint32 number = batch.Number;
    const qint32 readingCount = batch.ReadingCount;
    if (dateInvalid && !FireKeepsLink(OnBatchDateInvalid, tr(InvalidBatchDateSource)))
        return;
    SendAck();
    // After the ACK, this batch's readings are requested at once, with its reading count as the
    // progress total.
    ReadReadings(number, readingCount);
}

void TTessolinTransfer::HandleFlashPage(const QByteArray& text) {
    RestartResponseTimer();
    // A text comparison: firmware "207", and any version that sorts at or above it, carries a CRC
    // byte after the page.
    const bool checksummed = !(FFirmwareVersion < ChecksummedFirmware);
    // Exactly one page (and its CRC): a page of another length would shift
    // everything after it in what the host gets.
    const int digits = 2 * (PageSize + (checksummed ? 1 : 0));
    // With a 256-byte page, a checksummed frame must be 514 hex digits, and the CRC over the page
    // and its CRC byte must come out 0.
    if (text.size() != digits || !IsHexText(text) || (checksummed && Crc8(PageData) != 0)) {
        RejectFrame(tr("page %1").arg(FCurrentPage));
        return;
    }
    // The CRC byte is dropped so that PageData holds just the page.
    if (checksummed)
        PageData.chop(1);
    // A single-page read keeps its bytes in PageData for the host and collects nothing.
    if (FEndPage == -1) {
        // Nothing is sent back, but the wait is over: no time-out may follow.
        SetReceiveState(WaitingForCommand);
        Fire(OnCommandComplete);
        return;
    }
    FPagesRead.append(PageData);
    // For pages 10 to 13, progress runs 0, 1, 2 and 3 of 3; a dropped link leaves the page
    // unacknowledged.
    if (!FireKeepsLink(OnProgress, FCurrentPage - FFirstPage, FEndPage - FFirstPage))
        return;
    // For firmware above "207" as text, the page is acknowledged and the link keeps waiting for
    // the next page frame without a new request.
    if (FFirmwareVersion > ChecksummedFirmware) {
        ++FCurrentPage;
        SendAck();
        return;
    }
    // Older firmware is asked for each page with its own read command once the previous page is
    // acknowledged.
    SendAck();
    SetReceiveState(WaitingForCommand);
    if (FCurrentPage < FEndPage) {
        ++FCurrentPage;
        ReadFlashPage(FCurrentPage);
    } else {
        Fire(OnPageDownloadComplete);
    }
}

void TTessolinTransfer::HandleSerial(const QByteArray& text) {
    SetReceiveState(WaitingForCommand);
    // The whole frame is the serial text, taken as Latin-1.
    SerialText = QString::fromLatin1(text);
    SendAck();
    Fire(OnCommandComplete);
}

void TTessolinTransfer::HandleInstrumentEEPROM(const QByteArray& text) {
    // One byte per request; only the low 8 bits of the parsed field are kept.
    const std::optional<qint32> value = StrictHex32(GetField(1, text));
    if (!value) {
        RejectFrame(tr("the instrument EEPROM byte at %1").arg(InstrumentEEPROMAddress));
        return;
    }
    SetReceiveState(WaitingForCommand);
    InstrumentEEPROM.append(char(*value & 0xFF));
    SendAck();
    // For a length of 2, the first byte leads to a request at the next address and the second byte
    // ends the read.
    if (InstrumentEEPROM.size() < InstrumentEEPROMLength) {
        ++InstrumentEEPROMAddress;
        ReadInstrumentEEPROMByte(InstrumentEEPROMAddress);
    } else {
        Fire(OnInstrumentEEPROMAvailable);
    }
}
