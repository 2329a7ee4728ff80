/*
 * Reads, writes and checks the small record kept beside a partial download, and decides whether a
 * server's 206 answer continues the kept bytes. partialRecordText and parsePartialRecord are a
 * text round trip of PartialRecord, and recordOfAnswer builds one from the headers of a fresh
 * answer. resumePointFor turns a parsed record and the kept byte count into the offset and
 * If-Range validator of the next request. rangeAnswerMismatch then checks that request's answer
 * against the same record and offset, with parseContentRange and headerNumber reading the numbers.
 * A value from disk or server that fails any bound becomes nothing, which means starting over.
 */
#include "engine/partial_download.h"

#include <algorithm>

#include "platform/text.h"

namespace lv {

namespace {

// The first line of every record; parsePartialRecord refuses a text whose first line differs in
// any character.
constexpr std::string_view kRecordHeader = "lumivant partial download 1";
// 18 digits stay far below the largest file offset.
constexpr std::size_t kLongestNumber = 18;

// True for an empty value too, so callers check emptiness themselves. Bytes 0x20 to 0x7E pass: a
// blank passes, but a tab, a newline or any non-ASCII byte does not.
bool isPrintable(std::string_view value) {
  return std::all_of(value.begin(), value.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// The validator a server can check in If-Range: a strong ETag (a weak one
// may not be used there), else the date of the last change.
std::string_view validatorOf(const PartialRecord& record) {
  // A weak ETag such as W/"x" falls through to Last-Modified, which may itself be empty;
  // resumePointFor then gives no resume point.
  if (!record.etag.empty() && !record.etag.starts_with("W/")) return record.etag;
  return record.lastModified;
}

}  // namespace

// The header line comes first, then one "key value" line per field, each ending in a newline, so
// the text ends with one as parsePartialRecord requires. Empty validators and a length of -1 are
// left out. A URL that recordOfAnswer dropped is written as "url " and, being empty, keeps the
// record from parsing later, so that download starts over.
std::string partialRecordText(const PartialRecord& record) {
  std::string out(kRecordHeader);
  out += "\nurl " + record.url + "\n";
  if (!record.etag.empty()) out += "etag " + record.etag + "\n";
  if (!record.lastModified.empty()) out += "last-modified " + record.lastModified + "\n";
  if (record.length >= 0) out += "length " + std::to_string(record.length) + "\n";
  return out;
}

std::optional<PartialRecord> parsePartialRecord(std::string_view text) {
  // Removing the final newline first means split yields no empty last line; any other empty line
  // has no blank and fails below.
  if (text.size() > kLongestPartialRecord || !text.ends_with('\n')) return std::nullopt;
  text.remove_suffix(1);
  const auto lines = split(text, '\n');
  if (lines.empty() || lines[0] != kRecordHeader) return std::nullopt;
  PartialRecord record;
  // One flag each for url, etag, last-modified and length: a key seen twice, an unknown key or a
  // value out of bounds rejects the whole text.
  bool seen[4] = {};
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const auto blank = line.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    const std::string_view key = line.substr(0, blank);
    // Everything after the first blank is the value, so a validator with inner blanks survives the
    // round trip; leading or trailing blanks are refused by isSafeValidator.
    const std::string_view value = line.substr(blank + 1);
    int slot = -1;
    if (key == "url" && !value.empty() && value.size() <= kLongestRecordedUrl && isPrintable(value)) {
      slot = 0;
      record.url = value;
    } else if (key == "etag" && isSafeValidator(value)) {
      slot = 1;
      record.etag = value;
    } else if (key == "last-modified" && isSafeValidator(value)) {
      slot = 2;
      record.lastModified = value;
    } else if (key == "length" && headerNumber(value) >= 0) {
      slot = 3;
      record.length = headerNumber(value);
    }
    if (slot < 0 || seen[slot]) return std::nullopt;
    seen[slot] = true;
  }
  // Only the URL is required; a record without validators parses but yields no resume point.
  if (!seen[0]) return std::nullopt;
  return record;
}

bool isSafeValidator(std::string_view value) {
  return !value.empty() && value.size() <= kLongestValidator && isPrintable(value) && value.front() != ' ' &&
         value.back() != ' ';
}

PartialRecord recordOfAnswer(std::string_view url, std::string_view etag, std::string_view lastModified,
                             std::string_view contentLength) {
  PartialRecord record;
  if (url.size() <= kLongestRecordedUrl && isPrintable(url)) record.url = url;
  if (isSafeValidator(etag)) record.etag = etag;
  if (isSafeValidator(lastModified)) record.lastModified = lastModified;
  // Content-Length "1000" gives 1000; a missing or malformed one gives -1, meaning not announced.
  record.length = headerNumber(contentLength);
  return record;
}

long long headerNumber(std::string_view value) {
  // At most 18 digits keeps out below 10^18, so the multiplication cannot overflow long long.
  // Leading zeros are accepted: "007" gives 7, while "+7", " 7" and "" give -1.
  if (value.empty() || value.size() > kLongestNumber) return -1;
  long long out = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return -1;
    out = out * 10 + (c - '0');
  }
  return out;
}

std::optional<ContentRange> parseContentRange(std::string_view text) {
  const std::string trimmed = trim(text);
  std::string_view value = trimmed;
  constexpr std::string_view kUnit = "bytes ";
  // Example: " bytes 500-999/1000 " is trimmed and gives first 500, last 999, total 1000. The unit
  // is matched in any case.
  if (!startsWithIgnoreCase(value, kUnit)) return std::nullopt;
  value.remove_prefix(kUnit.size());
  const auto dash = value.find('-');
  const auto slash = value.find('/');
  if (dash == std::string_view::npos || slash == std::string_view::npos || slash < dash) return std::nullopt;
  ContentRange range;
  range.first = headerNumber(value.substr(0, dash));
  range.last = headerNumber(value.substr(dash + 1, slash - dash - 1));
  range.total = headerNumber(value.substr(slash + 1));
  if (range.first < 0 || range.last < range.first || range.total <= range.last) return std::nullopt;
  return range;
}

std::optional<ResumePoint> resumePointFor(const std::optional<PartialRecord>& record, std::string_view url,
                                          long long keptBytes) {
  if (!record || record->url != url || keptBytes <= 0) return std::nullopt;
  // More kept bytes than the announced length means the temporary file cannot be the start of this
  // file.
  if (record->length >= 0 && keptBytes > record->length) return std::nullopt;
  const std::string_view validator = validatorOf(*record);
  if (validator.empty()) return std::nullopt;
  // Example: a recorded length of 1000 with 1000 bytes kept asks from offset 999, so the answer
  // must still carry the range 999-999/1000 and the validators; with 400 kept it asks from 400.
  const long long offset = keptBytes == record->length ? keptBytes - 1 : keptBytes;
  return ResumePoint{offset, std::string(validator)};
}

std::optional<std::string> rangeAnswerMismatch(const PartialRecord& record, long long offset,
                                               const RangeAnswer& answer) {
  const auto range = parseContentRange(answer.contentRange);
  if (!range) return "no usable Content-Range";
  // Example: offset 400 and a recorded length of 1000 pass only with "bytes 400-999/1000" and,
  // when Content-Length is sent, 600.
  if (range->first != offset) return format("the range starts at %lld, not at %lld", range->first, offset);
  if (range->last != range->total - 1) return "the range ends before the end of the file";
  if (record.length >= 0 && range->total != record.length) {
    return format("the file now has %lld bytes, not %lld", range->total, record.length);
  }
  if (!answer.contentLength.empty() && headerNumber(answer.contentLength) != range->last - range->first + 1) {
    return "the Content-Length does not match the range";
  }
  // A server that ignores If-Range would send the range of a changed file.
  const std::string_view sent = validatorOf(record);
  // The answer header compared is the one of the same kind as the validator sent: its ETag when a
  // strong ETag went out, else its Last-Modified.
  const std::string_view echoed = sent == record.etag ? answer.etag : answer.lastModified;
  if (echoed != sent) return "the file changed on the server";
  // Beyond the sent validator, any other validator both sides carry must also match; one that only
  // a single side carries is not held against the answer.
  if (!record.etag.empty() && !answer.etag.empty() && answer.etag != record.etag) return "the file changed on the server";
  if (!record.lastModified.empty() && !answer.lastModified.empty() && answer.lastModified != record.lastModified) {
    return "the file changed on the server";
  }
  return std::nullopt;
}

}  // namespace lv
