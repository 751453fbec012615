#pragma once

#include "TMetaState.h"
#include "TObjectSlots.h"

#include <QByteArray>
#include <QRectF>
#include <vector>

class TMetaDC;
class TMetaReader;

// Plays the records of a Windows metafile (WMF, placeable or not) into a
// TMetaDC set up with an anisotropic mapping whose viewport is the frame.
class TWmfPlayer {
  public:
    struct THeader {
        bool Placeable = false;
        QRectF Box; // placeable: bounding box in logical units
        int UnitsPerInch = 0;
        qint64 RecordsAt = 0;
        int Objects = 0;
        qint64 FileBytes = 0; // the size the header gives
    };
    static THeader ReadHeader(const QByteArray& bytes);
    // Whether bytes start like a WMF (placeable or not), whatever follows.
    static bool IsWmf(const QByteArray& bytes);

    // frame: the logical rectangle that maps onto the viewport (0,0,w,h).
    TWmfPlayer(const QByteArray& bytes, TMetaDC& dc, const QRectF& frame);
    void Play();
    // The first window the file sets (origin and extent); empty if none.
    QRectF FileWindow() const { return FFileWindow; }

  private:
    void Record(uint16_t function, TMetaReader& in, qint64 words);
    bool Shapes(uint16_t function, TMetaReader& in);
    bool StateRecord(uint16_t function, TMetaReader& in);
    bool Objects(uint16_t function, TMetaReader& in);
    bool Bitmaps(uint16_t function, TMetaReader& in, qint64 words);
    bool TextRecord(uint16_t function, TMetaReader& in);
    bool Regions(uint16_t function, TMetaReader& in);
    void Add(const TMetaObject& object);
    void Delete(uint16_t index);
    const TMetaObject* Object(uint16_t index) const;

    const QByteArray& FBytes;
    TMetaDC& FDC;
    THeader FHeader;
    std::vector<TMetaObject> FObjects;
    TObjectSlots FFreeSlots;
    QRectF FFileWindow;
    bool FWindowOrgSeen = false;
    bool FWindowExtSeen = false;
};
