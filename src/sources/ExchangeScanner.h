// The scanner of EXPRESS schema and STEP physical file text (generated from ExchangeScanner.l).
#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>

// A condition under which the scanner cannot go on (a failed read of its input, a digit run that no
// 32-bit instance number holds, broken bookkeeping). The reader entry answers it as 65.
class ExchangeScannerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The next token code (258 to 309) with its value in the parser's token value; 0 at the end of the
// input. After a reset the first call binds the reader's input stream (standard input when the
// reader gave none). Throws ExchangeScannerError, and std::bad_alloc when memory runs out.
int ScanExchangeToken();
// Deletes the scanner's buffer and makes its next call start afresh; answers 1.
int ResetExchangeScanner();
// Binds the current buffer to another stream.
void RestartExchangeScanner(std::FILE* stream);

// Writes the first min(length, 127) characters of the text to the open read log, if any; the name
// is not written.
void TraceScannerToken(const char* text, std::int32_t length, const char* name);
// In place, for n of 1 or 2 (other values change nothing): drops the first character and n - 1
// characters at the end, turns "''" into one quote and "/X/hh" into the byte hh; answers the new
// length.
std::int32_t UnescapeStepLiteral(char* text, std::int32_t length, std::int32_t n);
