/*
 * Tests the resumable-download helpers. partialRecordText writes a kept download's URL, ETag,
 * Last-Modified and length as text, and parsePartialRecord reads that text back. recordOfAnswer
 * builds a record from a server answer's headers. resumePointFor decides whether a kept part may
 * resume, at which offset and with which validator. rangeAnswerMismatch then checks that a ranged
 * answer really continues that part. Each test is table-driven and checks results only.
 */
#include "engine/partial_download.h"

#include <gtest/gtest.h>

using namespace lv;

namespace {

const std::string kUrl = "http://127.0.0.1:8080/lumivant/files/python 26/setup.exe";

// Fields go in the order url, etag, lastModified, length, which is the order the read-back test
// compares them in.
PartialRecord record(std::string etag, std::string lastModified, long long length) {
  return {kUrl, std::move(etag), std::move(lastModified), length};
}

}  // namespace

TEST(PartialDownload, ARecordReadsBackAsWritten) {
  // There are three shapes here: both validators with a length, no validators with length -1
  // (unknown), and a weak ETag with length 0. Each must come back unchanged from its own text.
  for (const auto& written : {record("\"v1\"", "Sun, 13 Dec 2026 09:00:00 GMT", 1234), record("", "", -1),
                              record("W/\"weak\"", "", 0)}) {
    const auto read = parsePartialRecord(partialRecordText(written));
    // Streaming the written text puts the failing record into the message.
    ASSERT_TRUE(read) << partialRecordText(written);
    EXPECT_EQ(read->url, written.url);
    EXPECT_EQ(read->etag, written.etag);
    EXPECT_EQ(read->lastModified, written.lastModified);
    EXPECT_EQ(read->length, written.length);
  }
}

TEST(PartialDownload, ARecordThatDoesNotHoldTogetherIsNone) {
  // A valid record. Dropping its final character makes `cut`, so a record whose last line lacks
  // its line break must be refused.
  const std::string good = partialRecordText(record("\"v1\"", "", 10));
  std::string cut = good;
  cut.pop_back();
  // Each text breaks one rule: no header, a wrong header or version, no URL, a repeated or unknown
  // key, a negative or overflowing length, a line break inside a validator, an empty validator, CR
  // LF line ends, or a blank line.
  const char* const cases[] = {
      "",
      "garbage\n",
      "lumivant partial download 2\nurl http://a/b\n",
      "lumivant partial download 1\n",                                          // no URL
      "lumivant partial download 1\nurl http://a/b\nurl http://a/c\n",          // twice
      "lumivant partial download 1\nurl http://a/b\nsize 3\n",                  // unknown key
      "lumivant partial download 1\nurl http://a/b\nlength -3\n",               // not a length
      "lumivant partial download 1\nurl http://a/b\nlength 99999999999999999999\n",
      "lumivant partial download 1\nurl http://a/b\netag \"a\r\nX-Injected: 1\"\n",
      "lumivant partial download 1\nurl http://a/b\netag \n",                   // empty validator
      "lumivant partial download 1\r\nurl http://a/b\r\n",
      "lumivant partial download 1\nurl http://a/b\n\n",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parsePartialRecord(text));
  }
  EXPECT_FALSE(parsePartialRecord(cut));
  // A whole extra line of kLongestPartialRecord characters exceeds the record's size cap whatever
  // it holds. The next two calls test the URL and validator caps on their own.
  EXPECT_FALSE(parsePartialRecord(good + std::string(kLongestPartialRecord, 'x') + "\n"));
  EXPECT_FALSE(parsePartialRecord("lumivant partial download 1\nurl http://a/" + std::string(kLongestRecordedUrl, 'x') +
                                  "\n"));
  EXPECT_FALSE(parsePartialRecord(good + "etag \"" + std::string(kLongestValidator, 'x') + "\"\n"));
}

TEST(PartialDownload, AnAnswersUnsafeValidatorsAreNotKept) {
  // Both validators are dropped: the ETag ends in a control byte and the date is one character
  // over kLongestValidator. "12x" is not all digits, so the length falls back to -1. The URL is
  // kept whatever the headers hold.
  const PartialRecord kept = recordOfAnswer(kUrl, "\"v1\"\x01", std::string(kLongestValidator + 1, 'x'), "12x");
  EXPECT_EQ(kept.url, kUrl);
  EXPECT_EQ(kept.etag, "");
  EXPECT_EQ(kept.lastModified, "");
  EXPECT_EQ(kept.length, -1);
  // A clean ETag with no date still keeps the parsed length.
  EXPECT_EQ(recordOfAnswer(kUrl, "\"v1\"", "", "42").length, 42);
}

TEST(PartialDownload, TheKeptPartResumesOnlyWithAValidatorAndWithinTheFile) {
  struct Case {
    const char* name;
    std::optional<PartialRecord> record;
    std::string url;
    long long kept;
    std::optional<long long> offset;  // nothing: start over
    const char* validator;
  };
  // With a strong ETag, that ETag is the validator. A weak ETag is never sent; the date replaces
  // it when present. Keeping all 1000 of 1000 bytes resumes at 999, so one byte is asked for
  // again. With length -1 any kept size resumes. More than the length, nothing kept, another URL
  // or no record all mean starting over.
  const Case cases[] = {
      {"strong ETag", record("\"v1\"", "Sun, 13 Dec 2026 09:00:00 GMT", 1000), kUrl, 400, 400, "\"v1\""},
      {"date alone", record("", "Sun, 13 Dec 2026 09:00:00 GMT", 1000), kUrl, 400, 400,
       "Sun, 13 Dec 2026 09:00:00 GMT"},
      {"weak ETag gives way to the date", record("W/\"v1\"", "Sun, 13 Dec 2026 09:00:00 GMT", -1), kUrl, 400, 400,
       "Sun, 13 Dec 2026 09:00:00 GMT"},
      {"whole file kept: its last byte again", record("\"v1\"", "", 1000), kUrl, 1000, 999, "\"v1\""},
      {"length unknown", record("\"v1\"", "", -1), kUrl, 5000, 5000, "\"v1\""},
      {"weak ETag alone", record("W/\"v1\"", "", 1000), kUrl, 400, std::nullopt, ""},
      {"no validator", record("", "", 1000), kUrl, 400, std::nullopt, ""},
      {"longer than the file", record("\"v1\"", "", 1000), kUrl, 1001, std::nullopt, ""},
      {"nothing kept", record("\"v1\"", "", 1000), kUrl, 0, std::nullopt, ""},
      {"another URL", record("\"v1\"", "", 1000), kUrl + "x", 400, std::nullopt, ""},
      {"no record", std::nullopt, kUrl, 400, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto point = resumePointFor(c.record, c.url, c.kept);
    // Presence is compared first, so *c.offset is read only when both sides hold a value.
    ASSERT_EQ(point.has_value(), c.offset.has_value());
    if (!point) continue;
    EXPECT_EQ(point->offset, *c.offset);
    EXPECT_EQ(point->validator, c.validator);
  }
}

TEST(PartialDownload, OnlyAnAnswerThatContinuesTheKeptPartIsTaken) {
  // etagged resumes by ETag and knows its length. dated has only a date and an unknown length, so
  // any total in the answer is accepted for it.
  const PartialRecord etagged = record("\"v1\"", "Sun, 13 Dec 2026 09:00:00 GMT", 1000);
  const PartialRecord dated = record("", "Sun, 13 Dec 2026 09:00:00 GMT", -1);
  struct Case {
    const char* name;
    // A reference to the records above; they outlive the cases array, since both are locals of
    // this test.
    const PartialRecord& record;
    RangeAnswer answer;
    bool taken;
  };
  // Each answer is Content-Range, Content-Length, ETag, Last-Modified. To be taken, the range must
  // start at 400 and end at total-1, the total must match a known length, the length must be 600
  // (1000-400) or absent, and the validators must match. A missing date is tolerated when the ETag
  // matches; a differing date is not. "*" totals, empty ranges, several ranges and signs are
  // refused.
  const Case cases[] = {
      {"the rest", etagged, {"bytes 400-999/1000", "600", "\"v1\"", ""}, true},
      {"the rest, no length", etagged, {"bytes 400-999/1000", "", "\"v1\"", "Sun, 13 Dec 2026 09:00:00 GMT"}, true},
      {"the rest by date", dated, {"bytes 400-4999/5000", "4600", "", "Sun, 13 Dec 2026 09:00:00 GMT"}, true},
      {"unit in capitals", etagged, {"BYTES 400-999/1000", "600", "\"v1\"", ""}, true},
      {"another start", etagged, {"bytes 0-999/1000", "1000", "\"v1\"", ""}, false},
      {"stops short", etagged, {"bytes 400-899/1000", "500", "\"v1\"", ""}, false},
      {"file grew", etagged, {"bytes 400-1999/2000", "1600", "\"v1\"", ""}, false},
      {"length disagrees", etagged, {"bytes 400-999/1000", "601", "\"v1\"", ""}, false},
      {"ETag changed", etagged, {"bytes 400-999/1000", "600", "\"v2\"", ""}, false},
      {"ETag missing", etagged, {"bytes 400-999/1000", "600", "", ""}, false},
      {"date changed", etagged, {"bytes 400-999/1000", "600", "\"v1\"", "Mon, 14 Dec 2026 09:00:00 GMT"}, false},
      {"date missing", dated, {"bytes 400-4999/5000", "4600", "", ""}, false},
      {"unknown total", etagged, {"bytes 400-999/*", "600", "\"v1\"", ""}, false},
      {"empty range", etagged, {"bytes 1000-999/1000", "0", "\"v1\"", ""}, false},
      {"no range", etagged, {"", "600", "\"v1\"", ""}, false},
      {"several ranges", etagged, {"bytes 400-499/1000, 500-999/1000", "600", "\"v1\"", ""}, false},
      {"signs", etagged, {"bytes +400-999/1000", "600", "\"v1\"", ""}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The function reports a mismatch, so its negation is "taken".
    EXPECT_EQ(!rangeAnswerMismatch(c.record, 400, c.answer), c.taken);
  }
}
