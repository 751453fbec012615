#pragma once

#include "UnitScreenTransfer730.h"

#include <QByteArray>
#include <QString>

// How starting a welcome screen upload went, for the host to report.
struct TWelcomeUpload {
    enum TOutcome { Started, WrongGauge, NoRoom };
    TOutcome Outcome = Started;
    QString Message;    // why it did not start
    QByteArray Payload; // what goes into the pages, for a read-back
    int FirstPage = 0;
    int LastPage = 0;   // the last page the upload writes
};

// Names both models ("The gauge is a 807; this setup is for the 730
// family."), so the user knows which way to change the setup.
QString GaugeMismatch(bool family730, const QString& model);

// The one road from an identified gauge to a running upload, for every host:
// the gauge model must match the screen's family, the payload must fit its
// pages, and the pages below the gauge's field 4 must exist. Nothing is sent
// unless all of it holds. Throws TAppError("Invalid number of pages for
// welcome screen") when the payload does not fit.
TWelcomeUpload StartWelcomeUpload(TTessolinTransfer& link, bool family730, bool enabled, int width, int height,
                                  const QByteArray& packed);
