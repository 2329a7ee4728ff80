// What a resumed download reads: the record kept beside a temporary file (it
// lies on disk between runs) and the Content-Range of the server's answer.
// A record taken must name one URL and validators that can go back into a
// request header; an answer taken must continue exactly where it was asked.
#include <string>

#include "engine/partial_download.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lv;
  const std::string_view text = fuzz::asText(data, size);
  if (const auto record = parsePartialRecord(text)) {
    for (const auto& value : {record->url, record->etag, record->lastModified}) {
      if (value.find_first_of("\r\n") != std::string::npos) fuzz::fail("a record value holds a line break");
    }
    if (record->etag.size() > kLongestValidator || record->lastModified.size() > kLongestValidator) {
      fuzz::fail("a validator past its bound was taken");
    }
    const auto again = parsePartialRecord(partialRecordText(*record));
    if (!again || again->url != record->url || again->etag != record->etag ||
        again->lastModified != record->lastModified || again->length != record->length) {
      fuzz::fail("a record does not read back as written");
    }
    if (const auto point = resumePointFor(record, record->url, 1000)) {
      if (point->offset < 0 || point->offset > 1000 || !isSafeValidator(point->validator)) {
        fuzz::fail("a resume point outside the kept part or with an unsafe validator");
      }
      const RangeAnswer answer{text, "", record->etag, record->lastModified};
      if (!rangeAnswerMismatch(*record, point->offset, answer)) {
        const auto range = parseContentRange(text);
        if (!range || range->first != point->offset || range->last + 1 != range->total) {
          fuzz::fail("an answer that does not continue the kept part was taken");
        }
      }
    }
  }
  if (const auto range = parseContentRange(text)) {
    if (range->first < 0 || range->last < range->first || range->total <= range->last) {
      fuzz::fail("a range that does not hold together");
    }
  }
  return 0;
}
