/*
 * Tests TTessolinTransfer's protocol engine on the fake port and virtual clock, so each poll
 * interval and timeout is checked to the millisecond. TEngineFixture turns each link event into a
 * short string in Events. A test drives the link with Receive, then compares what reached the wire
 * and the events that fired. The tests cover the text helpers and CRC, opening and the baud-rate
 * polling, identification, frame reception, EOT and EOS in each state, and the page upload with
 * its ACK, NAK and BEL answers. They also cover timeouts, closing at once or later, choosing
 * another port and losing the port.
 */
#include "LinkTestKit.h"
#include "UnitScreenTransfer730.h"
#include "WelcomePayload.h"

#include <QtTest>

using namespace LinkByte;
using namespace LinkTestKit;

namespace {

// The default 730 identification. Its field 4, "3F8" in hex, is 1016, which
// identificationFillsFields reads back as InfoValue4.
const QByteArray IdentText = Ident();

// Records every event of an upload the engine fires.
struct TEngineFixture : TLinkFixture {
    TEngineFixture() {
        // Each failure kind maps to a word; only GaveUp adds its message.
        Link->OnFailure = [this](TLinkFailure kind, const QString& message) {
            switch (kind) {
            case TLinkFailure::NoAnswer:
                Events << QStringLiteral("timeout");
                break;
            case TLinkFailure::LinkLost:
                Events << QStringLiteral("lost");
                break;
            case TLinkFailure::GaveUp:
                Events << QStringLiteral("gave up: ") + message;
                break;
            }
        };
        Link->OnProgress = [this](int pos, int max) {
            Events << QStringLiteral("progress %1/%2").arg(pos).arg(max);
        };
        Link->OnCommandComplete = Record(QStringLiteral("complete"));
        Link->OnPageUploadComplete = Record(QStringLiteral("uploaded"));
        Link->OnReset = Record(QStringLiteral("reset"));
        Link->OnInstrumentConnect = Record(QStringLiteral("connect"));
        Link->OnCommandNotAvailable = Record(QStringLiteral("bel"));
        Link->OnEndOfComms = Record(QStringLiteral("endofcomms"));
    }
    // Wrapped in QVERIFY so that a failed open fails the test right there.
    void Open() { QVERIFY(TLinkFixture::Open()); }
    void OpenAndIdentify() { QVERIFY(TLinkFixture::OpenAndIdentify(IdentText)); }
};

// The payload of a 128-wide enabled screen of the given height, built by hand for comparison.
QByteArray Payload(int height) {
    return ExpectedPayload(Packed(height), height);
}

} // namespace

class TestLinkEngine : public QObject {
    Q_OBJECT
  private slots:
    void textFunctions();
    void crc8_data();
    void crc8();
    void openSendsEosThenPolls();
    void pollSequenceAfterOpenTimesOut();
    void pollSequenceAfterIdentification();
    void identification_data();
    void identification();
    void identificationFillsFields();
    void missingFieldsKeepPollValues();
    void setupModeSendsReadingsMode();
    void receiveRules_data();
    void receiveRules();
    void garbageCannotGrowBufferWithoutBound();
    void eotAndEosByState_data();
    void eotAndEosByState();
    void bytesAfterAHandlerSeeItsNewState();
    void belToTheUploadCommand();
    void lostLinkFailsOnce();
    void nakResendsWithFreshWindow();
    void belEndsCommand();
    void responseTimeout();
    void uploadExchange_data();
    void uploadExchange();
    void disabledPayload();
    void emptyUpload();
    void nakOnSecondFrameRepeatsIt();
    void eosMidUploadRestarts();
    void closeLinkTiming_data();
    void closeLinkTiming();
    void closeLinkLaterTiming_data();
    void closeLinkLaterTiming();
    void closeLinkFinishesALaterClose();
    void openLinkTwiceClosesFirst();
    void unopenablePort();
    void selectionHookChoosesAnotherPort();
    void portVanishing();
    void statesChangedOnEveryWrite();
    void closeFromInsideHandlerDropsTheRest();
};

void TestLinkEngine::textFunctions() {
    const QByteArray text = QByteArray("a") + FS + FS + "c";
    // GetField is 1-based; an empty field between two separators and a field past the end both
    // give empty text.
    QCOMPARE(GetField(1, text), QByteArray("a"));
    QCOMPARE(GetField(2, text), QByteArray());
    QCOMPARE(GetField(3, text), QByteArray("c"));
    QCOMPARE(GetField(4, text), QByteArray());
    QCOMPARE(FieldCount(text), 3);
    // FieldCount is the number of separators plus one, so empty text has one field.
    QCOMPARE(FieldCount(QByteArray()), 1);
    QCOMPARE(HexEncode(QByteArray("\x00\xab\x7f", 3)), QByteArray("00AB7F"));
    // Pairs with a non-hex digit decode to 0, a trailing odd digit is dropped, and lower case is
    // accepted.
    QCOMPARE(HexDecode("00ABzz7f1"), QByteArray("\x00\xab\x00\x7f", 4));
}

void TestLinkEngine::crc8_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("crc");
    QTest::newRow("123456789") << QByteArray("123456789") << 0xA1;
    QTest::newRow("abc") << QByteArray("abc") << 0x42;
    // The empty row shows the CRC starts at zero. Appending a CRC byte makes the whole CRC to
    // zero, which is how uploadExchange checks each page frame.
    QTest::newRow("empty") << QByteArray() << 0;
}

void TestLinkEngine::crc8() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, crc);
    QCOMPARE(int(Crc8(bytes)), crc);
    QCOMPARE(int(Crc8(bytes + char(crc))), 0);
}

void TestLinkEngine::openSendsEosThenPolls() {
    TEngineFixture f;
    f.Open();
    // Opening reports progress 0/100 first. It sends EOS at the requested baud, then the first
    // POLL at 9600, where the poll cycle begins.
    QCOMPARE(f.Events.first(), QStringLiteral("progress 0/100"));
    QCOMPARE(f.Wire.Writes.size(), 2);
    QCOMPARE(f.Wire.Writes[0].Bytes, QByteArray(1, EOS));
    QCOMPARE(f.Wire.Writes[0].Baud, 19200);
    QCOMPARE(f.Wire.Writes[1].Bytes, QByteArray(1, POLL));
    QCOMPARE(f.Wire.Writes[1].Baud, 9600);
}

void TestLinkEngine::pollSequenceAfterOpenTimesOut() {
    TEngineFixture f;
    f.Open();
    // Dropping the EOS write lines Writes up with poll numbers, so poll i is at index i.
    f.Wire.Writes.removeFirst();
    f.Env->Advance(5249);
    QVERIFY(!f.Events.contains(QStringLiteral("timeout")));
    f.Env->Advance(1);
    QCOMPARE(f.Events.count(QStringLiteral("timeout")), 1);
    // One POLL every 250 ms through seven baud rates, three cycles: 21 polls at 0 to 5000 ms. The
    // timeout comes one interval after the last, at 5250.
    QCOMPARE(f.Wire.Writes.size(), 21);
    const qint32 cycle[] = {9600, 19200, 115100, 14400, 4800, 2400, 1200};
    for (int i = 0; i < 21; ++i) {
        QCOMPARE(f.Wire.Writes[i].Baud, cycle[i % 7]);
        QCOMPARE(f.Wire.Writes[i].AtMs, qint64(i * 250));
    }
    f.Env->Advance(10000);
    QCOMPARE(f.Wire.Writes.size(), 21);
    // After the timeout no timer is left, so ten more seconds add no polls.
    QCOMPARE(f.Env->EnabledTimers(), 0);
    // A late identification is still taken.
    Receive(f.Wire, Frame(IdentText));
    QVERIFY(f.Events.contains(QStringLiteral("connect")));
}

void TestLinkEngine::pollSequenceAfterIdentification() {
    TEngineFixture f;
    f.OpenAndIdentify();
    // After identification, an EOS reports a reset and is acknowledged, and polling starts again
    // with a POLL sent at once.
    Receive(f.Wire, QByteArray(1, EOS));
    QCOMPARE(f.Events, QStringList{QStringLiteral("reset")});
    f.Env->Advance(250 * 14);
    const QList<TFakeWire::TWrite> writes = f.Wire.Writes;
    QCOMPARE(writes[0].Bytes, QByteArray(1, ACK));
    // Seven polls at 19200, the baud the gauge was identified at, then the rest of the cycle. That
    // makes 14 polls over 3500 ms.
    const qint32 expected[] = {19200,  19200, 19200, 19200, 19200, 19200, 19200,
                               115100, 14400, 4800,  2400,  1200,  9600,  19200};
    for (int i = 0; i < 14; ++i) {
        QCOMPARE(writes[i + 1].Bytes, QByteArray(1, POLL));
        QCOMPARE(writes[i + 1].Baud, expected[i]);
    }
    Receive(f.Wire, Frame(IdentText));
    // Events were cleared when first identified, so one connect here comes from the second
    // identification.
    QCOMPARE(f.Events.count(QStringLiteral("connect")), 1);
}

void TestLinkEngine::identification_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("type");
    // Taken when an upper-case letter is followed by three decimal digits. A model number the link
    // does not know, such as 123, is taken as itUnknown.
    QTest::newRow("730") << IdentText << true << int(it730);
    QTest::newRow("582") << QByteArray("A582100") << true << int(it582);
    QTest::newRow("961") << QByteArray("Z961") << true << int(it961);
    QTest::newRow("807") << QByteArray("B807301") << true << int(it807);
    QTest::newRow("123 unknown") << QByteArray("X123207") << true << int(itUnknown);
    QTest::newRow("12A ignored") << QByteArray("X12A207") << false << 0;
    QTest::newRow("lower case") << QByteArray("x730207") << false << 0;
    QTest::newRow("digit first") << QByteArray("7730207") << false << 0;
    QTest::newRow("empty") << QByteArray() << false << 0;
}

void TestLinkEngine::identification() {
    QFETCH(QByteArray, text);
    QFETCH(bool, taken);
    QFETCH(int, type);
    TEngineFixture f;
    // Set beforehand so a row that is ignored shows InstrumentType unchanged.
    f.Link->InstrumentType = it807;
    f.Open();
    Receive(f.Wire, Frame(text));
    QCOMPARE(f.Events.contains(QStringLiteral("connect")), taken);
    QCOMPARE(f.Link->ReceiveState(), taken ? WaitingForCommand : WaitingForHello);
    QCOMPARE(int(f.Link->InstrumentType), taken ? type : int(it807));
    f.Env->Advance(1000);
    // Taken stops the polls: EOS and the first POLL only. Ignored goes on polling at 250, 500, 750
    // and 1000 ms, which gives 6 writes.
    QCOMPARE(f.Wire.Writes.size(), taken ? 2 : 6); // polling stops only when taken
}

void TestLinkEngine::identificationFillsFields() {
    TEngineFixture f;
    f.OpenAndIdentify();
    QCOMPARE(f.Link->InstrumentType, it730);
    QCOMPARE(f.Link->InstrumentTypeString, QStringLiteral("730"));
    QCOMPARE(f.Link->FirmwareVersion(), QStringLiteral("207"));
    // Field 2, "400" in hex, is 1024 and field 4, "3F8", is 1016; field 5 is read as a decimal
    // number. Identification writes nothing back.
    QCOMPARE(f.Link->InfoValue2(), 1024);
    QCOMPARE(f.Link->InfoValue3(), 0);
    QCOMPARE(f.Link->InfoValue4(), 1016);
    QCOMPARE(f.Link->InfoValue5(), 1);
    QCOMPARE(f.Link->SendState(), SendingNothing);
    QCOMPARE(f.Wire.Writes.size(), 0);
}

void TestLinkEngine::missingFieldsKeepPollValues() {
    TEngineFixture f;
    f.Open();
    Receive(f.Wire, Frame(QByteArray("X730") + FS + "zz" + FS + FS + "10" + FS + "q"));
    // The first field is only the letter and model, so no firmware digits follow and the version
    // is empty.
    QCOMPARE(f.Link->FirmwareVersion(), QString());
    QCOMPARE(f.Link->InfoValue2(), 1024); // invalid hexadecimal keeps the poll value
    QCOMPARE(f.Link->InfoValue3(), 0);
    // Field 4 "10" is read as hex, giving 16.
    QCOMPARE(f.Link->InfoValue4(), 16);
    QCOMPARE(f.Link->InfoValue5(), 0); // invalid decimal gives 0
}

void TestLinkEngine::setupModeSendsReadingsMode() {
    TEngineFixture f;
    // The handler is cleared, so the frame seen is sent by the link itself on identification.
    f.Link->OnInstrumentConnect = nullptr;
    f.Link->SetupMode = true;
    f.Open();
    f.Wire.Writes.clear();
    Receive(f.Wire, Frame(IdentText));
    QCOMPARE(f.Wire.Sent(), Frame(QByteArray("K") + FS + "A" + FS + "0"));
    QCOMPARE(f.Link->SendState(), SendingReadingsModeCommand);
}

void TestLinkEngine::receiveRules_data() {
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QStringList>("events");
    const QByteArray ident = Frame(IdentText);
    // Each row is the chunks fed in and the events expected. Bytes outside a frame wait for SOH,
    // and a new SOH drops a half-built frame. A lone ETB, an empty frame and EOS while waiting for
    // hello all do nothing. 0x1B reports end of comms at once.
    QTest::newRow("split frame") << QList<QByteArray>{ident.left(3), ident.mid(3, 5), ident.mid(8)}
                                 << QStringList{"connect"};
    QTest::newRow("garbage then frame")
        << QList<QByteArray>{QByteArray("xy\x17") + ident} << QStringList{"connect"};
    QTest::newRow("SOH restarts") << QList<QByteArray>{QByteArray(1, SOH) + "junk" + ident}
                                  << QStringList{"connect"};
    QTest::newRow("lone ETB") << QList<QByteArray>{QByteArray(1, ETB)} << QStringList{};
    QTest::newRow("empty frame ignored") << QList<QByteArray>{Frame("")} << QStringList{};
    QTest::newRow("EOS while hello") << QList<QByteArray>{QByteArray(1, EOS)} << QStringList{};
    QTest::newRow("0x1B") << QList<QByteArray>{QByteArray(1, EndOfComms)}
                          << QStringList{"endofcomms"};
    // Before any command is out, an EOT completes nothing (a stray byte while polling).
    QTest::newRow("EOT while hello")
        << QList<QByteArray>{QByteArray(1, EOT) + ident} << QStringList{"connect"};
    QTest::newRow("two frames in one call")
        << QList<QByteArray>{Frame("a730207") + ident} << QStringList{"connect"};
    // 0x1B is reported and still collected: here it ends up in the version.
    QTest::newRow("0x1B inside a frame")
        << QList<QByteArray>{Frame(QByteArray("X730207") + EndOfComms)}
        << QStringList{"endofcomms", "connect"};
}

void TestLinkEngine::receiveRules() {
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QStringList, events);
    TEngineFixture f;
    f.Open();
    // Clears the opening progress event so only what the chunks cause is compared.
    f.Events.clear();
    for (const QByteArray& chunk : chunks)
        Receive(f.Wire, chunk);
    QCOMPARE(f.Events, events);
}

void TestLinkEngine::garbageCannotGrowBufferWithoutBound() {
    TEngineFixture f;
    f.Open();
    const QByteArray junk(TTessolinTransfer::RxBufferCap + 10, 'a');
    // RxBufferCap + 10 bytes with no SOH, then ETB. Only the opening progress fires, and a real
    // frame afterwards still connects, so the junk was dropped and reception goes on.
    Receive(f.Wire, QByteArray(1, 'q') + junk + QByteArray(1, ETB));
    QVERIFY(f.Events.size() == 1); // only the opening progress
    Receive(f.Wire, Frame(IdentText));
    QVERIFY(f.Events.contains(QStringLiteral("connect")));
}

void TestLinkEngine::eotAndEosByState_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<char>("byte");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("stateAfter");
    const QByteArray ack(1, ACK), ackPoll = QByteArray(1, ACK) + POLL;
    QTest::newRow("EOS hello") << int(WaitingForHello) << EOS << QByteArray() << QStringList{}
                               << int(WaitingForHello);
    QTest::newRow("EOT hello") << int(WaitingForHello) << EOT << QByteArray() << QStringList{}
                               << int(WaitingForHello);
    // EOS while waiting for a command or an ACK is acknowledged, followed by a POLL and a reset
    // event, and the link goes back to waiting for hello. EOT changes nothing in any of these
    // states.
    QTest::newRow("EOS command") << int(WaitingForCommand) << EOS << ackPoll << QStringList{"reset"}
                                 << int(WaitingForHello);
    QTest::newRow("EOT command") << int(WaitingForCommand) << EOT << QByteArray() << QStringList{}
                                 << int(WaitingForCommand);
    QTest::newRow("EOS ack") << int(WaitingForAck) << EOS << ackPoll << QStringList{"reset"}
                             << int(WaitingForHello);
    QTest::newRow("EOT ack") << int(WaitingForAck) << EOT << QByteArray() << QStringList{}
                             << int(WaitingForAck);
}

void TestLinkEngine::eotAndEosByState() {
    QFETCH(int, state);
    QFETCH(char, byte);
    QFETCH(QByteArray, sent);
    QFETCH(QStringList, events);
    QFETCH(int, stateAfter);
    TEngineFixture f;
    // Each state is reached its own way: hello by opening, command by identifying, and ACK by
    // starting an upload, which sends the command and waits for its answer.
    if (state == WaitingForHello) {
        f.Open();
        f.Wire.Writes.clear();
        f.Events.clear();
    } else {
        f.OpenAndIdentify();
    }
    if (state == WaitingForAck) {
        f.Link->StartPageUpload(1000, Payload(64));
        f.Wire.Writes.clear();
    }
    QCOMPARE(int(f.Link->ReceiveState()), state);
    Receive(f.Wire, QByteArray(1, byte));
    QCOMPARE(f.Wire.Sent(), sent);
    QCOMPARE(f.Events, events);
    QCOMPARE(int(f.Link->ReceiveState()), stateAfter);
    if (byte == EOS && !sent.isEmpty())
        QCOMPARE(f.Wire.Writes.last().Baud, 19200); // a run after an identification
}

void TestLinkEngine::bytesAfterAHandlerSeeItsNewState() {
    TEngineFixture f;
    // The connect handler starts an upload while the identification frame is still being handled.
    f.Link->OnInstrumentConnect = [&] { f.Link->StartPageUpload(1000, Payload(64)); };
    f.Open();
    f.Wire.Writes.clear();
    // The ACK in the same burst already answers the command sent from the handler.
    Receive(f.Wire, Frame(IdentText) + ACK);
    QCOMPARE(f.Wire.Writes.size(), 2);
    QCOMPARE(f.Link->SendState(), SendingWriteFlashPageData);
    // 530 hex digits for 265 bytes of page and CRC, between SOH and ETB: the first data frame,
    // sent because the ACK was handled in the new state.
    QCOMPARE(f.Wire.Writes[1].Bytes.size(), 532);
}

void TestLinkEngine::belToTheUploadCommand() {
    TEngineFixture f;
    f.OpenAndIdentify();
    f.Link->StartPageUpload(1000, Payload(128));
    f.TakeSent();
    // BEL in answer to the upload command is reported and the link waits for a command again, with
    // the upload not accepted.
    Receive(f.Wire, QByteArray(1, BEL));
    QCOMPARE(f.Events, QStringList{"bel"});
    QCOMPARE(f.Link->ReceiveState(), WaitingForCommand);
    QCOMPARE(f.Link->SendState(), SendingWriteFlashPageCommand);
    QVERIFY(!f.Link->UploadAccepted());
    // Neither the late ACK nor the passing time sends anything or reports a timeout.
    Receive(f.Wire, QByteArray(1, ACK)); // a late ACK starts nothing
    f.Env->Advance(10000);
    QVERIFY(f.TakeSent().isEmpty());
    QCOMPARE(f.Events, QStringList{"bel"});
}

// One failure, of its kind, and nothing after it: the timers went with the port.
void TestLinkEngine::lostLinkFailsOnce() {
    TEngineFixture f;
    f.OpenAndIdentify();
    f.Link->StartPageUpload(1000, Payload(64));
    // Simulates the port disappearing with an operating-system error text.
    f.Wire.Port->OnVanished(QStringLiteral("Input/output error"));
    QCOMPARE(f.Events, QStringList{"lost"});
    QVERIFY(!f.Link->LinkOpen());
    f.Env->Advance(10000);
    QCOMPARE(f.Events, QStringList{"lost"});
}

void TestLinkEngine::nakResendsWithFreshWindow() {
    TEngineFixture f;
    f.OpenAndIdentify();
    f.Link->StartPageUpload(1000, Payload(64));
    const QByteArray command = f.TakeSent();
    for (int i = 0; i < 3; ++i) {
        // Each NAK, 4 s after the command, resends the same command and starts a new 5000 ms
        // window. So 12 s go by with no timeout, which comes exactly 5000 ms after the last
        // resend.
        f.Env->Advance(4000);
        Receive(f.Wire, QByteArray(1, NAK));
        QCOMPARE(f.TakeSent(), command);
        QCOMPARE(f.Link->SendState(), SendingWriteFlashPageCommand);
    }
    f.Env->Advance(4999);
    QVERIFY(f.Events.isEmpty());
    f.Env->Advance(1);
    QCOMPARE(f.Events, QStringList{"timeout"});
}

void TestLinkEngine::belEndsCommand() {
    TEngineFixture f;
    f.OpenAndIdentify();
    f.Link->StartPageUpload(1000, Payload(64));
    // The ACK to the command sends the first data frame, so the upload counts as accepted.
    Receive(f.Wire, QByteArray(1, ACK));
    Receive(f.Wire, QByteArray(1, BEL));
    QCOMPARE(f.Events, QStringList{"bel"});
    QCOMPARE(f.Link->ReceiveState(), WaitingForCommand);
    QCOMPARE(f.Link->SendState(), SendingWriteFlashPageData);
    // Refused after the command was taken: the first page is the one refused.
    QVERIFY(f.Link->UploadAccepted());
    QCOMPARE(f.Link->CurrentPage(), 1000);
    f.Env->Advance(10000);
    QCOMPARE(f.Events, QStringList{"bel"});
}

void TestLinkEngine::responseTimeout() {
    TEngineFixture f;
    f.OpenAndIdentify();
    f.Link->StartPageUpload(1000, Payload(64));
    f.Env->Advance(4999);
    // Bytes other than ACK, NAK or BEL don't reset the 5000 ms response window.
    Receive(f.Wire, QByteArray("\x01zz", 3)); // other bytes are ignored
    QVERIFY(f.Events.isEmpty());
    f.Env->Advance(1);
    QCOMPARE(f.Events, QStringList{"timeout"});
    // A timeout drops the command: the link waits for a new one and sends nothing.
    QCOMPARE(f.Link->ReceiveState(), WaitingForCommand);
    QCOMPARE(f.Link->SendState(), SendingNothing);
}

void TestLinkEngine::uploadExchange_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("announced");
    QTest::addColumn<int>("lastDigits");
    // Columns: screen height, pages announced, and hex digits in the last data frame. At 64 rows
    // the payload is 1027 bytes, sent as three frames of 264 bytes and one of 235. The last frame
    // with its CRC is 236 bytes, which is 472 digits. At 128 rows, 2051 bytes leave 203 in the
    // last frame, giving 408 digits.
    QTest::newRow("128x64") << 64 << 3 << 472;
    QTest::newRow("128x128") << 128 << 7 << 408;
}

void TestLinkEngine::uploadExchange() {
    QFETCH(int, height);
    QFETCH(int, announced);
    QFETCH(int, lastDigits);
    TEngineFixture f;
    f.OpenAndIdentify();
    const QByteArray payload = Payload(height);
    // The upload starts 2 × PageCount(height) pages below InfoValue4.
    const int first = f.Link->InfoValue4() - 2 * WelcomePayload::PageCount(height);
    f.Link->StartPageUpload(first, payload);
    // The command gives the range first to first + announced - 1, while announced + 1 data frames
    // follow.
    QCOMPARE(f.TakeSent(), Frame("X" + QByteArray(1, FS) + QByteArray::number(first) + FS +
                                 QByteArray::number(first + announced - 1)));
    QByteArray received;
    QStringList progress;
    // Each ACK brings the next frame, in upper-case hex. Its bytes CRC to zero because the last
    // byte is the CRC, which is chopped off before the data is collected. Progress is reported
    // from the second ACK on, as page of announced.
    for (int page = 0; page <= announced; ++page) {
        Receive(f.Wire, QByteArray(1, ACK));
        const QByteArray frame = f.TakeSent();
        QVERIFY(frame.startsWith(SOH) && frame.endsWith(ETB));
        const QByteArray digits = frame.mid(1, frame.size() - 2);
        QCOMPARE(digits.size(), page < announced ? 530 : lastDigits);
        QCOMPARE(digits, digits.toUpper());
        const QByteArray bytes = QByteArray::fromHex(digits);
        QCOMPARE(int(Crc8(bytes)), 0);
        received += bytes.chopped(1);
        if (page > 0)
            progress << QStringLiteral("progress %1/%2").arg(page).arg(announced);
    }
    // The ACK after the last frame sends EOT. The progress past the total, complete and uploaded
    // make up the end of the event list.
    Receive(f.Wire, QByteArray(1, ACK));
    QCOMPARE(f.TakeSent(), QByteArray(1, EOT));
    Receive(f.Wire, QByteArray(1, ACK));
    QCOMPARE(received, payload);
    QCOMPARE(received.left(3), QByteArray("\x60\x80", 2) + char(height / 8));
    progress << QStringLiteral("progress %1/%2").arg(announced + 1).arg(announced) << "complete"
             << "uploaded";
    QCOMPARE(f.Events, progress);
    QCOMPARE(f.Link->ReceiveState(), WaitingForCommand);
}

void TestLinkEngine::disabledPayload() {
    // A disabled screen is flag 0xFF, width 128, 16 bands, then 128 × 128 / 8 = 2048 zero bytes.
    // That is 2051 bytes, which CheckFits allows in 8 pages but not 7.
    const QByteArray payload = WelcomePayload::Build(false, 128, 128, QByteArray());
    QCOMPARE(payload.size(), 2051);
    QCOMPARE(payload.left(3), QByteArray("\xFF\x80\x10", 3));
    QCOMPARE(payload.mid(3), QByteArray(2048, '\0'));
    WelcomePayload::CheckFits(payload, 8);
    QVERIFY_THROWS_EXCEPTION(TAppError, WelcomePayload::CheckFits(payload, 7));
}

void TestLinkEngine::emptyUpload() {
    TEngineFixture f;
    f.OpenAndIdentify();
    f.Link->StartPageUpload(50, QByteArray());
    // An empty payload still announces a range, 50 to 49.
    QCOMPARE(f.TakeSent(), Frame(QByteArray("X") + FS + "50" + FS + "49"));
    Receive(f.Wire, QByteArray(1, ACK));
    // The one frame holds only the CRC of no bytes, "00", before the EOT.
    QCOMPARE(f.TakeSent(), Frame("00"));
    Receive(f.Wire, QByteArray(1, ACK));
    QCOMPARE(f.TakeSent(), QByteArray(1, EOT));
}

void TestLinkEngine::nakOnSecondFrameRepeatsIt() {
    TEngineFixture f;
    f.OpenAndIdentify();
    f.Link->StartPageUpload(1000, Payload(64));
    Receive(f.Wire, QByteArray(1, ACK));
    f.TakeSent();
    Receive(f.Wire, QByteArray(1, ACK)); // second frame out
    const QByteArray second = f.TakeSent();
    Receive(f.Wire, QByteArray(1, NAK));
    // NAK to a data frame resends it as it was. The page stays at 1001 and the NAK adds no
    // progress event.
    QCOMPARE(f.TakeSent(), second);
    QCOMPARE(f.Link->CurrentPage(), 1001);
    QCOMPARE(f.Events, (QStringList{"progress 1/3"}));
    // NAK to EOT repeats EOT and its completion
    Receive(f.Wire, QByteArray(1, ACK));
    Receive(f.Wire, QByteArray(1, ACK));
    // These ACKs bring the third and fourth frames, then EOT.
    Receive(f.Wire, QByteArray(1, ACK));
    f.TakeSent();
    Receive(f.Wire, QByteArray(1, NAK));
    QCOMPARE(f.TakeSent(), QByteArray(1, EOT));
    QCOMPARE(f.Events.count(QStringLiteral("complete")), 2);
}

void TestLinkEngine::eosMidUploadRestarts() {
    TEngineFixture f;
    int connects = 0;
    f.Link->OnInstrumentConnect = [&] {
        ++connects;
        f.Link->StartPageUpload(1000, Payload(64));
    };
    f.Open();
    Receive(f.Wire, Frame(IdentText));
    Receive(f.Wire, QByteArray(1, ACK));
    Receive(f.Wire, QByteArray(1, ACK));
    f.Wire.Writes.clear();
    // Mid-upload, EOS and a new identification in one chunk: the link acknowledges, polls at
    // 19200, and the handler starts a new upload from the same first page.
    Receive(f.Wire, QByteArray(1, EOS) + Frame(IdentText)); // reset, then identified again
    QCOMPARE(connects, 2);
    QVERIFY(f.Events.contains(QStringLiteral("reset")));
    QCOMPARE(f.Wire.Writes[0].Bytes, QByteArray(1, ACK));
    QCOMPARE(f.Wire.Writes[1].Bytes, QByteArray(1, POLL));
    QCOMPARE(f.Wire.Writes[1].Baud, 19200);
    QCOMPARE(f.Wire.Writes[2].Bytes, Frame(QByteArray("X") + FS + "1000" + FS + "1002"));
}

void TestLinkEngine::closeLinkTiming_data() {
    QTest::addColumn<qint64>("stuck");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<qint64>("fromMs");
    QTest::addColumn<qint64>("toMs");
    // Rows give the time CloseLink takes. With output drained and the port free it takes 751-760
    // ms. With 10 bytes that don't drain it takes about 5 s more. If the port still looks busy
    // after closing, it takes 1250-1260 ms.
    QTest::newRow("drained") << qint64(0) << false << qint64(751) << qint64(760);
    QTest::newRow("stuck output") << qint64(10) << false << qint64(5751) << qint64(5770);
    QTest::newRow("port stays busy") << qint64(0) << true << qint64(1250) << qint64(1260);
}

void TestLinkEngine::closeLinkTiming() {
    QFETCH(qint64, stuck);
    QFETCH(bool, busy);
    QFETCH(qint64, fromMs);
    QFETCH(qint64, toMs);
    TEngineFixture f;
    f.OpenAndIdentify();
    f.Wire.StuckBytes = stuck;
    f.Env->BusyAfterClose = busy;
    // The gauge resets while the link closes: no ACK, no poll after the end byte.
    const std::unique_ptr<TLinkTimer> gaugeReset =
        f.Env->CreateTimer(100, [&f] { Receive(f.Wire, QByteArray(1, EOS)); });
    gaugeReset->SetEnabled(true);
    const qint64 start = f.Env->Now;
    // CloseLink waits through the environment, so virtual time passes inside this call.
    f.Link->CloseLink();
    gaugeReset->SetEnabled(false);
    const qint64 took = f.Env->Now - start;
    QVERIFY2(took >= fromMs && took <= toMs, QByteArray::number(took));
    QCOMPARE(f.Wire.Sent(), QByteArray(1, EndOfComms));
    QVERIFY(!f.Link->LinkOpen());
    QCOMPARE(f.Env->EnabledTimers(), 0);
    f.Link->CloseLink(); // nothing to do
    // The second CloseLink takes no virtual time.
    QCOMPARE(f.Env->Now - start, took);
}

void TestLinkEngine::closeLinkLaterTiming_data() {
    // Same rows as closeLinkTiming.
    closeLinkTiming_data();
}

// The same steps as CloseLink, but on a timer: the call itself takes no time,
// so that other links sharing the event loop go on meanwhile.
void TestLinkEngine::closeLinkLaterTiming() {
    QFETCH(qint64, stuck);
    QFETCH(bool, busy);
    QFETCH(qint64, fromMs);
    QFETCH(qint64, toMs);
    TEngineFixture f;
    f.OpenAndIdentify();
    f.Wire.StuckBytes = stuck;
    f.Env->BusyAfterClose = busy;
    const qint64 start = f.Env->Now;
    int closed = 0;
    qint64 closedAt = -1;
    f.Link->CloseLinkLater([&] {
        ++closed;
        closedAt = f.Env->Now;
    });
    // CloseLinkLater returns at once, having sent only the end byte. The link still counts as open
    // and refuses OpenLink until the close ends.
    QCOMPARE(f.Env->Now, start);
    QCOMPARE(f.Wire.Sent(), QByteArray(1, EndOfComms));
    QVERIFY(f.Link->LinkOpen());
    QVERIFY(!f.Link->OpenLink(QStringLiteral("/dev/fake0"), 19200)); // not while closing
    Receive(f.Wire, QByteArray(1, EOS)); // a gauge's answer after the end byte is not acted on
    while (closed == 0 && f.Env->Now - start < 10000)
        f.Env->Advance(5);
    QCOMPARE(closed, 1);
    const qint64 took = closedAt - start;
    // Same windows as CloseLink, with 15 ms more allowed at the top.
    QVERIFY2(took >= fromMs && took <= toMs + 15, QByteArray::number(took));
    QVERIFY(!f.Link->LinkOpen());
    QVERIFY(!f.Wire.Open);
    QCOMPARE(f.Env->EnabledTimers(), 0);
    QCOMPARE(f.Wire.Sent(), QByteArray(1, EndOfComms));
    f.Link->CloseLinkLater([&] { ++closed; }); // nothing open: told at once
    // With nothing open, the callback runs during the call itself.
    QCOMPARE(closed, 2);
}

void TestLinkEngine::closeLinkFinishesALaterClose() {
    TEngineFixture f;
    f.OpenAndIdentify();
    int closed = 0;
    f.Link->CloseLinkLater([&] { ++closed; });
    f.Env->Advance(100);
    // CloseLink while a later close is pending finishes it. The callback runs once, only one end
    // byte is sent, and the port can be opened again.
    f.Link->CloseLink();
    QCOMPARE(closed, 1);
    QVERIFY(!f.Link->LinkOpen());
    QCOMPARE(f.Env->EnabledTimers(), 0);
    QCOMPARE(f.Wire.Sent(), QByteArray(1, EndOfComms)); // one end byte, not two
    QVERIFY(f.Link->OpenLink(QStringLiteral("/dev/fake0"), 19200));
}

void TestLinkEngine::openLinkTwiceClosesFirst() {
    TEngineFixture f;
    f.Open();
    f.Wire.Writes.clear();
    f.Open();
    // Opening an open link first sends the end byte, then starts again with EOS and POLL.
    QCOMPARE(f.Wire.Writes[0].Bytes, QByteArray(1, EndOfComms));
    QCOMPARE(f.Wire.Writes[1].Bytes, QByteArray(1, EOS));
    QCOMPARE(f.Wire.Writes[2].Bytes, QByteArray(1, POLL));
}

void TestLinkEngine::unopenablePort() {
    TEngineFixture f;
    f.Wire.Unopenable << QStringLiteral("/dev/fake0");
    QVERIFY(!f.Link->OpenLink(QStringLiteral("/dev/fake0"), 19200));
    // The error text names the port that failed.
    QVERIFY(f.Link->LastError().contains(QStringLiteral("/dev/fake0")));
    // The overload that takes a number also fails here and leaves an error text.
    QVERIFY(!f.Link->OpenLink(-1, 19200));
    QVERIFY(!f.Link->LastError().isEmpty());
    QVERIFY(!f.Link->LinkOpen());
    QCOMPARE(f.Env->EnabledTimers(), 0);
    f.Env->Advance(10000);
    QVERIFY(f.Events.isEmpty());
}

void TestLinkEngine::selectionHookChoosesAnotherPort() {
    TEngineFixture f;
    f.Wire.Unopenable << QStringLiteral("/dev/fake0");
    QStringList offered;
    // SelectPort gets the failure text each time an open fails. Returning a name retries with it,
    // and returning the same failing name asks again.
    f.Link->SelectPort = [&](const QString& failure) -> std::optional<QString> {
        offered << failure;
        if (offered.size() == 1)
            return QStringLiteral("/dev/fake0"); // still failing: asked again
        return QStringLiteral("/dev/fake1");
    };
    QVERIFY(f.Link->OpenLink(QStringLiteral("/dev/fake0"), 19200));
    QCOMPARE(offered.size(), 2);
    QCOMPARE(f.Link->PortName(), QStringLiteral("/dev/fake1"));
    // An empty answer gives up: OpenLink returns false and no event fires.
    f.Link->SelectPort = [](const QString&) { return std::optional<QString>(); };
    f.Link->CloseLink();
    f.Events.clear();
    QVERIFY(!f.Link->OpenLink(QStringLiteral("/dev/fake0"), 19200));
    QVERIFY(f.Events.isEmpty());
}

void TestLinkEngine::portVanishing() {
    TEngineFixture f;
    f.OpenAndIdentify();
    f.Link->StartPageUpload(1000, Payload(64));
    f.Wire.Port->OnVanished(QStringLiteral("Input/output error"));
    QCOMPARE(f.Events, QStringList{"lost"});
    QVERIFY(!f.Link->LinkOpen());
    QCOMPARE(f.Env->EnabledTimers(), 0);
    // Losing the port switches off every timer and leaves an error that mentions the loss.
    QVERIFY(f.Link->LastError().contains(QStringLiteral("lost")));
    f.Env->Advance(10000);
    QCOMPARE(f.Events, QStringList{"lost"});
}

void TestLinkEngine::statesChangedOnEveryWrite() {
    TEngineFixture f;
    int changes = 0;
    f.Link->OnStatesChanged = [&] { ++changes; };
    // One OnStatesChanged per setter call.
    f.Link->SetSendState(SendingNothing);
    f.Link->SetReceiveState(WaitingForHello);
    QCOMPARE(changes, 2);
}

void TestLinkEngine::closeFromInsideHandlerDropsTheRest() {
    // The wizard leaves its transfer page (closing the link) from a link event.
    TEngineFixture f;
    f.Link->OnInstrumentConnect = [&] {
        f.Events << QStringLiteral("connect");
        f.Link->CloseLink();
    };
    f.Open();
    // The handler closes the link partway through the chunk, so the end byte and EOS after the
    // frame are not handled: no endofcomms or reset event.
    Receive(f.Wire, Frame(IdentText) + QByteArray(1, EndOfComms) + QByteArray(1, EOS));
    QCOMPARE(f.Events, (QStringList{"progress 0/100", "connect"}));
    QVERIFY(!f.Link->LinkOpen());
    QCOMPARE(f.Env->EnabledTimers(), 0);
}

// A main that runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestLinkEngine)
#include "tst_link_engine.moc"
