#pragma once

// Small picture helpers shared by the test suites.
#include "TAppError.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <functional>

// The message of the TAppError the action throws; empty when it throws none.
inline QString Message(const std::function<void()>& action) {
    try {
        action();
    } catch (const TAppError& error) {
        return error.Message();
    }
    return QString();
}

// The image in one of Qt's formats; a test cannot go on without it.
inline QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        qFatal("cannot encode %s", format);
    return bytes;
}

// A white canvas to draw pictures on.
inline QImage Canvas(int width, int height) {
    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    return canvas;
}

// Writes bytes to name in dir and returns the file's path.
inline QString WriteTestFile(const QTemporaryDir& dir, const QString& name,
                             const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}
