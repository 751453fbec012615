// Random byte streams from a "gauge" to the link, in every receive state,
// with virtual time between the chunks: nothing may crash, throw or grow
// beyond what the input could have carried.
#include "TFakeLinkEnvironment.h"
#include "TUploadSession.h"
#include "UnitScreenTransfer730.h"

#include <cstddef>
#include <cstdint>

using namespace LinkByte;

namespace {

struct TInput {
    const uint8_t* Data;
    size_t Size;
    size_t At = 0;
    bool Empty() const { return At >= Size; }
    uint8_t Next() { return At < Size ? Data[At++] : 0; }
    QByteArray Take(size_t n) {
        n = std::min(n, Size - At);
        const QByteArray bytes(reinterpret_cast<const char*>(Data + At), int(n));
        At += n;
        return bytes;
    }
};

void StartOperation(TTessolinTransfer& link, uint8_t selector) {
    switch (selector % 22) {
    case 0:
        link.ReadBatchList("B");
        break;
    case 1:
        link.ReadBatchDetails(1, "D");
        break;
    case 2:
        link.ReadReadings(2, 10);
        break;
    case 3:
        link.ReadEEPROM("E");
        break;
    case 4:
        link.WriteEEPROM(QByteArray(100, 'e'), "W");
        break;
    case 5:
        link.SendServiceCommand(SendingCalibrateCommand, "Q");
        break;
    case 6:
        link.SendServiceCommand(SendingSetConfigByteCommand, "G");
        break;
    case 7:
        link.RequestSerial("N");
        break;
    case 8:
        link.ChangeBaudRate(115100, "S");
        break;
    case 9:
        link.ReadInstrumentEEPROM(0, 4);
        break;
    case 10:
        link.WriteInstrumentEEPROM(0, "abc");
        break;
    case 11:
        link.StartPageDownload(0, 3);
        break;
    case 12:
        link.ReadSingleFlashPage(1);
        break;
    case 13:
        link.SetReadingsMode(2, 0);
        break;
    case 14:
        link.StartPageUpload(10, QByteArray(600, 'u'));
        break;
    case 15: // a read-back of pages an upload wrote
        link.StartPageDownload(5, 4);
        break;
    default:
        link.SetReceiveState(TReceiveStates(selector % 12));
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const firmwares[] = {"105", "108", "206", "207", "208"};
    TInput input{data, size};
    try {
        TFakeWire wire;
        auto env = std::make_unique<TFakeLinkEnvironment>(wire);
        TFakeLinkEnvironment& time = *env;
        auto link = std::make_unique<TTessolinTransfer>(std::move(env));
        const uint8_t firmware = input.Next();
        const uint8_t selector = input.Next();
        const uint8_t flags = input.Next();
        link->CurrentDateTime = [] { return QDateTime(QDate(2026, 1, 1), QTime(0, 0)); };
        if (flags & 1) // a host that closes the link from inside an event
            link->OnCommandComplete = [&link] { link->CloseLink(); };
        if (flags & 8) // and one that closes it when the link gives up
            link->OnFailure = [&link](TLinkFailure kind, const QString&) {
                if (kind == TLinkFailure::GaveUp)
                    link->CloseLink();
            };
        link->OnInstrumentConnect = [] {};
        // The hosts' upload, with whatever field 4 the gauge sent; bound
        // before the identification, as the hosts do.
        std::unique_ptr<TUploadSession> session;
        if (selector % 22 == 16) {
            TUploadScreen screen;
            screen.Packed = QByteArray(1024, 'p');
            session = std::make_unique<TUploadSession>(*link, screen);
            session->CheckFirst = (flags & 4) != 0;
            session->Verify = TUploadSession::TVerify(flags % 3);
        }
        if (!link->OpenLink(QStringLiteral("/dev/fuzz"), 19200))
            return 0;
        static const char* const fields4[] = {"3F8",      "",         "5", "80000000",
                                              "FFFFFFFF", "7FFFFFFF", "8", "10"};
        Receive(wire, SOH + QByteArray("X730") + firmwares[firmware % 5] + FS + "400" + FS + "0" +
                          FS + fields4[(flags >> 4) % 8] + ETB);
        link->Batches.Add(1, "one", 3);
        link->Batches.Add(2, "two", 5);
        link->CurrentBatch = (flags >> 1) % 4 - 1;
        StartOperation(*link, selector);
        while (!input.Empty()) {
            const uint8_t control = input.Next();
            if (control < 0x40)
                time.Advance(qint64(control) * 100);
            else
                Receive(wire, input.Take((control & 0x3F) + 1));
        }
        time.Advance(12000); // every wait with a window must end
        // Beyond what the host handed over (up to a whole welcome screen).
        const qsizetype limit = qsizetype(size) + 2048;
        if (link->PagesRead().size() > limit || link->EEPROMImage.size() > limit ||
            link->InstrumentEEPROM.size() > limit || link->Readings.Count() > limit ||
            link->Batches.Count() > limit)
            __builtin_trap();
    } catch (...) {
        __builtin_trap(); // no exception may leave the byte handler
    }
    return 0;
}
