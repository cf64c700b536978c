#pragma once

// Names, and texts that hold one, as the program writes them where it does not control what
// reads them: a log line, a terminal, a message box.

#include <string>

// A name or path as a log line carries it: control bytes (below 0x20, and 0x7F) become a
// backslash and three octal digits, so that no name can split or forge a line, and so does a
// backslash where it is no separator ("\134"), so that each escaped name reads back to one name.
// Where the backslash is the separator, DEL is written as it is: its escape would read as a
// separator and a name.
std::string LogText(const std::string& bytes);

// A text as a terminal or a message box may show it: what LogText escapes, and besides the C1
// controls (U+0080 to U+009F, which a terminal takes as commands) and every byte that is not
// part of valid UTF-8, each byte as a backslash and three octal digits. What is left is valid
// UTF-8 that a terminal shows as it stands.
std::string ScreenText(const std::string& text);

// A line that LogText has already made, as a terminal may show it: the same as ScreenText, for
// text whose control bytes and backslashes are escaped already.
std::string ScreenLine(const std::string& logLine);
