// Files named by UTF-16 paths, and the uniquely named temporary files of the reader.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace platform {

// The runtime's wide-path open: _wfopen on Windows; elsewhere the path goes to fopen as UTF-8. Null
// when the file cannot be opened, and for a path or mode that holds an unpaired surrogate.
std::FILE* OpenFileW(const unsigned short* path, const unsigned short* mode);

// An open file that is closed when its owner goes.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// A file of its own in the temporary folder (mkstemp / GetTempFileName), open for writing and then
// reading ("w+b"). It is removed at the latest when the object goes; on Linux its name is unlinked
// as soon as it is open, so nothing is left behind even when the process dies.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile() { Close(); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Null when no file can be made.
  std::FILE* Open();
  std::FILE* Stream() const { return stream_; }
  // Closes and removes the file; nothing when none is open.
  void Close();

 private:
  std::FILE* stream_ = nullptr;
#if defined(_WIN32)
  std::wstring path_;
#endif
};

}  // namespace platform
