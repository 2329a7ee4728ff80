/*
 * Parses and verifies minisign keys and signatures and SHA256SUMS texts, and computes SHA-256 with
 * OpenSSL. parsePublicKey and parseSignature turn server texts into fixed-size arrays through an
 * exact base64 decoder. signatureVerifies checks the Ed25519 signature over the message, or over
 * its BLAKE2b hash, and then a global signature over the signature bytes plus the trusted comment.
 * parseChecksumList maps each screened path to a Sha256, the same type Sha256Hasher produces. The
 * only state shared between calls is sodiumReady's flag and developmentPublicKey's parsed key.
 */
#include "engine/signed_list.h"

#include <openssl/evp.h>

#include <cstring>
#include <stdexcept>

namespace lv {

namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
constexpr std::size_t kLongestComment = 1024;

// libsodium must be set up once before its first use; later calls are cheap.
bool sodiumReady() {
  // A function-local static is initialised once even with concurrent callers. sodium_init returns
  // 0 or 1 on success and -1 on failure, and a failure is remembered for the whole process.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// The lines of `text`, each without its "\n" or "\r\n".
std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    // Trace: "a\r\nb" gives "a" and "b"; "a\n" gives just "a", since the loop ends once the text
    // is used up; only a blank line in between, as in "a\n\nb", yields an empty element.
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return out;
}

// Exactly `size` bytes from base64, else nothing.
std::optional<std::vector<std::uint8_t>> fromBase64(std::string_view text, std::size_t size) {
  // Four base64 characters carry three bytes, so 42 bytes allow at most 56 characters, 64 bytes 88
  // and 74 bytes 100; a longer text is refused before decoding.
  if (text.size() > 4 * ((size + 2) / 3)) return std::nullopt;
  std::vector<std::uint8_t> out(size);
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      length != size || end != text.data() + text.size()) {
    // Requiring exactly `size` decoded bytes and a decoder that stopped at the very end of the
    // text refuses short input and trailing characters alike.
    return std::nullopt;
  }
  return out;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

struct Sha256Hasher::State {
  // The context belongs to State and is freed with it; a failed allocation leaves it null, which
  // the constructor turns into an exception.
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  ~State() { EVP_MD_CTX_free(context); }
};

Sha256Hasher::Sha256Hasher() : state_(std::make_unique<State>()) {
  if (!state_->context || EVP_DigestInit_ex(state_->context, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 is not available");
  }
}

Sha256Hasher::~Sha256Hasher() = default;

void Sha256Hasher::update(std::string_view data) {
  if (EVP_DigestUpdate(state_->context, data.data(), data.size()) != 1) throw std::runtime_error("SHA-256 failed");
}

Sha256 Sha256Hasher::finish() {
  Sha256 out{};
  unsigned int length = 0;
  // EVP_DigestFinal_ex ends the digest and nothing here initialises the context again, so each
  // hasher yields one hash.
  if (EVP_DigestFinal_ex(state_->context, out.data(), &length) != 1 || length != out.size()) {
    throw std::runtime_error("SHA-256 failed");
  }
  return out;
}

// Lower case, high nibble first: the byte 0xA5 gives "a5", and the result is twice `size`
// characters long.
std::string toHex(const std::uint8_t* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  return out;
}

std::optional<MinisignPublicKey> parsePublicKey(std::string_view text) {
  auto all = lines(text);
  while (!all.empty() && all.back().empty()) all.pop_back();
  // A key file has two lines, the untrusted comment and the base64 line; dropping the comment
  // leaves both accepted forms as one line.
  if (all.size() == 2 && all[0].starts_with(kUntrustedPrefix)) all.erase(all.begin());
  if (all.size() != 1) return std::nullopt;
  // 42 bytes: the two-byte algorithm tag "Ed", the 8-byte key id and the 32-byte Ed25519 key, in
  // that order.
  const auto bytes = fromBase64(all[0], 2 + 8 + 32);
  if (!bytes || (*bytes)[0] != 'E' || (*bytes)[1] != 'd') return std::nullopt;
  MinisignPublicKey key;
  std::memcpy(key.keyId.data(), bytes->data() + 2, 8);
  std::memcpy(key.key.data(), bytes->data() + 10, 32);
  return key;
}

std::string publicKeyLine(const MinisignPublicKey& key) {
  std::uint8_t raw[42] = {'E', 'd'};
  std::memcpy(raw + 2, key.keyId.data(), 8);
  std::memcpy(raw + 10, key.key.data(), 32);
  // ENCODED_LEN counts the terminating NUL, which sodium_bin2base64 writes and the std::string
  // conversion stops at; 42 bytes give 56 characters.
  char out[sodium_base64_ENCODED_LEN(42, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(out, sizeof out, raw, sizeof raw, sodium_base64_VARIANT_ORIGINAL);
  return out;
}

std::optional<MinisignSignature> parseSignature(std::string_view text) {
  auto all = lines(text);
  while (!all.empty() && all.back().empty()) all.pop_back();
  // The four lines are the untrusted comment, the signature, the trusted comment and the global
  // signature; any other count is refused.
  if (all.size() != 4 || !all[0].starts_with(kUntrustedPrefix) || !all[2].starts_with(kTrustedPrefix)) {
    return std::nullopt;
  }
  const auto signature = fromBase64(all[1], 2 + 8 + 64);
  const auto global = fromBase64(all[3], 64);
  if (!signature || !global || (*signature)[0] != 'E') return std::nullopt;
  const std::uint8_t kind = (*signature)[1];
  // Lowercase "d" signs the message itself, uppercase "D" its BLAKE2b hash; the global signature
  // line is 64 bare bytes with no tag.
  if (kind != 'd' && kind != 'D') return std::nullopt;
  MinisignSignature out;
  out.prehashed = kind == 'D';
  std::memcpy(out.keyId.data(), signature->data() + 2, 8);
  std::memcpy(out.signature.data(), signature->data() + 10, 64);
  out.trustedComment = std::string(all[2].substr(kTrustedPrefix.size()));
  // A trusted comment over 1024 bytes is refused.
  if (out.trustedComment.size() > kLongestComment) return std::nullopt;
  std::memcpy(out.globalSignature.data(), global->data(), 64);
  return out;
}

bool signatureVerifies(const MinisignSignature& signature, std::string_view message,
                       const std::vector<MinisignPublicKey>& keys) {
  if (!sodiumReady()) return false;
  const MinisignPublicKey* key = nullptr;
  for (const auto& k : keys) {
    // There is no break, so when several keys share an id the last one in `keys` is used.
    if (k.keyId == signature.keyId) key = &k;
  }
  if (!key) return false;
  const auto* data = reinterpret_cast<const unsigned char*>(message.data());
  std::uint8_t digest[crypto_generichash_BYTES_MAX];
  std::size_t signedSize = message.size();
  if (signature.prehashed) {
    // crypto_generichash_BYTES_MAX is 64, so the prehashed form checks the signature over the
    // unkeyed 64-byte BLAKE2b digest.
    crypto_generichash(digest, sizeof digest, data, message.size(), nullptr, 0);
    data = digest;
    signedSize = sizeof digest;
  }
  if (crypto_sign_verify_detached(signature.signature.data(), data, signedSize, key->key.data()) != 0) return false;
  // The trusted comment is bound to the signature by a second one over both.
  std::string global(reinterpret_cast<const char*>(signature.signature.data()), signature.signature.size());
  global += signature.trustedComment;
  return crypto_sign_verify_detached(signature.globalSignature.data(),
                                     reinterpret_cast<const unsigned char*>(global.data()), global.size(),
                                     key->key.data()) == 0;
}

bool isSafeListPath(std::string_view path) {
  if (path.empty() || path.size() > 4096) return false;
  std::size_t start = 0;
  // Trace of "a/b": the names are "a" then "b", after which start is 4, past the end. "a/" and
  // "/a" each yield an empty name, so leading and trailing slashes fail. Bytes from 0x80 up pass
  // the byte check.
  while (start <= path.size()) {
    const auto end = std::min(path.find('/', start), path.size());
    const std::string_view name = path.substr(start, end - start);
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
      if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    }
    start = end + 1;
  }
  // A drive letter would make it absolute on Windows.
  return !(path.size() >= 2 && path[1] == ':');
}

std::optional<std::unordered_map<std::string, Sha256>> parseChecksumList(std::string_view text) {
  std::unordered_map<std::string, Sha256> entries;
  auto all = lines(text);
  // Only one trailing empty element is dropped; any other blank line is shorter than 67 characters
  // and fails the check below. An empty text gives an empty map, not nullopt.
  if (!all.empty() && all.back().empty()) all.pop_back();
  for (std::string_view line : all) {
    // 64 hex digits, a blank, then ' ' (text mode) or '*' (binary mode).
    if (line.size() < 67 || line[64] != ' ' || (line[65] != ' ' && line[65] != '*')) return std::nullopt;
    Sha256 hash{};
    // Hex digits of either case are read two per byte: "a5" and "A5" both give 0xA5.
    for (std::size_t i = 0; i < 32; ++i) {
      const int high = hexValue(line[2 * i]);
      const int low = hexValue(line[2 * i + 1]);
      if (high < 0 || low < 0) return std::nullopt;
      hash[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    const std::string_view path = line.substr(66);
    if (!isSafeListPath(path)) return std::nullopt;
    // A path listed twice fails the whole list rather than keeping either hash.
    if (!entries.emplace(std::string(path), hash).second) return std::nullopt;
  }
  return entries;
}

const MinisignPublicKey& developmentPublicKey() {
  // Parsed once, on the first call, from LV_DEVELOPMENT_PUBLIC_KEY.
  static const MinisignPublicKey key = *parsePublicKey(LV_DEVELOPMENT_PUBLIC_KEY);
  return key;
}

}  // namespace lv
