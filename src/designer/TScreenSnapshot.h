#pragma once

#include <QByteArray>

class TScreen730;

// One undo step: the whole picture at one bit a pixel (1 = on), rows of
// (width + 7) / 8 bytes, so 64 of them stay small even for large designs.
// It also keeps the design's unsaved-changes flag of that moment.
class TScreenSnapshot {
  public:
    static TScreenSnapshot Take(const TScreen730& screen);
    // Writes every pixel (and the flag) back; resizes the screen if needed.
    void RestoreTo(TScreen730& screen) const;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool Modified() const { return FModified; }
    // After a save: unsaved exactly when its pixels differ from saved's.
    void MarkAgainst(const TScreenSnapshot& saved) {
        FModified = FWidth != saved.FWidth || FHeight != saved.FHeight || FBits != saved.FBits;
    }
    qsizetype ByteSize() const { return FBits.size(); }

  private:
    int RowBytes() const { return (FWidth + 7) / 8; }

    QByteArray FBits;
    int FWidth = 0;
    int FHeight = 0;
    bool FModified = false;
};
