// Writes records into a file as a host does after each upload, for the tests
// of several writers and of a writer killed midway:
//   records-writer FILE COUNT TAG   (COUNT 0: until killed)
// prints "written N" after each record is in the file.
#include "RecordForwarder.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4)
        return 2;
    TRecordsConfig config;
    config.File = arguments[1];
    config.BusyTimeoutMs = 30000;
    const int count = arguments[2].toInt();
    QTextStream out(stdout);
    for (int n = 1; count == 0 || n <= count; ++n) {
        TProductionRecord record =
            TProductionRecord::NewRecord(QStringLiteral("records-writer"), QStringLiteral("1"));
        record.Port = arguments[3];
        record.Message =
            QStringLiteral("%1 #%2 ").arg(arguments[3]).arg(n) + QString(200, QLatin1Char('x'));
        record.GaugeModel = QStringLiteral("730");
        record.Result = TRecordResult::Ok;
        record.FirstPage = 0;
        record.LastPage = 39;
        record.Verified = true;
        const QString error = Records::Write(record, config);
        if (!error.isEmpty()) {
            QTextStream(stderr) << error << "\n";
            return 1;
        }
        out << "written " << n << "\n";
        out.flush();
    }
    return 0;
}
