/*
 * Runs one welcome-screen upload over a TTessolinTransfer. The constructor installs its own
 * handlers on seven of the link's callbacks and the destructor clears them. Each link event moves
 * the session through Looking, Checking, Uploading, Verifying and Done. Finish is the single exit:
 * it records result, failure and message once, adds a note on what the gauge now holds, and fires
 * OnFinished. FPagesWritten, FWroteOnce and FWriteAccepted build up across events so that a
 * failure can say which pages may hold new data. Every handler returns early once Finished() is
 * true, so link events that arrive after the end change nothing.
 */
#include "TUploadSession.h"

#include "FlashReadBack.h"
#include "LinkLogging.h"
#include "TAppError.h"
#include "WelcomePayload.h"

#include <limits>

// "an 807", "an 11", "a 730": the article goes by how the number is spoken.
bool TUploadSession::TakesAn(const QString& model) {
    // An empty name, or one that does not start with a digit, takes "a".
    if (model.isEmpty() || !model.at(0).isDigit())
        return false;
    // A leading 8 is spoken "eight…" at any length. For the size rule, "11" (2 chars) and "18000"
    // (5 chars) pass, but "110" (3 chars) fails because it is spoken "a hundred and ten".
    if (model.startsWith(QLatin1Char('8')))
        return true;
    // eleven, eighteen; eleven thousand, eighteen thousand ...
    return model.size() % 3 == 2 &&
           (model.startsWith(QLatin1String("11")) || model.startsWith(QLatin1String("18")));
}

// Replaces whatever handlers the link had for these callbacks. The lambdas capture this and the
// destructor writes to FLink, so the link must outlive the session. The screen is kept by value in
// FScreen.
TUploadSession::TUploadSession(TTessolinTransfer& link, const TUploadScreen& screen)
    : FLink(link), FScreen(screen) {
    FLink.OnInstrumentConnect = [this] { Connected(); };
    // Progress that arrives outside an upload is dropped: while Looking after a restart, while
    // checking or verifying, or after the end.
    FLink.OnProgress = [this](int pos, int max) {
        if (FState != TState::Uploading || Finished())
            return;
        // Runs before counting, so that FWriteAccepted is already set if this frame is the first
        // sign that the link took the command.
        NoteAccepted();
        // pos counts the acknowledged pages; the link announces one page
        // fewer than it sends, so its last frame is one past max.
        FPagesWritten = qMax(FPagesWritten, qBound(0, pos, PageCount()));
        if (OnProgress)
            OnProgress(qBound(0, pos, max), max);
        Changed();
    };
    FLink.OnPageUploadComplete = [this] { Uploaded(); };
    FLink.OnPageDownloadComplete = [this] { ReadBack(); };
    FLink.OnCommandNotAvailable = [this] { Refused(); };
    FLink.OnReset = [this] { Restarted(); };
    FLink.OnFailure = [this](TLinkFailure kind, const QString& message) {
        LinkFailed(kind, message);
    };
    qCDebug(lcLink).noquote() << "upload session:" << StateName(FState);
}

// A link that outlives the session is then left with empty callbacks, not lambdas pointing into a
// destroyed object.
TUploadSession::~TUploadSession() {
    FLink.OnInstrumentConnect = nullptr;
    FLink.OnProgress = nullptr;
    FLink.OnPageUploadComplete = nullptr;
    FLink.OnPageDownloadComplete = nullptr;
    FLink.OnCommandNotAvailable = nullptr;
    FLink.OnReset = nullptr;
    FLink.OnFailure = nullptr;
}

// Before the room check FLastPage is -1, giving 0. For example, pages 100 to 103 give 4.
int TUploadSession::PageCount() const {
    return FLastPage < 0 ? 0 : FLastPage - FFirstPage + 1;
}

// For example, with 4 pages, 0 written is Nothing, 2 is Part and 4 is All. Uploaded sets the full
// count even when progress reported fewer.
TUploadSession::THeld TUploadSession::Held() const {
    if (FPagesWritten <= 0)
        return THeld::Nothing;
    return FPagesWritten >= PageCount() ? THeld::All : THeld::Part;
}

// Values outside the enum fall through to "?"; FailureName does the same.
const char* TUploadSession::StateName(TState state) {
    switch (state) {
    case TState::Looking:
        return "looking";
    case TState::Checking:
        return "checking";
    case TState::Uploading:
        return "uploading";
    case TState::Verifying:
        return "verifying";
    case TState::Done:
        return "done";
    }
    return "?";
}

const char* TUploadSession::FailureName(TFailure failure) {
    switch (failure) {
    case TFailure::None:
        return "none";
    case TFailure::NoAnswer:
        return "noAnswer";
    case TFailure::WrongGauge:
        return "wrongGauge";
    case TFailure::NoRoom:
        return "noRoom";
    case TFailure::TooBig:
        return "tooBig";
    case TFailure::Refused:
        return "refused";
    case TFailure::GaveUp:
        return "gaveUp";
    case TFailure::LinkLost:
        return "linkLost";
    case TFailure::ReadBackDiffers:
        return "readBackDiffers";
    case TFailure::RefusedMidway:
        return "refusedMidway";
    case TFailure::RestartedTooOften:
        return "restartedTooOften";
    case TFailure::Interrupted:
        return "interrupted";
    }
    return "?";
}

// For example, family730 false with a blank model gives "The gauge did not name its model; this
// setup is for the 807."
QString TUploadSession::GaugeMismatch(bool family730, const QString& model) {
    const QString name = model.trimmed();
    const QString gauge = name.isEmpty()  ? tr("The gauge did not name its model")
                          : TakesAn(name) ? tr("The gauge is an %1").arg(name)
                                          : tr("The gauge is a %1").arg(name);
    return family730 ? tr("%1; this setup is for the 730 family.").arg(gauge)
                     : tr("%1; this setup is for the 807.").arg(gauge);
}

void TUploadSession::Changed() {
    if (OnChanged)
        OnChanged();
}

// Repeating the current state is silent: no trace and no OnChanged.
void TUploadSession::SetState(TState state) {
    if (FState == state)
        return;
    FState = state;
    qCDebug(lcLink).noquote() << "upload session:" << StateName(state);
    Changed();
}

// Runs on each identification, including those after a restart, so model and firmware always
// describe the gauge that answered last.
void TUploadSession::Connected() {
    if (Finished())
        return;
    FIdentified = true;
    FModel = FLink.InstrumentTypeString.trimmed();
    FFirmware = FLink.FirmwareVersion().trimmed();
    Changed();
    // Ends before any page range is worked out, so FirstPage() stays -1.
    if (IdentifyOnly) {
        Finish(TResult::Identified, TFailure::None, QString());
        return;
    }
    StartRoad();
}

// After every identification, also after a restart: the gauge may be another one.
void TUploadSession::StartRoad() {
    // The family check comes first, so a wrong gauge fails with WrongGauge before the payload is
    // built.
    if (!WelcomePayload::GaugeMatches(FScreen.Family730, FLink.InstrumentType)) {
        Finish(TResult::Failed, TFailure::WrongGauge,
               tr("Invalid Gauge Type: %1")
                   .arg(GaugeMismatch(FScreen.Family730, FLink.InstrumentTypeString)));
        return;
    }
    // The pages the chosen family reserves, whatever the screen's size: a
    // screen too big for them does not fit.
    const int reserved = WelcomePayload::PageCount(FScreen.Family730 ? 64 : 128);
    // Build or CheckFits throwing TAppError ends the session as TooBig, with the error's own text.
    try {
        FPayload =
            WelcomePayload::Build(FScreen.Enabled, FScreen.Width, FScreen.Height, FScreen.Packed);
        WelcomePayload::CheckFits(FPayload, reserved);
    } catch (const TAppError& error) {
        Finish(TResult::Failed, TFailure::TooBig, error.Message());
        return;
    }
    // In 64 bits: field 4 is whatever the gauge sent, up to the top of the 32-bit range.
    const qint64 first = WelcomePayload::FirstPage(FLink.InfoValue4(), reserved);
    // For example, first 1000 and a payload needing 3 pages gives last 1002. That is refused when
    // InfoValue4 is 1002, because the last page must lie below field 4.
    const qint64 last = first + FlashReadBack::PagesFor(int(FPayload.size())) - 1;
    if (first < 0 || last >= FLink.InfoValue4() || last > std::numeric_limits<qint32>::max()) {
        Finish(TResult::Failed, TFailure::NoRoom,
               tr("The gauge reports no room for the welcome screen: it places it below page %1, "
                  "which leaves "
                  "no room for its %2 pages")
                   .arg(FLink.InfoValue4())
                   .arg(2 * reserved));
        return;
    }
    // From here, FirstPage, LastPage and PageCount describe the screen's range for checking,
    // uploading, verifying and the held note.
    FFirstPage = int(first);
    FLastPage = int(last);
    // When the link does not start the read, the session writes without checking. Otherwise the
    // pages arrive in ReadBack while the state is Checking.
    if (CheckFirst && FLink.StartPageDownload(FFirstPage, PageCount())) {
        SetState(TState::Checking);
        return;
    }
    StartWriting();
}

// FWroteOnce is set before the command goes out, so that even a refused command lets HeldNote say
// nothing was written.
void TUploadSession::StartWriting() {
    FWroteOnce = true;
    SetState(TState::Uploading);
    if (!FLink.StartPageUpload(FFirstPage, FPayload)) // not reached after the room check
        Finish(TResult::Failed, TFailure::NoRoom,
               tr("The gauge reports no room for the welcome screen"));
}

// A completion that arrives while the session is not Uploading (for example, after a restart set
// Looking) is ignored.
void TUploadSession::Uploaded() {
    if (Finished() || FState != TState::Uploading)
        return;
    FPagesWritten = PageCount();
    // Skip ends here with Unverified and a message that says why nothing was checked.
    if (Verify == TVerify::Skip) {
        Finish(TResult::Unverified, TFailure::None,
               tr("The pages were not read back, so nothing was verified"));
        return;
    }
    SetState(TState::Verifying);
    if (!FLink.StartPageDownload(FFirstPage, PageCount()))
        Finish(TResult::Failed, TFailure::Refused,
               tr("The pages just written cannot be read back"));
}

// One comparison serves both uses. While Checking, a difference means the screen must be written.
// While Verifying, a difference means the write failed.
void TUploadSession::ReadBack() {
    if (Finished())
        return;
    const std::optional<QString> difference =
        FlashReadBack::FirstDifference(FPayload, FLink.PagesRead(), FFirstPage);
    if (FState == TState::Checking) {
        if (difference)
            StartWriting();
        else
            Finish(TResult::Unchanged, TFailure::None, tr("already holds this screen"));
        return;
    }
    // A read that completes in any other state (Looking after a restart, Uploading) is ignored.
    if (FState != TState::Verifying)
        return;
    if (difference)
        Finish(TResult::Failed, TFailure::ReadBackDiffers,
               tr("The welcome screen read back differs from what was written at %1")
                   .arg(*difference));
    else
        Finish(TResult::Verified, TFailure::None, QString());
}

// Called when the gauge answers BEL.
void TUploadSession::Refused() {
    if (Finished())
        return;
    NoteAccepted();
    switch (FState) {
    case TState::Looking:
    case TState::Done:
        return;
    // BEL to the check's read leaves the gauge's content unknown, so the session writes anyway.
    case TState::Checking:
        StartWriting(); // what it holds cannot be known: write
        return;
    // UploadAccepted tells a refusal of the command itself apart from a refusal of a later data
    // page.
    case TState::Uploading:
        // Refused after the command was taken: the pages before hold new data.
        if (FLink.UploadAccepted())
            Finish(TResult::Failed, TFailure::RefusedMidway,
                   tr("The gauge refused page %1 of the welcome screen").arg(FLink.CurrentPage()));
        else
            Finish(TResult::Failed, TFailure::Refused,
                   tr("The gauge does not support downloading welcome screens"));
        return;
    // Verifying falls through: a refused read-back is either midway or total, depending on whether
    // pages already came back.
    case TState::Verifying:
        break;
    }
    if (!FLink.PagesRead().isEmpty()) {
        Finish(TResult::Failed, TFailure::RefusedMidway,
               tr("The gauge refused to read back page %1 after sending the pages before it")
                   .arg(FLink.CurrentPage()));
        return;
    }
    // Under Try, an impossible read-back still counts as success (Unverified). Only Require makes
    // it a failure.
    const QString unverified = tr("The gauge cannot read back its flash pages: the welcome screen "
                                  "was uploaded but could not be verified");
    // Asked for, a check that cannot be made is a failure.
    if (Verify == TVerify::Require)
        Finish(TResult::Failed, TFailure::Refused, unverified);
    else
        Finish(TResult::Unverified, TFailure::None, unverified);
}

// The gauge sent EOS: it restarted, and the link looks for it again. The
// road starts anew at its next identification, but not for ever: each
// restart may rewrite flash pages.
void TUploadSession::Restarted() {
    // While Looking, the identification has not happened yet, so a further restart is not counted.
    if (Finished() || FState == TState::Looking)
        return;
    NoteAccepted();
    ++FRestarts;
    qCDebug(lcLink).noquote() << "upload session: the gauge restarted" << FRestarts << "times";
    // With RestartLimit 3, the fourth restart fails. The first three go back to Looking, and the
    // next identification starts StartRoad again.
    if (FRestarts > RestartLimit) {
        Finish(TResult::Failed, TFailure::RestartedTooOften,
               tr("The gauge restarted %1 times during the upload; check its battery and cable, "
                  "then upload again")
                   .arg(FRestarts));
        return;
    }
    SetState(TState::Looking);
}

QString TUploadSession::LinkFailureText(const TTessolinTransfer& link, TLinkFailure kind,
                                        const QString& message) {
    // Only a missing answer is rewritten. Every other kind keeps the link's own message.
    if (kind != TLinkFailure::NoAnswer)
        return message;
    const QString wait = link.LastWait();
    QString text =
        tr("The gauge failed to respond, please make sure the gauge is connected to the specified "
           "communications port and is switched on.");
    // LastWait is empty when the link recorded no wait, and then no second sentence is added.
    if (!wait.isEmpty())
        text += QLatin1Char(' ') + tr("It was waiting for %1.").arg(wait);
    return text;
}

// Each link kind maps onto the session failure of the same name, through End, so an empty message
// still gets a text.
void TUploadSession::LinkFailed(TLinkFailure kind, const QString& message) {
    NoteAccepted();
    const QString text = LinkFailureText(FLink, kind, message);
    switch (kind) {
    case TLinkFailure::NoAnswer:
        End(TFailure::NoAnswer, text);
        return;
    case TLinkFailure::LinkLost:
        End(TFailure::LinkLost, text);
        return;
    case TLinkFailure::GaveUp:
        End(TFailure::GaveUp, text);
        return;
    }
}

// Whether the gauge took this upload's command, asked of the link before a
// restart or the end may start another.
void TUploadSession::NoteAccepted() {
    if (FState == TState::Uploading && FLink.UploadAccepted())
        FWriteAccepted = true;
}

void TUploadSession::End(TFailure failure, const QString& message) {
    QString text = message;
    // For example, an empty LinkLost message becomes "linkLost". Only Interrupted gets a
    // translated word.
    if (text.isEmpty())
        text = failure == TFailure::Interrupted ? tr("Interrupted")
                                                : QString::fromLatin1(FailureName(failure));
    Finish(TResult::Failed, failure, text);
}

// What a failure left in the gauge: the pages it acknowledged hold new
// data; the page sent after them may or may not have been written.
QString TUploadSession::HeldNote() const {
    // Nothing has three cases: accepted (the first page may be partly written), only sent (nothing
    // written), and never sent (empty, so no note is added).
    switch (Held()) {
    case THeld::Nothing:
        // Data frames go out only after the gauge took the command.
        if (FWriteAccepted)
            return tr("Page %1 may hold part of the new screen: upload again.").arg(FFirstPage);
        return FWroteOnce ? tr("Nothing was written: the gauge keeps the screen it had.")
                          : QString();
    // For example, first page 100 with 2 pages acknowledged gives "pages 100 to 101 hold new data,
    // page 102 perhaps too".
    case THeld::Part:
        return tr("The screen is partly written (pages %1 to %2 hold new data, page %3 perhaps "
                  "too): upload again.")
            .arg(FFirstPage)
            .arg(WrittenLast())
            .arg(WrittenLast() + 1);
    case THeld::All:
        return tr("The screen was written (pages %1 to %2) but not verified: upload again to check "
                  "it.")
            .arg(FFirstPage)
            .arg(FLastPage);
    }
    return QString();
}

// Returning when already finished makes OnFinished fire exactly once and keeps the first result.
void TUploadSession::Finish(TResult result, TFailure failure, const QString& message) {
    if (Finished())
        return;
    NoteAccepted();
    FResult = result;
    FFailure = failure;
    FMessage = message;
    // What the gauge holds now, where a failure left it in doubt; a failed
    // check says itself that the screen was written.
    const bool checkFailed = FState == TState::Verifying &&
                             (failure == TFailure::ReadBackDiffers ||
                              failure == TFailure::RefusedMidway || failure == TFailure::Refused);
    // The note is joined with ". " unless the message already ends in a full stop, which takes a
    // single space.
    if (result == TResult::Failed && !checkFailed) {
        const QString note = HeldNote();
        if (!note.isEmpty())
            FMessage +=
                (FMessage.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". ")) +
                note;
    }
    // Interrupted before any acceptance replaces the whole message, held note included, because
    // the gauge was not touched.
    if (failure == TFailure::Interrupted && Held() == THeld::Nothing && !FWriteAccepted)
        FMessage = tr("Interrupted before the gauge was programmed");
    qCDebug(lcLink).noquote() << "upload session: ended," << FailureName(failure) << FMessage;
    // Done is set before OnFinished, so a host that reads State() in its handler sees the end.
    SetState(TState::Done);
    if (OnFinished)
        OnFinished();
}
