#pragma once

#include <QByteArray>

class QIODevice;

// The directory of an ".ico" file: which of its images to use.
namespace IconDirectory {
// The index of the largest image (by pixel count), for equal sizes the one
// of most bits a pixel; 0 when the directory cannot be read (the decoder
// then reports the damage). Reads the directory and, for PNG-compressed
// images, their PNG header; leaves device at its start.
int LargestImage(QIODevice& device);
} // namespace IconDirectory
