#pragma once
// One downloadable or installable thing: a prerequisite, a product, an
// extension, a catalog item, a list file. A record reports its state through
// three text sinks that its owner keeps; several records may share one sink.
#include <cstdint>
#include <memory>
#include <string>

namespace lv {

using TextSink = std::shared_ptr<std::string>;

inline TextSink makeSink(std::string text = {}) { return std::make_shared<std::string>(std::move(text)); }

struct ComponentRecord {
  ComponentRecord() = default;
  // Writes componentName into the name sink and clears the action sink; the
  // state sink keeps what it has.
  ComponentRecord(std::string componentName, std::string downloadUrl, std::string fileName,
                  std::string installArguments, std::string downloadFolder, bool isMsiPackage,
                  std::uint32_t sizeHint, bool forceReload, TextSink nameText, TextSink stateText,
                  TextSink actionText, std::string category);

  std::string componentName;
  std::string downloadUrl;
  std::string fileName;
  std::string installArguments;
  std::string downloadFolder;
  bool isMsiPackage = false;
  std::uint32_t sizeHint = 0;
  bool forceReload = false;
  TextSink nameText = makeSink();
  TextSink stateText = makeSink();
  TextSink actionText = makeSink();
  std::string category;

  void setState(const std::string& text) const { *stateText = text; }
  void setAction(const std::string& text) const { *actionText = text; }
  const std::string& state() const { return *stateText; }
  const std::string& action() const { return *actionText; }
};

}  // namespace lv
