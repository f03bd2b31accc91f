// Included before every source of the WebAssembly build (-include): what
// Emscripten's C and C++ libraries lack of what the compiler's sources use.
// The page never touches the disk, so the disk's calls only need to compile.
#pragma once

#ifdef __cplusplus
#include <memory>

#if !defined(__cpp_lib_smart_ptr_for_overwrite)
namespace std {
// As C++20 has it: an array whose elements are left unset.
template <class T>
requires is_unbounded_array_v<T> unique_ptr<T> make_unique_for_overwrite(size_t n) {
  return unique_ptr<T>(new remove_extent_t<T>[n]);
}
}  // namespace std
#endif
#endif

#include <errno.h>
#include <stdio.h>

#if !defined(RENAME_EXCHANGE)
// No exchange of two names: the output is renamed into place instead.
#define RENAME_EXCHANGE 2
static inline int renameat2(int, const char*, int, const char*, unsigned) {
  errno = ENOSYS;
  return -1;
}
#endif
