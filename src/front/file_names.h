// Names of a source file's outputs.
#pragma once

#include <string>

namespace sonabrix::front {

// The first page's name: the source name with the extension of its last path
// component replaced by ".asm" (a leading dot of that component is no extension).
std::string OutputFileName(const std::string& source);
// The name of a file written beside the first page: its ".asm" replaced by ext.
std::string BesideFirstPage(const std::string& firstPage, const char* ext);

}  // namespace sonabrix::front
