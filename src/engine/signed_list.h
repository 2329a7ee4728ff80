#pragma once
// The vendor's signed list of a host: SHA256SUMS (the lines `sha256sum -c`
// reads, paths relative to the host's root) and SHA256SUMS.minisig, its
// minisign signature (Ed25519). Parsing and checking only; nothing here
// touches the network or a file. Texts come from the server, so every
// parser refuses what it does not fully understand.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <sodium.h>

namespace lv {

inline constexpr const char* kSignedListName = "SHA256SUMS";
inline constexpr const char* kSignatureName = "SHA256SUMS.minisig";

using Sha256 = std::array<std::uint8_t, 32>;
using KeyId = std::array<std::uint8_t, 8>;

// SHA-256 fed piece by piece, as the bytes pass. OpenSSL's, which uses the
// processor's SHA instructions: several times faster than libsodium's
// portable one, and so no brake on a download from a fast server.
class Sha256Hasher {
 public:
  Sha256Hasher();
  ~Sha256Hasher();
  Sha256Hasher(const Sha256Hasher&) = delete;
  Sha256Hasher& operator=(const Sha256Hasher&) = delete;
  void update(std::string_view data);
  Sha256 finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

std::string toHex(const std::uint8_t* data, std::size_t size);

struct MinisignPublicKey {
  KeyId keyId{};
  std::array<std::uint8_t, 32> key{};
};

struct MinisignSignature {
  bool prehashed = false;  // "ED": the signature is over BLAKE2b-512 of the file
  KeyId keyId{};
  std::array<std::uint8_t, 64> signature{};
  std::string trustedComment;  // the text after "trusted comment: "
  std::array<std::uint8_t, 64> globalSignature{};
};

// A minisign public key file, or its base64 line alone.
std::optional<MinisignPublicKey> parsePublicKey(std::string_view text);
std::optional<MinisignSignature> parseSignature(std::string_view text);
// The key's line as minisign prints it (base64 of "Ed", key id, key).
std::string publicKeyLine(const MinisignPublicKey& key);

// True when `signature` is by one of `keys` (matched by key id) over
// `message`, trusted comment included.
bool signatureVerifies(const MinisignSignature& signature, std::string_view message,
                       const std::vector<MinisignPublicKey>& keys);

// A list path is safe when it is relative and plain: '/'-separated names,
// none empty, ".", ".." or with a backslash or control character.
bool isSafeListPath(std::string_view path);

// The entries of a SHA256SUMS text ("HEX  path" or "HEX *path" lines);
// nullopt when any line is malformed, names an unsafe path or repeats one.
std::optional<std::unordered_map<std::string, Sha256>> parseChecksumList(std::string_view text);

// The built-in development key of the vendor world.
const MinisignPublicKey& developmentPublicKey();

}  // namespace lv
