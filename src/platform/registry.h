#pragma once
// The machine's registry: hives HKLM and HKCU in machine.db. Keys are paths
// below a hive ("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\X");
// key and value names keep the case they were created with and are compared
// ignoring ASCII case. The empty value name is the key's default value.
//
// Calls answer as the Win32 registry functions do: ERROR_SUCCESS, or
// ERROR_FILE_NOT_FOUND for a missing key or value, ERROR_MORE_DATA for a
// buffer that is too small, ERROR_INVALID_PARAMETER for a type we do not
// keep. Every call is one transaction, so several processes can write at once.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win_types.h"

namespace lv::platform {

class Machine;
class MachineDatabase;

// The predefined keys, with their HKEY values.
enum class Hive : std::uint32_t {
  CurrentUser = 0x80000001u,
  LocalMachine = 0x80000002u,
};

// "HKLM", "HKEY_LOCAL_MACHINE", "HKCU", "HKEY_CURRENT_USER" (ignoring case).
std::optional<Hive> parseHive(std::string_view name);
// "HKEY_LOCAL_MACHINE" or "HKEY_CURRENT_USER", as reg.exe prints them.
const char* hiveName(Hive hive);
// Splits "HKLM\\SOFTWARE\\X" into the hive and the key below it.
std::optional<std::pair<Hive, std::string>> parseRegistryPath(std::string_view path);

struct RegistryValue {
  std::uint32_t type = win::REG_SZ;
  std::string text;          // REG_SZ, REG_EXPAND_SZ
  std::uint32_t number = 0;  // REG_DWORD

  static RegistryValue string(std::string_view text) { return {win::REG_SZ, std::string(text), 0}; }
  static RegistryValue expandString(std::string_view text) { return {win::REG_EXPAND_SZ, std::string(text), 0}; }
  static RegistryValue dword(std::uint32_t number) { return {win::REG_DWORD, {}, number}; }

  bool isString() const { return type == win::REG_SZ || type == win::REG_EXPAND_SZ; }
  // The data size RegQueryValueExA reports: the text with its terminating
  // zero, or 4 for a DWORD.
  std::size_t dataSize() const { return isString() ? text.size() + 1 : sizeof(std::uint32_t); }
  bool operator==(const RegistryValue&) const = default;
};

// An object belongs to one thread; they are cheap, so make one per thread.
class Registry {
 public:
  // No buffer limit for queryValue.
  static constexpr std::size_t kWholeValue = std::numeric_limits<std::size_t>::max();

  // Opens its own connection to machine.db on first use.
  explicit Registry(const Machine& machine);
  // Works through the caller's connection (and inside its transactions).
  Registry(const Machine& machine, MachineDatabase& database);
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // RegOpenKeyExA: ERROR_SUCCESS when the key exists.
  std::uint32_t openKey(Hive hive, std::string_view key) const;
  bool keyExists(Hive hive, std::string_view key) const { return openKey(hive, key) == win::ERROR_SUCCESS; }

  // RegQueryValueExA. With a buffer of bufferSize bytes (characters: the
  // strings are 8-bit), a value whose dataSize() does not fit fails with
  // ERROR_MORE_DATA, as the Windows call does. nullopt on failure, with the
  // code in lastError(); ERROR_SUCCESS there on success.
  std::optional<RegistryValue> queryValue(Hive hive, std::string_view key, std::string_view name,
                                          std::size_t bufferSize = kWholeValue) const;

  // RegCreateKeyExA: creates every missing level; an existing key is fine.
  std::uint32_t createKey(Hive hive, std::string_view key);
  // RegSetKeyValueA: sets the value, creating the key when it is missing.
  std::uint32_t setValue(Hive hive, std::string_view key, std::string_view name, const RegistryValue& value);
  // RegDeleteValueA.
  std::uint32_t deleteValue(Hive hive, std::string_view key, std::string_view name);
  // RegDeleteTreeA plus the key itself: the key with all its subkeys and
  // values. A hive itself cannot be deleted (ERROR_ACCESS_DENIED).
  std::uint32_t deleteKey(Hive hive, std::string_view key);

  // RegEnumKeyExA over all indexes: subkey names in alphabetical order
  // (ignoring case). Empty with lastError() ERROR_FILE_NOT_FOUND when the key
  // is missing.
  std::vector<std::string> subkeyNames(Hive hive, std::string_view key) const;
  // RegEnumValueA over all indexes: value names in the order they were first
  // set ("" for the default value).
  std::vector<std::string> valueNames(Hive hive, std::string_view key) const;

 private:
  MachineDatabase& database() const;
  std::optional<std::int64_t> findKey(Hive hive, const std::string& path) const;
  // Finds a key inside a running transaction: its id and normalised path.
  std::uint32_t lookUpKey(Hive hive, std::string_view key, std::int64_t& id, std::string* path = nullptr) const;
  std::int64_t ensureKey(Hive hive, const std::vector<std::string>& levels);
  std::vector<std::string> listNames(Hive hive, std::string_view key, const char* sql) const;

  const Machine& machine_;
  mutable std::unique_ptr<MachineDatabase> own_;
  mutable MachineDatabase* database_ = nullptr;
};

}  // namespace lv::platform
