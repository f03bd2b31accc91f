// Included before every source of the WebAssembly build (-include): what
// Emscripten's C and C++ libraries lack of what the compiler's sources use.
// (The disk's own unit, core/files_posix.cpp, is left out of that build: the
// page's files are in memory.)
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

#include <string.h>

// glibc's text of an error, untranslated; musl has strerror, which is the same there.
static inline const char* strerrordesc_np(int error) { return strerror(error); }
