#pragma once
// What an interrupted download keeps for the next one of the same URL: the
// temporary file, and beside it a small record of what that file is the
// start of (the URL, the server's validators, the whole length). The next
// download asks only for the rest ("Range: bytes=N-" with "If-Range"), and
// appends only an answer that provably continues the kept bytes.
//
// The record is read back from disk and the answer comes from the server:
// both are untrusted. A record or an answer that does not hold together in
// every detail means starting over, never appending to the wrong file.
#include <optional>
#include <string>
#include <string_view>

namespace lv {

// Appended to the temporary file's path for the record's path.
inline constexpr const char* kPartialRecordSuffix = ".resume";
// Longer validators are not kept: real servers send a few dozen characters.
inline constexpr std::size_t kLongestValidator = 256;
// URLs longer than this are not kept either.
inline constexpr std::size_t kLongestRecordedUrl = 4096;
// A longer text is no record of ours.
inline constexpr std::size_t kLongestPartialRecord = 16 * 1024;

struct PartialRecord {
  std::string url;
  std::string etag;          // as the server sent it, quotes included; empty: none
  std::string lastModified;  // as the server sent it; empty: none
  long long length = -1;     // the whole file as announced; -1: not announced
};

// The record as it is written to disk.
std::string partialRecordText(const PartialRecord& record);
// Nothing unless the text is a record written by partialRecordText, whole
// and with every value in bounds.
std::optional<PartialRecord> parsePartialRecord(std::string_view text);

// A value that may be kept and sent back in a request header: printable
// ASCII and blanks, not empty, at most kLongestValidator characters.
bool isSafeValidator(std::string_view value);

// The record of an answer that starts a download over: its validators
// (dropped when unsafe) and its Content-Length (when it is a plain number).
PartialRecord recordOfAnswer(std::string_view url, std::string_view etag, std::string_view lastModified,
                             std::string_view contentLength);

// The decimal number that is a whole header value, digits only; -1 for
// anything else, a sign, a blank or more than 18 digits included.
long long headerNumber(std::string_view value);

struct ContentRange {
  long long first = 0;
  long long last = 0;
  long long total = 0;
};
// "bytes FIRST-LAST/TOTAL" with FIRST <= LAST < TOTAL; nothing for anything
// else, an unknown total ("*") included.
std::optional<ContentRange> parseContentRange(std::string_view value);

// Where a download may pick up what an earlier one kept.
struct ResumePoint {
  long long offset = 0;   // ask for the bytes from here on
  std::string validator;  // for If-Range
};

// The resume point for `keptBytes` bytes in the temporary file described by
// `record`, or nothing (start over) when the record is for another URL,
// names no validator a server can check, or the kept part is empty or
// longer than the file. A kept part as long as the file asks for its last
// byte again, so the server still confirms that the file is unchanged.
std::optional<ResumePoint> resumePointFor(const std::optional<PartialRecord>& record, std::string_view url,
                                          long long keptBytes);

// The headers of a 206 answer to a resumed request.
struct RangeAnswer {
  std::string_view contentRange;
  std::string_view contentLength;
  std::string_view etag;
  std::string_view lastModified;
};

// Nothing when the answer continues the kept part exactly: its range starts
// at `offset` and runs to the end of a file of the recorded length, and
// every validator the record and the answer both carry is the same (the one
// sent in If-Range must be there). Otherwise why it does not.
std::optional<std::string> rangeAnswerMismatch(const PartialRecord& record, long long offset,
                                               const RangeAnswer& answer);

}  // namespace lv
