#pragma once

// What the link's unit tests share: frames as the gauge sends them, sample
// pages and screens, and one link on a fake port with virtual time.
#include "TFakeLinkEnvironment.h"
#include "UnitScreenTransfer730.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <initializer_list>
#include <memory>

namespace LinkTestKit {

inline QByteArray Frame(const QByteArray& text) {
    return LinkByte::SOH + text + LinkByte::ETB;
}

inline QByteArray Byte(char c) {
    return QByteArray(1, c);
}

inline QByteArray Fields(std::initializer_list<QByteArray> fields) {
    return QList<QByteArray>(fields).join(LinkByte::FS);
}

// A 730's identification; field 4 (and 5) left out when field4 is null.
inline QByteArray Ident(const QByteArray& field4 = "3F8", const QByteArray& model = "730",
                        const QByteArray& firmware = "207") {
    QByteArray text = "X" + model + firmware + LinkByte::FS + "400" + LinkByte::FS + "0";
    if (!field4.isNull())
        text += LinkByte::FS + field4 + LinkByte::FS + "1";
    return text;
}

// A packed screen image with every byte different from its neighbours.
inline QByteArray Packed(int height) {
    QByteArray packed(128 * height / 8, '\0');
    for (int i = 0; i < packed.size(); ++i)
        packed[i] = char(i * 7 + 3);
    return packed;
}

// The welcome screen payload of an enabled screen, written out by hand:
// flag 0x60, width, bands, image.
inline QByteArray ExpectedPayload(const QByteArray& packed, int height) {
    return QByteArray(1, char(0x60)).append(char(128)).append(char(height / 8)).append(packed);
}

inline QByteArray PageBytes(int page) {
    QByteArray bytes(TTessolinTransfer::PageSize, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(page * 13 + i * 7);
    return bytes;
}

// A flash page as the gauge sends it: hex digits, with the CRC unless told.
inline QByteArray PageFrame(const QByteArray& bytes, bool withCrc = true) {
    return Frame(HexEncode(withCrc ? bytes + char(Crc8(bytes)) : bytes));
}

// One link on a fake port; each test binds the events it records in Events.
struct TLinkFixture {
    TFakeWire Wire;
    TFakeLinkEnvironment* Env;
    std::unique_ptr<TTessolinTransfer> Link;
    QStringList Events;

    TLinkFixture() {
        auto env = std::make_unique<TFakeLinkEnvironment>(Wire);
        Env = env.get();
        Link = std::make_unique<TTessolinTransfer>(std::move(env));
    }
    // An event handler that records name.
    std::function<void()> Record(const QString& name) {
        return [this, name] { Events << name; };
    }
    bool Open() { return Link->OpenLink(QStringLiteral("/dev/fake0"), 19200); }
    // Opened and identified, with what that sent and fired forgotten.
    bool OpenAndIdentify(const QByteArray& ident = Ident()) {
        if (!Open())
            return false;
        Receive(Wire, Frame(ident));
        Wire.Writes.clear();
        Events.clear();
        return true;
    }
    void Ack() { Receive(Wire, Byte(LinkByte::ACK)); }
    QByteArray TakeSent() {
        const QByteArray sent = Wire.Sent();
        Wire.Writes.clear();
        return sent;
    }
    QStringList TakeEvents() {
        const QStringList events = Events;
        Events.clear();
        return events;
    }
};

} // namespace LinkTestKit
