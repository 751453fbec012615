// The upload session against a scripted gauge on a fake port, virtual time:
// every way an upload ends, what the gauge holds then, and the verify policy.
#include "LinkTestKit.h"
#include "TUploadSession.h"

#include <QtTest>

using namespace LinkByte;
using namespace LinkTestKit;

namespace {

// 1008, the page at which the messages below expect a 64-row screen to begin; its four 264-byte
// pages are 1008 to 1011, so FirstPage + 1 is the page 1009 that the damage row names.
constexpr int FirstPage = 0x3F8 - 8;

// A gauge that answers the session's frames from its own flash, with one
// fault at a time.
struct TScriptedGauge {
    // Framed and sent back for every poll or escape; tests swap it to give the gauge another model
    // or another field 4.
    QByteArray Identification = Ident();
    QMap<int, QByteArray> Flash; // pages written or preset
    // The upload command is answered BEL before Uploads counts it, so no page is ever written.
    bool BelUpload = false;
    // Every read command is answered BEL before Reads counts it.
    bool BelRead = false;
    int BelReadAfter = -1;   // refuse the read after this many pages
    int RestartAfter = -1;   // EOS after this many pages of an upload
    int RestartTimes = 1000; // how many uploads restart
    int SilentAfter = -1;    // nothing more after this many pages
    int HangUpAfter = -1;    // the port goes away after this many pages
    int DamagePage = -1;     // stored with one byte changed
    // Every frame is answered NAK, whatever it carries; only Silent is checked before it.
    bool NakAll = false;
    bool SilentToUpload = false; // the upload command is never answered
    int BelPage = -1;            // data page K (from 1) of an upload is refused with BEL
    int NakPage = -1;            // data page K (from 1) of an upload is refused with NAK, always
    int Uploads = 0;             // upload commands taken
    int Reads = 0;               // read commands taken
    // Pages stored in the current upload; each upload command resets it, so BelPage, NakPage and
    // the After counters count within one upload.
    int UploadPages = 0;
    // The flash page the next data frame lands in: set from field 2 of the upload command, then
    // advanced once for each page stored.
    int NextPage = 0;
    // Pages read over the whole run, never reset, so BelReadAfter counts across every read
    // command.
    int PagesRead = 0;
    // Once set, nothing more is answered: neither frames here nor, in Serve, polls and ends of
    // transmission.
    bool Silent = false;

    // An unwritten page reads back as a full page of 0xFF, the same filler stored pages are padded
    // with.
    QByteArray Page(int page) const {
        return Flash.value(page, QByteArray(TTessolinTransfer::PageSize, char(0xFF)));
    }

    // Answers what the link sent; false when the port went away.
    QByteArray Answer(const QByteArray& text, bool& hungUp) {
        // An empty answer makes Serve send nothing back, so the session sees only time passing.
        if (Silent)
            return {};
        if (NakAll)
            return Byte(NAK);
        // An upload command is X and FS, and its field 2 names the first page to write.
        if (text.startsWith("X" + Byte(FS))) {
            // Silence set here is for good, so later polls go unanswered too, and the session's
            // message is expected to name the upload command.
            if (SilentToUpload) {
                Silent = true;
                return {};
            }
            if (BelUpload)
                return Byte(BEL);
            // Only a command that is taken starts a fresh count of pages.
            ++Uploads;
            UploadPages = 0;
            NextPage = GetField(2, text).toInt();
            return Byte(ACK);
        }
        // A read names its page in field 2; the answer is an ACK followed directly by that page's
        // frame.
        if (text.startsWith("R" + Byte(FS))) {
            // With BelReadAfter at 2, pages 1008 and 1009 read back and the third read, page 1010,
            // is refused, as the row "read-back refused midway" expects.
            if (BelRead || (BelReadAfter >= 0 && PagesRead >= BelReadAfter))
                return Byte(BEL);
            ++Reads;
            ++PagesRead;
            return Byte(ACK) + PageFrame(Page(GetField(2, text).toInt()));
        }
        // Any other frame is a data page. UploadPages + 1 is the 1-based number of the page about
        // to be stored, and a refused page does not advance it, so every retry of that page is
        // refused the same way.
        if (UploadPages + 1 == BelPage)
            return Byte(BEL);
        if (UploadPages + 1 == NakPage)
            return Byte(NAK);
        // The decoded frame's last byte is dropped and the rest is taken as the page's data.
        QByteArray bytes = HexDecode(text).chopped(1);
        // One bit of byte 100 is flipped as the page is stored, so a read-back differs at offset
        // 100 of that page.
        if (DamagePage == NextPage)
            bytes[100] = char(bytes[100] ^ 0x10);
        // A short page is padded to a full page of 0xFF, as unwritten flash reads.
        Flash[NextPage++] = bytes.leftJustified(TTessolinTransfer::PageSize, char(0xFF));
        ++UploadPages;
        // The page is stored and acknowledged, so it counts as written, before Serve makes the
        // port vanish.
        if (UploadPages == HangUpAfter) {
            hungUp = true; // after its ACK, as a gauge switched off then
            return Byte(ACK);
        }
        // The page that makes the gauge silent is still acknowledged. With SilentAfter at 2, pages
        // 1008 and 1009 are acknowledged and page 1010 goes unanswered, hence "page 1010 perhaps
        // too".
        if (UploadPages == SilentAfter)
            Silent = true;
        // EOS right after the ACK ends the upload early. The count is tested before it drops, so
        // RestartTimes 1 restarts the first upload only.
        if (UploadPages == RestartAfter && RestartTimes-- > 0)
            return Byte(ACK) + Byte(EOS);
        return Byte(ACK);
    }
};

// A screen of the given height, 730 family unless told otherwise, packed by the kit's Packed.
TUploadScreen Screen(int height, bool family730 = true) {
    TUploadScreen screen;
    screen.Family730 = family730;
    screen.Height = height;
    screen.Packed = Packed(height);
    return screen;
}

// Holds the scripted gauge and one session on the fixture's link, and records every progress
// report and every finish so a test can check that the session finishes exactly once.
struct TSessionFixture : TLinkFixture {
    TScriptedGauge Gauge;
    std::unique_ptr<TUploadSession> Session;
    QList<QPair<int, int>> Progress;
    int Finished = 0;

    // The default is a 64-row screen of the 730 family.
    explicit TSessionFixture(const TUploadScreen& screen = Screen(64)) {
        Session = std::make_unique<TUploadSession>(*Link, screen);
        Session->OnProgress = [this](int written, int total) { Progress.append({written, total}); };
        Session->OnFinished = [this] { ++Finished; };
    }
    // Opens, lets the gauge answer until the session ends (or, once the
    // upload started, stopAfterPages pages went in), bounded in virtual time.
    void Run(int stopAfterPages = -1) {
        // The session only starts talking once the link is open.
        QVERIFY(Open());
        int idleMs = 0;
        // Stops when the session finishes or when 60000 ms of virtual time pass with nothing sent;
        // each batch the link sends resets that idle count.
        while (!Session->Finished() && idleMs < 60000) {
            // The stop applies only once an upload command was taken. Run(0) thus returns just
            // after the upload command's ACK, while a session that ends before uploading still
            // runs to its end.
            if (stopAfterPages >= 0 && Gauge.Uploads > 0 && Gauge.UploadPages >= stopAfterPages)
                return;
            const QByteArray sent = TakeSent();
            if (sent.isEmpty()) {
                // With nothing to answer, virtual time moves on by one poll interval so the
                // session's timers can fire.
                Env->Advance(TTessolinTransfer::PollInterval);
                idleMs += TTessolinTransfer::PollInterval;
                continue;
            }
            idleMs = 0;
            Serve(sent);
        }
    }
    void Serve(const QByteArray& sent) {
        // Walks the sent bytes in order and stops as soon as the link closes, for instance after a
        // hang-up.
        for (int i = 0; i < sent.size() && Link->LinkOpen(); ++i) {
            const char c = sent.at(i);
            // Polls and escapes get the identification frame and EOT gets an ACK, unless the gauge
            // went silent.
            if (c == POLL || c == ESC) {
                if (!Gauge.Silent)
                    Receive(Wire, Frame(Gauge.Identification));
            } else if (c == EOT) {
                if (!Gauge.Silent)
                    Receive(Wire, Byte(ACK));
            } else if (c == SOH) {
                // A frame runs from SOH to ETB. A frame whose ETB is not in this batch is dropped
                // along with the rest of the batch.
                const int end = sent.indexOf(ETB, i);
                if (end < 0)
                    return;
                bool hungUp = false;
                const QByteArray answer = Gauge.Answer(sent.mid(i + 1, end - i - 1), hungUp);
                // Skips past the frame's ETB so its bytes are not read as control bytes.
                i = end;
                if (!answer.isEmpty())
                    Receive(Wire, answer);
                // The gauge's ACK is delivered first and then the port reports it vanished;
                // nothing after that is served.
                if (hungUp && Wire.Port) {
                    Wire.Port->OnVanished(QStringLiteral("Input/output error"));
                    return;
                }
            }
        }
    }
};

} // namespace

// Each _data slot feeds rows to the slot of the same name that follows it.
class TestUploadSession : public QObject {
    Q_OBJECT
  private slots:
    void outcomes_data();
    void outcomes();
    void noRoomBelowField4_data();
    void noRoomBelowField4();
    void restartsAreBounded_data();
    void restartsAreBounded();
    void checkFirstWritesOnlyWhatDiffers_data();
    void checkFirstWritesOnlyWhatDiffers();
    void interruptedMidwaySaysWhatIsWritten_data();
    void interruptedMidwaySaysWhatIsWritten();
    void progressIsClampedAndReachesTheEnd();
    void stateNamesAreTraced();
    void wordingOfTheModel_data();
    void wordingOfTheModel();
};

using TResult = TUploadSession::TResult;
using TFailure = TUploadSession::TFailure;
using THeld = TUploadSession::THeld;
using TVerify = TUploadSession::TVerify;

// One row per way an upload ends; the gauge's fault is set by name.
void TestUploadSession::outcomes_data() {
    // Enums travel through the table as int and are cast back in the test.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("verify");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("failure");
    QTest::addColumn<int>("held");
    QTest::addColumn<QString>("message");
    const auto row = [](const char* name, const char* fault, TVerify verify, TResult result,
                        TFailure failure, THeld held, const char* message) {
        QTest::newRow(name) << QString::fromLatin1(fault) << int(verify) << int(result)
                            << int(failure) << int(held) << QString::fromLatin1(message);
    };
    // With no fault and verify tried or required, every page reads back equal, so the result is
    // Verified with all pages held.
    row("clean, read back", "", TVerify::Try, TResult::Verified, TFailure::None, THeld::All, "");
    row("clean, read back required", "", TVerify::Require, TResult::Verified, TFailure::None,
        THeld::All, "");
    row("verify skipped", "", TVerify::Skip, TResult::Unverified, TFailure::None, THeld::All,
        "nothing was verified");
    // The gauge refuses reads: with Try the upload still counts as done but unverified; with
    // Require the same refusal fails it.
    row("cannot read back, tried", "bel-read", TVerify::Try, TResult::Unverified, TFailure::None,
        THeld::All, "cannot read back its flash pages");
    row("cannot read back, required", "bel-read", TVerify::Require, TResult::Failed,
        TFailure::Refused, THeld::All, "cannot read back its flash pages");
    row("cannot read back, skipped", "bel-read", TVerify::Skip, TResult::Unverified, TFailure::None,
        THeld::All, "nothing was verified");
    // The upload command itself is refused, so the gauge keeps its old screen.
    row("refused", "bel-upload", TVerify::Try, TResult::Failed, TFailure::Refused, THeld::Nothing,
        "The gauge does not support downloading welcome screens. Nothing was written: the gauge "
        "keeps the screen "
        "it had.");
    // A refusal after the command was taken names what the gauge holds.
    row("data page 2 refused", "bel-page-2", TVerify::Try, TResult::Failed, TFailure::RefusedMidway,
        THeld::Part,
        "The gauge refused page 1009 of the welcome screen. The screen is partly written (pages "
        "1008 to 1008 hold "
        "new data, page 1009 perhaps too): upload again.");
    // Page 1 is page 1008; nothing was acknowledged, so Held is Nothing, yet the message warns
    // that page 1008 may be partly written.
    row("data page 1 refused", "bel-page-1", TVerify::Try, TResult::Failed, TFailure::RefusedMidway,
        THeld::Nothing,
        "The gauge refused page 1008 of the welcome screen. Page 1008 may hold part of the new "
        "screen: upload "
        "again.");
    // Pages 1008 and 1009 are acknowledged, and page 1010 is answered NAK on every try until the
    // session gives up.
    row("page 1010 refused ten times", "nak-page-3", TVerify::Try, TResult::Failed,
        TFailure::GaveUp, THeld::Part,
        "The gauge refused page 1010 ten times. The screen is partly written (pages 1008 to 1009 "
        "hold new data, "
        "page 1010 perhaps too): upload again.");
    // The gauge goes silent at the upload command, before any page.
    row("no answer to the upload command", "silent-command", TVerify::Try, TResult::Failed,
        TFailure::NoAnswer, THeld::Nothing,
        "It was waiting for the answer to the upload command. Nothing was written: the gauge keeps "
        "the screen it "
        "had.");
    // The gauge names model 807 while the screen is for the 730 family, so nothing is uploaded.
    row("wrong gauge", "807", TVerify::Try, TResult::Failed, TFailure::WrongGauge, THeld::Nothing,
        "Invalid Gauge Type: The gauge is an 807; this setup is for the 730 family.");
    // Every page is written and acknowledged, so Held is All; the bit flipped in page 1009 fails
    // the read-back.
    row("read-back differs", "damage", TVerify::Try, TResult::Failed, TFailure::ReadBackDiffers,
        THeld::All, "differs from what was written at page 1009, offset 100");
    row("read-back refused midway", "bel-read-after-2", TVerify::Try, TResult::Failed,
        TFailure::RefusedMidway, THeld::All, "refused to read back page 1010");
    // Silence and a hang-up after two pages leave the same pages written but fail differently:
    // NoAnswer against LinkLost.
    row("silent after two pages", "silent", TVerify::Try, TResult::Failed, TFailure::NoAnswer,
        THeld::Part,
        "The screen is partly written (pages 1008 to 1009 hold new data, page 1010 perhaps too): "
        "upload again.");
    row("hang-up after two pages", "hangup", TVerify::Try, TResult::Failed, TFailure::LinkLost,
        THeld::Part,
        "The screen is partly written (pages 1008 to 1009 hold new data, page 1010 perhaps too): "
        "upload again.");
    // The pages of the screen, not the range its command announces.
    row("every frame refused", "nak", TVerify::Try, TResult::Failed, TFailure::GaveUp,
        THeld::Nothing,
        "The gauge refused the upload command for pages 1008 to 1011 ten times. Nothing was "
        "written: the gauge "
        "keeps the screen it had.");
    // A 128-row screen marked as 730 family is refused before any command.
    row("too big for the family's pages", "too-big", TVerify::Try, TResult::Failed,
        TFailure::TooBig, THeld::Nothing, "Invalid number of pages for welcome screen");
}

void TestUploadSession::outcomes() {
    QFETCH(QString, fault);
    QFETCH(int, verify);
    QFETCH(int, result);
    QFETCH(int, failure);
    QFETCH(int, held);
    QFETCH(QString, message);
    // Only the too-big fault changes the screen: 128 rows, still marked as 730 family.
    TSessionFixture f(Screen(fault == QLatin1String("too-big") ? 128 : 64));
    f.Session->Verify = TVerify(verify);
    // Each fault name sets one gauge field; an empty name leaves the gauge faultless.
    f.Gauge.BelRead = fault == QLatin1String("bel-read");
    f.Gauge.BelReadAfter = fault == QLatin1String("bel-read-after-2") ? 2 : -1;
    f.Gauge.BelUpload = fault == QLatin1String("bel-upload");
    f.Gauge.DamagePage = fault == QLatin1String("damage") ? FirstPage + 1 : -1;
    f.Gauge.SilentAfter = fault == QLatin1String("silent") ? 2 : -1;
    f.Gauge.HangUpAfter = fault == QLatin1String("hangup") ? 2 : -1;
    f.Gauge.NakAll = fault == QLatin1String("nak");
    f.Gauge.SilentToUpload = fault == QLatin1String("silent-command");
    if (fault.startsWith(QLatin1String("bel-page-")))
        f.Gauge.BelPage = fault.mid(9).toInt();
    if (fault.startsWith(QLatin1String("nak-page-")))
        f.Gauge.NakPage = fault.mid(9).toInt();
    if (fault == QLatin1String("807"))
        f.Gauge.Identification = Ident("3F8", "807");
    f.Run();
    QVERIFY(f.Session->Finished());
    QCOMPARE(f.Finished, 1);
    QCOMPARE(int(f.Session->Result()), result);
    QCOMPARE(int(f.Session->Failure()), failure);
    QCOMPARE(int(f.Session->Held()), held);
    // Every outcome ends in the Done state, whatever the result.
    QCOMPARE(f.Session->State(), TUploadSession::TState::Done);
    // Checked by containment, and the whole message is printed when it fails.
    QVERIFY2(f.Session->Message().contains(message), qPrintable(f.Session->Message()));
    // A skipped check sends no read at all.
    if (TVerify(verify) == TVerify::Skip)
        QCOMPARE(f.Gauge.Reads, 0);
    // On success the flash holds the payload. The last page is compared over 1027 - 3 * 264 = 235
    // bytes, since the rest of it is 0xFF padding.
    if (TResult(result) == TResult::Verified)
        for (int page = 0; page < 4; ++page)
            QCOMPARE(f.Gauge.Page(FirstPage + page).left(page == 3 ? 1027 - 3 * 264 : 264),
                     ExpectedPayload(Packed(64), 64).mid(page * 264, 264));
}

void TestUploadSession::noRoomBelowField4_data() {
    // field4 goes into the identification; room exists when field 4 leaves twice the screen's
    // pages below it.
    QTest::addColumn<QByteArray>("field4");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("room");
    QTest::newRow("no field 4") << QByteArray() << 64 << false;
    QTest::newRow("field 4 is 0") << QByteArray("0") << 64 << false;
    QTest::newRow("field 4 is 5") << QByteArray("5") << 64 << false;
    // A 64-row screen takes 4 pages, so 8 are needed below field 4: 7 is refused and 8 is
    // accepted.
    QTest::newRow("7 pages below, 8 needed") << QByteArray("7") << 64 << false;
    // Read as 32 bits, 80000000 and FFFFFFFF are negative and leave no room; 7FFFFFFF is the
    // largest positive value.
    QTest::newRow("80000000 (negative as 32 bits)") << QByteArray("80000000") << 64 << false;
    QTest::newRow("FFFFFFFF") << QByteArray("FFFFFFFF") << 128 << false;
    QTest::newRow("8 pages below: room") << QByteArray("8") << 64 << true;
    QTest::newRow("7FFFFFFF: room at the top") << QByteArray("7FFFFFFF") << 128 << true;
}

void TestUploadSession::noRoomBelowField4() {
    QFETCH(QByteArray, field4);
    QFETCH(int, height);
    QFETCH(bool, room);
    // A 64-row screen meets a 730 gauge and a 128-row one meets an 807, so only the room check can
    // fail.
    TSessionFixture f(Screen(height, height == 64));
    f.Gauge.Identification = Ident(field4, height == 64 ? "730" : "807");
    // Stops once the upload command is taken; a session refused for room never takes that step and
    // runs to its end.
    f.Run(0); // up to the first page
    if (!room) {
        QCOMPARE(f.Session->Failure(), TFailure::NoRoom);
        QVERIFY2(f.Session->Message().startsWith(
                     QStringLiteral("The gauge reports no room for the welcome screen")),
                 qPrintable(f.Session->Message()));
        // No room ends the session before any upload command.
        QCOMPARE(f.Gauge.Uploads, 0);
        return;
    }
    // The first page is field 4 minus twice the screen's pages. For field 4 of 8 and 64 rows that
    // is 8 - 2 * 4 = 0. It is computed in 64 bits so 7FFFFFFF cannot wrap.
    const qint64 first = qint64(f.Link->InfoValue4()) - 2 * (height == 64 ? 4 : 8);
    QCOMPARE(qint64(f.Session->FirstPage()), first);
    QVERIFY(f.Session->LastPage() < f.Link->InfoValue4());
    QCOMPARE(f.Gauge.Uploads, 1);
}

// A gauge that restarts in every upload is not written for ever.
void TestUploadSession::restartsAreBounded_data() {
    QTest::addColumn<int>("restarts");
    QTest::addColumn<bool>("succeeds");
    QTest::newRow("once: the upload starts over and succeeds") << 1 << true;
    // RestartLimit restarts are still allowed; one more fails the session.
    QTest::newRow("as often as allowed") << TUploadSession::RestartLimit << true;
    QTest::newRow("every upload: fails after the limit") << 1000 << false;
}

void TestUploadSession::restartsAreBounded() {
    QFETCH(int, restarts);
    QFETCH(bool, succeeds);
    TSessionFixture f;
    // Each restarting upload ends after two pages, so the message names pages 1008 to 1009.
    f.Gauge.RestartAfter = 2;
    f.Gauge.RestartTimes = restarts;
    f.Run();
    QCOMPARE(f.Session->Succeeded(), succeeds);
    if (succeeds) {
        QCOMPARE(f.Session->Result(), TResult::Verified);
        QCOMPARE(f.Session->Restarts(), restarts);
        return;
    }
    QCOMPARE(f.Session->Failure(), TFailure::RestartedTooOften);
    // With every upload restarting, the session gives up after RestartLimit + 1 uploads, each
    // counted as a restart.
    QCOMPARE(f.Session->Restarts(), TUploadSession::RestartLimit + 1);
    QCOMPARE(f.Gauge.Uploads, TUploadSession::RestartLimit + 1);
    QVERIFY2(f.Session->Message().contains(QStringLiteral("restarted 4 times")),
             qPrintable(f.Session->Message()));
    QVERIFY2(f.Session->Message().contains(QStringLiteral("partly written (pages 1008 to 1009")),
             qPrintable(f.Session->Message()));
}

void TestUploadSession::checkFirstWritesOnlyWhatDiffers_data() {
    QTest::addColumn<bool>("holdsScreen");
    QTest::addColumn<bool>("belRead");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("uploads");
    // Columns: whether the gauge already holds the screen, whether reads are refused, the result,
    // and how many upload commands the gauge takes.
    QTest::newRow("holds it: unchanged") << true << false << int(TResult::Unchanged) << 0;
    QTest::newRow("holds another: written") << false << false << int(TResult::Verified) << 1;
    QTest::newRow("cannot read: written anyway") << true << true << int(TResult::Unverified) << 1;
}

void TestUploadSession::checkFirstWritesOnlyWhatDiffers() {
    QFETCH(bool, holdsScreen);
    QFETCH(bool, belRead);
    QFETCH(int, result);
    QFETCH(int, uploads);
    TSessionFixture f;
    // With CheckFirst the session reads the screen's pages before writing; a match means no upload
    // at all.
    f.Session->CheckFirst = true;
    f.Gauge.BelRead = belRead;
    if (holdsScreen) {
        // Preset pages are padded with 0xFF as the gauge would have stored them, so the comparison
        // sees the same bytes as after an upload.
        const QByteArray payload = ExpectedPayload(Packed(64), 64);
        for (int page = 0; page < 4; ++page)
            f.Gauge.Flash[FirstPage + page] =
                payload.mid(page * 264, 264).leftJustified(264, char(0xFF));
    }
    f.Run();
    QCOMPARE(int(f.Session->Result()), result);
    QCOMPARE(f.Gauge.Uploads, uploads);
    // An unchanged screen writes nothing and gives a fixed message.
    if (TResult(result) == TResult::Unchanged) {
        QCOMPARE(f.Session->Message(), QStringLiteral("already holds this screen"));
        QCOMPARE(f.Session->PagesWritten(), 0);
    }
}

void TestUploadSession::interruptedMidwaySaysWhatIsWritten_data() {
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("message");
    // -1 ends the session before any upload, 0 just after the upload command is taken, and 3 after
    // three of the four pages are acknowledged.
    QTest::newRow("before the upload") << -1 << "Interrupted before the gauge was programmed";
    QTest::newRow("upload started, no page acknowledged")
        << 0 << "Interrupted. Page 1008 may hold part of the new screen: upload again.";
    QTest::newRow("after three of four pages")
        << 3
        << "Interrupted. The screen is partly written (pages 1008 to 1010 hold new data, page 1011 "
           "perhaps too): "
           "upload again.";
}

void TestUploadSession::interruptedMidwaySaysWhatIsWritten() {
    QFETCH(int, pages);
    QFETCH(QString, message);
    TSessionFixture f;
    if (pages < 0) {
        // Only opened, so the session is still identifying the gauge.
        QVERIFY(f.Open()); // still looking for the gauge
    } else {
        f.Run(pages);
    }
    QVERIFY(!f.Session->Finished());
    // Ended from outside; the count of pages written is the number the gauge acknowledged.
    f.Session->End(TFailure::Interrupted);
    QCOMPARE(f.Session->Failure(), TFailure::Interrupted);
    QCOMPARE(f.Session->PagesWritten(), qMax(0, pages));
    QCOMPARE(f.Session->Message(), message);
    QCOMPARE(f.Finished, 1);
    // A second end changes neither the failure nor the finish count.
    f.Session->End(TFailure::NoAnswer); // the first end counts
    QCOMPARE(f.Session->Failure(), TFailure::Interrupted);
    QCOMPARE(f.Finished, 1);
}

// The link reports one page past what it announced; the session never does.
void TestUploadSession::progressIsClampedAndReachesTheEnd() {
    // The 128-row screen is not 730 family, so it meets an 807 gauge.
    for (int height : {64, 128}) {
        TSessionFixture f(Screen(height, height == 64));
        if (height == 128)
            f.Gauge.Identification = Ident("3F8", "807");
        f.Run();
        QCOMPARE(f.Session->Result(), TResult::Verified);
        // 4 pages for 64 rows, 8 for 128; progress runs from 0 to one less than that and ends at
        // (max, max).
        const int max = height == 64 ? 3 : 7; // one page fewer than written
        QVERIFY(!f.Progress.isEmpty());
        for (const auto& [pos, all] : f.Progress) {
            QCOMPARE(all, max);
            QVERIFY(pos >= 0 && pos <= max);
        }
        QCOMPARE(f.Progress.last(), qMakePair(max, max));
        QCOMPARE(f.Session->PagesWritten(), max + 1);
    }
}

void TestUploadSession::stateNamesAreTraced() {
    QStringList trace;
    // qInstallMessageHandler takes a plain function pointer, so the lambda cannot capture; the
    // static pointer gives it the list.
    static QStringList* sink = nullptr;
    sink = &trace;
    // The session's state lines go out on this category, which stays off unless enabled here.
    QLoggingCategory::setFilterRules(QStringLiteral("pelmora.link=true"));
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
            if (m.startsWith(QStringLiteral("upload session:")))
                *sink << m;
        });
    {
        // The session is destroyed inside this scope, while the capturing handler is still
        // installed.
        TSessionFixture f;
        f.Run();
    }
    // The previous handler is restored and the category turned off again so later tests log as
    // before.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QStringLiteral("pelmora.link=false"));
    const QStringList expected{"upload session: looking", "upload session: uploading",
                               "upload session: verifying", "upload session: done"};
    // Only presence is checked, so other trace lines and their order do not matter.
    for (const QString& state : expected)
        QVERIFY2(trace.contains(state), qPrintable(trace.join('\n')));
}

void TestUploadSession::wordingOfTheModel_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("text");
    // The article follows the model's name: "an" before 807 and 11, "a" before 582; a blank model
    // gets its own wording.
    QTest::newRow("807") << "807"
                         << "The gauge is an 807; this setup is for the 730 family.";
    QTest::newRow("582") << "582"
                         << "The gauge is a 582; this setup is for the 730 family.";
    QTest::newRow("11") << "11"
                        << "The gauge is an 11; this setup is for the 730 family.";
    QTest::newRow("no model")
        << " "
        << "The gauge did not name its model; this setup is for the 730 family.";
}

void TestUploadSession::wordingOfTheModel() {
    QFETCH(QString, model);
    QFETCH(QString, text);
    // With true as the first argument, the wording names the 730 family, as every row expects.
    QCOMPARE(TUploadSession::GaugeMismatch(true, model), text);
}

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(TestUploadSession)
#include "tst_upload_session.moc"
