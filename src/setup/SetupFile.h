#pragma once

#include "UnitScreen730.h"

#include <QByteArray>
#include <QString>

// The ".gsu" setup file: version 1, the enabled byte, the gauge type and the
// packed picture, little-endian, 1033 bytes (128x64) or 2057 bytes (128x128).
struct TSetupFileContents {
    bool WelcomeEnabled = true;
    int GaugeType = 0; // 0: 730, 582 and 961 (128x64); 1: 807 (128x128)
    TScreen730 Screen;
};

namespace SetupFile {
constexpr qint32 Version = 1;
// Versions past this one are taken as damage, not as a newer format.
constexpr qint32 LastPlausibleVersion = 255;
constexpr int HeaderSize = 9;
constexpr int ScreenWidth = 128;
int ScreenHeight(int gaugeType);
int FileSize(int gaugeType);

QByteArray Serialize(bool welcomeEnabled, int gaugeType, const TScreen730& screen);
// Throws TAppError("Invalid file format: ...") saying whether the version is
// another, the file is damaged (a version no format has) or cut short.
TSetupFileContents Parse(const QByteArray& bytes);
} // namespace SetupFile

// Writes atomically: a failed write leaves an existing file as it was.
// Throws TAppError naming the file and the reason.
void SaveSetupFile(const QString& fileName, bool welcomeEnabled, int gaugeType,
                   const TScreen730& screen);

// Fills the three values only when the whole file is valid.
// Throws TAppError naming the file, or "Invalid file format: ..." naming it.
void LoadSetupFile(const QString& fileName, bool& welcomeEnabled, int& gaugeType,
                   TScreen730& screen);
