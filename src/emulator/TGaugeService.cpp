/*
 * Answers the PC's read commands for the emulated gauge: flash pages, readings by batch, live
 * readings, single instrument EEPROM bytes and, when their command texts are set, the batch list
 * and batch details. Pages come from the read-page callback, and every answer leaves through the
 * send callback. A tracked frame remembers its bytes and the answer it waits for, so HandleAck
 * moves on to the next streamed page or pending frame and HandleNak sends it again. Reset drops
 * that waiting state and the pending frames; HandleFrame answers false for a frame it does not
 * know, leaving the caller to refuse it.
 */
#include "TGaugeService.h"
#include "PageCrc.h"

#include <QFile>
#include <cstring>

namespace {

constexpr char SOH = 0x01, ETB = 0x17, FS = 0x1C, ACK = 0x06, BEL = 0x07, EOT = 0x14, EOS = 0x10;
constexpr int InstrumentEEPROMSize = 256;
// A batch with 6 readings goes out as two frames, of 4 and 2.
constexpr int ReadingsPerFrame = 4;

QByteArray Frame(const QByteArray& text) {
    return SOH + text + ETB;
}

QByteArray Byte(char c) {
    return QByteArray(1, c);
}

// On text that is empty or not a number in the base, this answers false and leaves value 0.
bool ReadNumber(const QByteArray& text, int& value, int base = 10) {
    bool ok = false;
    value = text.toInt(&ok, base);
    return ok;
}

// Four bytes, least significant first, as upper-case hexadecimal digits.
QByteArray LittleEndianHex(quint32 v) {
    // For example, 0x12345678 gives bytes 78 56 34 12 and so "78563412".
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(char(v >> (8 * i)));
    return bytes.toHex().toUpper();
}

// The float's bit pattern, not its digits: 1.5f is 0x3FC00000 and gives "0000C03F".
QByteArray SingleHex(float value) {
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return LittleEndianHex(bits);
}

// Packed decimal digits: year, month, day, hour, minute.
QByteArray PackedDate(int year2, int month, int day, int hour, int minute) {
    // Each digit takes only the bits its range needs: one for the month's tens, two for the day's
    // and hour's tens, three for the minute's tens. PackedDate(24, 3, 5, 13, 5) is 0x2418A985,
    // sent as "85A91824".
    return LittleEndianHex(quint32(year2 / 10) << 28 | quint32(year2 % 10) << 24 |
                           quint32(month / 10) << 23 | quint32(month % 10) << 19 |
                           quint32(day / 10) << 17 | quint32(day % 10) << 13 |
                           quint32(hour / 10) << 11 | quint32(hour % 10) << 7 |
                           quint32(minute / 10) << 4 | quint32(minute % 10));
}

// Two hex digits of flags, then eight of the value: ten characters per reading.
QByteArray ReadingField(unsigned char flags, float value) {
    return QByteArray(1, char(flags)).toHex().toUpper() + SingleHex(value);
}

} // namespace

TGaugeService::TGaugeService(const TGaugeOptions& options, TSend send, TReadPage readPage)
    : FOptions(options), FSend(std::move(send)), FReadPage(std::move(readPage)) {
    // Since 7 is odd, i * 7 + 1 modulo 256 differs for every address, so each of the 256 bytes
    // holds a different value.
    for (int i = 0; i < InstrumentEEPROMSize; ++i)
        FInstrumentEEPROM.append(char((i * 7 + 1) & 0xFF));
    LoadReadings();
}

// Lines of "BATCH FLAGS VALUE" (flags in hexadecimal); without a file three
// built-in batches, each with counted readings under both names and one
// reading that does not count.
void TGaugeService::LoadReadings() {
    // With a file given, no built-in batches are added, even when it cannot be opened or holds no
    // valid line; the gauge then has no readings.
    if (!FOptions.ReadingsFile.isEmpty()) {
        QFile file(FOptions.ReadingsFile);
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            while (!file.atEnd()) {
                // Lines that do not split into exactly three numbers after whitespace is collapsed
                // are skipped.
                const QList<QByteArray> parts = file.readLine().simplified().split(' ');
                int batch = 0, flags = 0;
                bool ok = false;
                const float value = parts.size() == 3 ? parts[2].toFloat(&ok) : 0;
                if (ok && ReadNumber(parts[0], batch) && ReadNumber(parts[1], flags, 16))
                    FReadings.append({batch, static_cast<unsigned char>(flags), value});
            }
        }
        return;
    }
    // Batch b gets b + 2 readings, with flags alternating between 0x40 and 0x60 and values 100b +
    // i + 0.25, then one reading at -1.5 with flags 0. Batch 1 is therefore 100.25, 101.25, 102.25
    // and -1.5.
    for (int batch = 1; batch <= 3; ++batch) {
        for (int i = 0; i < batch + 2; ++i)
            FReadings.append({batch, static_cast<unsigned char>(i % 2 ? 0x60 : 0x40),
                              100.0f * batch + i + 0.25f});
        FReadings.append({batch, 0x00, -1.5f});
    }
}

// Byte-wise comparison: firmware "206" sends pages without a CRC byte; "207" and "208" append one.
bool TGaugeService::Checksummed() const {
    return !(FOptions.Firmware < QByteArray("207"));
}

// Only firmware after "207" streams: "207" sends one page per R command, while "208" sends the
// next page on each ACK.
bool TGaugeService::Streamed() const {
    return FOptions.Firmware > QByteArray("207");
}

// The configured batch commands are checked first, so they win over the single-letter commands
// they might start with.
bool TGaugeService::HandleFrame(const QByteArray& text) {
    const QList<QByteArray> fields = text.split(FS);
    const QByteArray command = fields.first();
    const QByteArray detailsPrefix = FOptions.BatchDetailsCommand + FS;
    if (!FOptions.BatchListCommand.isEmpty() && text == FOptions.BatchListCommand)
        SendBatchList();
    else if (!FOptions.BatchDetailsCommand.isEmpty() && text.startsWith(detailsPrefix))
        SendBatchDetails(text.mid(detailsPrefix.size()));
    else if (command == "R")
        ReadFlash(fields);
    else if (command == "C")
        ReadReadings(fields);
    else if (command == "K")
        ReadingsMode(fields);
    else if (command == "U")
        ReadInstrumentByte(fields);
    else if (command == "V")
        WriteInstrumentByte(fields);
    else
        return false;
    return true;
}

// Only frames pass through here; lone control bytes go straight to FSend and are never sent again
// on NAK.
void TGaugeService::SendTracked(const QByteArray& bytes, TAwaiting awaiting) {
    FLastSent = bytes;
    FAwaiting = awaiting;
    FSend(bytes);
}

// The page position, the stream end and the one-time fault flags survive a reset.
void TGaugeService::Reset() {
    FAwaiting = TAwaiting::Nothing;
    FPendingFrames.clear();
    FReadingsBatch = -1;
}

void TGaugeService::HandleAck() {
    // The wait is cleared before acting, so a second ACK for the same frame, as with a duplicated
    // ACK, does nothing.
    const TAwaiting awaiting = FAwaiting;
    FAwaiting = TAwaiting::Nothing;
    if (awaiting == TAwaiting::PageAck && Streamed()) {
        if (++FPage <= FStreamEnd)
            SendPage(FPage);
        else
            FSend(Byte(EOT));
    } else if (awaiting == TAwaiting::FrameAck) {
        SendNextFrame();
    }
}

// A page is built again, so a BadCrcPage fault done once is not repeated, while AlwaysBadCrcPage
// stays wrong. Other frames go again byte for byte, and a NAK when nothing is awaited is ignored.
void TGaugeService::HandleNak() {
    if (FAwaiting == TAwaiting::PageAck)
        SendPage(FPage); // sent again, now with its right CRC
    else if (FAwaiting != TAwaiting::Nothing)
        FSend(FLastSent);
}

void TGaugeService::ReadFlash(const QList<QByteArray>& fields) {
    int page = 0;
    if (FOptions.BelRead || fields.size() != 2 || !ReadNumber(fields[1], page) || page < 0 ||
        page >= FOptions.FlashPages) {
        FSend(Byte(BEL));
        return;
    }
    FPage = page;
    // With 1024 pages, page 10 and StreamPages 5, streaming ends at page 14; with StreamPages 0 it
    // ends at 1023.
    FStreamEnd = FOptions.FlashPages - 1;
    if (FOptions.StreamPages > 0)
        FStreamEnd = qMin(FStreamEnd, page + FOptions.StreamPages - 1);
    FSend(Byte(ACK));
    SendPage(page);
}

void TGaugeService::SendPage(int page) {
    QByteArray bytes = FReadPage(page);
    // The extra byte goes in before the CRC, so a 265-byte page still checks.
    if (page == FOptions.LongPage)
        bytes.append(char(0xA5)); // its CRC still fits: only the length tells
    if (Checksummed()) {
        char crc = char(PageCrc(bytes));
        if ((page == FOptions.BadCrcPage && !FCorruptionDone) ||
            page == FOptions.AlwaysBadCrcPage) {
            FCorruptionDone = page == FOptions.BadCrcPage;
            crc = char(crc ^ 0x5A);
        }
        bytes.append(crc);
    }
    // A 264-byte page with its CRC becomes 530 hex digits.
    SendTracked(Frame(bytes.toHex().toUpper()), TAwaiting::PageAck);
}

void TGaugeService::ReadReadings(const QList<QByteArray>& fields) {
    int batch = 0;
    // An unknown batch is still accepted: it has no frames, so ACK is followed at once by EOT.
    if (fields.size() != 2 || !ReadNumber(fields[1], batch)) {
        FSend(Byte(BEL));
        return;
    }
    FPendingFrames.clear();
    FReadingsBatch = batch;
    QByteArray frame;
    int inFrame = 0;
    for (const TStoredReading& reading : FReadings) {
        if (reading.Batch != batch)
            continue;
        frame += (inFrame ? Byte(FS) : QByteArray()) + ReadingField(reading.Flags, reading.Value);
        if (++inFrame == ReadingsPerFrame) {
            FPendingFrames.append(frame);
            frame.clear();
            inFrame = 0;
        }
    }
    if (inFrame)
        FPendingFrames.append(frame);
    FSend(Byte(ACK));
    SendNextFrame();
}

// The last frame's ACK brings EOT; the batch list leaves FReadingsBatch at -1 unless a readings
// read was left unfinished, so ResetAfterBatch fires only after readings.
void TGaugeService::SendNextFrame() {
    if (FPendingFrames.isEmpty()) {
        FSend(Byte(EOT));
        if (FReadingsBatch >= 0 && FReadingsBatch == FOptions.ResetAfterBatch && !FResetDone) {
            FResetDone = true;
            FSend(Byte(EOS));
        }
        FReadingsBatch = -1;
        return;
    }
    SendTracked(Frame(FPendingFrames.takeFirst()), TAwaiting::FrameAck);
}

void TGaugeService::ReadingsMode(const QList<QByteArray>& fields) {
    int number = 0;
    // The size check is needed because contains alone would also accept "" or "XR".
    if (fields.size() != 3 || !QByteArray("XRA").contains(fields[1]) || fields[1].size() != 1 ||
        !ReadNumber(fields[2], number)) {
        FSend(Byte(BEL));
        return;
    }
    FSend(Byte(ACK));
    // Only three-character firmware from "106" to "110", compared byte-wise, reports raw ADC
    // values in hex.
    const bool hexAdc = FOptions.Firmware >= QByteArray("106") &&
                        FOptions.Firmware <= QByteArray("110") && FOptions.Firmware.size() == 3;
    for (int i = 0; i < FOptions.LiveReadings; ++i) {
        QByteArray text;
        // R gives 20.5, 21.5 and so on; hex ADC gives "0FA0", "0F9F"; otherwise 4000, 3999 under
        // A, or under S for X. None of these frames is tracked, so none is sent again.
        if (fields[1] == "R")
            text = "J" + Byte(FS) + "R" + Byte(FS) + QByteArray::number(20.5 + i);
        else if (hexAdc)
            text = "J" + Byte(FS) + "A" + Byte(FS) +
                   QByteArray::number(4000 - i, 16).toUpper().rightJustified(4, '0');
        else
            text = "J" + Byte(FS) + (fields[1] == "A" ? "A" : "S") + Byte(FS) +
                   QByteArray::number(4000 - i);
        FSend(Frame(text));
    }
}

void TGaugeService::ReadInstrumentByte(const QList<QByteArray>& fields) {
    int address = 0;
    if (fields.size() != 2 || !ReadNumber(fields[1], address) || address < 0 ||
        address >= InstrumentEEPROMSize) {
        FSend(Byte(BEL));
        return;
    }
    // ACK and the frame leave in one write; address 2 holds 15 and answers "0F".
    FSend(Byte(ACK) + Frame(FInstrumentEEPROM.mid(address, 1).toHex().toUpper()));
}

void TGaugeService::WriteInstrumentByte(const QList<QByteArray>& fields) {
    int address = 0, value = 0;
    if (fields.size() != 3 || !ReadNumber(fields[1], address) || address < 0 ||
        address >= InstrumentEEPROMSize || fields[2].size() != 2 ||
        !ReadNumber(fields[2], value, 16)) {
        FSend(Byte(BEL));
        return;
    }
    FInstrumentEEPROM[address] = char(value);
    FSend(Byte(ACK));
}

// Batches are listed in the order they first appear among the readings.
QList<int> TGaugeService::BatchNumbers() const {
    QList<int> numbers;
    for (const TStoredReading& reading : FReadings)
        if (!numbers.contains(reading.Batch))
            numbers.append(reading.Batch);
    return numbers;
}

int TGaugeService::CountedReadings(int batch) const {
    int counted = 0;
    for (const TStoredReading& reading : FReadings)
        if (reading.Batch == batch && (reading.Flags & 0xC0) == 0x40)
            ++counted;
    return counted;
}

void TGaugeService::SendBatchList() {
    FPendingFrames.clear();
    // Each line is the batch name, its number in hex and its counted readings in hex; with no
    // batches, ACK is followed at once by EOT.
    for (int batch : BatchNumbers())
        FPendingFrames.append("BATCH " + QByteArray::number(batch) + Byte(FS) +
                              QByteArray::number(batch, 16).toUpper() + Byte(FS) +
                              QByteArray::number(CountedReadings(batch), 16).toUpper());
    FSend(Byte(ACK));
    SendNextFrame();
}

void TGaugeService::SendBatchDetails(const QByteArray& numberText) {
    int batch = 0;
    if (!ReadNumber(numberText, batch) || !BatchNumbers().contains(batch)) {
        FSend(Byte(BEL));
        return;
    }
    if (batch == FOptions.EotForDetails) {
        FSend(Byte(ACK) + Byte(EOT)); // no details, and no readings either
        return;
    }
    const QList<QByteArray> fields{
        "Batch " + QByteArray::number(batch),
        PackedDate(24, 3, batch == FOptions.BadDateBatch ? 0 : batch % 28 + 1, 13, 5),
        "T3",
        "T4",
        " Top ",
        " Bottom\t",
        "1",
        "1F",
        "2",
        SingleHex(1.5f),
        SingleHex(-2.0f),
        SingleHex(100.0f),
        "1",
        "2",
        "3",
        QByteArray::number(CountedReadings(batch), 16).toUpper()};
    FSend(Byte(ACK));
    // SingleAck: its ACK ends the exchange, and a NAK sends the whole details frame again.
    SendTracked(Frame(fields.join(FS)), TAwaiting::SingleAck);
}
