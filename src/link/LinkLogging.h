#pragma once

#include <QByteArray>
#include <QLoggingCategory>

// Tracing of the gauge link, off by default. "pelmora.link" tells what the
// link does (port opened, rate, engine states); "pelmora.link.bytes" shows
// every byte in and out. QT_LOGGING_RULES="pelmora.link*=true" or the
// command-line tool's --trace switches both on.
Q_DECLARE_LOGGING_CATEGORY(lcLink)
Q_DECLARE_LOGGING_CATEGORY(lcLinkBytes)

enum class TLinkDirection { In, Out };

// One line per chunk: the time, the direction, the line rate and the bytes in hex.
void TraceLinkBytes(TLinkDirection direction, qint32 baudRate, const QByteArray& bytes);

// Switches both categories on, for a user to send a trace of a misbehaving gauge.
void EnableLinkTrace();
