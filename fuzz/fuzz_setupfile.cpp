#include "SetupFile.h"
#include "TAppError.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-length copy, so any read past the data is caught.
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    try {
        const TSetupFileContents contents = SetupFile::Parse(bytes);
        // What parses must write back to the same leading bytes (the enabled
        // byte and gauge type normalised).
        const QByteArray again =
            SetupFile::Serialize(contents.WelcomeEnabled, contents.GaugeType, contents.Screen);
        if (again.size() != SetupFile::FileSize(contents.GaugeType) ||
            again.mid(SetupFile::HeaderSize) !=
                bytes.mid(SetupFile::HeaderSize, again.size() - SetupFile::HeaderSize))
            __builtin_trap();
    } catch (const TAppError&) {
    }
    return 0;
}
