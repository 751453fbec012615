#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>

struct TGaugeOptions {
    long Baud = 19200;
    char Letter = 'X';
    QByteArray Model = "730";
    QByteArray Firmware = "207";
    QByteArray Info2 = "400", Info3 = "0", Info4 = "3F8", Info5 = "1";
    QByteArray Identification; // the whole frame text instead of the fields above
    QString FlashFile;
    int FlashPages = 1024;
    int NakEvery = 0; // NAK every Nth frame received
    bool BelUpload = false;
    int BelPage = -1;     // data page K of every upload (1: the first) is refused with BEL
    int ResetAfter = -1;  // send EOS once after this many pages
    int ResetEvery = -1;  // send EOS after this many pages of every upload
    int SilentAfter = -1; // answer nothing after this many pages
    bool SilentAfterIdentify = false; // answer nothing after the first identification
    int HangupAfter = -1;             // close the master after this many pages
    bool Noise = false;
    bool WireTime = false;
    bool BelRead = false;           // refuse "R" page reads with BEL
    int BadCrcPage = -1;            // the first read of this page carries a wrong CRC
    int StreamPages = 0;            // pages a streamed read sends (0: to the end of flash)
    QString ReadingsFile;           // "C" readings: lines of BATCH FLAGS VALUE
    int LiveReadings = 3;           // "J" messages sent after a readings-mode command
    int DamagePage = -1;            // this page is stored with byte 100 changed
    QByteArray BatchListCommand;    // the text that asks for the batch list
    QByteArray BatchDetailsCommand; // followed by FS and the batch number: its details
    int BadDateBatch = -1;          // this batch's details carry day 00
    int ResetAfterBatch = -1;       // send EOS once after this batch's readings
    // Faults of a misbehaving gauge, cable or adapter.
    bool ControlNoise = false; // the noise before the identification holds ACK, NAK, EOT and EOS
    int DuplicateAck = -1;     // page K's ACK goes out twice, the next page frame gets NAK
    int AnswerDelayMs = 0;     // wait this long before answering a frame or EOT
    int EotForDetails = -1;    // batch N's details are an EOT
    int LongPage = -1;         // every read of page N carries one byte too many
    int AlwaysBadCrcPage = -1; // every read of page N carries a wrong CRC
    bool NoEotAnswer = false;  // EOT is never answered
    QString LogFile;
};

// A gauge on the master side of a pseudo-terminal, written from what the
// gauge is expected to answer; it shares no code with the PC's link.
class TGaugeService;

class TGaugeEmulator {
  public:
    TGaugeEmulator(int masterFd, const TGaugeOptions& options);
    ~TGaugeEmulator();
    // Serves until the master is closed (hang-up) or reading fails.
    void Run();
    // From a signal handler: another gauge with an erased flash is now on
    // this port (a gauge swapped on an adapter that stays plugged in).
    static void RequestSwap();

  private:
    void HandleByte(unsigned char c);
    void HandleFrame(const QByteArray& text);
    void HandleUploadCommand(const QByteArray& text);
    void HandlePageFrame(const QByteArray& text);
    void AfterPage();
    void AnswerDelay();
    void Send(const QByteArray& bytes);
    bool WriteAll(const QByteArray& bytes);
    void SendNoise();
    void WaitWireTime(int bytes, std::chrono::steady_clock::time_point& clock);
    void LoadFlash();
    void Swap();
    void WritePage(int page, const QByteArray& bytes);
    QByteArray ReadPage(int page) const;
    void Log(const char* direction, const QByteArray& bytes);
    long Rate() const;

    int FMaster;
    TGaugeOptions FOptions;
    QByteArray FFrame;
    bool FInFrame = false;
    bool FUploading = false;
    bool FSilent = false;
    bool FResetDone = false;
    bool FHungUp = false;
    bool FNakNextPage = false;
    int FFramesSeen = 0;
    int FPagesTaken = 0;
    int FUploadPages = 0; // pages of the upload under way
    int FNextPage = 0;
    std::FILE* FLog = nullptr;
    std::unique_ptr<TGaugeService> FService;
    QByteArray FFlash; // all pages
    QFile FFlashFile;  // where written pages also go, when given
    std::mt19937 FRandom{7};
    std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point FLineFree = FStart;
};
