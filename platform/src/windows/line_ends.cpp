// How a text file ends a line on Windows: with a carriage return and a line feed.
#include "system_io.h"

namespace platform::system_io {

const bool crlf_line_ends = true;

}  // namespace platform::system_io
