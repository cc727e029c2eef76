#pragma once

// ZT_GLIBC_HEAP: the program's heap is glibc's own, grown by sbrk and tuned with mallopt, rather
// than the address sanitizer's, whose heap neither reaches.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#if defined(__has_feature)
#if !__has_feature(address_sanitizer)
#define ZT_GLIBC_HEAP 1
#endif
#else
#define ZT_GLIBC_HEAP 1
#endif
#endif
