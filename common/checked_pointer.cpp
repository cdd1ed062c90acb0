#include "common/checked_pointer.h"

#include "common/error.h"

namespace checked_pointer_detail {

void throwNullPointer(int line) {
    throw error(3, 1, 0, 3) << "Try of use NULL pointer: " << "../common/checked_pointer.h" << ':' << line;
}

}  // namespace checked_pointer_detail
