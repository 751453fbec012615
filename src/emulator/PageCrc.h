#pragma once

#include <QByteArray>

// The gauge's page checksum: Dallas/Maxim CRC-8, reflected polynomial 0x8C.
// Kept apart from the link engine's so the emulator checks the engine
// instead of sharing its mistakes.
unsigned char PageCrc(const QByteArray& bytes);
