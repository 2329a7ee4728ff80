#pragma once
// Gathers small writes into large ones on an open file, and passes large
// ones straight on. What is written is sent towards the disk at once, so
// that the flush of a finished download has little left to do.
#include <cstddef>
#include <vector>

#include "platform/files.h"

namespace lv::platform {

class BufferedWriter {
 public:
  static constexpr std::size_t kDefaultCapacity = 256 * 1024;

  // `offset`: where in the file the first byte lands (a resumed download
  // goes on after what it kept).
  explicit BufferedWriter(FileHandle& file, std::size_t capacity = kDefaultCapacity, long long offset = 0);
  // Unwritten bytes are lost here; call flush() to learn whether they landed.
  ~BufferedWriter() = default;
  BufferedWriter(const BufferedWriter&) = delete;
  BufferedWriter& operator=(const BufferedWriter&) = delete;

  // Takes all of `data`; false (with lastError) when passing the gathered
  // bytes on to the file failed.
  bool write(const void* data, std::size_t size);
  bool flush();

 private:
  bool pass(const void* data, std::size_t size);

  FileHandle& file_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  long long written_ = 0;
};

}  // namespace lv::platform
