// The process-wide state of the EXPRESS/STEP reader: the model being filled, its streams, and what
// the scanner, the parser and the grammar's actions keep between tokens. One read runs at a time in
// a process; every read starts from a fresh state, so a file reads the same way whatever was read
// before it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "kx/pvl/Strings.h"
#include "sources/StepCacheRows.h"
#include "sources/TokenTextArena.h"

class ToChaHolderCv;
class ToEntityCv;
class ToInstCv;
class ToStructureCv;

// Blocks handed to generated code, held here as well, so that a read abandoned by an exception
// frees them.
template <int N>
struct HeldBlocks {
  void* blocks[N] = {};
  // Set when an allocation failed, so that the generated code's report of it answers 81.
  bool allocationFailed = false;

  void* Allocate(std::size_t bytes);
  void* Reallocate(void* block, std::size_t bytes);
  void Free(void* block);
  void FreeAll();
};

struct ScannerState {
  // 0 token mode; any other value echo mode: 1 before the first keyword, 2 after END_SCHEMA.
  std::int32_t mode = 1;
  // Set by the first keyword of a STEP physical file: "(*" there opens a list, it is no comment.
  bool stepFile = false;
  // The byte before the current token and the current token's last byte; a line feed stands in
  // front of the input.
  int before = '\n';
  int last = '\n';
  // The scanner holds its buffer record, its characters and its buffer list.
  HeldBlocks<8> blocks;
};

struct ParserState {
  // At most the old and the new stacks while they grow.
  HeldBlocks<4> stacks;
};

// What the actions of an EXPRESS schema keep from rule to rule.
struct ExpressReadState {
  ToEntityCv* entity = nullptr;
  std::int32_t entityCounter = 0;
  // The entities this read has looked up or made, by name folded as the model compares names: a
  // schema names the same entities over and over. Nothing deletes an entity while a schema is read.
  std::unordered_map<std::string, ToEntityCv*> known;
  WideString schemaName;
  std::vector<WideString> names;
  // The text of the last ONEOF / AND / ANDOR word of a supertype expression.
  WideString supertypeWord;
  std::int32_t abstractFlag = 0;
  std::int32_t inverseSection = 0;
  // The attribute being declared.
  WideString attributeName;
  std::int32_t dataType = 0;  // 9: a named type
  WideString namedType;
  std::int32_t aggregateFlag = 0;
  std::int32_t lowerBound = 0;
  std::int32_t upperBound = 1;
  std::int32_t optionalFlag = 0;
  std::int32_t logicalFlag = 0;  // 1 BOOLEAN, 2 LOGICAL
  std::int32_t width = 0;
  WideString aggregateWord;
  // The partner of the last FOR clause read; an inverse attribute without one keeps it.
  WideString partnerName;
  // The defined type being declared: 1 enumeration, 2 select, 3 alias.
  WideString typeName;
  std::int32_t typeKind = 0;
};

// What the actions of a STEP physical file keep from rule to rule.
struct StepReadState {
  static constexpr std::int32_t kMaxPending = 19;

  ToEntityCv* cacheEntity = nullptr;
  ToInstCv* cacheInstance = nullptr;
  StepCacheRows rows;
  // The entities the instance records named, by the name as written: most files name few entities
  // many times.
  std::unordered_map<std::string, ToEntityCv*> entities;
  // Set by the data section: there a record that does not fit its entity ends the read, while a
  // header record keeps what fits and drops the rest.
  bool inData = false;
  // The record being read and where its next parameter goes.
  ToInstCv* instance = nullptr;
  std::int32_t attributeCount = 0;
  std::int32_t attribute = 0;
  ToChaHolderCv* holder = nullptr;
  std::int32_t length = 0;  // as last read or set
  std::int32_t position = 0;
  std::int32_t dataType = 8;
  std::int32_t listLevel = 0;
  std::int32_t instanceNumber = 0;
  // The "*" attributes that wait for a parameter, and the attribute to return to.
  bool pending = false;
  std::int32_t pendingList[kMaxPending] = {};
  std::int32_t pendingCount = 0;
  std::int32_t saved = 0;
};

struct StepReaderState {
  ToStructureCv* model = nullptr;
  std::FILE* log = nullptr;
  std::FILE* input = nullptr;
  ScannerState scanner;
  ParserState parser;
  ExpressReadState express;
  StepReadState step;
  TokenTextArena texts;
};

namespace reader_state_detail {
// Set once the state is made.
extern StepReaderState* made;
StepReaderState& Make();
}  // namespace reader_state_detail

// The state is made at its first use; that can throw std::bad_alloc.
inline StepReaderState& ReaderState() {
  StepReaderState* made = reader_state_detail::made;
  return made != nullptr ? *made : reader_state_detail::Make();
}

// Starts a read into the model with the state as at the first read of a process; throws
// std::bad_alloc.
void BeginRead(ToStructureCv* model);
// Lets go of what the read kept: token texts, name lists, the parser's stacks. The streams are the
// caller's.
void EndRead();
