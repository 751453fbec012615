#include "TGaugeEmulator.h"

#include "LineRate.h"
#include "PageCrc.h"
#include "TGaugeService.h"

#include <QCoreApplication>
#include <QList>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

constexpr unsigned char SOH = 0x01, ETB = 0x17, FS = 0x1C, ACK = 0x06, NAK = 0x15, BEL = 0x07,
                        EOT = 0x14, EOS = 0x10, ESC = 0x16, POLL = 0x2A, EndOfComms = 0x1B;
constexpr int PageBytes = 264;
constexpr int DamagedOffset = 100;

volatile std::sig_atomic_t SwapRequested = 0;

bool IsUpperHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

bool ReadDecimal(const QByteArray& text, int& value) {
    bool ok = false;
    value = text.toInt(&ok);
    return ok;
}

} // namespace

TGaugeEmulator::TGaugeEmulator(int masterFd, const TGaugeOptions& options)
    : FMaster(masterFd), FOptions(options) {
    FService = std::make_unique<TGaugeService>(
        FOptions, [this](const QByteArray& bytes) { Send(bytes); },
        [this](int page) { return ReadPage(page); });
    if (!FOptions.LogFile.isEmpty())
        FLog = std::fopen(FOptions.LogFile.toLocal8Bit().constData(), "a");
    LoadFlash();
}

// The whole flash is held in memory; a flash file is read once and every
// page written goes through to it, so it survives the run.
void TGaugeEmulator::LoadFlash() {
    FFlash = QByteArray(qsizetype(qMax(0, FOptions.FlashPages)) * PageBytes, char(0xFF)); // erased
    if (FOptions.FlashFile.isEmpty())
        return;
    FFlashFile.setFileName(FOptions.FlashFile);
    if (!FFlashFile.open(QIODevice::ReadWrite)) {
        std::fprintf(stderr, "gauge-emulator: %s\n",
                     qPrintable(QCoreApplication::translate("GaugeEmulator", "flash file: %1")
                                    .arg(FFlashFile.errorString())));
        return;
    }
    const QByteArray stored = FFlashFile.read(FFlash.size());
    FFlash.replace(0, stored.size(), stored);
    // Unwritten flash reads as erased: the file grows to the whole flash.
    if (stored.size() < FFlash.size() &&
        (!FFlashFile.seek(stored.size()) || FFlashFile.write(FFlash.mid(stored.size())) < 0 ||
         !FFlashFile.flush()))
        std::fprintf(stderr, "gauge-emulator: %s\n",
                     qPrintable(QCoreApplication::translate("GaugeEmulator", "flash file: %1")
                                    .arg(FFlashFile.errorString())));
}

void TGaugeEmulator::RequestSwap() {
    SwapRequested = 1;
}

void TGaugeEmulator::Swap() {
    SwapRequested = 0;
    Log("-", "swapped");
    FFlash.fill(char(0xFF));
    if (FFlashFile.isOpen() &&
        (!FFlashFile.seek(0) || FFlashFile.write(FFlash) < 0 || !FFlashFile.flush()))
        std::fprintf(stderr, "gauge-emulator: %s\n",
                     qPrintable(QCoreApplication::translate("GaugeEmulator", "flash file: %1")
                                    .arg(FFlashFile.errorString())));
    FUploading = false;
    FInFrame = false;
    FFrame.clear();
}

TGaugeEmulator::~TGaugeEmulator() {
    if (FLog)
        std::fclose(FLog);
}

long TGaugeEmulator::Rate() const {
    return FHungUp ? 0 : ReadLineRate(FMaster);
}

void TGaugeEmulator::Log(const char* direction, const QByteArray& bytes) {
    if (!FLog)
        return;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - FStart).count();
    std::fprintf(FLog, "%10.4f %7ld %s %s\n", seconds, Rate(), direction,
                 bytes.toHex(' ').constData());
    std::fflush(FLog);
}

void TGaugeEmulator::WaitWireTime(int bytes, std::chrono::steady_clock::time_point& clock) {
    if (!FOptions.WireTime)
        return; // no rate query per byte when bytes take no time
    const long rate = Rate();
    if (rate <= 0)
        return;
    // The clock is only moved on, never back to now: sleeping overshoots
    // would otherwise add up over a frame.
    clock += std::chrono::nanoseconds(10LL * bytes * 1000000000LL / rate);
    std::this_thread::sleep_until(clock);
}

void TGaugeEmulator::Send(const QByteArray& bytes) {
    if (FHungUp || bytes.isEmpty())
        return;
    Log(">", bytes);
    if (!FOptions.WireTime) {
        WriteAll(bytes);
        return;
    }
    FLineFree = std::max(FLineFree, std::chrono::steady_clock::now());
    for (char byte : bytes) {
        WaitWireTime(1, FLineFree); // each byte arrives when its 10 bits are through
        if (!WriteAll(QByteArray(1, byte)))
            return;
    }
}

bool TGaugeEmulator::WriteAll(const QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written =
            ::write(FMaster, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

void TGaugeEmulator::SendNoise() {
    if (!FOptions.Noise)
        return;
    // Printable bytes only: the line noise must not look like a control byte.
    std::uniform_int_distribution<int> length(1, 6), printable(0x30, 0x7E);
    QByteArray noise;
    for (int i = length(FRandom); i > 0; --i)
        noise.append(char(printable(FRandom)));
    Send(noise);
}

void TGaugeEmulator::Run() {
    char buffer[4096];
    while (!FHungUp) {
        const ssize_t got = ::read(FMaster, buffer, sizeof buffer);
        if (SwapRequested)
            Swap();
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        const QByteArray bytes(buffer, int(got));
        Log("<", bytes);
        // The burst starts on the wire when it was written, or when the line was free.
        std::chrono::steady_clock::time_point arrival =
            std::max(FLineFree, std::chrono::steady_clock::now());
        for (char byte : bytes) {
            WaitWireTime(1, arrival);
            FLineFree = arrival;
            HandleByte(static_cast<unsigned char>(byte));
            if (FHungUp)
                return;
        }
    }
}

void TGaugeEmulator::HandleByte(unsigned char c) {
    if (FSilent)
        return;
    if (FInFrame && c != SOH && c != ETB) {
        FFrame.append(char(c));
        if (FFrame.size() > 8192)
            FInFrame = false;
        return;
    }
    switch (c) {
    case SOH:
        FInFrame = true;
        FFrame.clear();
        break;
    case ETB:
        if (FInFrame) {
            FInFrame = false;
            HandleFrame(FFrame);
        }
        break;
    case POLL:
        FUploading = false;
        FService->Reset();
        if (Rate() == FOptions.Baud) {
            if (FOptions.ControlNoise) // bytes that mean something, arriving while the PC polls
                Send(QByteArray("\x06#\x15~\x14\x10", 6));
            SendNoise();
            const QByteArray identification =
                !FOptions.Identification.isEmpty()
                    ? FOptions.Identification
                    : FOptions.Letter + FOptions.Model + FOptions.Firmware + char(FS) +
                          FOptions.Info2 + char(FS) + FOptions.Info3 + char(FS) + FOptions.Info4 +
                          char(FS) + FOptions.Info5;
            Send(char(SOH) + identification + char(ETB));
            // A gauge that dies once it has answered: whatever comes next
            // finds the PC waiting, however slow the machine.
            FSilent = FSilent || FOptions.SilentAfterIdentify;
        }
        break;
    case EOS:
    case ESC:
        FUploading = false;
        FService->Reset();
        Send(QByteArray(1, char(ACK)));
        break;
    case EOT:
        FUploading = false;
        if (FOptions.NoEotAnswer)
            break;
        AnswerDelay();
        Send(QByteArray(1, char(ACK)));
        break;
    case EndOfComms:
        FUploading = false;
        FService->Reset();
        FInFrame = false;
        break;
    case ACK:
        FService->HandleAck();
        break;
    case NAK:
        FService->HandleNak();
        break;
    default:
        break; // anything else from the PC needs no answer
    }
}

void TGaugeEmulator::AnswerDelay() {
    if (FOptions.AnswerDelayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(FOptions.AnswerDelayMs));
}

void TGaugeEmulator::HandleFrame(const QByteArray& text) {
    ++FFramesSeen;
    AnswerDelay();
    SendNoise();
    if (FOptions.NakEvery > 0 && FFramesSeen % FOptions.NakEvery == 0) {
        Send(QByteArray(1, char(NAK)));
        return;
    }
    if (text.startsWith("X") && text.count(char(FS)) == 2) {
        HandleUploadCommand(text);
        return;
    }
    if (FUploading) {
        HandlePageFrame(text);
        return;
    }
    if (FService->HandleFrame(text))
        return;
    Send(QByteArray(1, char(BEL)));
}

void TGaugeEmulator::HandleUploadCommand(const QByteArray& text) {
    const QList<QByteArray> fields = text.split(char(FS));
    int first = 0, last = 0;
    // A range that makes no sense is the PC's fault, not a refusal of the
    // command: say so, loudly, and do not take it.
    if (!ReadDecimal(fields.at(1), first) || !ReadDecimal(fields.at(2), last) || first < 0 ||
        last < first - 1) {
        std::fprintf(
            stderr, "gauge-emulator: %s\n",
            qPrintable(
                QCoreApplication::translate(
                    "GaugeEmulator", "protocol error: upload command for pages \"%1\" to \"%2\"")
                    .arg(QString::fromLatin1(fields.at(1)), QString::fromLatin1(fields.at(2)))));
        Log("-", "protocol error");
        Send(QByteArray(1, char(NAK)));
        return;
    }
    // The PC sends one page more than it announces: that page must fit too.
    if (FOptions.BelUpload || qint64(last) + 1 >= FOptions.FlashPages) {
        Send(QByteArray(1, char(BEL)));
        return;
    }
    FUploading = true;
    FUploadPages = 0;
    FNextPage = first;
    Send(QByteArray(1, char(ACK)));
}

void TGaugeEmulator::HandlePageFrame(const QByteArray& text) {
    bool valid = text.size() >= 2 && text.size() % 2 == 0 && text.size() <= 2 * (PageBytes + 1);
    for (char c : text)
        valid = valid && IsUpperHex(c);
    const QByteArray bytes = QByteArray::fromHex(text);
    if (!valid || PageCrc(bytes) != 0 || FNextPage >= FOptions.FlashPages || FNakNextPage) {
        FNakNextPage = false;
        Send(QByteArray(1, char(NAK)));
        return;
    }
    if (FUploadPages + 1 == FOptions.BelPage) {
        // Taken the command and the pages before, this one it will not.
        FUploading = false;
        Send(QByteArray(1, char(BEL)));
        return;
    }
    WritePage(FNextPage++, bytes.chopped(1));
    ++FPagesTaken;
    ++FUploadPages;
    if (FPagesTaken == FOptions.DuplicateAck) {
        // The second ACK runs ahead of the next page, whose NAK then shifts the frames.
        Send(QByteArray(2, char(ACK)));
        FNakNextPage = true;
    } else {
        Send(QByteArray(1, char(ACK)));
    }
    AfterPage();
}

void TGaugeEmulator::AfterPage() {
    if (FPagesTaken == FOptions.ResetAfter && !FResetDone) {
        FResetDone = true;
        FUploading = false;
        Send(QByteArray(1, char(EOS)));
    }
    if (FUploading && FUploadPages == FOptions.ResetEvery) {
        FUploading = false;
        Send(QByteArray(1, char(EOS)));
    }
    if (FPagesTaken == FOptions.SilentAfter)
        FSilent = true;
    if (FPagesTaken == FOptions.HangupAfter) {
        Log("-", "hang-up");
        ::close(FMaster);
        FHungUp = true;
    }
}

void TGaugeEmulator::WritePage(int page, const QByteArray& written) {
    // A page write replaces the whole page; what the frame did not carry is erased.
    QByteArray bytes = written.leftJustified(PageBytes, char(0xFF), true);
    if (page == FOptions.DamagePage && written.size() > DamagedOffset)
        bytes[DamagedOffset] = char(bytes[DamagedOffset] ^ 0x10); // a flash cell that does not hold
    const qint64 offset = qint64(page) * PageBytes;
    FFlash.replace(offset, PageBytes, bytes);
    if (FFlashFile.isOpen() &&
        (!FFlashFile.seek(offset) || FFlashFile.write(bytes) != PageBytes || !FFlashFile.flush()))
        std::fprintf(stderr, "gauge-emulator: %s\n",
                     qPrintable(QCoreApplication::translate("GaugeEmulator", "flash file: %1")
                                    .arg(FFlashFile.errorString())));
}

QByteArray TGaugeEmulator::ReadPage(int page) const {
    const QByteArray bytes = FFlash.mid(qint64(page) * PageBytes, PageBytes);
    return bytes.size() == PageBytes ? bytes : QByteArray(PageBytes, char(0xFF));
}
