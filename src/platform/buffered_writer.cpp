/*
 * Every pass() to the file is followed by startWriteBack over exactly the bytes just written, with
 * written_ tracking their file offset from the constructor's starting point.
 */
#include "platform/buffered_writer.h"

#include <cstring>

namespace lv::platform {

BufferedWriter::BufferedWriter(FileHandle& file, std::size_t capacity, long long offset)
    : file_(file), buffer_(capacity), written_(offset) {}

bool BufferedWriter::write(const void* data, std::size_t size) {
  // Large writes would only be copied for nothing.
  const bool small = size < buffer_.size() / 4;
  if (small && used_ + size <= buffer_.size()) {
    std::memcpy(buffer_.data() + used_, data, size);
    used_ += size;
    return true;
  }
  if (!flush()) return false;
  if (!small) return pass(data, size);
  // A small write always fits the emptied buffer, being under a quarter of it.
  std::memcpy(buffer_.data(), data, size);
  used_ = size;
  return true;
}

bool BufferedWriter::flush() {
  if (used_ == 0) return true;
  const std::size_t size = used_;
  // Reset before passing, so on failure the gathered bytes are dropped, not retried.
  used_ = 0;
  return pass(buffer_.data(), size);
}

bool BufferedWriter::pass(const void* data, std::size_t size) {
  if (!file_.write(data, size)) return false;
  file_.startWriteBack(written_, static_cast<long long>(size));
  written_ += static_cast<long long>(size);
  return true;
}

}  // namespace lv::platform
