#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

class TPicture;
class TScreen730;

// Pictures are decoded and drawn in a separate process, picture-worker, whose
// CPU time and address space the operating system limits: no decoder, ours
// or a library's, can take more than that, whatever the file holds. The
// loader's own budget and pixel limit still refuse first, more precisely.
namespace PictureWorker {

constexpr int DefaultTimeLimitSeconds = 5;
constexpr int DefaultMemoryLimitMegabytes = 600;
// Below these the worker could not even start.
constexpr int MinTimeLimitSeconds = 1;
constexpr int MinMemoryLimitMegabytes = 100;
constexpr int MaxTimeLimitSeconds = 3600;
constexpr int MaxMemoryLimitMegabytes = 1024 * 1024;

// How the limits are raised where a refusal is shown: the command-line tool
// names its options, the programs the environment variables.
enum class THint { Environment, CliOptions };

struct TLimits {
    int TimeSeconds = DefaultTimeLimitSeconds;
    int MemoryMegabytes = DefaultMemoryLimitMegabytes;
    THint Hint = THint::Environment;
};

// The defaults, or PELMORA_DECODE_TIME_LIMIT (seconds) and
// PELMORA_DECODE_MEMORY_LIMIT (megabytes) when set to a number in range.
TLimits DefaultLimits();
enum class TLimitVariable { Time, Memory };
// When the variable is set but not a whole number in range: a sentence
// naming it, its value and the range; else empty.
QString VariableProblem(TLimitVariable variable);
// What every decode of this process uses; set once at start-up, else the
// defaults, with a warning for a variable that VariableProblem refuses.
TLimits Limits();
void SetLimits(const TLimits& limits);

// Where the picture is drawn on a canvas.
enum class TFit : quint8 {
    Stretch,    // the whole canvas
    KeepAspect, // the conversion's centred rectangle (ConversionTarget)
    Preview,    // scaled to fit, centred, at least one pixel
};

struct TDrawRequest {
    QSize Canvas;
    TFit Fit = TFit::KeepAspect;
};

// The picture's own size and one RGB32 canvas a request, white where the
// picture does not cover it, in the order of the requests.
struct TDrawnPicture {
    QSize Size{0, 0};
    std::vector<QImage> Canvases;
};

// Loads fileName in the worker and draws it for each request. Throws
// TAppError naming the file and the reason (a limit named with how to raise
// it), TOperationCancelled once the current TCancelScope is cancelled (the
// worker is killed at once).
TDrawnPicture Draw(const QString& fileName, const std::vector<TDrawRequest>& requests);

// Both conversions of a picture to a screen of size: aspect kept first,
// stretched second.
std::vector<TDrawRequest> ConversionRequests(const QSize& screen);
// Converts canvas index of drawn (drawn at the screen's size) into screen as
// ConvertPicture converts the picture: a picture without pixels is refused
// when keepAspect is set.
void ConvertDrawnPicture(const TDrawnPicture& drawn, size_t index, bool keepAspect,
                         TScreen730& screen);

// The worker program: PELMORA_PICTURE_WORKER when set (whether or not it
// names a program; Draw refuses one that does not), else beside this
// program or in the installed libexec folder relative to it; empty if none.
QString FindProgram();

// Shared with the worker: the rectangle the picture is drawn into, and the
// canvas drawn in this process.
QRect TargetFor(TFit fit, const QSize& canvas, const QSize& picture);
QImage DrawOn(const TPicture& picture, const TDrawRequest& request);
// Whether DrawOn draws any pixel of a picture of this size.
bool DrawsPixels(const TDrawRequest& request, const QSize& picture);

// The worker's answer on its standard output. Every field is checked by
// DecodeReply, which takes nothing from the worker on trust.
enum class TStatus : quint8 { Drawn = 0, Refused = 1, OutOfMemory = 2 };
QByteArray EncodeDrawn(const TDrawnPicture& drawn);
QByteArray EncodeRefusal(TStatus status, const QString& message);
// Throws TAppError (without the file name) when reply is not a well-formed
// answer to requests; on a refusal sets status and message and returns an
// empty picture.
TDrawnPicture DecodeReply(const QByteArray& reply, const std::vector<TDrawRequest>& requests,
                          TStatus& status, QString& message);

// The request as the worker's arguments, and back (false when malformed).
QStringList RequestArguments(const std::vector<TDrawRequest>& requests);
bool ParseRequest(const QString& argument, TDrawRequest& request);

// Whether this build runs under AddressSanitizer, which reserves terabytes
// of address space: the memory limit is then its allocation limits instead.
bool UnderAddressSanitizer();

// Exit status of the worker when its CPU time ran out.
constexpr int TimeLimitExitCode = 3;
// Exit status of the worker's usage errors.
constexpr int UsageExitCode = 2;

} // namespace PictureWorker
