// The server's SHA256SUMS and SHA256SUMS.minisig, and a trusted key file:
// every parser either refuses the text or gives values that hold together.
#include <string>

#include "engine/signed_list.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lv;
  const std::string_view text = fuzz::asText(data, size);
  if (const auto list = parseChecksumList(text)) {
    for (const auto& [path, hash] : *list) {
      if (!isSafeListPath(path)) fuzz::fail("an unsafe path taken from a list: " + path);
      if (path.find("..") != std::string::npos && (path == ".." || path.starts_with("../") ||
                                                   path.ends_with("/..") || path.find("/../") != std::string::npos)) {
        fuzz::fail("a path that climbs: " + path);
      }
    }
  }
  if (const auto signature = parseSignature(text)) {
    if (signature->trustedComment.find('\n') != std::string::npos) fuzz::fail("a comment holds a line end");
    // Random bytes never verify with the development key.
    if (signatureVerifies(*signature, text, {developmentPublicKey()})) fuzz::fail("a forged signature verified");
  }
  if (const auto key = parsePublicKey(text)) {
    if (!parsePublicKey(publicKeyLine(*key))) fuzz::fail("a key's own line does not read back");
  }
  return 0;
}
