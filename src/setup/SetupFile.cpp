#include "SetupFile.h"

#include "AtomicFile.h"
#include "TAppError.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace SetupFile {

int ScreenHeight(int gaugeType) { return gaugeType != 0 ? 128 : 64; }

int FileSize(int gaugeType) { return HeaderSize + ScreenHeight(gaugeType) / 8 * ScreenWidth; }

QByteArray Serialize(bool welcomeEnabled, int gaugeType, const TScreen730& screen) {
    QByteArray bytes(HeaderSize, '\0');
    qToLittleEndian<qint32>(Version, bytes.data());
    bytes[4] = welcomeEnabled ? 1 : 0;
    qToLittleEndian<qint32>(gaugeType, bytes.data() + 5);
    return bytes + screen.Packed();
}

TSetupFileContents Parse(const QByteArray& bytes) {
    const TAppError invalid(QStringLiteral("Invalid file format"));
    if (bytes.size() < HeaderSize || qFromLittleEndian<qint32>(bytes.constData()) != Version)
        throw invalid;
    TSetupFileContents contents;
    contents.WelcomeEnabled = bytes[4] != 0;
    contents.GaugeType = qFromLittleEndian<qint32>(bytes.constData() + 5) != 0 ? 1 : 0;
    contents.Screen.SetSize(ScreenWidth, ScreenHeight(contents.GaugeType));
    if (bytes.size() < HeaderSize + contents.Screen.PackedSize())
        throw invalid;
    contents.Screen.UnpackFrom(reinterpret_cast<const uint8_t*>(bytes.constData()) + HeaderSize);
    return contents;
}

} // namespace SetupFile

void SaveSetupFile(const QString& fileName, bool welcomeEnabled, int gaugeType,
                   const TScreen730& screen) {
    WriteFileAtomically(fileName, SetupFile::Serialize(welcomeEnabled, gaugeType, screen));
}

void LoadSetupFile(const QString& fileName, bool& welcomeEnabled, int& gaugeType,
                   TScreen730& screen) {
    // Opening a pipe or a device could block for ever; a folder reads as nothing.
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile())
        throw TAppError(QStringLiteral("Cannot open \"%1\": not a regular file").arg(fileName));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TAppError(QStringLiteral("Cannot open \"%1\": %2").arg(fileName, file.errorString()));
    // Never more than the largest setup; anything past it is not ours to read.
    const QByteArray bytes = file.read(SetupFile::FileSize(1));
    if (file.error() != QFileDevice::NoError)
        throw TAppError(QStringLiteral("Cannot read \"%1\": %2").arg(fileName, file.errorString()));
    TSetupFileContents contents = SetupFile::Parse(bytes);
    welcomeEnabled = contents.WelcomeEnabled;
    gaugeType = contents.GaugeType;
    const bool modified = screen.Modified;
    screen.Assign(contents.Screen);
    screen.Modified = modified;
}
