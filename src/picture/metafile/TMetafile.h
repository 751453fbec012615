#pragma once

#include <QByteArray>
#include <QRect>
#include <QRectF>
#include <QString>
#include <memory>

class QPainter;

// A Windows metafile (WMF, placeable or not, or EMF) played by our own
// player onto a QPainter, mapped into a target rectangle the way Windows
// plays a metafile into a rectangle.
class TMetafile {
  public:
    TMetafile();
    ~TMetafile();
    TMetafile(TMetafile&&) noexcept;
    TMetafile& operator=(TMetafile&&) noexcept;

    // Parses and checks the whole file; throws TAppError with the reason for a
    // damaged, cut-short, unsupported or too demanding file (see
    // TMetaBudget). Never reads past bytes. extension ("wmf" or "emf") names
    // the format expected when the contents are neither.
    static TMetafile Load(const QByteArray& bytes, const QString& extension = QString());

    // Size in pixels as the picture loader reports it (96 dpi).
    int Width() const;
    int Height() const;

    void Play(QPainter& painter, const QRect& target) const;

    // The rectangle of the file's own coordinates that Play maps onto the
    // target (EMF: reference device pixels; WMF: logical units).
    QRectF Frame() const;

  private:
    struct TData;
    std::unique_ptr<TData> FData;
};
