/*
 * Runs a private PostgreSQL server for as long as one object lives. Create finds an installed
 * server folder and, when running as root, hands the temporary folder to the user postgres. It
 * then runs initdb, starts the server with pg_ctl and creates the database. Every tool goes
 * through Run, which puts runuser in front when the effective user is root and keeps the tool's
 * output as the error on failure. Url and Query reach the server only through the Unix socket in
 * the temporary folder on the derived port, so Create must succeed before either gives anything
 * useful.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

// A throw-away PostgreSQL server for a test or a benchmark: its data folder
// and Unix socket in a temporary folder, listening on no TCP address, run as
// the user "postgres" when the test runs as root (the server refuses root).
class TPostgresTestServer {
  public:
    // The port comes from the process id and always lies in 20000 to 39999; pid 12345 gives 20000
    // + 12345 % 20000 = 32345.
    TPostgresTestServer() : FPort(20000 + int(::getpid() % 20000)) {}
    // Only a server that Start brought up and that Stop has not yet been asked to end is stopped,
    // so a Create that failed before Start leaves nothing to stop.
    ~TPostgresTestServer() {
        if (FRunning)
            Stop();
    }

    // initdb, start and createdb; false with Error() set when any step fails.
    bool Create(const QString& database = QStringLiteral("records")) {
        // QTemporaryDir creates the folder when it is constructed, and an invalid one means that
        // creation failed.
        if (!FFolder.isValid())
            return Fail(QStringLiteral("no temporary folder"));
        // FBin must be set before the first Run, because Run builds every tool path except
        // createdb from it.
        FBin = BinFolder();
        if (FBin.isEmpty())
            return Fail(
                QStringLiteral("no PostgreSQL server (package postgresql) in /usr/lib/postgresql"));
        // As root, initdb and the server run as postgres through runuser, so that user must own
        // the folder that holds the data, the socket and the log.
        if (::geteuid() == 0) {
            const passwd* user = ::getpwnam("postgres");
            if (!user)
                return Fail(QStringLiteral("running as root, but there is no user postgres"));
            if (::chown(QFile::encodeName(FFolder.path()).constData(), user->pw_uid,
                        user->pw_gid) != 0)
                return Fail(QStringLiteral("cannot give the folder to postgres"));
        }
        // Stored before the steps run, because Url and Query name this database.
        FDatabase = database;
        // Trust authentication lets every local connection in as postgres without a password, and
        // --no-sync skips flushing the new cluster to disk.
        if (!Run(QStringLiteral("initdb"),
                 {QStringLiteral("-D"), DataFolder(), QStringLiteral("-A"), QStringLiteral("trust"),
                  QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("--no-sync"),
                  QStringLiteral("-E"), QStringLiteral("UTF8")}))
            return false;
        if (!Start())
            return false;
        // createdb connects through the same socket folder and port that Start gave the server.
        return Run(QStringLiteral("createdb"),
                   {QStringLiteral("-h"), FFolder.path(), QStringLiteral("-p"),
                    QString::number(FPort), QStringLiteral("-U"), QStringLiteral("postgres"),
                    database});
    }

    // -w waits until the server accepts connections, -k puts the socket in the temporary folder,
    // an empty listen_addresses turns TCP off, fsync=off skips disk flushes, and the server's
    // output goes to server.log beside the data.
    bool Start() {
        FRunning =
            Run(QStringLiteral("pg_ctl"),
                {QStringLiteral("-D"), DataFolder(), QStringLiteral("-w"), QStringLiteral("-o"),
                 QStringLiteral("-k %1 -c listen_addresses= -p %2 -c fsync=off")
                     .arg(FFolder.path())
                     .arg(FPort),
                 QStringLiteral("-l"), FFolder.filePath(QStringLiteral("server.log")),
                 QStringLiteral("start")});
        return FRunning;
    }

    // "fast" ends every connection at once; "immediate" is a crash.
    bool Stop(const QString& mode = QStringLiteral("fast")) {
        // The flag is cleared before the stop runs, so a stop that fails is not tried again by the
        // destructor.
        FRunning = false;
        return Run(QStringLiteral("pg_ctl"),
                   {QStringLiteral("-D"), DataFolder(), QStringLiteral("-w"), QStringLiteral("-m"),
                    mode, QStringLiteral("stop")});
    }

    QString Url() const {
        return QStringLiteral("postgresql://postgres@/%1?host=%2&port=%3")
            .arg(FDatabase, FFolder.path())
            .arg(FPort);
    }
    // A statement's first column of every row, through psql.
    QStringList Query(const QString& sql) {
        // Unlike the tools in Run, psql is started directly by name and never through runuser.
        QProcess psql;
        psql.start(QStringLiteral("psql"),
                   {QStringLiteral("-h"), FFolder.path(), QStringLiteral("-p"),
                    QString::number(FPort), QStringLiteral("-U"), QStringLiteral("postgres"),
                    QStringLiteral("-d"), FDatabase, QStringLiteral("-At"), QStringLiteral("-c"),
                    sql});
        // On a timeout or a non-zero exit the result is a single row starting with "error: ", so a
        // comparison against the expected rows fails and shows the message.
        if (!psql.waitForFinished(30000) || psql.exitCode() != 0) {
            FError = QString::fromLocal8Bit(psql.readAllStandardError());
            return {QStringLiteral("error: ") + FError};
        }
        // -A and -t print rows unaligned and without headers, one per line, so splitting on line
        // ends yields the rows; an empty result gives an empty list.
        return QString::fromUtf8(psql.readAllStandardOutput())
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString Error() const { return FError; }

  private:
    // Walks the subfolders of /usr/lib/postgresql from last to first in QDir name order and takes
    // the first one whose bin folder holds initdb.
    static QString BinFolder() {
        const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql"))
                                         .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
            const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*it);
            if (QFile::exists(bin + QStringLiteral("/initdb")))
                return bin;
        }
        // An empty result makes Create fail with a message about the missing server.
        return QString();
    }
    QString DataFolder() const { return FFolder.filePath(QStringLiteral("data")); }

    // Runs one tool to its end, waiting up to 60 seconds; a timeout, a crash or a non-zero exit
    // stores the tool's name and output as the error and returns false.
    bool Run(const QString& tool, const QStringList& arguments) {
        QProcess process;
        process.setWorkingDirectory(FFolder.path());
        // Merged channels let readAll return both standard output and standard error for the error
        // message.
        process.setProcessChannelMode(QProcess::MergedChannels);
        // createdb is started by bare name and found through PATH, while every other tool is taken
        // from FBin.
        const QString program = tool == QLatin1String("createdb") ? QStringLiteral("createdb")
                                                                  : FBin + QLatin1Char('/') + tool;
        // As root the command becomes runuser -u postgres -- program followed by the arguments.
        if (::geteuid() == 0)
            process.start(QStringLiteral("runuser"),
                          QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                      QStringLiteral("--"), program} +
                              arguments);
        else
            process.start(program, arguments);
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0)
            return Fail(tool + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll()));
        return true;
    }
    bool Fail(const QString& error) {
        FError = error;
        return false;
    }

    // The XXXXXX becomes random characters, and the folder with all it holds is removed after the
    // destructor body has stopped the server.
    QTemporaryDir FFolder{QStringLiteral("/tmp/pelmora-pg-XXXXXX")};
    QString FBin;
    QString FDatabase;
    QString FError;
    int FPort;
    bool FRunning = false;
};
