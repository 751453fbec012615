/*
 * Runs picture decoding in a separate worker process bounded by CPU time, address space and
 * wall-clock time, and defines the small binary reply it answers with. Draw reads the shared
 * limits and bounds the reply size from the requested canvases. RunWorker then starts the program
 * with the file name and one argument per request, polls it for output, cancellation and time, and
 * turns its exit into a refusal. DecodeReply checks the reply against the requests and rebuilds
 * the canvases. ParseRequest reads back what RequestArguments writes, and EncodeDrawn and
 * EncodeRefusal write what DecodeReply reads. The limits live in globals under a mutex, set either
 * from the environment or by SetLimits.
 */
#include "PictureWorker.h"

#include "TAppError.h"
#include "TCancelScope.h"
#include "TOperationCancelled.h"
#include "TPicture.h"
#include "UnitDither.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QtGlobal>
#include <csignal>
#include <cstring>
#include <mutex>
#include <new>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

// Debug lines (the worker started and ended, what it wrote to stderr) only
// when switched on: QT_LOGGING_RULES="pelmora.picture.worker.debug=true".
Q_LOGGING_CATEGORY(lcPictureWorker, "pelmora.picture.worker", QtInfoMsg)

namespace PictureWorker {

namespace {

// Set by the build from the install directories; this is their default.
#ifndef PELMORA_LIBEXEC_FROM_BIN
#define PELMORA_LIBEXEC_FROM_BIN "../libexec/pelmora"
#endif

// AddressSanitizer reserves terabytes of address space at start, so under it
// the address-space limit becomes its own RSS limit.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AddressSanitizer = true;
#else
constexpr bool AddressSanitizer = false;
#endif
#else
constexpr bool AddressSanitizer = false;
#endif

// Every reply starts with these four bytes, followed by the version byte and the status byte (see
// Header); DecodeReply refuses any other start.
constexpr char Magic[4] = {'P', 'M', 'W', 'K'};
// A reply carrying another version is malformed, so this must change whenever the reply layout
// changes.
constexpr quint8 Version = 1;
// Refusal messages are cut to this many UTF-8 bytes when written, and a longer length is malformed
// when read. Draw reserves room for one such message in its reply bound.
constexpr quint32 MaxMessageBytes = 4096;
constexpr qint64 Megabyte = 1024 * 1024;
// Also bounds the wait for a killed worker to finish.
constexpr int StartTimeoutMs = 10000;
// How long each round of the polling loop waits for output; cancellation, the wall clock and the
// CPU reading are checked between rounds.
constexpr int PollMs = 20;
// The CPU limit bounds the work; the wall clock bounds a worker that waits.
constexpr int WallSecondsPerCpuSecond = 4;
// With these values, a 30 s CPU limit gives a wall limit of (30*4 + 10)*1000 = 130000 ms.
constexpr int WallSecondsSpare = 10;

// The limits shared by every call in the process, guarded by the mutex. GLimitsSet records whether
// Limits has read the environment or SetLimits has stored values, so Limits reads the environment
// at most once.
std::mutex GLimitsMutex;
bool GLimitsSet = false;
TLimits GLimits;

constexpr char TimeVariable[] = "PELMORA_DECODE_TIME_LIMIT";
constexpr char MemoryVariable[] = "PELMORA_DECODE_MEMORY_LIMIT";
constexpr char WorkerVariable[] = "PELMORA_PICTURE_WORKER";
// What of the worker's standard error is kept for the log.
constexpr qsizetype MaxErrorBytes = 16 * 1024;

// A limit's environment variable, with its default and its inclusive range Low..High.
struct TVariable {
    const char* Name;
    int Default;
    int Low;
    int High;
};

// Time selects the time variable; every other value selects the memory one.
TVariable VariableOf(TLimitVariable variable) {
    return variable == TLimitVariable::Time
               ? TVariable{TimeVariable, DefaultTimeLimitSeconds, MinTimeLimitSeconds,
                           MaxTimeLimitSeconds}
               : TVariable{MemoryVariable, DefaultMemoryLimitMegabytes, MinMemoryLimitMegabytes,
                           MaxMemoryLimitMegabytes};
}

// The variable's value when set to a whole number in range, else its default.
int EnvironmentLimit(TLimitVariable variable) {
    const TVariable limit = VariableOf(variable);
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(limit.Name, &ok);
    // A variable that is unset, not a whole number, or outside Low..High gives the default; ok
    // comes back false for the first two cases.
    return ok && value >= limit.Low && value <= limit.High ? value : limit.Default;
}

// The CPU time a running process has used, from /proc; -1 when unknown.
qint64 CpuMilliseconds(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // A pid of 0 or less gives -1 before /proc is read, as does a stat file that cannot be opened.
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command name (which may hold spaces), from the
    // state (field 3): user time is field 14, system time field 15.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    constexpr int UserTimeField = 14 - 3;
    constexpr int SystemTimeField = 15 - 3;
    // A line with too few fields after the command name gives -1 instead of indexing past the
    // list.
    if (fields.size() <= SystemTimeField)
        return -1;
    const long ticks = sysconf(_SC_CLK_TCK);
    // Converts clock ticks to milliseconds: 250 ticks at 100 ticks per second give 2500 ms. An
    // unknown tick rate gives -1.
    return ticks > 0 ? (fields[UserTimeField].toLongLong() + fields[SystemTimeField].toLongLong()) *
                           1000 / ticks
                     : -1;
}

// The hint points to where the user can set the limit: the command-line option or the environment
// variable.
QString TimeHint(THint hint) {
    return hint == THint::CliOptions
               ? QCoreApplication::translate("PictureWorker",
                                             "raise it with --decode-time-limit SECONDS")
               : QCoreApplication::translate(
                     "PictureWorker",
                     "raise it with the environment variable PELMORA_DECODE_TIME_LIMIT "
                     "(seconds)");
}

QString MemoryHint(THint hint) {
    return hint == THint::CliOptions
               ? QCoreApplication::translate("PictureWorker",
                                             "raise it with --decode-memory-limit MEGABYTES")
               : QCoreApplication::translate(
                     "PictureWorker",
                     "raise it with the environment variable PELMORA_DECODE_MEMORY_LIMIT "
                     "(megabytes)");
}

QString TimeRefusal(const QString& fileName, const TLimits& limits) {
    return QCoreApplication::translate(
               "PictureWorker",
               "Cannot load the picture \"%1\": decoding it takes more than the time "
               "limit of %2 s; %3")
        .arg(fileName)
        .arg(limits.TimeSeconds)
        .arg(TimeHint(limits.Hint));
}

QString MemoryRefusal(const QString& fileName, const TLimits& limits) {
    return QCoreApplication::translate(
               "PictureWorker",
               "Cannot load the picture \"%1\": decoding it needs more than the memory "
               "limit of %2 MB; %3")
        .arg(fileName)
        .arg(limits.MemoryMegabytes)
        .arg(MemoryHint(limits.Hint));
}

// The fit's name on the worker's command line. ParseRequest matches these exact strings, so both
// must stay in step.
QString FitName(TFit fit) {
    switch (fit) {
    case TFit::Stretch:
        return QStringLiteral("stretch");
    case TFit::KeepAspect:
        return QStringLiteral("aspect");
    case TFit::Preview:
        return QStringLiteral("preview");
    }
    // Reached only for a value outside the enumeration.
    return QString();
}

// The size a canvas has in the reply. An empty request canvas is sent as 0x0 whatever its own
// width and height, so a 0x5 request is expected back as 0x0.
QSize DrawnSize(const TDrawRequest& request) {
    return request.Canvas.isEmpty() ? QSize(0, 0) : request.Canvas;
}

// Six bytes: the magic, the version and the status.
QByteArray Header(TStatus status) {
    QByteArray bytes(Magic, sizeof Magic);
    bytes.append(char(Version));
    bytes.append(char(status));
    return bytes;
}

// Runs the worker to its end; returns its standard output. Throws for
// cancellation, limits and a worker that cannot run.
QByteArray RunWorker(const QString& fileName, const std::vector<TDrawRequest>& requests,
                     const TLimits& limits, qint64 maxReplyBytes) {
    const QString program = FindProgram();
    const QFileInfo programFile(program);
    // A worker named by the environment variable is refused by name when it is not a runnable
    // file, including an empty value, before the generic missing-worker message can apply.
    if (qEnvironmentVariableIsSet(WorkerVariable) &&
        !(programFile.isFile() && programFile.isExecutable()))
        throw TAppError(
            QCoreApplication::translate("PictureWorker",
                                        "Cannot load the picture \"%1\": the environment variable "
                                        "%2 names \"%3\", which is not a program that can run; "
                                        "correct it or unset it")
                .arg(fileName, QLatin1String(WorkerVariable), program));
    // Reached only without the variable, when no bundled candidate was found.
    if (program.isEmpty())
        throw TAppError(QCoreApplication::translate(
                            "PictureWorker", "Cannot load the picture \"%1\": the picture decoder "
                                             "picture-worker is missing; reinstall Pelmora")
                            .arg(fileName));
    QProcess process;
    process.setProgram(program);
    // After "--" come the file name and then one argument per draw request.
    QStringList arguments{QStringLiteral("--pixel-limit"),
                          QString::number(TPicture::PixelLimit()),
                          QStringLiteral("--memory-limit"),
                          QString::number(limits.MemoryMegabytes),
                          QStringLiteral("--"),
                          fileName};
    arguments += RequestArguments(requests);
    process.setArguments(arguments);
    // What the worker (or a library in it) writes to stderr is for the log,
    // not for the user, who is told in one line what went wrong.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // The worker gets no input on stdin; everything it needs is on its command line.
    process.setStandardInputFile(QProcess::nullDevice());
    const rlim_t cpu = rlim_t(limits.TimeSeconds);
    // The limit in bytes: 512 MB becomes 536870912 bytes of address space.
    const rlim_t memory = rlim_t(limits.MemoryMegabytes) * Megabyte;
    // Under the sanitizer, the address-space limit is left out in the child and the memory limit
    // goes to the sanitizer's allocator instead. It is appended to any options already set,
    // separated by a colon.
    if (AddressSanitizer) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        QString options = environment.value(QStringLiteral("ASAN_OPTIONS"));
        if (!options.isEmpty())
            options += QLatin1Char(':');
        options += QStringLiteral(
                       "max_allocation_size_mb=%1:soft_rss_limit_mb=%1:allocator_may_return_null=1")
                       .arg(limits.MemoryMegabytes);
        environment.insert(QStringLiteral("ASAN_OPTIONS"), options);
        process.setProcessEnvironment(environment);
    }
    // Taken before the fork, so the child can tell whether its parent ended before the death
    // signal was armed.
    const pid_t parent = getpid();
    // Runs in the child between fork and exec: only async-signal-safe calls.
    process.setChildProcessModifier([cpu, memory, parent] {
        // Ends with this process however it ends (SIGTERM, a hang-up), not
        // when it next writes its answer.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent ended between the fork and prctl, no death signal would ever come, so the
        // child leaves at once.
        if (getppid() != parent)
            _exit(1);
        // SIGXCPU at the soft limit (the worker reports it), SIGKILL a second later.
        const rlimit cpuLimit{cpu, cpu + 1};
        // The soft limit is cpu seconds and the hard limit one second more.
        setrlimit(RLIMIT_CPU, &cpuLimit);
        if (!AddressSanitizer) {
            const rlimit memoryLimit{memory, memory};
            // Bounds the worker's whole address space, so allocations beyond the memory limit fail
            // inside the worker.
            setrlimit(RLIMIT_AS, &memoryLimit);
        }
    });
    qCDebug(lcPictureWorker) << "starting" << program << arguments;
    process.start();
    // A worker that has not started within StartTimeoutMs is refused with Qt's reason.
    if (!process.waitForStarted(StartTimeoutMs))
        throw TAppError(QCoreApplication::translate(
                            "PictureWorker",
                            "Cannot load the picture \"%1\": the picture decoder \"%2\" "
                            "does not start (%3)")
                            .arg(fileName, program, process.errorString()));

    QByteArray reply;
    QByteArray errors;
    qint64 cpuMs = 0;
    // Read once while the process runs, for the /proc readings taken in the loop.
    const qint64 pid = process.processId();
    QElapsedTimer wall;
    wall.start();
    // The wall limit in milliseconds; it catches a worker that waits without using CPU, which
    // RLIMIT_CPU never stops.
    const qint64 wallLimitMs =
        (qint64(limits.TimeSeconds) * WallSecondsPerCpuSecond + WallSecondsSpare) * 1000;
    // Kills the worker and waits for it to end before a cancellation or refusal is thrown.
    auto stop = [&process] {
        process.kill();
        process.waitForFinished(StartTimeoutMs);
    };
    // Polls until the worker ends. Each round checks cancellation and the wall clock, then takes
    // whatever the worker has written on both channels and samples its CPU time.
    while (process.state() != QProcess::NotRunning) {
        if (TCancelScope::Cancelled()) {
            stop();
            throw TOperationCancelled();
        }
        if (wall.elapsed() > wallLimitMs) {
            stop();
            throw TAppError(TimeRefusal(fileName, limits));
        }
        process.waitForReadyRead(PollMs);
        reply += process.readAllStandardOutput();
        // Only the last MaxErrorBytes of stderr are kept, so a worker that floods stderr costs at
        // most 16 KB here.
        errors = (errors + process.readAllStandardError()).right(MaxErrorBytes);
        // The largest reading is kept, so a failed read (-1) never lowers it. The last reading
        // before the worker ended is what the SIGKILL check below relies on.
        cpuMs = std::max(cpuMs, CpuMilliseconds(pid));
        // Output beyond what the requested canvases plus one refusal can take ends the worker at
        // once, instead of letting the reply keep growing.
        if (reply.size() > maxReplyBytes) {
            stop();
            throw TAppError(
                QCoreApplication::translate("PictureWorker",
                                            "Cannot load the picture \"%1\": the picture decoder "
                                            "answered more than was asked")
                    .arg(fileName));
        }
    }
    // Collects what was written between the last polling round and the end.
    reply += process.readAllStandardOutput();
    errors = (errors + process.readAllStandardError()).right(MaxErrorBytes);
    const bool crashed = process.exitStatus() == QProcess::CrashExit;
    qCDebug(lcPictureWorker) << "worker ended" << process.exitStatus() << process.exitCode()
                             << "after" << wall.elapsed() << "ms," << cpuMs << "ms of CPU,"
                             << reply.size() << "bytes";
    if (!errors.isEmpty()) {
        qCDebug(lcPictureWorker).noquote()
            << "the worker's stderr:" << QString::fromLocal8Bit(errors);
        // A sanitizer's report is what such a build is for.
        if (AddressSanitizer && (crashed || process.exitCode() != 0))
            qCWarning(lcPictureWorker).noquote() << QString::fromLocal8Bit(errors);
    }
    // A normal exit with TimeLimitExitCode is read as the worker reporting the time limit.
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == TimeLimitExitCode)
        throw TAppError(TimeRefusal(fileName, limits));
    // Killed at the hard CPU limit (its warning ignored or not handled).
    const int signal = crashed ? process.exitCode() : 0;
    // A crash exit code is the signal number. A SIGKILL counts as the time limit only when the CPU
    // used reached it: with a 30 s limit, a kill after 31000 ms of CPU is the hard limit, while
    // one after 2000 ms falls through to the generic failure below.
    if (signal == SIGXCPU || (signal == SIGKILL && cpuMs >= qint64(limits.TimeSeconds) * 1000))
        throw TAppError(TimeRefusal(fileName, limits));
    // Every other crash or nonzero exit ends up here. The cause cannot be told apart, so the
    // message names both limits.
    if (process.exitStatus() == QProcess::CrashExit || process.exitCode() != 0)
        throw TAppError(
            QCoreApplication::translate(
                "PictureWorker", "Cannot load the picture \"%1\": the picture decoder failed "
                                 "(%2), perhaps at the memory limit of %3 MB or the time limit "
                                 "of %4 s; %5")
                .arg(fileName, process.exitStatus() == QProcess::CrashExit
                                   ? QCoreApplication::translate("PictureWorker", "it crashed")
                                   : QCoreApplication::translate("PictureWorker", "exit status %1")
                                         .arg(process.exitCode()))
                .arg(limits.MemoryMegabytes)
                .arg(limits.TimeSeconds)
                .arg(MemoryHint(limits.Hint)));
    // Even a successful exit may carry a refusal; DecodeReply tells the two apart.
    return reply;
}

} // namespace

bool UnderAddressSanitizer() {
    return AddressSanitizer;
}

TLimits DefaultLimits() {
    TLimits limits;
    limits.TimeSeconds = EnvironmentLimit(TLimitVariable::Time);
    limits.MemoryMegabytes = EnvironmentLimit(TLimitVariable::Memory);
    return limits;
}

// Empty when the variable is unset or valid. Otherwise it returns a sentence naming the variable,
// its text and its range, for the warning Limits gives.
QString VariableProblem(TLimitVariable variable) {
    const TVariable limit = VariableOf(variable);
    if (!qEnvironmentVariableIsSet(limit.Name))
        return QString();
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(limit.Name, &ok);
    if (ok && value >= limit.Low && value <= limit.High)
        return QString();
    return QCoreApplication::translate(
               "PictureWorker",
               "the environment variable %1 is \"%2\", not a whole number from %3 to %4")
        .arg(QLatin1String(limit.Name), qEnvironmentVariable(limit.Name))
        .arg(limit.Low)
        .arg(limit.High);
}

TLimits Limits() {
    const std::lock_guard<std::mutex> lock(GLimitsMutex);
    // Only the first call without SetLimits reads the environment and warns once for each bad
    // variable. Later calls return the stored limits.
    if (!GLimitsSet) {
        GLimits = DefaultLimits();
        GLimitsSet = true;
        for (TLimitVariable variable : {TLimitVariable::Time, TLimitVariable::Memory}) {
            const QString problem = VariableProblem(variable);
            if (!problem.isEmpty())
                qCWarning(lcPictureWorker).noquote()
                    << QCoreApplication::translate("PictureWorker",
                                                   "Warning: %1; the default of %2 is used")
                           .arg(problem)
                           .arg(VariableOf(variable).Default);
        }
    }
    return GLimits;
}

// Replaces the limits for every later Draw and stops Limits from ever reading the environment
// afterwards.
void SetLimits(const TLimits& limits) {
    const std::lock_guard<std::mutex> lock(GLimitsMutex);
    GLimits = limits;
    GLimitsSet = true;
}

QString FindProgram() {
    const QString name = QStringLiteral("picture-worker");
    // A worker named on purpose is used or refused, never swapped silently
    // for the bundled one.
    if (qEnvironmentVariableIsSet(WorkerVariable))
        return qEnvironmentVariable(WorkerVariable);
    QStringList candidates;
    const QDir folder(QCoreApplication::applicationDirPath());
    // Looks beside the program first, then in the libexec folder relative to it. The first
    // candidate that is an executable file wins; if none is, the result is empty.
    candidates << QDir::cleanPath(folder.filePath(name))
               << QDir::cleanPath(
                      folder.filePath(QStringLiteral(PELMORA_LIBEXEC_FROM_BIN "/") + name));
    for (const QString& candidate : candidates) {
        const QFileInfo file(candidate);
        if (file.isFile() && file.isExecutable())
            return candidate;
    }
    return QString();
}

QRect TargetFor(TFit fit, const QSize& canvas, const QSize& picture) {
    switch (fit) {
    case TFit::Stretch:
        return QRect(QPoint(0, 0), canvas);
    case TFit::KeepAspect:
        // Refused by the parent (ConvertDrawnPicture) when it is used.
        if (picture.isEmpty())
            return QRect();
        // Keeping the aspect ratio is left to ConversionTarget, given the canvas and picture
        // sizes.
        return ConversionTarget(canvas.width(), canvas.height(), picture.width(), picture.height(),
                                true);
    case TFit::Preview: {
        if (picture.isEmpty())
            return QRect();
        // Scales the picture to fit inside canvas with its aspect kept, each side at least 1, then
        // centres it. A 400x200 picture on a 100x100 canvas gives 100x50 at (0,25); a 1000x1
        // picture gives 100x0, raised to 100x1.
        const QSize fitted = picture.scaled(canvas, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        return QRect(
            QPoint((canvas.width() - fitted.width()) / 2, (canvas.height() - fitted.height()) / 2),
            fitted);
    }
    }
    return QRect();
}

// Two canvases of the screen size: index 0 keeps the aspect and index 1 is stretched. DecodeReply
// returns the canvases in request order, so these indexes hold.
std::vector<TDrawRequest> ConversionRequests(const QSize& screen) {
    return {{screen, TFit::KeepAspect}, {screen, TFit::Stretch}};
}

void ConvertDrawnPicture(const TDrawnPicture& drawn, size_t index, bool keepAspect,
                         TScreen730& screen) {
    const QImage& canvas = drawn.Canvases.at(index);
    ConversionTarget(canvas.width(), canvas.height(), drawn.Size.width(), drawn.Size.height(),
                     keepAspect);
    // A null canvas, one requested at an empty size, is not converted.
    if (!canvas.isNull())
        ConvertDrawn(canvas, screen);
}

// Whether the request puts any pixel on its canvas: false for an empty canvas, an empty target, or
// a target lying wholly outside the canvas.
bool DrawsPixels(const TDrawRequest& request, const QSize& picture) {
    return !TargetFor(request.Fit, request.Canvas, picture)
                .intersected(QRect(QPoint(0, 0), request.Canvas))
                .isEmpty();
}

QImage DrawOn(const TPicture& picture, const TDrawRequest& request) {
    const QSize size(picture.Width(), picture.Height());
    const QRect target = TargetFor(request.Fit, request.Canvas, size);
    // An empty canvas gives a null image, matching the 0x0 entry that DrawnSize and DecodeReply
    // expect for it.
    if (request.Canvas.isEmpty())
        return QImage();
    QImage canvas(request.Canvas, QImage::Format_RGB32);
    if (canvas.isNull())
        throw std::bad_alloc();
    // Leaves white wherever the picture does not cover the canvas, such as around a kept-aspect or
    // preview target.
    canvas.fill(Qt::white);
    if (!target.isEmpty())
        picture.StretchDraw(canvas, target);
    return canvas;
}

// After the header come the picture's width, height and canvas count. Each canvas then adds its
// width and height and its rows of width*4 bytes with no padding; a 10x2 canvas adds 8 + 80 bytes,
// the same figure Draw reserves.
QByteArray EncodeDrawn(const TDrawnPicture& drawn) {
    QByteArray bytes = Header(TStatus::Drawn);
    QDataStream out(&bytes, QIODevice::Append);
    out << qint32(drawn.Size.width()) << qint32(drawn.Size.height())
        << quint32(drawn.Canvases.size());
    for (const QImage& canvas : drawn.Canvases) {
        out << qint32(canvas.width()) << qint32(canvas.height());
        for (int y = 0; y < canvas.height(); ++y)
            out.writeRawData(reinterpret_cast<const char*>(canvas.constScanLine(y)),
                             canvas.width() * 4);
    }
    return bytes;
}

// After the header come a 32-bit length and that many bytes of the UTF-8 message, cut to
// MaxMessageBytes.
QByteArray EncodeRefusal(TStatus status, const QString& message) {
    QByteArray bytes = Header(status);
    QByteArray text = message.toUtf8().left(int(MaxMessageBytes));
    QDataStream out(&bytes, QIODevice::Append);
    out << quint32(text.size());
    out.writeRawData(text.constData(), int(text.size()));
    return bytes;
}

// Checks every part against the requests before using it: the magic, the version, and a status no
// greater than OutOfMemory. Then comes either a bounded message that must end the reply, or the
// picture size, a canvas count equal to the number of requests and canvases of the expected sizes,
// with no bytes left over. status and message are set for the caller.
TDrawnPicture DecodeReply(const QByteArray& reply, const std::vector<TDrawRequest>& requests,
                          TStatus& status, QString& message) {
    auto malformed = [](const QString& what) {
        return TAppError(QCoreApplication::translate(
                             "PictureWorker", "the picture decoder's answer is malformed (%1)")
                             .arg(what));
    };
    QDataStream in(reply);
    char magic[sizeof Magic];
    quint8 version = 0;
    quint8 statusByte = 0;
    if (in.readRawData(magic, sizeof magic) != int(sizeof magic) ||
        memcmp(magic, Magic, sizeof Magic) != 0)
        throw malformed(QStringLiteral("no header"));
    in >> version >> statusByte;
    if (in.status() != QDataStream::Ok || version != Version)
        throw malformed(QStringLiteral("version"));
    // Statuses run up to OutOfMemory, so a larger byte is not a known status.
    if (statusByte > quint8(TStatus::OutOfMemory))
        throw malformed(QStringLiteral("status"));
    status = TStatus(statusByte);
    TDrawnPicture drawn;
    if (status != TStatus::Drawn) {
        quint32 length = 0;
        in >> length;
        if (in.status() != QDataStream::Ok || length > MaxMessageBytes)
            throw malformed(QStringLiteral("message length"));
        QByteArray text(int(length), Qt::Uninitialized);
        if (in.readRawData(text.data(), int(length)) != int(length) || !in.atEnd())
            throw malformed(QStringLiteral("message"));
        message = QString::fromUtf8(text);
        return drawn;
    }
    qint32 width = 0;
    qint32 height = 0;
    quint32 count = 0;
    in >> width >> height >> count;
    if (in.status() != QDataStream::Ok || width < 0 || height < 0 || count != requests.size())
        throw malformed(QStringLiteral("picture size or canvas count"));
    drawn.Size = QSize(width, height);
    for (const TDrawRequest& request : requests) {
        qint32 canvasWidth = 0;
        qint32 canvasHeight = 0;
        in >> canvasWidth >> canvasHeight;
        // Each canvas must have the size requested (0x0 for an empty one), so the rows read next
        // exactly fill the image created below.
        if (in.status() != QDataStream::Ok ||
            QSize(canvasWidth, canvasHeight) != DrawnSize(request))
            throw malformed(QStringLiteral("canvas size"));
        QImage canvas;
        // An empty request has no rows and stays a null image.
        if (!request.Canvas.isEmpty()) {
            canvas = QImage(request.Canvas, QImage::Format_RGB32);
            if (canvas.isNull())
                throw std::bad_alloc();
            for (int y = 0; y < canvas.height(); ++y) {
                const int rowBytes = canvas.width() * 4;
                if (in.readRawData(reinterpret_cast<char*>(canvas.scanLine(y)), rowBytes) !=
                    rowBytes)
                    throw malformed(QStringLiteral("cut short"));
                // RGB32 is opaque by definition, whatever came over the pipe.
                QRgb* line = reinterpret_cast<QRgb*>(canvas.scanLine(y));
                for (int x = 0; x < canvas.width(); ++x)
                    line[x] |= 0xFF000000u;
            }
        }
        drawn.Canvases.push_back(canvas);
    }
    if (!in.atEnd())
        throw malformed(QStringLiteral("trailing bytes"));
    return drawn;
}

// Writes one argument per request in the form widthxheight:fit, such as 640x480:aspect;
// ParseRequest reads it back.
QStringList RequestArguments(const std::vector<TDrawRequest>& requests) {
    QStringList arguments;
    for (const TDrawRequest& request : requests)
        arguments << QStringLiteral("%1x%2:%3")
                         .arg(request.Canvas.width())
                         .arg(request.Canvas.height())
                         .arg(FitName(request.Fit));
    return arguments;
}

bool ParseRequest(const QString& argument, TDrawRequest& request) {
    // Allows up to five digits per side, so at most 99999, and the fit must be one of the three
    // names. On no match, request is left unchanged.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{1,5})x(\\d{1,5}):(stretch|aspect|preview)$"));
    const QRegularExpressionMatch match = pattern.match(argument);
    if (!match.hasMatch())
        return false;
    request.Canvas = QSize(match.captured(1).toInt(), match.captured(2).toInt());
    for (TFit fit : {TFit::Stretch, TFit::KeepAspect, TFit::Preview})
        if (FitName(fit) == match.captured(3))
            request.Fit = fit;
    return true;
}

TDrawnPicture Draw(const QString& fileName, const std::vector<TDrawRequest>& requests) {
    const TLimits limits = Limits();
    // Header, sizes and the canvases, with room for a refusal.
    qint64 maxReply = 64 + MaxMessageBytes;
    for (const TDrawRequest& request : requests)
        maxReply += 8 + qint64(DrawnSize(request).width()) * DrawnSize(request).height() * 4;
    const QByteArray reply = RunWorker(fileName, requests, limits, maxReply);
    TStatus status = TStatus::Drawn;
    QString message;
    TDrawnPicture drawn;
    // A malformed answer is reported with the file's name; a refusal's own message is passed on as
    // it stands.
    try {
        drawn = DecodeReply(reply, requests, status, message);
    } catch (const TAppError& error) {
        throw TAppError(
            QCoreApplication::translate("PictureWorker", "Cannot load the picture \"%1\": %2")
                .arg(fileName, error.Message()));
    }
    // The worker reported running out of memory, which becomes the memory-limit refusal with its
    // hint.
    if (status == TStatus::OutOfMemory)
        throw TAppError(MemoryRefusal(fileName, limits));
    if (status == TStatus::Refused)
        throw TAppError(message);
    // Only a Drawn status reaches here, with one canvas for each request.
    return drawn;
}

} // namespace PictureWorker
