/*
 * Reads, writes and creates minisign secret keys with libsodium, and signs a tree's checksum list.
 * A secret key is a 158-byte block in base64 under an untrusted comment line, and parseSecretKey
 * and secretKeyText read and write it at fixed offsets. checksumListOf hashes every regular file
 * under a root with SHA-256 into sorted sha256sum lines. writeSignedList writes that list and then
 * a prehashed minisign signature over exactly those bytes. A signing key comes from newSecretKey,
 * from a file through readSecretKey, or from the built-in development key.
 */
#include "vendor_world/list_signer.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace lv::vendor {

namespace {

// minisign's secret key: "Ed", the KDF ("\0\0": none), "B2", salt, two
// limits, then key id, secret key and a BLAKE2b-256 checksum.
constexpr std::size_t kSecretKeyBytes = 2 + 2 + 2 + 32 + 8 + 8 + 8 + 64 + 32;
// 2+2+2+32+8+8 = 54: the key id follows the header, salt and both limits. The 64 key bytes start
// at 62 and the checksum at 126, ending at the total of 158.
constexpr std::size_t kKeyIdAt = 54;
constexpr std::size_t kHashPiece = 64 * 1024;

std::string base64(const std::uint8_t* data, std::size_t size) {
  // The length libsodium reports includes the terminating NUL, so the string is cut back to the
  // text's length afterwards.
  std::string out(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), data, size, sodium_base64_VARIANT_ORIGINAL);
  out.resize(std::strlen(out.c_str()));
  return out;
}

// BLAKE2b with a 32-byte output over "Ed", the key id and the 64 key bytes. secretKeyText stores
// this value and parseSecretKey compares against it.
std::array<std::uint8_t, 32> checksum(const MinisignSecretKey& key) {
  std::array<std::uint8_t, 32> out{};
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, out.size());
  crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>("Ed"), 2);
  crypto_generichash_update(&state, key.keyId.data(), key.keyId.size());
  crypto_generichash_update(&state, key.key.data(), key.key.size());
  crypto_generichash_final(&state, out.data(), out.size());
  return out;
}

// The key id as minisign prints it: the eight bytes as a little-endian number.
std::string keyIdText(const KeyId& id) {
  char text[17];
  std::uint64_t n = 0;
  // id[7] is shifted in first, so id[0] ends up as the lowest byte: the bytes 01 00 00 00 00 00 00
  // 00 print as 0000000000000001.
  for (int i = 7; i >= 0; --i) n = n << 8 | id[static_cast<std::size_t>(i)];
  std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(n));
  return text;
}

bool readText(const fs::path& file, std::string& text) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  text = out.str();
  return static_cast<bool>(in);
}

bool writeText(const fs::path& file, const std::string& text, std::string& error) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  // close() flushes before the state is checked, so a failed flush is reported too.
  if (!out) error = "cannot write " + file.string();
  return static_cast<bool>(out);
}

bool fileSha256(const fs::path& file, Sha256& hash) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  Sha256Hasher hasher;
  std::vector<char> buffer(kHashPiece);
  // The last, short read sets eof and fail, but gcount still counts its bytes, so they are hashed
  // before the loop ends. An empty file hashes zero bytes.
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    hasher.update(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
  }
  // Ending for any reason other than end of file counts as a read failure.
  if (!in.eof()) return false;
  hash = hasher.finish();
  return true;
}

}  // namespace

MinisignPublicKey MinisignSecretKey::publicKey() const {
  MinisignPublicKey out;
  out.keyId = keyId;
  crypto_sign_ed25519_sk_to_pk(out.key.data(), key.data());
  return out;
}

std::optional<MinisignSecretKey> parseSecretKey(std::string_view text) {
  std::vector<std::string_view> lines;
  // Splits on \n, drops a trailing \r and skips blank lines, so CRLF files and files without a
  // final newline both parse.
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.push_back(line);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  // Requires exactly a comment line and a base64 line; any other count of non-blank lines is
  // rejected.
  if (lines.size() != 2 || !lines[0].starts_with("untrusted comment: ")) return std::nullopt;
  std::uint8_t raw[kSecretKeyBytes];
  std::size_t length = 0;
  const char* end = nullptr;
  // The decoded block must be exactly 158 bytes, and the whole line must be consumed.
  if (sodium_base642bin(raw, sizeof raw, lines[1].data(), lines[1].size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      length != sizeof raw || end != lines[1].data() + lines[1].size()) {
    return std::nullopt;
  }
  // The two zero bytes after "Ed" mean no KDF, so a password-protected key fails here.
  if (std::memcmp(raw, "Ed\0\0B2", 6) != 0) return std::nullopt;
  MinisignSecretKey key;
  std::memcpy(key.keyId.data(), raw + kKeyIdAt, 8);
  std::memcpy(key.key.data(), raw + kKeyIdAt + 8, 64);
  // minisign leaves the checksum of an unencrypted key zero; any other must match.
  const std::uint8_t* stored = raw + kKeyIdAt + 8 + 64;
  const auto expected = checksum(key);
  const bool zero = std::all_of(stored, stored + 32, [](std::uint8_t b) { return b == 0; });
  if (!zero && std::memcmp(stored, expected.data(), 32) != 0) return std::nullopt;
  // The public half inside the secret key must belong to it.
  std::array<std::uint8_t, 32> seed{};
  std::array<std::uint8_t, 32> pk{};
  std::array<std::uint8_t, 64> again{};
  // Rebuilds the full key from its seed half, so a key whose stored public half does not match its
  // seed is rejected.
  crypto_sign_ed25519_sk_to_seed(seed.data(), key.key.data());
  crypto_sign_seed_keypair(pk.data(), again.data(), seed.data());
  if (again != key.key) return std::nullopt;
  return key;
}

std::string secretKeyText(const MinisignSecretKey& key, std::string_view comment) {
  // The salt and both limits stay zero, as in an unencrypted key. The checksum is filled in, so
  // parseSecretKey checks it when the text is read back.
  std::uint8_t raw[kSecretKeyBytes] = {'E', 'd', 0, 0, 'B', '2'};
  std::memcpy(raw + kKeyIdAt, key.keyId.data(), 8);
  std::memcpy(raw + kKeyIdAt + 8, key.key.data(), 64);
  const auto sum = checksum(key);
  std::memcpy(raw + kKeyIdAt + 8 + 64, sum.data(), 32);
  return "untrusted comment: " + std::string(comment) + "\n" + base64(raw, sizeof raw) + "\n";
}

std::string publicKeyText(const MinisignPublicKey& key, std::string_view comment) {
  return "untrusted comment: " + std::string(comment) + " " + keyIdText(key.keyId) + "\n" + publicKeyLine(key) + "\n";
}

const MinisignSecretKey& developmentSecretKey() {
  // Parsed once, on the first call, from key text built into the program; later calls return the
  // same object.
  static const MinisignSecretKey key = *parseSecretKey(
      "untrusted comment: development key\n" LV_DEVELOPMENT_SECRET_KEY "\n");
  return key;
}

MinisignSecretKey newSecretKey() {
  // libsodium has to be started before its random generator is used.
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
  MinisignSecretKey key;
  std::array<std::uint8_t, 32> pk{};
  // The public half is already in the last 32 bytes of key, so pk is not kept.
  crypto_sign_keypair(pk.data(), key.key.data());
  randombytes_buf(key.keyId.data(), key.keyId.size());
  return key;
}

bool writeKeyPair(const fs::path& folder, std::string& error) {
  std::error_code ec;
  // A failure to make the folder is not reported here; it shows up as a write error below.
  fs::create_directories(folder, ec);
  const MinisignSecretKey key = newSecretKey();
  // The secret key is written first, and if that fails the public key is not written.
  return writeText(folder / kSecretKeyName, secretKeyText(key, "lvrepo secret key (unencrypted)"), error) &&
         writeText(folder / kPublicKeyName, publicKeyText(key.publicKey(), "minisign public key"), error);
}

bool readSecretKey(const fs::path& file, MinisignSecretKey& key, std::string& error) {
  std::string text;
  if (!readText(file, text)) {
    error = "cannot read the secret key " + file.string();
    return false;
  }
  auto parsed = parseSecretKey(text);
  if (!parsed) {
    error = file.string() + " is no unencrypted minisign secret key (make one with lvrepo keygen or minisign -G -W)";
    return false;
  }
  key = *parsed;
  return true;
}

std::string signatureText(const MinisignSecretKey& key, std::string_view message, std::string_view trustedComment) {
  // A 64-byte BLAKE2b digest of the message; the "ED" algorithm signs this prehash instead of the
  // message itself.
  std::uint8_t digest[crypto_generichash_BYTES_MAX];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                     nullptr, 0);
  // 74 bytes: "ED", the 8-byte key id, then the 64-byte Ed25519 signature of the digest.
  std::uint8_t signature[2 + 8 + 64] = {'E', 'D'};
  std::memcpy(signature + 2, key.keyId.data(), 8);
  crypto_sign_detached(signature + 10, nullptr, digest, sizeof digest, key.key.data());
  // The second signature covers the first signature's bytes followed by the trusted comment, which
  // ties the comment to that signature.
  std::string global(reinterpret_cast<const char*>(signature + 10), 64);
  global += trustedComment;
  std::uint8_t globalSignature[64];
  crypto_sign_detached(globalSignature, nullptr, reinterpret_cast<const unsigned char*>(global.data()), global.size(),
                       key.key.data());
  return "untrusted comment: signature from lvrepo secret key\n" + base64(signature, sizeof signature) +
         "\ntrusted comment: " + std::string(trustedComment) + "\n" + base64(globalSignature, sizeof globalSignature) +
         "\n";
}

bool checksumListOf(const fs::path& root, std::string& list, std::string& error) {
  std::vector<std::string> paths;
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
    if (!entry.is_regular_file()) continue;
    const std::string path = entry.path().lexically_relative(root).generic_string();
    // Only the list and its signature directly in the root match these relative names; files with
    // the same names in subfolders are still listed.
    if (path == kSignedListName || path == kSignatureName) continue;
    if (!isSafeListPath(path)) {
      error = "the file " + path + " cannot be named in a signed list";
      return false;
    }
    paths.push_back(path);
  }
  // An unreadable root, or an error partway through the walk, returns an error instead of a
  // partial list.
  if (ec) {
    error = "cannot list " + root.string() + ": " + ec.message();
    return false;
  }
  // Sorting makes the list independent of the order in which the directory walk returns files.
  std::sort(paths.begin(), paths.end());
  list.clear();
  for (const auto& path : paths) {
    Sha256 hash{};
    if (!fileSha256(root / path, hash)) {
      error = "cannot read " + (root / path).string();
      return false;
    }
    // The sha256sum line form: the hex digest, two spaces, then the relative path with forward
    // slashes.
    list += toHex(hash.data(), hash.size()) + "  " + path + "\n";
  }
  return true;
}

bool writeSignedList(const fs::path& root, const MinisignSecretKey& key, std::string& error) {
  std::string list;
  if (!checksumListOf(root, list, error)) return false;
  // No time stamp: the same tree gives the same bytes.
  return writeText(root / kSignedListName, list, error) &&
         writeText(root / kSignatureName, signatureText(key, list, std::string("file:") + kSignedListName + "\thashed"),
                   error);
}

}  // namespace lv::vendor
