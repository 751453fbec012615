#pragma once

#include "UnitScreen730.h"
#include "WelcomeUpload.h"

#include <QString>

// One upload to one gauge as the wizard runs it, driven by the link's
// events, with the read-back that checks it.
struct TCliUpload {
    enum class TVerify { No, ByDefault, Asked };

    bool WelcomeEnabled = true;
    int GaugeType = 0;
    TScreen730 Screen;
    TVerify Verify = TVerify::ByDefault;
    bool Verifying = false;
    TWelcomeUpload Started;
    bool Done = false;
    bool Verified = false;
    QString Failure;
    QString Warning;

    // Binds the link's events to the steps below.
    void Connect(TTessolinTransfer& link);
    // Opens the port, runs the upload to its end and closes the link.
    void Run(TTessolinTransfer& link, const QString& portName);
    void Start(TTessolinTransfer& link);
    void Uploaded(TTessolinTransfer& link);
    void ReadBack(const TTessolinTransfer& link);
    void Refused(const TTessolinTransfer& link);
    bool Ended() const { return Done || !Failure.isEmpty(); }
};
