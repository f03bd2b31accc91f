// `sonabrix lsp`: the language server on standard input and output.
#pragma once

#include "core/files.h"

namespace sonabrix::lsp {

// Serves the protocol on the two descriptors until the client says exit or
// closes its end; returns the exit status.
int Serve(int in, int out, FileSystem& disk);

}  // namespace sonabrix::lsp
