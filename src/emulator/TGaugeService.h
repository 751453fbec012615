#pragma once

#include "TGaugeEmulator.h"

#include <QByteArray>
#include <QList>
#include <functional>

// The gauge's side of the data and service commands with fixed texts:
// "R" flash page reads, "C" batch readings, "K" readings mode with its "J"
// live readings, and "U"/"V" instrument EEPROM bytes. The batch list and
// batch details answer the texts given as options, as model texts vary.
class TGaugeService {
  public:
    using TSend = std::function<void(const QByteArray&)>;
    using TReadPage = std::function<QByteArray(int page)>;

    TGaugeService(const TGaugeOptions& options, TSend send, TReadPage readPage);
    // True when the frame was one of these commands (it has been answered).
    bool HandleFrame(const QByteArray& text);
    void HandleAck();
    void HandleNak();
    // The PC started over (poll, end of session, escape): drop any transfer.
    void Reset();

  private:
    struct TStoredReading {
        int Batch;
        unsigned char Flags;
        float Value;
    };
    enum class TAwaiting { Nothing, PageAck, FrameAck, SingleAck };

    void ReadFlash(const QList<QByteArray>& fields);
    void SendPage(int page);
    void ReadReadings(const QList<QByteArray>& fields);
    void SendBatchList();
    void SendBatchDetails(const QByteArray& numberText);
    QList<int> BatchNumbers() const;
    int CountedReadings(int batch) const;
    void SendNextFrame();
    void ReadingsMode(const QList<QByteArray>& fields);
    void ReadInstrumentByte(const QList<QByteArray>& fields);
    void WriteInstrumentByte(const QList<QByteArray>& fields);
    void SendTracked(const QByteArray& bytes, TAwaiting awaiting);
    void LoadReadings();
    bool Checksummed() const;
    bool Streamed() const;

    TGaugeOptions FOptions;
    TSend FSend;
    TReadPage FReadPage;
    QList<TStoredReading> FReadings;
    QByteArray FInstrumentEEPROM;
    TAwaiting FAwaiting = TAwaiting::Nothing;
    QByteArray FLastSent;
    int FPage = 0;
    int FStreamEnd = 0;
    bool FCorruptionDone = false;
    int FReadingsBatch = -1; // the batch whose readings are being sent
    bool FResetDone = false;
    QList<QByteArray> FPendingFrames;
};
