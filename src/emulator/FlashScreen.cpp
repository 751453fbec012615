/*
 * Finds the gauge's welcome screen in a flash image and renders it as text. FlashScreenText turns
 * the hex Info4 and the model into a first page, reads that many pages in one block and judges the
 * first byte as erased, disabled or enabled. Only an enabled screen whose width and band count fit
 * the bytes read reaches PixelRows, which draws its rows.
 */
#include "FlashScreen.h"

#include <QCoreApplication>
#include <QFile>

namespace {

constexpr int PageBytes = 264;
constexpr unsigned char EnabledFlag = 0x60, DisabledFlag = 0xFF;

// Each byte is one column of eight rows of a band, stored band after band with the lowest bit on
// top: row 10 at column x reads byte width + x, bit 2.
QString PixelRows(const QByteArray& image, int width, int bands) {
    QString text;
    text.reserve((width + 1) * bands * 8);
    for (int y = 0; y < bands * 8; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char column = static_cast<unsigned char>(image.at((y / 8) * width + x));
            text += (column >> (y % 8)) & 1 ? QLatin1Char('#') : QLatin1Char('.');
        }
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace

bool FlashScreenText(const TGaugeOptions& options, QString& text) {
    QFile flash(options.FlashFile);
    if (options.FlashFile.isEmpty() || !flash.open(QIODevice::ReadOnly)) {
        text = QCoreApplication::translate("FlashScreen", "no flash file to read (--flash FILE)");
        return false;
    }
    bool ok = false;
    const int info4 = QString::fromLatin1(options.Info4).toInt(&ok, 16);
    const int pages = options.Model == "807" ? 8 : 4;
    // Example: Info4 "40" is 64, and a 4-page model gives page 64 - 8 = 56, so the seek goes to 56
    // x 264 = 14784.
    const int firstPage = info4 - 2 * pages;
    if (!ok || firstPage < 0 || !flash.seek(qint64(firstPage) * PageBytes)) {
        text = QCoreApplication::translate("FlashScreen",
                                           "the welcome screen's pages are outside the flash");
        return false;
    }
    const QByteArray payload = flash.read(qint64(pages) * PageBytes);
    const unsigned char flag = payload.isEmpty() ? 0 : static_cast<unsigned char>(payload.at(0));
    const QString where =
        QCoreApplication::translate("FlashScreen", "Welcome screen at flash page %1: ")
            .arg(firstPage);
    // 0xFF followed by another 0xFF is taken as erased flash; 0xFF alone, including a payload too
    // short to hold a width, is a screen switched off.
    if (flag == DisabledFlag && payload.size() >= 3 && payload.at(1) == char(0xFF)) {
        text = where + QCoreApplication::translate("FlashScreen", "none (the flash is erased)\n");
        return true;
    }
    if (flag == DisabledFlag) {
        text = where + QCoreApplication::translate("FlashScreen", "disabled\n");
        return true;
    }
    const int width = payload.size() >= 3 ? static_cast<unsigned char>(payload.at(1)) : 0;
    const int bands = payload.size() >= 3 ? static_cast<unsigned char>(payload.at(2)) : 0;
    if (flag != EnabledFlag || width == 0 || bands == 0 || payload.size() < 3 + width * bands) {
        text = where + QCoreApplication::translate("FlashScreen", "unreadable (flag 0x%1)")
                           .arg(flag, 2, 16, QLatin1Char('0'));
        return false;
    }
    text = where +
           QCoreApplication::translate("FlashScreen", "%1x%2 pixels\n").arg(width).arg(bands * 8) +
           PixelRows(payload.mid(3, width * bands), width, bands);
    return true;
}
