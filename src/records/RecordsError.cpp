#include "RecordsError.h"

Q_LOGGING_CATEGORY(lcRecords, "pelmora.records", QtWarningMsg)

QString TRecordsText::FileFault(TRecordsFault fault, const QString& file, const QString& detail) {
    switch (fault) {
    case TRecordsFault::Locked:
        return tr("the records database %1 is locked by another program; close that program or "
                  "try again")
            .arg(file);
    case TRecordsFault::Damaged:
        return tr("the records database %1 is damaged (%2); move it aside, and a new one is "
                  "started")
            .arg(file, detail);
    case TRecordsFault::DiskFull:
        return tr("the records database %1 cannot grow: the disk is full; free some space")
            .arg(file);
    case TRecordsFault::ReadOnly:
        return tr("the records database %1 cannot be written (%2); check its permissions or "
                  "choose another file with --records")
            .arg(file, detail);
    case TRecordsFault::CannotOpen:
        return tr("cannot open the records database %1 (%2); check the folder or choose another "
                  "file with --records")
            .arg(file, detail);
    case TRecordsFault::Newer:
    case TRecordsFault::Other:
    case TRecordsFault::ServerUnreachable:
    case TRecordsFault::ServerRefused:
        break;
    }
    return tr("the records database %1 failed: %2").arg(file, detail);
}

QString TRecordsText::NewerSchema(const QString& file, int found, int known) {
    return tr("the records database %1 was made by a newer version of the program (schema %2, "
              "this one knows up to %3); use the newer version or another file with --records")
        .arg(file)
        .arg(found)
        .arg(known);
}

QString TRecordsText::ServerFault(TRecordsFault fault, const QString& server,
                                  const QString& detail) {
    if (fault == TRecordsFault::ServerUnreachable)
        return tr("the records server %1 cannot be reached (%2)").arg(server, detail);
    return tr("the records server %1 refused the statement (%2)").arg(server, detail);
}

QString TRecordsText::StillWaiting(qint64 count, const QString& file) {
    return tr("records waiting in %1: %2").arg(file).arg(count);
}

QString TRecordsText::NotKept(const QString& reason) {
    return tr("the record of this upload was not kept: %1").arg(reason);
}
