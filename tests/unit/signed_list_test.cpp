// The signed list's formats, cross-checked with minisign and sha256sum.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/background_hasher.h"
#include "engine/signed_list.h"
#include "support/child_processes.h"
#include "support/test_http_server.h"
#include "support/test_support.h"
#include "vendor_world/list_signer.h"

namespace fs = std::filesystem;
using namespace lv;

namespace {

// Sixty-four lowercase hex digits, the length of a SHA-256 checksum line's digest.
const std::string kHash(64, 'a');

// A shell command's exit status, its output in `output`.
int shell(const std::string& command, const fs::path& scratch, std::string* output = nullptr) {
  // The command runs in the scratch folder. Stdout and then stderr are joined into output, so a
  // failure message shows both.
  const auto run = test::runProgram("/bin/sh", {"-c", command}, scratch);
  if (output) *output = run.out + run.err;
  return run.status;
}

}  // namespace

TEST(SignedList, ChecksumLinesAreReadStrictly) {
  struct Case {
    std::string text;
    bool valid;
  } cases[] = {
      {"", true},
      {kHash + "  a/b c.exe\n", true},
      {kHash + " *a/b.exe\r\n", true},
      {std::string(64, 'A') + "  x\n", true},
      {kHash + " a\n", false},                        // one blank only
      {kHash.substr(1) + "g  a\n", false},            // not hex
      {kHash.substr(2) + "  a\n", false},             // too short
      {kHash + "  /etc/passwd\n", false},             // absolute
      {kHash + "  a/../../b\n", false},               // climbs out
      {kHash + "  a//b\n", false},                    // empty name
      {kHash + "  ./a\n", false},                     // dot
      {kHash + "  a\\b\n", false},                    // backslash
      {kHash + "  C:x\n", false},                     // drive
      {kHash + "  a\tb\n", false},                    // control character
      {kHash + "  a\n" + kHash + "  a\n", false},     // repeated
      {kHash + "  a\n\n" + kHash + "  b\n", false},   // blank line inside
      {"# comment\n", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseChecksumList(c.text).has_value(), c.valid) << c.text;
  }
  // Blanks inside a name are kept, and contains() matches the name exactly as it appears on the
  // line.
  const auto list = parseChecksumList(kHash + "  lumivant/files/python 26/x.msi\n");
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->contains("lumivant/files/python 26/x.msi"));
}

TEST(SignedList, SignaturesVerifyOnlyForTheirKeyTextAndComment) {
  const vendor::MinisignSecretKey key = vendor::newSecretKey();
  const std::vector<MinisignPublicKey> keys{key.publicKey()};
  const std::string list = kHash + "  a\n";
  const std::string text = vendor::signatureText(key, list, "file:SHA256SUMS");
  // The signature comes from the vendor signer over this exact list text, with a trusted comment.
  const auto signature = parseSignature(text);
  ASSERT_TRUE(signature);
  EXPECT_TRUE(signature->prehashed);
  EXPECT_TRUE(signatureVerifies(*signature, list, keys));
  // Any change breaks verification: one more blank in the list, a different key, a changed trusted
  // comment, or a key that copies the signer's id but has other key bytes.
  EXPECT_FALSE(signatureVerifies(*signature, list + " ", keys));
  EXPECT_FALSE(signatureVerifies(*signature, list, {developmentPublicKey()}));
  auto comment = *signature;
  comment.trustedComment += "x";
  EXPECT_FALSE(signatureVerifies(comment, list, keys));
  // A key with the same id but other bytes.
  auto impostor = developmentPublicKey();
  impostor.keyId = key.keyId;
  EXPECT_FALSE(signatureVerifies(*signature, list, {impostor}));

  EXPECT_FALSE(parseSignature(""));
  // Half a signature file, an empty one, or a key line whose base64 is too short or invalid must
  // all fail to parse.
  EXPECT_FALSE(parseSignature(text.substr(0, text.size() / 2)));
  EXPECT_FALSE(parsePublicKey("untrusted comment: x\nRWQ=\n"));
  EXPECT_FALSE(parsePublicKey("not base64 at all"));
}

TEST(SignedList, TheDevelopmentKeyPairIsTheOneInItsFiles) {
  // The key files sit two levels above the fixtures folder, under tools/vendor_world/keys.
  const fs::path keys = fs::path(LV_FIXTURES_DIR).parent_path().parent_path() / "tools/vendor_world/keys";
  const auto pub = parsePublicKey(test::readFile(keys / "development.pub"));
  ASSERT_TRUE(pub);
  // The built-in development public key, the key file, and the public key derived from the
  // vendor's development secret key must all give the same key line.
  EXPECT_EQ(publicKeyLine(*pub), publicKeyLine(developmentPublicKey()));
  EXPECT_EQ(publicKeyLine(vendor::developmentSecretKey().publicKey()), publicKeyLine(*pub));
  // Both key files must carry the DEVELOPMENT mark.
  EXPECT_NE(test::readFile(keys / "development.pub").find("DEVELOPMENT"), std::string::npos);
  EXPECT_NE(test::readFile(keys / "development.key").find("DEVELOPMENT"), std::string::npos);
}

TEST(SignedList, MinisignAndSha256sumAcceptWhatTheVendorWrites) {
  test::TempDir dir;
  const fs::path root = dir.path() / "host";
  fs::create_directories(root / "lumivant/files/python 26");
  test::writeFile(root / "lumivant/files/python 26/python-2.6.6.msi", "msi bytes");
  test::writeFile(root / "lumivant/readme.rtf", "{\\rtf1}");
  std::string error;
  ASSERT_TRUE(vendor::writeKeyPair(dir.path() / "keys", error)) << error;
  vendor::MinisignSecretKey key;
  ASSERT_TRUE(vendor::readSecretKey(dir.path() / "keys" / vendor::kSecretKeyName, key, error)) << error;
  // Writes SHA256SUMS and its signature for the files under root, using the freshly made key pair.
  ASSERT_TRUE(vendor::writeSignedList(root, key, error)) << error;

  std::string output;
  // minisign must verify the vendor's signature using the vendor's public key file.
  EXPECT_EQ(shell("cd '" + root.string() + "' && minisign -Vm SHA256SUMS -p '" +
                      (dir.path() / "keys" / vendor::kPublicKeyName).string() + "'",
                  dir.path(), &output),
            0)
      << output;
  // --strict makes sha256sum fail on any line it cannot read, so every line the vendor writes must
  // be in standard form.
  EXPECT_EQ(shell("cd '" + root.string() + "' && sha256sum -c --strict SHA256SUMS", dir.path(), &output), 0) << output;

  // And the other way: what minisign signs with the vendor's key verifies here.
  EXPECT_EQ(shell("cd '" + root.string() + "' && minisign -S -s '" +
                      (dir.path() / "keys" / vendor::kSecretKeyName).string() +
                      "' -m SHA256SUMS -x by-minisign.sig -t 'made by minisign' </dev/null",
                  dir.path(), &output),
            0)
      << output;
  const auto signature = parseSignature(test::readFile(root / "by-minisign.sig"));
  ASSERT_TRUE(signature);
  EXPECT_TRUE(signatureVerifies(*signature, test::readFile(root / "SHA256SUMS"), {key.publicKey()}));
  // The signature minisign made must verify under the vendor key and fail under the development
  // key.
  EXPECT_FALSE(signatureVerifies(*signature, test::readFile(root / "SHA256SUMS"), {developmentPublicKey()}));
}

TEST(SignedList, HashingInPiecesEqualsHashingAtOnce) {
  // Past several of the background hasher's buffers, in pieces that end
  // anywhere in them.
  const std::string data = test::patternBody(3 * 1024 * 1024 + 17);
  Sha256Hasher whole;
  whole.update(data);
  const Sha256 expected = whole.finish();
  Sha256Hasher pieces;
  // Pieces of 1023 bytes never line up with SHA-256's 64-byte blocks, so every piece boundary
  // lands inside a block.
  for (std::size_t at = 0; at < data.size(); at += 1023) pieces.update(std::string_view(data).substr(at, 1023));
  EXPECT_EQ(pieces.finish(), expected);
  // Besides 1023, the background hasher gets 700001-byte pieces, which cross its buffer
  // boundaries, and pieces exactly one buffer long.
  for (std::size_t piece : {std::size_t{1023}, std::size_t{700001}, BackgroundHasher::kBufferBytes}) {
    SCOPED_TRACE(piece);
    BackgroundHasher behind;
    for (std::size_t at = 0; at < data.size(); at += piece) behind.update(std::string_view(data).substr(at, piece));
    EXPECT_EQ(behind.finish(), expected);
  }
  // Dropped unfinished, with buffers still waiting: the thread ends.
  {
    // Destroyed without finish() while buffers are still queued; the test would hang if its thread
    // never ended.
    BackgroundHasher dropped;
    dropped.update(data);
  }
  Sha256Hasher empty;
  const Sha256 nothing = empty.finish();
  // The SHA-256 digest of empty input.
  EXPECT_EQ(toHex(nothing.data(), nothing.size()), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}
