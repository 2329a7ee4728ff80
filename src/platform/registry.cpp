/*
 * Keeps a Windows-style registry in the machine database: keys are rows of registry_keys, each
 * known by its hive and its full backslash-joined path and linked to its parent's id, and values
 * are rows of registry_values tied to a key's id. Each hive's root is the row with an empty path
 * and must already exist, because ensureKey dereferences its lookup. Every public call runs inside
 * one read or write transaction opened through database(). The helpers findKey, ensureKey and
 * lookUpKey use database_ directly, so they only run inside such a transaction. Results are Win32
 * error codes; queryValue and listNames also set the last error.
 */
#include "platform/registry.h"

#include "platform/last_error.h"
#include "platform/machine.h"
#include "platform/machine_database.h"
#include "platform/text.h"

namespace lv::platform {

namespace {

using Mode = MachineDatabase::Mode;

// The levels of a key path. Windows refuses a path that begins with a
// backslash; empty levels (a trailing or doubled backslash) are passed over.
std::optional<std::vector<std::string>> keyLevels(std::string_view key) {
  // An empty key yields no levels, which names the hive's root.
  if (!key.empty() && key.front() == '\\') return std::nullopt;
  std::vector<std::string> levels;
  // For example, "Software\\\\Lumivant\\" gives {"Software", "Lumivant"}.
  for (auto& level : split(key, '\\')) {
    if (!level.empty()) levels.push_back(std::move(level));
  }
  return levels;
}

// Joins the first `count` levels. For {"Software", "Lumivant", "Vision"} and count 2 this gives
// "Software\\Lumivant"; count 0 gives "", the root's path.
std::string joinLevels(const std::vector<std::string>& levels, size_t count) {
  std::string path;
  for (size_t i = 0; i < count; ++i) {
    if (i) path += '\\';
    path += levels[i];
  }
  return path;
}

// Only these three types can be stored; setValue answers any other with ERROR_INVALID_PARAMETER.
bool isKeptType(std::uint32_t type) {
  return type == win::REG_SZ || type == win::REG_EXPAND_SZ || type == win::REG_DWORD;
}

}  // namespace

std::optional<Hive> parseHive(std::string_view name) {
  if (equalsIgnoreCase(name, "HKLM") || equalsIgnoreCase(name, "HKEY_LOCAL_MACHINE")) return Hive::LocalMachine;
  if (equalsIgnoreCase(name, "HKCU") || equalsIgnoreCase(name, "HKEY_CURRENT_USER")) return Hive::CurrentUser;
  return std::nullopt;
}

// Any hive other than LocalMachine is named as the current user's.
const char* hiveName(Hive hive) {
  return hive == Hive::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

std::optional<std::pair<Hive, std::string>> parseRegistryPath(std::string_view path) {
  // "HKLM\\Software\\X" gives LocalMachine and "Software\\X". A bare "HKCU" has no backslash, so
  // substr takes the whole name and the key is empty, the root.
  auto slash = path.find('\\');
  auto hive = parseHive(path.substr(0, slash));
  if (!hive) return std::nullopt;
  std::string key = slash == std::string_view::npos ? std::string() : std::string(path.substr(slash + 1));
  return std::make_pair(*hive, std::move(key));
}

Registry::Registry(const Machine& machine) : machine_(machine) {}

Registry::Registry(const Machine& machine, MachineDatabase& database) : machine_(machine), database_(&database) {}

Registry::~Registry() = default;

// The database is made on first use when none was passed to the constructor. The helpers rely on
// this having happened before they touch database_.
MachineDatabase& Registry::database() const {
  if (!database_) {
    own_ = std::make_unique<MachineDatabase>(machine_);
    database_ = own_.get();
  }
  return *database_;
}

// Matches the exact joined path, so callers must normalise it first with keyLevels and joinLevels.
std::optional<std::int64_t> Registry::findKey(Hive hive, const std::string& path) const {
  auto s = database_->prepare("SELECT id FROM registry_keys WHERE hive = ? AND path = ?");
  s.bind(1, static_cast<std::int64_t>(hive)).bind(2, path);
  if (!s.step()) return std::nullopt;
  return s.integer(0);
}

// Walks from the root, one level at a time, inserting each missing level under the previous id.
// For {"A", "B"} with A already present, id becomes A's id, B is inserted with parent A, and B's
// new id is returned.
std::int64_t Registry::ensureKey(Hive hive, const std::vector<std::string>& levels) {
  std::int64_t id = *findKey(hive, "");
  for (size_t depth = 1; depth <= levels.size(); ++depth) {
    const std::string path = joinLevels(levels, depth);
    if (auto existing = findKey(hive, path)) {
      id = *existing;
      continue;
    }
    auto s = database_->prepare("INSERT INTO registry_keys(hive, parent, path, name) VALUES (?, ?, ?, ?)");
    s.bind(1, static_cast<std::int64_t>(hive)).bind(2, id).bind(3, path).bind(4, levels[depth - 1]);
    s.run();
    id = database_->lastInsertId();
  }
  return id;
}

// Normalises the key first, so "A\\\\B\\" finds the key stored as "A\\B". On success it fills id
// and, when asked, the normalised path.
std::uint32_t Registry::lookUpKey(Hive hive, std::string_view key, std::int64_t& id, std::string* path) const {
  auto levels = keyLevels(key);
  if (!levels) return win::ERROR_BAD_PATHNAME;
  std::string joined = joinLevels(*levels, levels->size());
  auto found = findKey(hive, joined);
  if (!found) return win::ERROR_FILE_NOT_FOUND;
  id = *found;
  if (path) *path = std::move(joined);
  return win::ERROR_SUCCESS;
}

std::uint32_t Registry::openKey(Hive hive, std::string_view key) const {
  // Only checks that the key exists; no handle is kept.
  return database().transaction(Mode::Read, [&] {
    std::int64_t id;
    return lookUpKey(hive, key, id);
  });
}

std::optional<RegistryValue> Registry::queryValue(Hive hive, std::string_view key, std::string_view name,
                                                  std::size_t bufferSize) const {
  RegistryValue value;
  // A value bigger than bufferSize gives ERROR_MORE_DATA. The function then returns nullopt with
  // that code as the last error.
  std::uint32_t code = database().transaction(Mode::Read, [&]() -> std::uint32_t {
    std::int64_t id;
    if (auto code = lookUpKey(hive, key, id)) return code;
    auto s = database_->prepare("SELECT type, data FROM registry_values WHERE key = ? AND name = ?");
    s.bind(1, id).bind(2, name);
    if (!s.step()) return win::ERROR_FILE_NOT_FOUND;
    value.type = static_cast<std::uint32_t>(s.integer(0));
    if (value.isString()) {
      value.text = s.text(1);
    } else {
      value.number = static_cast<std::uint32_t>(s.integer(1));
    }
    return value.dataSize() > bufferSize ? win::ERROR_MORE_DATA : win::ERROR_SUCCESS;
  });
  // Also set on success, clearing any earlier error.
  setLastError(code);
  if (code != win::ERROR_SUCCESS) return std::nullopt;
  return value;
}

std::uint32_t Registry::createKey(Hive hive, std::string_view key) {
  auto levels = keyLevels(key);
  // A bad path returns before the database is opened or a transaction begins.
  if (!levels) return win::ERROR_BAD_PATHNAME;
  return database().transaction(Mode::Write, [&] {
    ensureKey(hive, *levels);
    return win::ERROR_SUCCESS;
  });
}

std::uint32_t Registry::setValue(Hive hive, std::string_view key, std::string_view name,
                                 const RegistryValue& value) {
  if (!isKeptType(value.type)) return win::ERROR_INVALID_PARAMETER;
  auto levels = keyLevels(key);
  if (!levels) return win::ERROR_BAD_PATHNAME;
  return database().transaction(Mode::Write, [&] {
    // Like createKey, this makes any missing keys along the path.
    const std::int64_t id = ensureKey(hive, *levels);
    // An existing value keeps its name's case and its place in the order.
    auto s = database_->prepare(
        "INSERT INTO registry_values(key, name, type, data) VALUES (?, ?, ?, ?) "
        "ON CONFLICT(key, name) DO UPDATE SET type = excluded.type, data = excluded.data");
    s.bind(1, id).bind(2, name).bind(3, static_cast<std::int64_t>(value.type));
    if (value.isString()) {
      s.bind(4, value.text);
    } else {
      s.bind(4, static_cast<std::int64_t>(value.number));
    }
    s.run();
    return win::ERROR_SUCCESS;
  });
}

std::uint32_t Registry::deleteValue(Hive hive, std::string_view key, std::string_view name) {
  return database().transaction(Mode::Write, [&]() -> std::uint32_t {
    std::int64_t id;
    if (auto code = lookUpKey(hive, key, id)) return code;
    auto s = database_->prepare("DELETE FROM registry_values WHERE key = ? AND name = ?");
    s.bind(1, id).bind(2, name);
    s.run();
    // changes() counts the rows this delete removed; zero means no value of that name.
    return database_->changes() > 0 ? win::ERROR_SUCCESS : win::ERROR_FILE_NOT_FOUND;
  });
}

std::uint32_t Registry::deleteKey(Hive hive, std::string_view key) {
  return database().transaction(Mode::Write, [&]() -> std::uint32_t {
    std::int64_t id;
    std::string path;
    if (auto code = lookUpKey(hive, key, id, &path)) return code;
    // The hive's root, whose path is empty, cannot be deleted.
    if (path.empty()) return win::ERROR_ACCESS_DENIED;
    // The key and everything below it: paths that continue with a backslash
    // sort between "path\\" and "path]" (']' follows '\\'). Values go with
    // their keys.
    auto s = database_->prepare(
        "DELETE FROM registry_keys WHERE hive = ? AND (path = ? OR (path >= ? AND path < ?))");
    // For path "A\\B" this removes "A\\B" and "A\\B\\C". "A\\BC" stays, because 'C' sorts below
    // '\\' and so falls before "A\\B\\".
    s.bind(1, static_cast<std::int64_t>(hive)).bind(2, path).bind(3, path + "\\").bind(4, path + "]");
    s.run();
    return win::ERROR_SUCCESS;
  });
}

// `sql` must take exactly one parameter, the key's id. On failure the list is empty and the last
// error holds the code.
std::vector<std::string> Registry::listNames(Hive hive, std::string_view key, const char* sql) const {
  std::vector<std::string> names;
  std::uint32_t code = database().transaction(Mode::Read, [&]() -> std::uint32_t {
    std::int64_t id;
    if (auto code = lookUpKey(hive, key, id)) return code;
    auto s = database_->prepare(sql);
    s.bind(1, id);
    while (s.step()) names.push_back(s.text(0));
    return win::ERROR_SUCCESS;
  });
  setLastError(code);
  if (code != win::ERROR_SUCCESS) names.clear();
  return names;
}

std::vector<std::string> Registry::subkeyNames(Hive hive, std::string_view key) const {
  // Subkeys come in name order.
  return listNames(hive, key, "SELECT name FROM registry_keys WHERE parent = ? ORDER BY name");
}

std::vector<std::string> Registry::valueNames(Hive hive, std::string_view key) const {
  // Values come in row-id order, so an update through setValue keeps a value's position.
  return listNames(hive, key, "SELECT name FROM registry_values WHERE key = ? ORDER BY id");
}

}  // namespace lv::platform
