#pragma once

#include <QIcon>
#include <QImage>

// Our own pictures (resources/*.svg, made by resources/make_art.py).
namespace DesignerArt {
enum class TIcon { Import, Save, Clear, Text, Pencil, Line, Rectangle, Ellipse, Fill, Select };
QIcon Icon(TIcon which);
// 427 x 243, dark over most of its area, its subject at the left.
QImage AboutPicture();
} // namespace DesignerArt
