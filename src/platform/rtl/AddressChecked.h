#pragma once

// ZT_ADDRESS_CHECKED: this build runs under the address sanitizer (GCC says so with
// __SANITIZE_ADDRESS__, Clang through __has_feature). Code that keeps freed memory to hand out
// again gives it back at once in such a build, so that a use after the end is still caught; and
// frames are several times larger there.
#if defined(__SANITIZE_ADDRESS__)
#define ZT_ADDRESS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZT_ADDRESS_CHECKED 1
#endif
#endif
