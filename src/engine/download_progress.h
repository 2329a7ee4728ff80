#pragma once
// What the download-and-install dialog hears from the download sequence while
// its worker runs it. Calls come on the worker's thread; progress is handed
// on without waiting for the screen, everything else is handled before the
// download goes on.
#include <string>

namespace lv {

class DownloadProgress {
 public:
  virtual ~DownloadProgress() = default;
  // The announced length in kilobytes; 0 when the server gave none.
  virtual void sizeKnown(long kilobytes) = 0;
  // The kilobytes received so far, as decimal text.
  virtual void progress(const std::string& kilobytesText) = 0;
  // The file is under its target name (downloaded now or already there).
  virtual void completed() = 0;
  virtual void failed() = 0;
};

}  // namespace lv
