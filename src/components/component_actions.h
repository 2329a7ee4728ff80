#pragma once
// What can be done to one record: the probes that find it on the machine and
// the actions that install, download, remove or repair it. The batch
// operations reach every record through this one seam.
#include <functional>

#include "components/component_record.h"

namespace lv {

class ComponentActions {
 public:
  virtual ~ComponentActions() = default;

  // Runs a refresh of many records so that they read the machine once.
  virtual void inOneReading(const std::function<void()>& body) { body(); }

  virtual bool isComponentInstalled(const ComponentRecord& record) = 0;
  // Writes the state text of a present component; true only for "Installed".
  virtual bool getComponentState(const ComponentRecord& record) = 0;

  // Results: 1 success, -1 failure. Positions are 1-based, for the dialogs.
  virtual int installComponent(ComponentRecord& record, int position, int total) = 0;
  virtual int uninstallComponent(ComponentRecord& record, int position, int total) = 0;
  virtual int downloadComponent(ComponentRecord& record, int position, int total) = 0;
  virtual int deleteComponentDownload(int position, ComponentRecord& record, int total) = 0;
  virtual int repairComponent(ComponentRecord& record) = 0;
};

}  // namespace lv
