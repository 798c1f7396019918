// The command-line split of the picture components: a line is a program name followed by parameters
// parted by blanks or control characters; a double quote opens a run (blanks included) that the next
// quote closes, and the quotes are not part of the parameter. Parameters have no length limit.
#pragma once

#include <string>

namespace clinora::imaging {

// Reads the parameter that begins at `p` (leading blanks and control characters skipped, and a leading
// pair of double quotes with the blanks after it) into `param`; returns the position after it. A null
// `p` reads an empty parameter and returns null.
const char* GetLineParamStr(const char* p, std::string& param);

// The number of parameters after the first (the program's name); 0 for a null line.
int ParamLineCount(const char* line);

// Parameter `index` of `line`, 0 being the program's name; empty past the end or for a null line.
std::string ParamLineStr(const char* line, int index);

} // namespace clinora::imaging
