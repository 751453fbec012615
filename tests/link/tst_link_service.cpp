/*
 * Drives the 730 link's service commands against a fake port and checks, for each test, the bytes
 * the link writes back, the events it raises and the receive or send state it ends in. Every test
 * builds a TServiceFixture, which opens and identifies the link with a chosen firmware text and
 * records each callback as a string in Events. The test then feeds frames, control bytes or
 * acknowledgements through Receive and Ack. It drains the output with TakeSent and TakeEvents, so
 * each check sees only what the last step produced. Simulated time is moved on through Env, which
 * lets response windows and polling run without real waits.
 */
#include "LinkTestKit.h"
#include "UnitScreenTransfer730.h"

#include <QtTest>

using namespace LinkByte;

using namespace LinkTestKit;

namespace {

// Builds a frame body from a list of fields through the kit's Fields, so each test can write the
// gauge's answer as a list rather than as one joined string.
QByteArray Text(std::initializer_list<QByteArray> fields) {
    return Fields(fields);
}

// A fixed clock for the link: batch dates that the gauge leaves unset or gives as impossible are
// expected to come out equal to this value.
const QDateTime PcNow(QDate(2026, 12, 12), QTime(9, 41, 0));

// A page as the gauge sends it: bytes, and their CRC when checksummed.
QByteArray PageText(const QByteArray& bytes, bool withCrc) {
    // The CRC is appended before hex encoding, so it ends up as the last two hex characters of the
    // page text, which is where the damaged-page tests flip a character.
    return HexEncode(withCrc ? bytes + char(Crc8(bytes)) : bytes);
}

// One identified link on a fake port, recording the events the host sees.
struct TServiceFixture : TLinkFixture {
    // The firmware text is appended to X730 in the identify answer; tests pass it to select
    // firmware-dependent behaviour such as how live readings are parsed and how flash pages are
    // sent.
    explicit TServiceFixture(const QByteArray& firmware = "207") {
        Link->CurrentDateTime = [] { return PcNow; };
        // Every failure kind is recorded as the single word timeout, so tests match on that word
        // whatever the cause.
        Link->OnFailure = [this](TLinkFailure, const QString&) {
            Events << QStringLiteral("timeout");
        };
        Link->OnProgress = [this](int pos, int max) {
            Events << QStringLiteral("progress %1/%2").arg(pos).arg(max);
        };
        // The remaining callbacks are recorded under short labels, which the tests' expected event
        // lists use in the order the link raised them.
        Link->OnCommandComplete = Record("complete");
        Link->OnCommandNotAvailable = Record("bel");
        Link->OnPageDownloadComplete = Record("downloaded");
        Link->OnInstrumentEEPROMAvailable = Record("eeprom");
        Link->OnBaudRateChanged = Record("baud changed");
        Link->OnRealReadingAvailable = [this](double r) {
            Events << QStringLiteral("reading %1").arg(r);
        };
        Link->OnRealADCReadingAvailable = [this](double r) {
            Events << QStringLiteral("adc %1").arg(r);
        };
        // The invalid-date callback records its message text itself, which batchDetailsFaults
        // compares with InvalidBatchDateMessage.
        Link->OnBatchDateInvalid = [this](const QString& message) { Events << message; };
        // An empty handler; setReadingsMode sets it to nullptr before it runs identification
        // again.
        Link->OnInstrumentConnect = [] {};
        // The first field of the identify answer carries the model and the firmware. Without an
        // open port no test can run, so the whole run stops here.
        if (!OpenAndIdentify(Text({"X730" + firmware, "400", "0", "3F8", "1"})))
            qFatal("the fake port did not open");
    }
    // Two batches as a batch list would leave them.
    void AddBatches() {
        // Batch 0 gets two readings and no names. Batch 1 gets two position names, which the
        // details answer later replaces with its own trimmed names.
        Link->Batches.Add(0x11, "first", 2);
        // Add returns the new entry by reference, so its names can be set in place.
        T730Batch& second = Link->Batches.Add(0x22, "second", 3);
        second.Names[0] = "Left";
        second.Names[1] = "Right";
    }
};

// Sixteen fields, the count the details parser accepts; the faults table removes one to get 15 and
// adds one to get 17. Tests vary only the date and the reading count. The two names are padded
// with spaces so the trimming can be checked.
QByteArray DetailsText(const QByteArray& date, const QByteArray& readingCount) {
    return Text({"Renamed", date, "t3", "t4", " Top ", " Bottom ", "1", "0", "0", "0000A042",
                 "0000A042", "0000A042", "0", "1", "1", readingCount});
}

} // namespace

// Each private slot is one test, and each _data slot supplies the rows for the test of the same
// name.
class TestLinkService : public QObject {
    Q_OBJECT
  private slots:
    void batchListFlow();
    void batchDetailsThenReadings();
    void batchDetailsFaults_data();
    void batchDetailsFaults();
    void readingFrameFields();
    void longTransferDoesNotTimeOut();
    void liveReadings_data();
    void liveReadings();
    void setReadingsMode_data();
    void setReadingsMode();
    void eepromWriteProgress();
    void shortEEPROMImageStillSends128Chunks();
    void eepromRead();
    void instrumentEEPROMRead();
    void instrumentEEPROMReadBadAnswer();
    void instrumentEEPROMWrite();
    void baudRateChangeWithESCPolling();
    void escPollingHasALimit();
    void serviceCommandAcks_data();
    void serviceCommandAcks();
    void calibrationEndsWithEOT();
    void serialRequest();
    void flashDownloadPageByPage_data();
    void flashDownloadPageByPage();
    void flashDownloadStreamed();
    void singleFlashPageEndsTheWait();
    void configBytePageEndsTheWait();
    void flashDownloadRefused();
    void downloadRangeChecks();
};

void TestLinkService::batchListFlow() {
    TServiceFixture f;
    // This batch is added before the request, so the test can see that the list has been emptied
    // by the time the command is acknowledged.
    f.Link->Batches.Add(1, "stale", 1);
    f.Link->ReadBatchList("B");
    QCOMPARE(f.TakeSent(), Frame("B"));
    f.Ack();
    QCOMPARE(f.Link->ReceiveState(), WaitingForBatchList);
    QCOMPARE(f.Link->Batches.Count(), 0);
    Receive(f.Wire, Frame(Text({"North", "1A", "3"})));
    QCOMPARE(f.TakeSent(), Byte(ACK));
    // Two fields instead of three, so the frame is refused with NAK.
    Receive(f.Wire, Frame(Text({"South", "1B"})));
    QCOMPARE(f.TakeSent(), Byte(NAK));
    Receive(f.Wire, Frame(Text({"Bad", "1Q", "3"}))); // taken, but no batch
    QCOMPARE(f.TakeSent(), Byte(ACK));
    // Four fields are refused in the same way.
    Receive(f.Wire, Frame(Text({"West", "1C", "2", "x"})));
    QCOMPARE(f.TakeSent(), Byte(NAK));
    // FF is a hex count and reads as 255 below. Its ACK is taken from the wire together with the
    // ACK for the EOT.
    Receive(f.Wire, Frame(Text({"East", "1D", "FF"})));
    Receive(f.Wire, Byte(EOT));
    QCOMPARE(f.TakeSent(), Byte(ACK) + Byte(ACK));
    QCOMPARE(f.TakeEvents(), QStringList{"complete"});
    QCOMPARE(f.Link->ReceiveState(), WaitingForCommand);
    QCOMPARE(f.Link->Batches.Count(), 2);
    // Batch numbers and reading counts are parsed as hex: 1A gives 0x1A and FF gives 255. The
    // batch 1B and the one with 1Q add nothing, so North and East are the two left.
    QCOMPARE(f.Link->Batches.Items(0).Number, 0x1A);
    QCOMPARE(f.Link->Batches.Items(0).Name, QStringLiteral("North"));
    QCOMPARE(f.Link->Batches.Items(0).ReadingCount, 3);
    QCOMPARE(f.Link->Batches.Items(1).ReadingCount, 255);
}

void TestLinkService::batchDetailsThenReadings() {
    TServiceFixture f;
    f.AddBatches();
    // The readings request that follows the details answer reuses the text after D, so D with 34
    // leads to C with 34 without the host asking again.
    f.Link->ReadBatchDetails(1, "D" + Byte(FS) + "34");
    QCOMPARE(f.TakeSent(), Frame("D" + Byte(FS) + "34"));
    QCOMPARE(f.Link->CurrentBatch, 1);
    f.Ack();
    QCOMPARE(f.Link->ReceiveState(), WaitingForBatchDetails);
    // The reading count 4 becomes ExpectedReadings, which is the maximum that the later progress
    // events report against.
    Receive(f.Wire, Frame(DetailsText("FFFFFFFF", "4")));
    QCOMPARE(f.TakeSent(), Byte(ACK) + Frame("C" + Byte(FS) + "34"));
    const T730Batch& batch = f.Link->Batches.Items(1);
    QCOMPARE(batch.Name, QStringLiteral("Renamed"));
    QCOMPARE(batch.Names[1], QStringLiteral("Bottom"));
    QCOMPARE(batch.Date, PcNow); // FFFFFFFF: the PC's date, without the message
    QCOMPARE(f.Link->ExpectedReadings, 4);
    QVERIFY(f.TakeEvents().isEmpty());

    f.Ack();
    QCOMPARE(f.Link->ReceiveState(), WaitingForReadings);
    // Three fields in the first frame. The second frame holds one more reading field and a
    // four-character field. Fields of the wrong length are skipped, as readingFrameFields shows.
    Receive(f.Wire, Frame(Text({"4000A0EC42", "C000000000", "0000002041"})));
    QCOMPARE(f.TakeSent(), Byte(ACK));
    Receive(f.Wire, Frame(Text({"6000002041", "4000"})));
    Receive(f.Wire, Byte(EOT));
    QCOMPARE(f.TakeSent(), Byte(ACK) + Byte(ACK));
    // Progress reaches only 2 of 4: the gauge ends with EOT before the announced count, and the
    // transfer still completes.
    QCOMPARE(f.TakeEvents(), (QStringList{"progress 1/4", "progress 2/4", "complete"}));
    const T730ReadingList& readings = f.Link->Readings;
    QCOMPARE(readings.Count(), 3);
    QCOMPARE(readings.CountedReadings(), 2);
    // The first reading takes the first position name, trimmed, and the third takes the second
    // name, with NameIndex 1.
    QCOMPARE(readings.Items(0).Value, 118.3125);
    QCOMPARE(readings.Items(0).Name, QStringLiteral("Top"));
    QVERIFY(!readings.Items(0).NotCounted);
    // The second item keeps its Index but is flagged NotCounted, so CountedReadings is one less
    // than Count.
    QCOMPARE(readings.Items(1).Index, 2);
    QVERIFY(readings.Items(1).NotCounted);
    QCOMPARE(readings.Items(2).Name, QStringLiteral("Bottom"));
    QCOMPARE(readings.Items(2).NameIndex, 1);
}

// Each row gives the chosen batch, the details text, the exact reply and the events expected. A
// wrong field count or a damaged reading count gets NAK. A batch index outside the list still gets
// ACK, but no readings request follows. An impossible date gets ACK, is followed by the readings
// request and raises the invalid-date message.
void TestLinkService::batchDetailsFaults_data() {
    QTest::addColumn<int>("currentBatch");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("events");
    const QByteArray dayZero = "00082001"; // 2001-04-00 10:00: no such day
    QTest::newRow("15 fields")
        << 0 << DetailsText("FFFFFFFF", "1").left(DetailsText("FFFFFFFF", "1").lastIndexOf(FS))
        << Byte(NAK) << QStringList();
    QTest::newRow("17 fields") << 0 << DetailsText("FFFFFFFF", "1") + FS + "x" << Byte(NAK)
                               << QStringList();
    QTest::newRow("no batch chosen")
        << -1 << DetailsText("FFFFFFFF", "1") << Byte(ACK) << QStringList();
    QTest::newRow("batch past the list")
        << 2 << DetailsText("FFFFFFFF", "1") << Byte(ACK) << QStringList();
    // 1Z is not hex, so the count cannot be read.
    QTest::newRow("damaged count")
        << 0 << DetailsText("FFFFFFFF", "1Z") << Byte(NAK) << QStringList();
    QTest::newRow("day 00") << 0 << DetailsText(dayZero, "2")
                            << Byte(ACK) + Frame("C" + Byte(FS) + "17")
                            << QStringList{TTessolinTransfer::InvalidBatchDateMessage};
}

void TestLinkService::batchDetailsFaults() {
    QFETCH(int, currentBatch);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, events);
    TServiceFixture f;
    f.AddBatches();
    f.Link->ReadBatchDetails(currentBatch, "D");
    f.Ack();
    // Discards the details command and anything sent after its ACK, so the comparison below sees
    // only the reply to the answer.
    f.TakeSent();
    Receive(f.Wire, Frame(text));
    QCOMPARE(f.TakeSent(), answer);
    QCOMPARE(f.TakeEvents(), events);
    if (!events.isEmpty()) // the batch stays in the list with the PC's date
        QCOMPARE(f.Link->Batches.Items(currentBatch).Date, PcNow);
}

void TestLinkService::readingFrameFields() {
    // Without a chosen batch the names stay empty; fields of the wrong length are skipped.
    TServiceFixture f;
    f.Link->CurrentBatch = -1;
    // The first argument goes into the command text. The second is the count that progress reports
    // against, which gives the max of 2 below.
    f.Link->ReadReadings(5, 2);
    QCOMPARE(f.TakeSent(), Frame("C" + Byte(FS) + "5"));
    f.Ack();
    // The fields of 2, 0 and 12 characters are dropped, and only the two of 10 characters become
    // readings. The frame as a whole is still ACKed.
    Receive(f.Wire, Frame(Text({"4000A0EC42", "40", "", "4000A0EC42FF", "6000002041"})));
    QCOMPARE(f.TakeSent(), Byte(ACK));
    QCOMPARE(f.Link->Readings.Count(), 2);
    // With CurrentBatch at -1 there are no names to copy, so the reading's name stays a null
    // QString.
    QCOMPARE(f.Link->Readings.Items(1).Name, QString());
    QCOMPARE(f.TakeEvents(), (QStringList{"progress 1/2", "progress 2/2"}));
}

// Each frame restarts the response window. After the last frame, 4999 ms of silence is still
// inside the window and one more millisecond ends it, so the window is 5000 ms long.
void TestLinkService::longTransferDoesNotTimeOut() {
    TServiceFixture f;
    f.Link->ReadReadings(1, 100);
    f.Ack();
    for (int i = 0; i < 8; ++i) { // 8 s of frames, one a second
        f.Env->Advance(1000);
        Receive(f.Wire, Frame("4000A0EC42"));
    }
    QVERIFY(!f.Events.contains("timeout"));
    f.Env->Advance(4999);
    QVERIFY(!f.Events.contains("timeout"));
    f.Env->Advance(1); // silence for a whole window still ends the wait
    QCOMPARE(f.Events.last(), QStringLiteral("timeout"));
    // A wait that times out returns the link to WaitingForCommand.
    QCOMPARE(f.Link->ReceiveState(), WaitingForCommand);
}

// Firmware 106, 108 and 110 read A values as hex and ignore S. Firmware 105, 111 and 207 read both
// A and S as decimal, so a hex A value gives no event. An R value is parsed as a real number. A J
// frame without exactly three fields, or a frame that does not start with J, gets no reply at all.
// An empty frame gets NAK.
void TestLinkService::liveReadings_data() {
    QTest::addColumn<QByteArray>("firmware");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("events");
    const QByteArray ack = Byte(ACK);
    for (const QByteArray v : {"106", "108", "110"}) {
        QTest::addRow("%s A hex", v.data())
            << v << Text({"J", "A", "0FA0"}) << ack << QStringList{"adc 96"};
        QTest::addRow("%s S ignored", v.data())
            << v << Text({"J", "S", "4000"}) << ack << QStringList();
        QTest::addRow("%s A not hex", v.data())
            << v << Text({"J", "A", "0FG0"}) << ack << QStringList();
    }
    for (const QByteArray v : {"105", "111", "207"}) {
        QTest::addRow("%s A decimal", v.data())
            << v << Text({"J", "A", "4000"}) << ack << QStringList{"adc 96"};
        QTest::addRow("%s S decimal", v.data())
            << v << Text({"J", "S", "4000"}) << ack << QStringList{"adc 96"};
        QTest::addRow("%s A hex is no number", v.data())
            << v << Text({"J", "A", "0FA0"}) << ack << QStringList();
    }
    QTest::newRow("R reading") << QByteArray("207") << Text({"J", "R", "12.5"}) << ack
                               << QStringList{"reading 12.5"};
    QTest::newRow("R not a number")
        << QByteArray("108") << Text({"J", "R", "abc"}) << ack << QStringList();
    QTest::newRow("two fields") << QByteArray("108") << Text({"J", "A"}) << QByteArray()
                                << QStringList();
    QTest::newRow("four fields") << QByteArray("207") << Text({"J", "A", "1", "2"}) << QByteArray()
                                 << QStringList();
    QTest::newRow("not J") << QByteArray("207") << Text({"K", "A", "4000"}) << QByteArray()
                           << QStringList();
    QTest::newRow("empty") << QByteArray("207") << QByteArray() << Byte(NAK) << QStringList();
}

// No command is outstanding, so the frame arrives unrequested, and the link stays in
// WaitingForCommand whatever the frame holds.
void TestLinkService::liveReadings() {
    QFETCH(QByteArray, firmware);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, events);
    TServiceFixture f(firmware);
    Receive(f.Wire, Frame(text));
    QCOMPARE(f.TakeSent(), answer);
    QCOMPARE(f.TakeEvents(), events);
    QCOMPARE(f.Link->ReceiveState(), WaitingForCommand);
}

// Types 0, 1 and 2 map to the mode letters X, R and A, with the value as the last field; type 3
// has no letter and sends nothing.
void TestLinkService::setReadingsMode_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("X") << 0 << Frame(Text({"K", "X", "7"}));
    QTest::newRow("R") << 1 << Frame(Text({"K", "R", "7"}));
    QTest::newRow("A") << 2 << Frame(Text({"K", "A", "7"}));
    QTest::newRow("3 sends nothing") << 3 << QByteArray();
}

void TestLinkService::setReadingsMode() {
    QFETCH(int, type);
    QFETCH(QByteArray, sent);
    TServiceFixture f;
    f.Link->SetReadingsMode(type, 7);
    QCOMPARE(f.TakeSent(), sent);
    if (!sent.isEmpty()) {
        f.Ack();
        QCOMPARE(f.TakeEvents(), QStringList{"complete"});
        QCOMPARE(f.Link->ReceiveState(), WaitingForCommand);
    }
    // The stored mode is what SetupMode sends at the next identification.
    f.Link->OnInstrumentConnect = nullptr;
    // EOS followed by an identify answer runs identification again. The bytes written after that
    // answer are compared with the mode frame, or with nothing for type 3.
    f.Link->SetupMode = true;
    Receive(f.Wire, Byte(EOS));
    f.TakeSent();
    Receive(f.Wire, Frame(Text({"X730207", "400"})));
    QCOMPARE(f.TakeSent(), sent);
}

// The 4096-byte image goes out as 128 frames of 32 bytes, each hex encoded and each sent only
// after the previous ACK. After chunk n, EEPROMOffset is 1 + 32 × n, for example 97 after chunk 3.
// Progress reports that offset, except for chunk 0, whose place is taken by the initial 0/4096.
void TestLinkService::eepromWriteProgress() {
    TServiceFixture f;
    QByteArray image(4096, '\0');
    // Using i / 3 makes neighbouring chunks differ, so a chunk taken from the wrong offset would
    // fail the comparison.
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i / 3);
    f.Link->WriteEEPROM(image, "W");
    QCOMPARE(f.TakeSent(), Frame("W"));
    QStringList expected{"progress 0/4096"};
    for (int chunk = 0; chunk < 128; ++chunk) {
        f.Ack();
        QCOMPARE(f.TakeSent(), Frame(HexEncode(image.mid(chunk * 32, 32))));
        QCOMPARE(f.Link->EEPROMOffset, 1 + 32 * chunk);
        if (chunk > 0)
            expected << QStringLiteral("progress %1/4096").arg(1 + 32 * chunk);
    }
    f.Ack(); // the last chunk: EOT, then the progress bar back to 0
    QCOMPARE(f.TakeSent(), Byte(EOT));
    expected << "complete"
             << "progress 0/4096";
    QCOMPARE(f.TakeEvents(), expected);
    // After the EOT the link stays in SendingEOTForEEPROM, and its ACK then produces neither bytes
    // nor events.
    QCOMPARE(f.Link->SendState(), SendingEOTForEEPROM);
    f.Ack(); // acknowledged without further action
    QVERIFY(f.TakeSent().isEmpty());
    QVERIFY(f.TakeEvents().isEmpty());
}

// A 70-byte image is still sent as 128 frames. Chunks 0 and 1 carry 32 bytes each, chunk 2 carries
// the remaining 6, and chunks 3 to 127 are empty frames, followed by EOT.
void TestLinkService::shortEEPROMImageStillSends128Chunks() {
    TServiceFixture f;
    const QByteArray image(70, char(0xAB));
    f.Link->WriteEEPROM(image, "W");
    f.TakeSent();
    QList<QByteArray> chunks;
    // The loop stops once the link reaches SendingEOTForEEPROM, and the limit of 200 bounds it if
    // that state never comes.
    for (int i = 0; i < 200 && f.Link->SendState() != SendingEOTForEEPROM; ++i) {
        f.Ack();
        chunks << f.TakeSent();
    }
    QCOMPARE(chunks.size(), 129); // 128 chunks and the EOT
    QCOMPARE(chunks[0], Frame(HexEncode(image.left(32))));
    QCOMPARE(chunks[2], Frame(HexEncode(image.mid(64))));
    QCOMPARE(chunks[3], Frame(QByteArray()));
    QCOMPARE(chunks[127], Frame(QByteArray()));
    QCOMPARE(chunks[128], Byte(EOT));
}

// EEPROMImage is emptied when the read command is acknowledged, and each data frame is hex decoded
// and appended to it. Progress starts at 0, then gives the byte count after each frame (4, then 8)
// against 4096. It returns to 0 on EOT, before complete.
void TestLinkService::eepromRead() {
    TServiceFixture f;
    f.Link->EEPROMImage = "old";
    f.Link->ReadEEPROM("E");
    QCOMPARE(f.TakeSent(), Frame("E"));
    f.Ack();
    QCOMPARE(f.Link->ReceiveState(), WaitingForEEPROMData);
    QVERIFY(f.Link->EEPROMImage.isEmpty());
    Receive(f.Wire, Frame("00112233"));
    Receive(f.Wire, Frame("44556677"));
    QCOMPARE(f.TakeSent(), Byte(ACK) + Byte(ACK));
    Receive(f.Wire, Byte(EOT));
    QCOMPARE(f.TakeSent(), Byte(ACK));
    QCOMPARE(f.TakeEvents(), (QStringList{"progress 0/4096", "progress 4/4096", "progress 8/4096",
                                          "progress 0/4096", "complete"}));
    QCOMPARE(f.Link->EEPROMImage, QByteArray::fromHex("0011223344556677"));
}

void TestLinkService::instrumentEEPROMRead() {
    TServiceFixture f;
    // One U request is sent per address: 16 first, then 17 and 18 after each answer is ACKed. The
    // eeprom event is raised once, after the third byte, with nothing further sent.
    f.Link->ReadInstrumentEEPROM(16, 3);
    QCOMPARE(f.TakeSent(), Frame(Text({"U", "16"})));
    const QByteArray answers[] = {"A5", "1FF", "00"}; // only the low 8 bits count
    for (int i = 0; i < 3; ++i) {
        f.Ack();
        QCOMPARE(f.Link->ReceiveState(), WaitingForInstrumentEEPROM);
        Receive(f.Wire, Frame(answers[i]));
        const QByteArray next =
            i < 2 ? Frame(Text({"U", QByteArray::number(17 + i)})) : QByteArray();
        QCOMPARE(f.TakeSent(), Byte(ACK) + next);
    }
    QCOMPARE(f.TakeEvents(), QStringList{"eeprom"});
    QCOMPARE(f.Link->InstrumentEEPROM, QByteArray::fromHex("A5FF00"));
    QCOMPARE(f.Link->ReceiveState(), WaitingForCommand);
}

// An answer that is not hex gets NAK, and the wait stays open for a repeat.
void TestLinkService::instrumentEEPROMReadBadAnswer() {
    TServiceFixture f;
    f.Link->ReadInstrumentEEPROM(0, 1);
    f.Ack();
    f.TakeSent();
    Receive(f.Wire, Frame("ZZ"));
    QCOMPARE(f.TakeSent(), Byte(NAK));
    QCOMPARE(f.Link->ReceiveState(), WaitingForInstrumentEEPROM);
    Receive(f.Wire, Frame("3C")); // the repeat is taken
    QCOMPARE(f.TakeSent(), Byte(ACK));
    QCOMPARE(f.TakeEvents(), QStringList{"eeprom"});
    // A gauge that never repairs its answer ends in the response time-out.
    f.Link->ReadInstrumentEEPROM(0, 1);
    f.Ack();
    // Refused answers do not restart the window: six answers one second apart still end in a
    // single timeout.
    for (int i = 0; i < 6; ++i) {
        Receive(f.Wire, Frame("ZZ"));
        f.Env->Advance(1000);
    }
    QCOMPARE(f.TakeEvents(), QStringList{"timeout"});
}

// One V frame is sent per byte, with its address and two hex digits, and each follows the previous
// ACK. The ACK of the last frame gives complete with nothing sent, and InstrumentEEPROMIndex ends
// at the byte count, 3.
void TestLinkService::instrumentEEPROMWrite() {
    TServiceFixture f;
    f.Link->WriteInstrumentEEPROM(5, QByteArray::fromHex("0102FF"));
    QCOMPARE(f.TakeSent(), Frame(Text({"V", "5", "01"})));
    f.Ack();
    QCOMPARE(f.TakeSent(), Frame(Text({"V", "6", "02"})));
    f.Ack();
    QCOMPARE(f.TakeSent(), Frame(Text({"V", "7", "FF"})));
    QVERIFY(f.TakeEvents().isEmpty());
    f.Ack();
    QVERIFY(f.TakeSent().isEmpty());
    QCOMPARE(f.TakeEvents(), QStringList{"complete"});
    QCOMPARE(f.Link->InstrumentEEPROMIndex, 3);
    QCOMPARE(f.Link->ReceiveState(), WaitingForCommand);
}

// The ACK of the S command switches the port to 115100 baud and starts ESC polling at the new
// rate. Writes records each port write with its baud and its time: one ESC at once, then 12 more
// over the next 3000 ms. The gauge's ACK stops the polling and raises baud changed, and a further
// second produces no writes.
void TestLinkService::baudRateChangeWithESCPolling() {
    TServiceFixture f;
    f.Link->ChangeBaudRate(115100, "S" + Byte(FS) + "4");
    QCOMPARE(f.TakeSent(), Frame("S" + Byte(FS) + "4"));
    f.Ack();
    QCOMPARE(f.Link->CurrentBaudRate(), 115100);
    QCOMPARE(f.Wire.Writes.size(), 1);
    QCOMPARE(f.Wire.Writes[0].Bytes, Byte(ESC));
    QCOMPARE(f.Wire.Writes[0].Baud, 115100);
    f.Env->Advance(3000);
    QCOMPARE(f.Wire.Writes.size(), 1 + 12);
    QCOMPARE(f.Wire.Writes.last().AtMs - f.Wire.Writes.first().AtMs, 3000);
    QVERIFY(f.TakeEvents().isEmpty());
    f.Ack();
    QCOMPARE(f.TakeEvents(), QStringList{"baud changed"});
    QCOMPARE(f.Link->ReceiveState(), WaitingForCommand);
    f.TakeSent();
    f.Env->Advance(1000);
    QVERIFY(f.TakeSent().isEmpty());
}

// A gauge that never answers at the new rate: about 5 s of ESC polls, then a time-out.
void TestLinkService::escPollingHasALimit() {
    // After 4999 ms, Writes holds ESCPollLimit entries and no event has been raised. At 5000 ms
    // the wait ends in timeout and LastWait names the ESC answer, and ten more seconds add no
    // writes.
    TServiceFixture f;
    f.Link->ChangeBaudRate(115100, "S" + Byte(FS) + "4");
    f.TakeSent();
    f.Ack();
    f.Env->Advance(4999);
    QCOMPARE(f.Wire.Writes.size(), TTessolinTransfer::ESCPollLimit);
    QVERIFY(f.TakeEvents().isEmpty());
    f.Env->Advance(1);
    QCOMPARE(f.TakeEvents(), QStringList{"timeout"});
    QCOMPARE(f.Link->LastWait(), QStringLiteral("the answer to the escape (ESC)"));
    f.Env->Advance(10000);
    QCOMPARE(f.Wire.Writes.size(), TTessolinTransfer::ESCPollLimit);
}

// Each listed send state is accepted by SendServiceCommand. After its ACK, most states return to
// WaitingForCommand with complete. Calibrate waits for the end of calibration without an event,
// and the config byte command waits for a flash page but still reports complete.
void TestLinkService::serviceCommandAcks_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("waiting");
    QTest::addColumn<bool>("completes");
    QTest::newRow("gain") << int(SendingSetupGainCommand) << int(WaitingForCommand) << true;
    QTest::newRow("offset") << int(SendingSetupOffsetCommand) << int(WaitingForCommand) << true;
    QTest::newRow("ADC") << int(SendingGetADCValueCommand) << int(WaitingForCommand) << true;
    QTest::newRow("DAC") << int(SendingSetDacCommand) << int(WaitingForCommand) << true;
    QTest::newRow("phase") << int(SendingSetPhaseCommand) << int(WaitingForCommand) << true;
    QTest::newRow("free air") << int(SendingResetFreeAir) << int(WaitingForCommand) << true;
    QTest::newRow("calibrate") << int(SendingCalibrateCommand) << int(WaitingForCalibrationComplete)
                               << false;
    QTest::newRow("config byte") << int(SendingSetConfigByteCommand) << int(WaitingForFlashPage)
                                 << true;
}

void TestLinkService::serviceCommandAcks() {
    QFETCH(int, state);
    QFETCH(int, waiting);
    QFETCH(bool, completes);
    TServiceFixture f;
    QVERIFY(f.Link->SendServiceCommand(TSendStates(state), "Q" + Byte(FS) + "9"));
    QCOMPARE(f.TakeSent(), Frame("Q" + Byte(FS) + "9"));
    QCOMPARE(int(f.Link->SendState()), state);
    Receive(f.Wire, Byte(NAK)); // the same text again
    QCOMPARE(f.TakeSent(), Frame("Q" + Byte(FS) + "9"));
    f.Ack();
    QCOMPARE(int(f.Link->ReceiveState()), waiting);
    QCOMPARE(f.TakeEvents(), completes ? QStringList{"complete"} : QStringList());
}

// SendServiceCommand returns false for SendingPoll and SendingReadFlashPageCommand, and it sends
// nothing for them. Calibration ends only when the gauge sends EOT, which is ACKed and gives
// complete.
void TestLinkService::calibrationEndsWithEOT() {
    TServiceFixture f;
    QVERIFY(!f.Link->SendServiceCommand(SendingPoll, "Q"));
    QVERIFY(!f.Link->SendServiceCommand(SendingReadFlashPageCommand, "Q"));
    QVERIFY(f.TakeSent().isEmpty());
    f.Link->SendServiceCommand(SendingCalibrateCommand, "Q");
    f.Ack();
    f.TakeSent();
    Receive(f.Wire, Frame(Text({"J", "R", "1"}))); // frames are ignored meanwhile
    QVERIFY(f.TakeSent().isEmpty());
    Receive(f.Wire, Byte(EOT));
    QCOMPARE(f.TakeSent(), Byte(ACK));
    QCOMPARE(f.TakeEvents(), QStringList{"complete"});
}

void TestLinkService::serialRequest() {
    TServiceFixture f;
    f.Link->RequestSerial("N");
    f.Ack();
    QCOMPARE(f.Link->ReceiveState(), WaitingForSerial);
    f.TakeSent();
    Receive(f.Wire, Frame("SN" + Byte(FS) + "0042"));
    QCOMPARE(f.TakeSent(), Byte(ACK));
    // SerialText keeps the whole frame, separator included, as Latin-1 text.
    QCOMPARE(f.Link->SerialText, QString::fromLatin1("SN\x1c"
                                                     "0042"));
    QCOMPARE(f.TakeEvents(), QStringList{"complete"});
    QCOMPARE(f.Link->ReceiveState(), WaitingForCommand);
}

// Firmware versions compare as text: 1000 sorts before 207 because its first character '1' is less
// than '2', so it gets plain pages just as 206 does.
void TestLinkService::flashDownloadPageByPage_data() {
    QTest::addColumn<QByteArray>("firmware");
    QTest::addColumn<bool>("withCrc");
    QTest::newRow("206: plain pages") << QByteArray("206") << false;
    QTest::newRow("1000 is below 207 as text") << QByteArray("1000") << false;
    QTest::newRow("207: checked pages") << QByteArray("207") << true;
}

// Page by page, each R request goes out after the previous page is ACKed. Progress counts finished
// pages against the count minus one, so three pages give 0/2 up to 2/2.
void TestLinkService::flashDownloadPageByPage() {
    QFETCH(QByteArray, firmware);
    QFETCH(bool, withCrc);
    TServiceFixture f(firmware);
    QVERIFY(f.Link->StartPageDownload(10, 3));
    for (int page = 10; page < 13; ++page) {
        QCOMPARE(f.TakeSent(), Frame(Text({"R", QByteArray::number(page)})));
        f.Ack();
        QCOMPARE(f.Link->ReceiveState(), WaitingForFlashPage);
        if (withCrc && page == 11) { // a damaged page is refused and sent again
            QByteArray bad = PageText(PageBytes(page), true);
            // Flipping the last hex character damages the CRC, and after the NAK the same page is
            // still awaited.
            bad[bad.size() - 1] = bad.endsWith('0') ? '1' : '0';
            Receive(f.Wire, Frame(bad));
            QCOMPARE(f.TakeSent(), Byte(NAK));
        }
        Receive(f.Wire, Frame(PageText(PageBytes(page), withCrc)));
        // Only the leading ACK is checked. Removing that first write leaves the next page's R
        // request for the next round's TakeSent.
        QVERIFY(f.Wire.Sent().startsWith(Byte(ACK)));
        f.Wire.Writes.removeFirst();
    }
    QVERIFY(f.TakeSent().isEmpty());
    QCOMPARE(f.TakeEvents(),
             (QStringList{"progress 0/2", "progress 1/2", "progress 2/2", "downloaded"}));
    QCOMPARE(f.Link->PagesRead(), PageBytes(10) + PageBytes(11) + PageBytes(12));
    QCOMPARE(f.Link->ReceiveState(), WaitingForCommand);
    // No timeout follows the download, which shows that its wait has been closed.
    f.Env->Advance(10000);
    QVERIFY(f.TakeEvents().isEmpty());
}

// From firmware 208 on, a single R request streams every page, and each page is ACKed or NAKed
// with no new request. EOT ends the transfer with both downloaded and complete. CurrentPage ends
// one past the last page: 4 + 3 = 7.
void TestLinkService::flashDownloadStreamed() {
    TServiceFixture f("208");
    QVERIFY(f.Link->StartPageDownload(4, 3));
    QCOMPARE(f.TakeSent(), Frame(Text({"R", "4"})));
    f.Ack();
    Receive(f.Wire,
            Frame(QByteArray())); // not even a CRC byte: refused, not taken as an empty page
    QCOMPARE(f.TakeSent(), Byte(NAK));
    Receive(f.Wire, Frame(PageText(PageBytes(4), true)));
    QByteArray bad = PageText(PageBytes(5), true);
    // Changing the first hex character breaks the CRC of page 5. That page is NAKed and then
    // arrives again whole.
    bad[0] = bad[0] == 'A' ? 'B' : 'A';
    Receive(f.Wire, Frame(bad));
    f.Env->Advance(4000); // each page restarts the response window
    Receive(f.Wire, Frame(PageText(PageBytes(5), true)));
    f.Env->Advance(4000);
    Receive(f.Wire, Frame(PageText(PageBytes(6), true)));
    QCOMPARE(f.TakeSent(), Byte(ACK) + Byte(NAK) + Byte(ACK) + Byte(ACK));
    Receive(f.Wire, Byte(EOT));
    QCOMPARE(f.TakeSent(), Byte(ACK));
    QCOMPARE(f.TakeEvents(), (QStringList{"progress 0/2", "progress 1/2", "progress 2/2",
                                          "downloaded", "complete"}));
    QCOMPARE(f.Link->PagesRead(), PageBytes(4) + PageBytes(5) + PageBytes(6));
    QCOMPARE(f.Link->CurrentPage(), 7);
}

// ReadSingleFlashPage puts its page in FlashPage, not in PagesRead. The page gets no ACK, and no
// wait stays open after it.
void TestLinkService::singleFlashPageEndsTheWait() {
    TServiceFixture f("208");
    QVERIFY(f.Link->StartPageDownload(3, 1));
    f.Ack();
    // A page frame and EOT arrive in one read, so the first download is finished before the single
    // read starts.
    Receive(f.Wire, Frame(PageText(PageBytes(3), true)) + Byte(EOT));
    f.TakeSent();
    f.TakeEvents();
    f.Link->ReadSingleFlashPage(9);
    QCOMPARE(f.TakeSent(), Frame(Text({"R", "9"})));
    f.Ack();
    Receive(f.Wire, Frame(PageText(PageBytes(9), true)));
    QVERIFY(f.TakeSent().isEmpty()); // nothing is sent back
    QCOMPARE(f.TakeEvents(), QStringList{"complete"});
    QCOMPARE(f.Link->FlashPage(), PageBytes(9));
    QCOMPARE(f.Link->PagesRead(), PageBytes(3)); // the last download's pages stay
    f.Env->Advance(10000);                       // and no time-out follows the finished read
    QVERIFY(f.TakeEvents().isEmpty());
}

// On firmware 206, the ACK of the config byte command gives complete. The flash page that follows
// gives a second complete and lands in FlashPage.
void TestLinkService::configBytePageEndsTheWait() {
    TServiceFixture f("206");
    f.Link->SendServiceCommand(SendingSetConfigByteCommand, "G");
    f.Ack();
    QCOMPARE(f.TakeEvents(), QStringList{"complete"});
    Receive(f.Wire, Frame(PageText(PageBytes(1), false)));
    QCOMPARE(f.TakeEvents(), QStringList{"complete"});
    QCOMPARE(f.Link->FlashPage(), PageBytes(1));
    QCOMPARE(f.Link->ReceiveState(), WaitingForCommand);
}

// A BEL in answer to the download request raises bel, ends the wait and leaves no timeout pending.
void TestLinkService::flashDownloadRefused() {
    TServiceFixture f;
    f.Link->StartPageDownload(0, 4);
    Receive(f.Wire, Byte(BEL));
    QCOMPARE(f.TakeEvents(), QStringList{"bel"});
    QCOMPARE(f.Link->ReceiveState(), WaitingForCommand);
    f.Env->Advance(10000);
    QVERIFY(f.TakeEvents().isEmpty());
}

void TestLinkService::downloadRangeChecks() {
    TServiceFixture f;
    // A negative start is refused as well, and nothing is sent for either call.
    QVERIFY(!f.Link->StartPageDownload(0, 0)); // would otherwise read as a single-page request
    QVERIFY(!f.Link->StartPageDownload(-1, 2));
    QVERIFY(f.TakeSent().isEmpty());
    // The optional third argument replaces the command text, so the request for page 1000 goes out
    // exactly as given.
    QVERIFY(f.Link->StartPageDownload(1000, 1, "R" + Byte(FS) + "1000" + Byte(FS) + "1"));
    QCOMPARE(f.TakeSent(), Frame("R" + Byte(FS) + "1000" + Byte(FS) + "1"));
    QCOMPARE(f.Link->SendState(), SendingReadFlashPageCommand);
}

QTEST_GUILESS_MAIN(TestLinkService)
#include "tst_link_service.moc"
