/*
 * Sends libpng's allocations to malloc and free, so that a failed malloc sets the bool given as
 * libpng's memory pointer. The caller can then tell running out of memory apart from other libpng
 * errors.
 */
#include "PngMemory.h"

#include <cstdlib>

namespace {

png_voidp OnAllocate(png_structp png, png_alloc_size_t size) {
    void* memory = std::malloc(size);
    if (!memory)
        *static_cast<bool*>(png_get_mem_ptr(png)) = true;
    return memory;
}

void OnFree(png_structp, png_voidp memory) {
    std::free(memory);
}

} // namespace

namespace PngMemory {

png_structp CreateReadStruct(void* errorPointer, png_error_ptr onError, png_error_ptr onWarning,
                             bool* outOfMemory) {
    png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, errorPointer, onError,
                                               onWarning, outOfMemory, OnAllocate, OnFree);
    if (!png)
        *outOfMemory = true;
    return png;
}

} // namespace PngMemory
