// Text files through DOS: read into a buffer, and saved so that a failure
// never costs the file on disk.
#pragma once

#include <string_view>

#include "apps/ide/text_buffer.h"
#include "platform/dos/files.h"

namespace ide {

// The file's lines with their ends, up to a Ctrl-Z, and whether there was
// one; unmodified. InsufficientMemory, with nothing kept of the file, when
// it would leave too little memory free.
dos::Result<TextBuffer> ReadTextFile(dos::Files& files, std::string_view path);

// Writes the text to a new temporary file beside the file (with the file's
// hidden and system bits) and renames it over the file, so the file is
// either the old one or the whole new one. On an error the temporary file
// is removed and the error answered (InsufficientMemory when too little
// memory is free to write it); the text is marked saved only on success.
dos::DosError WriteTextFile(dos::Files& files, std::string_view path, TextBuffer& text);

}  // namespace ide
