#pragma once

#include <QImage>
#include <QSize>

// The design's pixels on the system clipboard and back.
namespace DesignClipboard {
// Pixels (a TScreen730 pixel store) as a picture for other programs: black
// on white.
QImage ToPicture(const QImage& pixels);
// A picture from the clipboard as a pixel store to paste into a design of
// screen: see-through parts white, a picture larger than the design scaled
// down to fit with its aspect kept, then dithered as an imported graphic
// is. Null for an empty picture.
QImage ToPixels(const QImage& picture, const QSize& screen);
} // namespace DesignClipboard
