#pragma once

#include <QtGlobal>
#include <cstdint>

// The work one metafile may ask for, counted while it plays: bitmap pixels
// decoded, characters of text, and points of shapes, paths and regions. The
// limits are the same for every program that loads a picture; they lie far
// above real drawings and keep a small hostile file from taking minutes and
// gigabytes. Going over a limit throws TAppError naming it. Each play also
// checks now and then whether its work was cancelled. Points count where
// they are drawn or clipped with (a region used twice counts twice), not
// where an object is made.
class TMetaBudget {
  public:
    static constexpr qint64 MaxBitmapPixels = qint64(64) * 1024 * 1024;
    static constexpr qint64 MaxCharacters = qint64(128) * 1024;
    static constexpr qint64 MaxPoints = qint64(3) * 512 * 1024;

    void AddBitmapPixels(qint64 pixels);
    void AddCharacters(qint64 characters);
    void AddPoints(qint64 points);
    qint64 BitmapPixels() const { return FBitmapPixels; }

  private:
    qint64 FBitmapPixels = 0;
    qint64 FCharacters = 0;
    qint64 FPoints = 0;
};
