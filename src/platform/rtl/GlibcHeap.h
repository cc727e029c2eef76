#pragma once

// ZT_GLIBC_HEAP: the program's heap is glibc's own, grown by sbrk and tuned with mallopt, rather
// than the address sanitizer's, whose heap neither reaches.
#include "platform/rtl/AddressChecked.h"

#if defined(__GLIBC__) && !defined(ZT_ADDRESS_CHECKED)
#define ZT_GLIBC_HEAP 1
#endif
