#pragma once

#include "TAppError.h"

#include <QCoreApplication>
#include <QLoggingCategory>

// What went wrong with the records, for the host to decide by (a server that
// cannot be reached is waited for, a damaged file is not).
enum class TRecordsFault {
    Locked,  // another program holds the file longer than the busy timeout
    Damaged, // not an SQLite database, or its pages are corrupt
    Newer,   // written by a newer program: its schema is unknown here
    DiskFull,
    ReadOnly,
    CannotOpen, // the folder or file cannot be made or opened, or no driver
    Other,
    ServerUnreachable,
    ServerRefused, // reached, but it refused a statement
};

class TRecordsError : public TAppError {
  public:
    TRecordsError(TRecordsFault fault, const QString& message)
        : TAppError(message), FFault(fault) {}
    TRecordsFault Fault() const { return FFault; }
    bool ServerFault() const {
        return FFault == TRecordsFault::ServerUnreachable || FFault == TRecordsFault::ServerRefused;
    }

  private:
    TRecordsFault FFault;
};

// The records' texts, one place for each wording.
class TRecordsText {
    Q_DECLARE_TR_FUNCTIONS(Records)
  public:
    // A one-line reason about the local file: what is wrong and what to do.
    static QString FileFault(TRecordsFault fault, const QString& file, const QString& detail);
    static QString NewerSchema(const QString& file, int found, int known);
    static QString ServerFault(TRecordsFault fault, const QString& server, const QString& detail);
    static QString StillWaiting(qint64 count, const QString& file);
    // What a host prints after an upload whose record could not be written.
    static QString NotKept(const QString& reason);
};

// What the records do: files opened, migrations, forwarding.
Q_DECLARE_LOGGING_CATEGORY(lcRecords)
