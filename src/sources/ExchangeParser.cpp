/*
 * Runs the generated parser once over the reader's input and turns the outcome into a return code
 * or an exception. The stack hooks and the error hook work on one parser state, whose
 * allocationFailed flag is cleared before the parse and read again after it.
 */
#include "sources/ExchangeParser.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "sources/ExchangeGrammar.hpp"
#include "sources/StepReaderState.h"

int ParseExchangeFile() {
  ParserState& parser = ReaderState().parser;
  parser.stacks.allocationFailed = false;
  // No value of an earlier read reaches this one.
  exchangelval = ExchangeTokenValue{};
  int result = 0;
  try {
    result = exchangeparse();
  } catch (...) {
    // An exception skips the cleanup at the end of exchangeparse, so its stacks are released here.
    parser.stacks.FreeAll();
    throw;
  }
  // The generated parser reports a stack it could not grow like a full one.
  if (parser.stacks.allocationFailed) throw std::bad_alloc();
  return result;
}

void StepParserError(const char* message) {
  // Running out of memory is reported by the std::bad_alloc that follows the parse, not as an
  // overflow message.
  if (ReaderState().parser.stacks.allocationFailed) return;
  std::printf("----->%s\n", message);
}

const char* ParserMessage(const char* text) {
  if (std::strcmp(text, "syntax error") == 0) return "parse error";
  if (std::strcmp(text, "memory exhausted") == 0) return "parser stack overflow";
  return text;
}

void* AllocateParserStack(std::size_t bytes) { return ReaderState().parser.stacks.Allocate(bytes); }

void FreeParserStack(void* block) { ReaderState().parser.stacks.Free(block); }

void ParserStackCopy(const void* from, void* to, std::size_t count) { std::memcpy(to, from, count); }

WideString LongToWideText(std::int32_t value) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%ld", static_cast<long>(value));
  WideString text;
  for (const char* p = digits; *p != 0; ++p) text += static_cast<unsigned short>(*p);
  return text;
}
