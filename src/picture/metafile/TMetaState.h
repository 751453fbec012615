#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRegion>
#include <QString>
#include <QTransform>
#include <QVector>
#include <optional>

// The graphics objects and the saved state of a metafile device context.

struct TMetaPen {
    int Style = 0;        // PS_SOLID; 5 is PS_NULL
    double Width = 0;     // logical units; 0 draws one pixel
    bool Cosmetic = true; // one device pixel wide whatever the mapping
    int EndCap = 0;       // PS_ENDCAP_ROUND
    int Join = 0;         // PS_JOIN_ROUND
    QColor Color = Qt::black;
    QVector<qreal> UserDashes;
};

struct TMetaBrush {
    int Style = 0; // BS_SOLID, BS_NULL 1, BS_HATCHED 2, BS_PATTERN 3/BS_DIBPATTERN 5/6
    QColor Color = Qt::white;
    int Hatch = 0;
    QImage Pattern;
};

struct TMetaFont {
    QString Face = QStringLiteral("Liberation Sans");
    double Height = 0;
    double Width = 0;
    int Escapement = 0;
    int Weight = 400;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    int Charset = 0;
    int PitchAndFamily = 0;
};

struct TMetaState {
    int MapMode = 1; // MM_TEXT
    QPointF WindowOrg, WindowExt{1, 1}, ViewportOrg, ViewportExt{1, 1};
    QTransform World;
    TMetaPen Pen;
    TMetaBrush Brush;
    TMetaFont Font;
    QColor TextColor = Qt::black;
    QColor BkColor = Qt::white;
    int BkMode = 2;       // OPAQUE
    int PolyFillMode = 1; // ALTERNATE
    int TextAlign = 0;
    int Rop2 = 13;        // R2_COPYPEN
    int ArcDirection = 1; // AD_COUNTERCLOCKWISE
    QPointF CurrentPos;
    std::optional<QRegion> Clip; // target pixels; none = no clip
    quint64 ClipRevision = 0;    // changes with Clip; 0 while there is none
};

// An entry of a metafile's object table.
struct TMetaObject {
    enum Kind { None, Pen, Brush, Font, Region, Other };
    Kind Type = None;
    TMetaPen PenValue;
    TMetaBrush BrushValue;
    TMetaFont FontValue;
    QPainterPath RegionValue; // WMF regions, logical units
};
