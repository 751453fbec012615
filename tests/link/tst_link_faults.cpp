// The link against a gauge, cable or adapter that misbehaves: stray control
// bytes, refusals without end, silence, slow answers, pages of the wrong
// length, page numbers out of range. Fake port, virtual time.
#include "LinkTestKit.h"
#include "UnitScreenTransfer730.h"
#include "WelcomePayload.h"

#include <QtTest>
#include <limits>

using namespace LinkByte;
using namespace LinkTestKit;

namespace {

// Hooks every link callback so that each outcome shows up in Events as a plain label, letting
// tests compare the order of what happened; failures split into "gave up: " plus the message for
// GaveUp, and a bare "timeout" for any other kind, so timeout counts also include every other
// non-give-up failure.
struct TFaultFixture : TLinkFixture {
    TFaultFixture() {
        Link->OnFailure = [this](TLinkFailure kind, const QString& message) {
            if (kind == TLinkFailure::GaveUp)
                Events << QStringLiteral("gave up: ") + message;
            else
                Events << QStringLiteral("timeout");
        };
        Link->OnCommandComplete = Record(QStringLiteral("complete"));
        Link->OnPageUploadComplete = Record(QStringLiteral("uploaded"));
        Link->OnPageDownloadComplete = Record(QStringLiteral("downloaded"));
        Link->OnInstrumentConnect = Record(QStringLiteral("connect"));
        Link->OnCommandNotAvailable = Record(QStringLiteral("bel"));
    }
    // Identifies as field four "3F8" unless told otherwise; a failing QVERIFY here returns only
    // from this helper, so the calling test keeps running after the failure is recorded.
    void OpenAndIdentify(const QByteArray& field4 = "3F8") {
        QVERIFY(TLinkFixture::OpenAndIdentify(Ident(field4)));
    }
    // The gauge answers whatever waits for an acknowledgement after delayMs,
    // as long as the link waits and no time-out came.
    int AckEach(qint64 delayMs, int limit) {
        // Stops at the limit, once the link no longer waits for an acknowledgement, once no timer
        // runs, or once a time-out came. Example: the upload answered every 4700 ms yields 6 (the
        // command, four pages and the EOT); at 5100 ms the window expires during the first Advance
        // and it returns 0.
        int answered = 0;
        // Once nothing runs (no response window), nothing is waited for.
        while (answered < limit && Link->ReceiveState() == WaitingForAck &&
               Env->EnabledTimers() > 0 && !Events.contains(QStringLiteral("timeout"))) {
            Env->Advance(delayMs);
            // Checked again after advancing because the window may expire during the delay;
            // acknowledging then would answer a link that has already failed.
            if (Events.contains(QStringLiteral("timeout")))
                break;
            Receive(Wire, Byte(ACK));
            ++answered;
        }
        return answered;
    }
};

} // namespace

class TestLinkFaults : public QObject {
    Q_OBJECT
  private slots:
    void strayEotWhilePollingCompletesNothing();
    void detailsEndedByEotLeaveNoOldReadings();
    void pageOfTheWrongLengthIsRefused_data();
    void pageOfTheWrongLengthIsRefused();
    void refusalsHaveALimit_data();
    void refusalsHaveALimit();
    void unansweredEotTimesOut();
    void responseWindowPerFrame_data();
    void responseWindowPerFrame();
    void pageNumbersPast32Bits();
};

// A lone EOT before any hello must not move the state, and bytes ahead of the identification frame
// (ACK, EOT, NAK, EOS) are skipped. Only the connect event fires, and no ACK byte is ever written.
void TestLinkFaults::strayEotWhilePollingCompletesNothing() {
    TFaultFixture f;
    QVERIFY(f.Open());
    f.Events.clear();
    Receive(f.Wire, Byte(EOT));
    QCOMPARE(f.Link->ReceiveState(), WaitingForHello);
    Receive(f.Wire, Byte(ACK) + Byte(EOT) + Byte(NAK) + Byte(EOS) + Frame(Ident("3F8")));
    QCOMPARE(f.Events, QStringList{"connect"});
    QCOMPARE(f.Link->ReceiveState(), WaitingForCommand);
    QVERIFY(!f.Wire.Sent().contains(ACK)); // nothing was acknowledged
}

// An immediate EOT after the details command must empty the readings table: both batches' readings
// are expected gone, not only batch one's.
void TestLinkFaults::detailsEndedByEotLeaveNoOldReadings() {
    TFaultFixture f;
    f.OpenAndIdentify();
    f.Link->Batches.Add(1, "one", 2);
    f.Link->Batches.Add(2, "two", 1);
    f.Link->Readings.Add(1, "Top", 5.5, false, 0); // batch one's, read before
    f.Link->Readings.Add(2, "Top", 6.5, false, 0);
    f.Link->ReadBatchDetails(1, "D" + Byte(FS) + "2");
    Receive(f.Wire, Byte(ACK) + Byte(EOT));
    QCOMPARE(f.Events, QStringList{"complete"});
    QCOMPARE(f.Link->Readings.Count(), 0);
    // The same holds for a readings command that ends at once.
    f.Link->Readings.Add(1, "Top", 5.5, false, 0);
    f.Link->ReadReadings(2, 1);
    Receive(f.Wire, Byte(ACK) + Byte(EOT));
    QCOMPARE(f.Link->Readings.Count(), 0);
}

void TestLinkFaults::pageOfTheWrongLengthIsRefused_data() {
    QTest::addColumn<QByteArray>("firmware");
    QTest::addColumn<QByteArray>("text");
    // Since left(263) is one byte short, a page holds 264 bytes; the length rows carry a matching
    // CRC, so only the length can cause the refusal.
    const QByteArray page = PageBytes(10);
    const QByteArray longer = page + char(0xA5);
    const QByteArray shorter = page.left(263);
    QTest::newRow("207, one byte more, CRC fits")
        << QByteArray("207") << HexEncode(longer + char(Crc8(longer)));
    QTest::newRow("207, one byte less, CRC fits")
        << QByteArray("207") << HexEncode(shorter + char(Crc8(shorter)));
    // The trailing "0" makes the digit count odd.
    QTest::newRow("207, odd digit")
        << QByteArray("207") << HexEncode(page + char(Crc8(page))) + "0";
    // Replaces the first hex digit with a non-hex character, keeping the length.
    QTest::newRow("207, a foreign digit")
        << QByteArray("207") << "Z" + HexEncode(page + char(Crc8(page))).mid(1);
    // Firmware 206 pages carry no CRC byte, so the length alone is checked.
    QTest::newRow("206, one byte more") << QByteArray("206") << HexEncode(longer);
    QTest::newRow("206, empty") << QByteArray("206") << QByteArray();
}

void TestLinkFaults::pageOfTheWrongLengthIsRefused() {
    QFETCH(QByteArray, firmware);
    QFETCH(QByteArray, text);
    TFaultFixture f;
    QVERIFY(f.Open());
    // The firmware string right after "X730" decides whether a trailing CRC byte is expected on
    // each page.
    Receive(f.Wire, Frame("X730" + firmware + FS + "400" + FS + "0" + FS + "3F8"));
    QVERIFY(f.Link->StartPageDownload(10, 1));
    Receive(f.Wire, Byte(ACK));
    // Drains what the command exchange wrote, so the next comparison sees only the reply to the
    // page.
    f.TakeSent();
    Receive(f.Wire, Frame(text));
    // One NAK per bad page, and nothing is stored.
    QCOMPARE(f.TakeSent(), Byte(NAK));
    QVERIFY(f.Link->PagesRead().isEmpty());
    // The page sent again, whole, is taken.
    const QByteArray page = PageBytes(10);
    Receive(f.Wire, Frame(HexEncode(firmware == "206" ? page : page + char(Crc8(page)))));
    QCOMPARE(f.TakeSent(), Byte(ACK));
    QCOMPARE(f.Link->PagesRead(), page);
    QVERIFY(f.Events.contains(QStringLiteral("downloaded")));
}

void TestLinkFaults::refusalsHaveALimit_data() {
    QTest::addColumn<QString>("exchange");
    QTest::addColumn<QString>("message");
    // The pages the upload writes, one more than its command announces.
    QTest::newRow("gauge NAKs the upload command")
        << "command"
        << "The gauge refused the upload command for pages 1008 to 1011 ten times";
    QTest::newRow("gauge NAKs page 1009") << "page"
                                          << "The gauge refused page 1009 ten times";
    QTest::newRow("gauge NAKs EOT") << "eot"
                                    << "The gauge refused the end of the transfer ten times";
    QTest::newRow("page 10's CRC always wrong") << "read"
                                                << "The gauge sent page 10 damaged ten times";
    QTest::newRow("batch list entry always damaged")
        << "list"
        << "The gauge sent an entry of the batch list damaged ten times";
}

void TestLinkFaults::refusalsHaveALimit() {
    QFETCH(QString, exchange);
    QFETCH(QString, message);
    TFaultFixture f;
    f.OpenAndIdentify();
    // Upload rows are refused with NAK; the read row flips CRC bits with 0x5A so it never matches,
    // and the list row sends an entry of only two fields.
    QByteArray bad = Byte(NAK);
    if (exchange == "read") {
        f.Link->StartPageDownload(10, 2);
        Receive(f.Wire, Byte(ACK));
        const QByteArray page = PageBytes(10);
        bad = Frame(HexEncode(page + char(Crc8(page) ^ 0x5A)));
    } else if (exchange == "list") {
        f.Link->ReadBatchList("L");
        Receive(f.Wire, Byte(ACK));
        bad = Frame("only" + Byte(FS) + "two");
    } else {
        f.Link->StartPageUpload(1008, WelcomePayload::Build(true, 128, 64, Packed(64)));
        // The first ACK takes the command and the second page 1008, leaving 1009 awaiting its
        // answer; the eot row then acknowledges 1009 to 1011, putting the EOT on the wire.
        if (exchange != "command")
            Receive(f.Wire, Byte(ACK) + Byte(ACK)); // page 1008 written, 1009 out
        if (exchange == "eot")
            Receive(f.Wire, QByteArray(3, ACK));
    }
    f.Events.clear();
    f.TakeSent();
    // NakLimit − 1 bad answers, nine for the "ten times" in the messages, must still be retried.
    for (int i = 1; i < TTessolinTransfer::NakLimit; ++i)
        Receive(f.Wire, bad);
    QVERIFY(f.Events.filter(QStringLiteral("gave up")).isEmpty());
    QVERIFY(!f.TakeSent().isEmpty()); // nine times sent again (or NAKed)
    Receive(f.Wire, bad);
    QCOMPARE(f.Events.filter(QStringLiteral("gave up")),
             QStringList{QStringLiteral("gave up: ") + message});
    // Giving up writes nothing more and returns to waiting for a command.
    QVERIFY(f.TakeSent().isEmpty());
    QCOMPARE(f.Link->ReceiveState(), WaitingForCommand);
    // Twenty seconds pass to show that no retry or response timer was left running.
    f.Env->Advance(20000); // nothing more: no resend, no time-out
    QVERIFY(f.TakeSent().isEmpty());
    QVERIFY(!f.Events.contains(QStringLiteral("timeout")));
}

void TestLinkFaults::unansweredEotTimesOut() {
    TFaultFixture f;
    f.OpenAndIdentify();
    f.Link->StartPageUpload(1008, WelcomePayload::Build(true, 128, 64, Packed(64)));
    // After the fifth ACK the link sends its EOT and waits for an answer.
    Receive(f.Wire, QByteArray(5, ACK)); // command and four pages
    QCOMPARE(f.Link->SendState(), SendingEOTForFlash);
    QCOMPARE(f.Link->WaitDescription(),
             QStringLiteral("the answer to the end of the transfer (EOT)"));
    // The 5000 ms window counts from the last byte received: at 4999 ms nothing fires, and one
    // more millisecond triggers the time-out.
    f.Env->Advance(4999);
    QVERIFY(!f.Events.contains(QStringLiteral("timeout")));
    QCOMPARE(f.Link->MsSinceLastByte(), 4999);
    f.Env->Advance(1);
    QCOMPARE(f.Events.last(), QStringLiteral("timeout"));
    QCOMPARE(f.Link->LastWait(), QStringLiteral("the answer to the end of the transfer (EOT)"));
    // A time-out on the EOT must not report the upload as done.
    QVERIFY(!f.Events.contains(QStringLiteral("uploaded")));
}

// Each frame sent gets its own 5000 ms: an operation of many frames, each
// answered in good time, never runs out of one shared window.
void TestLinkFaults::responseWindowPerFrame_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("answerMs");
    QTest::addColumn<int>("answers");
    QTest::addColumn<QString>("lastEvent");
    // 532 digits at 1200 baud take 4.4 s on the line; the gauge then takes 0.3 s.
    QTest::newRow("upload at 1200 baud") << "upload" << 4700 << 6 << "uploaded";
    // 4096 bytes in 128 chunks are 32 bytes each; the two answers beyond the chunks are also
    // counted.
    QTest::newRow("EEPROM write, 128 chunks") << "eeprom" << 300 << 130 << "complete";
    // One answer per byte written.
    QTest::newRow("instrument EEPROM write, 40 bytes") << "instrument" << 400 << 40 << "complete";
    // Each 4 s wait stays inside its own 5000 ms window.
    QTest::newRow("calibration: ACK after 4 s, EOT 4 s later")
        << "calibrate" << 4000 << 1 << "complete";
    QTest::newRow("gauge too slow: 5.1 s") << "upload" << 5100 << 0 << "timeout";
}

void TestLinkFaults::responseWindowPerFrame() {
    QFETCH(QString, operation);
    QFETCH(int, answerMs);
    QFETCH(int, answers);
    QFETCH(QString, lastEvent);
    TFaultFixture f;
    f.OpenAndIdentify();
    if (operation == "upload") {
        f.Link->StartPageUpload(1008, WelcomePayload::Build(true, 128, 64, Packed(64)));
    } else if (operation == "eeprom") {
        f.Link->WriteEEPROM(QByteArray(4096, 'e'), "W");
    } else if (operation == "instrument") {
        f.Link->WriteInstrumentEEPROM(0, QByteArray(40, 'i'));
    } else {
        QVERIFY(f.Link->SendServiceCommand(SendingCalibrateCommand, "Q"));
    }
    // The limit of 1000 only bounds the loop; every row ends well before it.
    QCOMPARE(f.AckEach(answerMs, 1000), answers);
    if (operation == "calibrate") {
        // After its ACK the calibration waits for a closing EOT, which AckEach does not send.
        QCOMPARE(f.Link->ReceiveState(), WaitingForCalibrationComplete);
        f.Env->Advance(answerMs);
        Receive(f.Wire, Byte(EOT));
    }
    QCOMPARE(f.Events.last(), lastEvent);
    // Exactly one time-out for the slow row, none for the rest.
    QCOMPARE(f.Events.count(QStringLiteral("timeout")), lastEvent == "timeout" ? 1 : 0);
    f.Env->Advance(20000); // nothing left waiting
    // Rechecked after 20 s to prove no window was left running to fire later.
    QCOMPARE(f.Events.count(QStringLiteral("timeout")), lastEvent == "timeout" ? 1 : 0);
}

void TestLinkFaults::pageNumbersPast32Bits() {
    TFaultFixture f;
    f.OpenAndIdentify();
    constexpr int top = std::numeric_limits<qint32>::max();
    // Two pages starting at the 32-bit maximum would run past it, so the request is refused.
    QVERIFY(!f.Link->StartPageDownload(top, 2));
    QVERIFY(!f.Link->StartPageDownload(-1, 1));
    // A count of zero pages is refused as well.
    QVERIFY(!f.Link->StartPageDownload(0, 0));
    // The same check applies to uploads: this payload's pages starting two below the maximum are
    // refused, as is a negative start.
    QVERIFY(!f.Link->StartPageUpload(top - 2, QByteArray(1027, 'u')));
    QVERIFY(!f.Link->StartPageUpload(-8, QByteArray(1027, 'u')));
    // None of the refused requests may write anything to the wire.
    QVERIFY(f.TakeSent().isEmpty());
    // A single page at the maximum still fits and goes out as "R", a field separator and the
    // decimal page number.
    QVERIFY(f.Link->StartPageDownload(top, 1));
    QCOMPARE(f.TakeSent(), Frame("R" + Byte(FS) + QByteArray::number(top)));
}

QTEST_GUILESS_MAIN(TestLinkFaults)
#include "tst_link_faults.moc"
