// Lists for today's Linux tools: code page 437 text with CR LF line ends,
// recoded on its way into another sink.
#pragma once

#include <memory>
#include <string>

#include "report/output_sink.h"

namespace kelvor {

// A sink that takes code page 437 text with CR LF line ends and passes it on
// to `inner` in `codeset` ("UTF-8", or any character set iconv knows) with
// LF line ends. Each other byte, a CR or a LF on its own among them,
// becomes the glyph the screen shows for it (so no byte of a database
// reaches a terminal as a control character, nor starts a line), a glyph
// the codeset lacks becomes "?". Closing it closes `inner`.
std::unique_ptr<OutputSink> recodingSink(std::unique_ptr<OutputSink> inner,
                                         const std::string& codeset);

// The character set of the terminal on `fd` by the user's locale, or the
// empty text when `fd` is no terminal.
std::string terminalCodeset(int fd);

}  // namespace kelvor
