#include "sources/ReaderEntry.h"

#include <cstring>
#include <new>

#include "platform/FileServices.h"
#include "sources/ExchangeParser.h"
#include "sources/ExchangeScanner.h"
#include "sources/StepActions.h"
#include "sources/StepReaderState.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

namespace {

const unsigned short kRead[] = {'r', 0};
const unsigned short kWrite[] = {'w', 0};

// The copy of a section stops behind one of these lines, or after this many lines.
const char* const kEndLines[] = {"END-ISO-10303-21;", "END_SCHEMA;"};
constexpr long kMaxSectionLines = 2000000000L;

bool IsEndLine(const char* line, std::size_t length) {
  if (length < 3 || std::memcmp(line, "END", 3) != 0) return false;
  for (const char* end : kEndLines) {
    if (length == std::strlen(end) && std::memcmp(line, end, length) == 0) return true;
  }
  return false;
}

// Lines of at most 999 characters (a longer one goes in pieces, each a line of its own), each
// written with a line feed; a CR before the line feed is dropped.
bool CopySection(std::FILE* from, std::FILE* to) {
  char line[1000];
  for (long lines = 0; lines < kMaxSectionLines; ++lines) {
    if (std::fgets(line, sizeof line, from) == nullptr) break;
    std::size_t length = std::strlen(line);
    if (length > 0 && line[length - 1] == '\n') {
      --length;
      if (length > 0 && line[length - 1] == '\r') --length;
    }
    std::fwrite(line, 1, length, to);
    std::fputc('\n', to);
    if (IsEndLine(line, length)) break;
  }
  return std::fflush(to) == 0 && !std::ferror(to);
}

}  // namespace

std::int32_t ReadExchangeStream(ToStructureCv& model, std::FILE* input, std::int32_t logFlag, bool statusLine) {
  // The state is made at the first read; that can fail like anything else the read needs.
  StepReaderState* state = nullptr;
  int parse = 1;
  std::int32_t result = cErrFailed;
  try {
    state = &ReaderState();
    // Every read starts as the first read of a process does.
    ResetExchangeScanner();
    BeginRead(&model);
    state->input = input;
    if (logFlag != 0) {
      state->log = platform::OpenFileW(model.GetOptionText(ToStructureCv::kOptionLogFile).CStr(), kWrite);
    }
    parse = ParseExchangeFile();
    result = parse != 0 ? cErrFailed : cErrOk;
  } catch (const std::bad_alloc&) {
    result = cErrOutOfMemory;
  } catch (cErrCodeCv code) {
    result = code != cErrOk ? code : cErrFailed;
  } catch (...) {
    result = cErrFailed;
  }
  if (state == nullptr) return result;
  EndStepRead();
  // Whatever ended the parse, the next read must not go on in this stream.
  ResetExchangeScanner();
  state->input = nullptr;
  if (state->log != nullptr) {
    if (statusLine) std::fprintf(state->log, "Status=%ld\n", static_cast<long>(parse));
    std::fclose(state->log);
    state->log = nullptr;
  }
  EndRead();
  return result;
}

std::int32_t ReadStepOrExpressFile(ToStructureCv& model, const WideString& path, std::int32_t logFlag) {
  std::FILE* input = platform::OpenFileW(path.CStr(), kRead);
  if (input == nullptr) return cErrInputOpenFailed;
  const std::int32_t result = ReadExchangeStream(model, input, logFlag, true);
  std::fclose(input);
  return result;
}

std::int32_t ReadStepOrExpressSection(ToStructureCv* model, std::FILE* stream, std::int32_t logFlag) {
  if (model == nullptr) return cErrNoModel;
  if (stream == nullptr) return cErrNoStream;
  platform::TemporaryFile section;
  std::FILE* copy = section.Open();
  if (copy == nullptr || !CopySection(stream, copy)) return cErrInputOpenFailed;
  std::rewind(copy);
  return ReadExchangeStream(*model, copy, logFlag, false);
}
