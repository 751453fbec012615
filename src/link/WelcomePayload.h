#pragma once

#include "UnitScreenTransfer730.h"

#include <QByteArray>
#include <QString>

// The welcome screen as the gauge's flash holds it: a flag, the width, the
// number of 8-row bands, then the packed byte image (zeros when disabled).
namespace WelcomePayload {
constexpr char EnabledFlag = char(0x60);
constexpr char DisabledFlag = char(0xFF);

QByteArray Build(bool enabled, int width, int height, const QByteArray& packed);
// Flash pages the gauge reserves for a screen of this height: 4 or 8.
int PageCount(int height);
// The first page of the screen below the gauge's InfoValue4; negative when
// there is no room. 64 bits: field 4 may be anything the gauge sent.
qint64 FirstPage(qint32 infoValue4, int pageCount);
// Throws TAppError("Invalid number of pages for welcome screen") when it does not fit.
void CheckFits(const QByteArray& payload, int pageCount);
// Whether the connected model takes a screen of the chosen family: the
// 730, 582 and 961 share the 128x64 screen, the 807 has its own.
bool GaugeMatches(bool family730, TInstrumentType model);
} // namespace WelcomePayload
