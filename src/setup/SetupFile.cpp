/*
 * Reads and writes the setup file: a 9-byte header followed by the welcome picture packed by
 * TScreen730. Serialize builds the bytes and SaveSetupFile hands them to WriteFileAtomically.
 * LoadSetupFile reads at most the largest file size, checks it through ParseNamed, and copies the
 * result into the caller's values only after parsing succeeds. ParseNamed checks in a fixed order
 * (empty, version, header length, picture length), so each error names the first problem found.
 * The file is shown either as Parse's general wording or as the quoted file name.
 */
#include "SetupFile.h"

#include "AtomicFile.h"
#include "TAppError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace {

// "Invalid file format" and what is wrong, naming the file as shown.
TAppError Invalid(const QString& shown, const QString& reason) {
    return TAppError(
        QCoreApplication::translate("SetupFile", "Invalid file format: %1 %2").arg(shown, reason));
}

TSetupFileContents ParseNamed(const QByteArray& bytes, const QString& shown);

} // namespace

namespace SetupFile {

int ScreenHeight(int gaugeType) {
    // Any nonzero gauge type counts as the taller screen: 0 gives 64 rows, while 1 or 7 gives 128.
    return gaugeType != 0 ? 128 : 64;
}

int FileSize(int gaugeType) {
    // 9 + 64 / 8 x 128 = 1033 bytes for type 0 and 9 + 128 / 8 x 128 = 2057 for the tall screen;
    // both heights are whole bands, so the division is exact.
    return HeaderSize + ScreenHeight(gaugeType) / 8 * ScreenWidth;
}

QByteArray Serialize(bool welcomeEnabled, int gaugeType, const TScreen730& screen) {
    QByteArray bytes(HeaderSize, '\0');
    // Bytes 0-3 hold the version, byte 4 the enabled flag and bytes 5-8 the gauge type as given,
    // all little-endian.
    qToLittleEndian<qint32>(Version, bytes.data());
    bytes[4] = welcomeEnabled ? 1 : 0;
    qToLittleEndian<qint32>(gaugeType, bytes.data() + 5);
    // The picture part is the screen's own PackedSize, so the result is FileSize(gaugeType) bytes
    // only when the screen is ScreenWidth by ScreenHeight(gaugeType).
    return bytes + screen.Packed();
}

TSetupFileContents Parse(const QByteArray& bytes) {
    return ParseNamed(bytes, QCoreApplication::translate("SetupFile", "the setup"));
}

} // namespace SetupFile

namespace {

TSetupFileContents ParseNamed(const QByteArray& bytes, const QString& shown) {
    using namespace SetupFile;
    if (bytes.isEmpty())
        throw Invalid(shown, QCoreApplication::translate("SetupFile", "is empty"));
    // Fewer than 4 bytes cannot hold a version, so Version is assumed and the file falls through
    // to the cut-short error: a 3-byte file reports 3 bytes against a header of 9.
    const qint32 version =
        bytes.size() >= 4 ? qFromLittleEndian<qint32>(bytes.constData()) : Version;
    // A number no release could have written means damage, not a newer program.
    if (version < Version || version > LastPlausibleVersion)
        throw Invalid(
            shown,
            QCoreApplication::translate(
                "SetupFile", "is damaged or not a setup file (it does not start with a version)"));
    // Only versions 2 to LastPlausibleVersion get here; zero, negative and larger values were
    // already reported as damage.
    if (version != Version)
        throw Invalid(shown, QCoreApplication::translate(
                                 "SetupFile", "is of version %1 (this program reads version %2)")
                                 .arg(version)
                                 .arg(Version));
    if (bytes.size() < HeaderSize)
        throw Invalid(shown, QCoreApplication::translate(
                                 "SetupFile", "is cut short (%1 bytes, its header alone has %2)")
                                 .arg(bytes.size())
                                 .arg(HeaderSize));
    TSetupFileContents contents;
    contents.WelcomeEnabled = bytes[4] != 0;
    // Any nonzero gauge type is read as 1, so the contents always hold 0 or 1.
    contents.GaugeType = qFromLittleEndian<qint32>(bytes.constData() + 5) != 0 ? 1 : 0;
    // The screen is sized first so that its PackedSize (1024 or 2048) fixes how many picture bytes
    // must follow.
    contents.Screen.SetSize(ScreenWidth, ScreenHeight(contents.GaugeType));
    if (bytes.size() < HeaderSize + contents.Screen.PackedSize())
        throw Invalid(shown, QCoreApplication::translate(
                                 "SetupFile",
                                 "is cut short (%1 of the %2 bytes of a setup for a %3x%4 screen)")
                                 .arg(bytes.size())
                                 .arg(FileSize(contents.GaugeType))
                                 .arg(ScreenWidth)
                                 .arg(ScreenHeight(contents.GaugeType)));
    // Exactly PackedSize bytes are unpacked; any bytes past them are ignored.
    contents.Screen.UnpackFrom(reinterpret_cast<const uint8_t*>(bytes.constData()) + HeaderSize);
    return contents;
}

} // namespace

void SaveSetupFile(const QString& fileName, bool welcomeEnabled, int gaugeType,
                   const TScreen730& screen) {
    WriteFileAtomically(fileName, SetupFile::Serialize(welcomeEnabled, gaugeType, screen));
}

void LoadSetupFile(const QString& fileName, bool& welcomeEnabled, int& gaugeType,
                   TScreen730& screen) {
    // Opening a pipe or a device could block for ever; a folder reads as nothing.
    const QFileInfo info(fileName);
    // A missing file passes this check and fails in open with the system's reason.
    if (info.exists() && !info.isFile())
        throw TAppError(
            QCoreApplication::translate("SetupFile", "Cannot open \"%1\": not a regular file")
                .arg(fileName));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TAppError(QCoreApplication::translate("SetupFile", "Cannot open \"%1\": %2")
                            .arg(fileName, file.errorString()));
    // Never more than the largest setup; anything past it is not ours to read.
    const QByteArray bytes = file.read(SetupFile::FileSize(1));
    if (file.error() != QFileDevice::NoError)
        throw TAppError(QCoreApplication::translate("SetupFile", "Cannot read \"%1\": %2")
                            .arg(fileName, file.errorString()));
    // Parsing throws before any of the outputs is touched.
    TSetupFileContents contents = ParseNamed(
        bytes,
        QCoreApplication::translate("SetupFile", "\"%1\"", "a file name in quotes").arg(fileName));
    welcomeEnabled = contents.WelcomeEnabled;
    gaugeType = contents.GaugeType;
    // Assign copies the parsed screen's Modified, which is false here, so the caller's flag is
    // saved and put back.
    const bool modified = screen.Modified;
    screen.Assign(contents.Screen);
    screen.Modified = modified;
}
