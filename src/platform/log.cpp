#include "platform/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace lv::platform {

void logEvent(std::string_view category, std::string_view text) {
  const char* target = std::getenv("LUMIVANT_LOG");
  if (!target || !*target) return;
  std::string line = "[" + std::to_string(::getpid()) + "] " + std::string(category) + ": ";
  for (char c : text) line += (c == '\n') ? ' ' : c;
  line += '\n';
  // One write of an O_APPEND file keeps lines of several processes whole.
  const bool toStderr = std::string_view(target) == "stderr";
  int fd = toStderr ? STDERR_FILENO : ::open(target, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  ssize_t ignored = ::write(fd, line.data(), line.size());
  (void)ignored;
  if (!toStderr) ::close(fd);
}

}  // namespace lv::platform
