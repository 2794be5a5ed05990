// The work of the scanner's rules (ExchangeScanner.l). Each Emit helper first hands the token's
// text to the read log, then leaves the token's value and answers its code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace scanner_actions {

int EmitText(int token, const char* text, int length);
int EmitLength(int token, const char* text, int length);
int EmitOne(int token, const char* text, int length);
// The value stays as the previous token left it.
int EmitUnchanged(int token, const char* text, int length);
int EmitInteger(const char* text, int length);
int EmitReal(const char* text, int length);
int EmitString(const char* text, int length);
int EmitEnumValue(const char* text, int length);
int EmitInstance(const char* text, int length);
int EmitLogical(int value, const char* text, int length);
// A character that no other rule takes, reported on standard output.
int EmitOther(const char* text, int length);
void TraceComment(const char* text, int length);

bool IsWordByte(int c);
// Whether a keyword that ends the token stands whole: no letter, digit or "_" directly after it.
bool KeywordEndsWhole(const char* text, int length, int next);
// Whether a token that ends echo mode stands whole in the text around it.
bool EchoTokenStandsWhole(const char* text, int length, int next);

enum class Fallback { kPlain, kOptionalOf, kAggregateEnd };
struct FallbackCut {
  int length;
  int token;
};
// How a keyword token that does not stand whole scans instead: its leading separators, its first
// word as an identifier, or (for a trailing optional OF) the token without that OF.
FallbackCut KeywordFallback(const char* text, int length, Fallback kind);
int EmitFallback(int token, const char* text, int length);

// Keeps the bytes around the current token for the checks above; NoteShortened after the token was
// cut to its first `length` bytes.
void NoteToken(const char* text, int length);
void NoteShortened(const char* text, int length);

// Reads a block of the input with each CR LF folded to LF; 0 at the end of the input.
std::size_t ReadInput(std::FILE* stream, char* buffer, std::size_t size);
void* Allocate(std::size_t bytes);
void* Reallocate(void* block, std::size_t bytes);
void Free(void* block);
[[noreturn]] void Fatal(const char* message);

}  // namespace scanner_actions
