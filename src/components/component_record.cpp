/*
 * Builds a record from its fields, moving each string in. Any null sink is replaced by a fresh
 * one, so setState, setAction and the name write always have a string to write into.
 */
#include "components/component_record.h"

namespace lv {

ComponentRecord::ComponentRecord(std::string componentName_, std::string downloadUrl_, std::string fileName_,
                                 std::string installArguments_, std::string downloadFolder_, bool isMsiPackage_,
                                 std::uint32_t sizeHint_, bool forceReload_, TextSink nameText_,
                                 TextSink stateText_, TextSink actionText_, std::string category_)
    : componentName(std::move(componentName_)),
      downloadUrl(std::move(downloadUrl_)),
      fileName(std::move(fileName_)),
      installArguments(std::move(installArguments_)),
      downloadFolder(std::move(downloadFolder_)),
      isMsiPackage(isMsiPackage_),
      sizeHint(sizeHint_),
      forceReload(forceReload_),
      nameText(nameText_ ? std::move(nameText_) : makeSink()),
      stateText(stateText_ ? std::move(stateText_) : makeSink()),
      actionText(actionText_ ? std::move(actionText_) : makeSink()),
      category(std::move(category_)) {
  *nameText = componentName;
  // A sink shared with other records is cleared for all of them.
  actionText->clear();
}

}  // namespace lv
