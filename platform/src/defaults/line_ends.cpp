// How a text file ends a line, by default: with a line feed alone.
#include "system_io.h"

namespace platform::system_io {

const bool crlf_line_ends = false;

}  // namespace platform::system_io
