/*
 * Opens files by UTF-16 path and gives each TemporaryFile object one temporary file at a time, in
 * a Windows and a POSIX version. Windows keeps the file's name so that Close can remove it.
 * Elsewhere paths become UTF-8 for fopen, and closing the stream is enough because the name is
 * already gone.
 */
#include "platform/FileServices.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <stdlib.h>
#include <unistd.h>
#endif

namespace platform {

#if defined(_WIN32)

std::FILE* OpenFileW(const unsigned short* path, const unsigned short* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  return _wfopen(reinterpret_cast<const wchar_t*>(path), reinterpret_cast<const wchar_t*>(mode));
}

std::FILE* TemporaryFile::Open() {
  Close();
  wchar_t folder[MAX_PATH + 1];
  DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  // A folder that does not fit is reported as the size it needs, which is above MAX_PATH, with no
  // usable text in the buffer.
  if (length == 0 || length > MAX_PATH) return nullptr;
  wchar_t name[MAX_PATH + 1];
  // Creates the file under a name that no other file has.
  if (GetTempFileNameW(folder, L"ost", 0, name) == 0) return nullptr;
  stream_ = _wfopen(name, L"w+b");
  if (stream_ == nullptr) {
    // GetTempFileNameW has already created the file, and with no stream Close would return early
    // and leave it behind.
    DeleteFileW(name);
    return nullptr;
  }
  path_ = name;
  return stream_;
}

void TemporaryFile::Close() {
  if (stream_ == nullptr) return;
  std::fclose(stream_);
  stream_ = nullptr;
  // The stream has to be closed first, since Windows does not remove a file that the runtime still
  // holds open.
  _wremove(path_.c_str());
  path_.clear();
}

#else

namespace {

// UTF-16 to UTF-8; false for an unpaired surrogate.
bool ToUtf8(const unsigned short* text, std::string& out) {
  for (const unsigned short* p = text; *p != 0; ++p) {
    unsigned long c = *p;
    if (c >= 0xD800 && c <= 0xDBFF) {
      // A high surrogate at the end of the text is followed by the zero, which fails this test, so
      // nothing past the terminator is read.
      if (p[1] < 0xDC00 || p[1] > 0xDFFF) return false;
      // For example, D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written below as F0 9F 98
      // 80.
      c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
      ++p;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return true;
}

}  // namespace

std::FILE* OpenFileW(const unsigned short* path, const unsigned short* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  std::string narrowPath;
  std::string narrowMode;
  if (!ToUtf8(path, narrowPath) || !ToUtf8(mode, narrowMode)) return nullptr;
  return std::fopen(narrowPath.c_str(), narrowMode.c_str());
}

std::FILE* TemporaryFile::Open() {
  Close();
  const char* folder = getenv("TMPDIR");
  std::string name = folder != nullptr && *folder != 0 ? folder : "/tmp";
  name += "/ostrevo-XXXXXX";
  // mkstemp replaces the X characters in place, so `name` then holds the real path that unlink
  // needs.
  int fd = mkstemp(&name[0]);
  if (fd < 0) return nullptr;
  stream_ = fdopen(fd, "w+b");
  // The open descriptor keeps the file; its name goes at once.
  unlink(name.c_str());
  // A failed fdopen leaves the descriptor with us; after success fclose closes it.
  if (stream_ == nullptr) close(fd);
  return stream_;
}

void TemporaryFile::Close() {
  if (stream_ == nullptr) return;
  std::fclose(stream_);
  stream_ = nullptr;
}

#endif

}  // namespace platform
