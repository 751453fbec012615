#pragma once

#include <png.h>

// libpng says only in words that an allocation failed; its allocations go
// through here instead, so that a failure is known as such.
namespace PngMemory {

// A read struct whose allocations set *outOfMemory when one fails; null
// when even that could not be allocated (*outOfMemory is then set too).
png_structp CreateReadStruct(void* errorPointer, png_error_ptr onError, png_error_ptr onWarning,
                             bool* outOfMemory);

} // namespace PngMemory
