// The parser of the exchange grammar (generated from ExchangeGrammar.y) and its support.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kx/pvl/Strings.h"

// 0 when the input is accepted, 1 when a syntax error or an action ended the parse, 2 when the
// stacks overflowed. Reads the reader's input through ScanExchangeToken and fills the reader's
// model. Throws std::bad_alloc when memory runs out, ExchangeScannerError, and what the model's
// operations throw beyond the codes the actions handle.
int ParseExchangeFile();
// The grammar's name of a token code ("IDENTIFIER", "$end", ...).
const char* ExchangeTokenName(int token);
// Writes "----->" and the message to standard output.
void StepParserError(const char* message);
// The parser's texts: "parse error" for a syntax error, "parser stack overflow" when the stacks are
// full; other texts unchanged.
const char* ParserMessage(const char* text);
void* AllocateParserStack(std::size_t bytes);
void FreeParserStack(void* block);
void ParserStackCopy(const void* from, void* to, std::size_t count);
// The decimal text of the number.
WideString LongToWideText(std::int32_t value);
