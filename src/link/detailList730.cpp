/*
 * Delete removes one owned detail and ignores an index outside the list.
 */
#include "detailList730.h"

void T730DetailList::Delete(int i) {
    if (i >= 0 && i < Count())
        FItems.erase(FItems.begin() + i);
}
