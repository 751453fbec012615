#pragma once

#include "UnitScreenTransfer730.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <functional>

// The screen an upload puts into the gauge, and the gauge family it is for.
struct TUploadScreen {
    bool Family730 = true;
    bool Enabled = true;
    int Width = 128;
    int Height = 64;
    QByteArray Packed;
};

// One welcome screen upload on an open link, the same for every host (the
// wizard, one port, several ports, watch mode): it alone decides what comes
// next and how it ended, and the host turns its events into pages, lines or
// JSON. The road: looking for the gauge, family check, room, (checking what
// the gauge holds), uploading, verifying by read-back, done. The host opens
// and closes the link; the session never does.
class TUploadSession {
    Q_DECLARE_TR_FUNCTIONS(TUploadSession)
  public:
    enum class TState { Looking, Checking, Uploading, Verifying, Done };
    enum class TFailure {
        None,
        NoAnswer,        // the gauge did not answer in time
        WrongGauge,      // its model does not take this screen
        NoRoom,          // the pages below its field 4 do not exist
        TooBig,          // the screen does not fit the family's pages
        Refused,         // the gauge refused the upload command (or, when required, the read-back)
        GaveUp,          // the same frame refused ten times
        LinkLost,        // the port went away
        ReadBackDiffers, // the pages read back are not what was written
        RefusedMidway,   // the gauge refused a page after taking the upload or the read-back
        RestartedTooOften, // the gauge restarted more than RestartLimit times
        Interrupted        // the host ended it (signal, deadline)
    };
    enum class TResult {
        Running,
        Verified,   // written and read back byte for byte
        Unverified, // written, not read back (skipped, or the gauge cannot)
        Unchanged,  // the gauge already held this screen: nothing written
        Identified, // IdentifyOnly: the gauge answered
        Failed
    };
    enum class TVerify { Skip, Try, Require };
    // What the gauge holds of the new screen.
    enum class THeld { Nothing, Part, All };

    // Restarts of the gauge (EOS) within one upload before it fails.
    static constexpr int RestartLimit = 3;

    TUploadSession(TTessolinTransfer& link, const TUploadScreen& screen);
    ~TUploadSession();
    TUploadSession(const TUploadSession&) = delete;
    TUploadSession& operator=(const TUploadSession&) = delete;

    TVerify Verify = TVerify::Try;
    // Read the welcome pages first and write only when they differ.
    bool CheckFirst = false;
    // Only look whether a gauge answers; nothing is read or written.
    bool IdentifyOnly = false;

    // Ends the session for a reason of the host's (a signal, its deadline,
    // its idle bound); an empty message takes the kind's own.
    void End(TFailure failure, const QString& message = QString());

    TState State() const { return FState; }
    TResult Result() const { return FResult; }
    TFailure Failure() const { return FFailure; }
    bool Finished() const { return FResult != TResult::Running; }
    bool Succeeded() const {
        return FResult == TResult::Verified || FResult == TResult::Unverified ||
               FResult == TResult::Unchanged || FResult == TResult::Identified;
    }
    // Why it failed, or for an unverified upload why nothing was checked.
    // Says what the gauge holds when that is part of the screen.
    QString Message() const { return FMessage; }
    bool Identified() const { return FIdentified; }
    QString Model() const { return FModel; }
    QString Firmware() const { return FFirmware; }
    int Restarts() const { return FRestarts; }
    // The screen's pages (-1 before the gauge is identified).
    int FirstPage() const { return FFirstPage; }
    int LastPage() const { return FLastPage; }
    int PageCount() const;
    // Pages of the new screen the gauge has acknowledged: FirstPage() up to
    // WrittenLast() hold new data (-1: none).
    int PagesWritten() const { return FPagesWritten; }
    // Whether any upload command went out (only once the gauge took one may
    // its pages have changed).
    bool WriteStarted() const { return FWroteOnce; }
    int WrittenLast() const { return FPagesWritten > 0 ? FFirstPage + FPagesWritten - 1 : -1; }
    THeld Held() const;
    // After a failure: what the gauge holds when that is in doubt (part of
    // the screen, or all of it unverified) and what to do; otherwise empty.
    QString HeldNote() const;

    // Names for traces and JSON (English, stable).
    static const char* StateName(TState state);
    static const char* FailureName(TFailure failure);
    // Whether English says "an" before the model's name ("an 807", "a 730").
    static bool TakesAn(const QString& model);
    // "The gauge is an 807; this setup is for the 730 family."
    static QString GaugeMismatch(bool family730, const QString& model);
    // A failure of the link in words, for every host of the link: the
    // no-answer text names what the link waited for.
    static QString LinkFailureText(const TTessolinTransfer& link, TLinkFailure kind,
                                   const QString& message);

    // State, identification or progress moved on.
    std::function<void()> OnChanged;
    // The upload's progress as the link counts it, clamped once here: the
    // link's last frame is one past its announced maximum.
    std::function<void(int pos, int max)> OnProgress;
    // Once, when the result is known.
    std::function<void()> OnFinished;

  private:
    void Connected();
    void StartRoad();
    void StartWriting();
    void Uploaded();
    void ReadBack();
    void Refused();
    void Restarted();
    void LinkFailed(TLinkFailure kind, const QString& message);
    void NoteAccepted();
    void SetState(TState state);
    void Finish(TResult result, TFailure failure, const QString& message);
    void Changed();

    TTessolinTransfer& FLink;
    TUploadScreen FScreen;
    QByteArray FPayload;
    TState FState = TState::Looking;
    TResult FResult = TResult::Running;
    TFailure FFailure = TFailure::None;
    QString FMessage;
    bool FIdentified = false;
    QString FModel;
    QString FFirmware;
    int FRestarts = 0;
    int FFirstPage = -1;
    int FLastPage = -1;
    int FPagesWritten = 0;
    bool FWroteOnce = false;
    bool FWriteAccepted = false;
};
