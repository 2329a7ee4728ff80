#include "platform/buffered_writer.h"

#include <cstring>

namespace lv::platform {

BufferedWriter::BufferedWriter(FileHandle& file, std::size_t capacity) : file_(file), buffer_(capacity) {}

bool BufferedWriter::write(const void* data, std::size_t size) {
  if (size > buffer_.size() - used_) {
    if (!flush()) return false;
    if (size >= buffer_.size()) return file_.write(data, size);
  }
  std::memcpy(buffer_.data() + used_, data, size);
  used_ += size;
  return true;
}

bool BufferedWriter::flush() {
  if (used_ == 0) return true;
  const bool ok = file_.write(buffer_.data(), used_);
  used_ = 0;
  return ok;
}

}  // namespace lv::platform
