// lvmachine msi: the machine's Windows Installer products.
#include <ostream>
#include <string>

#include "lvmachine_commands.h"
#include "platform/text.h"
#include "platform/windows_installer.h"

namespace lvmachine {

namespace {

using lv::platform::MsiProduct;
using lv::platform::WindowsInstaller;
namespace win = lv::win;

// The operation word stays in args, so list expects exactly one element; each product prints as
// code, name, version and context separated by tabs.
int list(CommandContext& context, WindowsInstaller& installer) {
  if (context.args.size() != 1) throw ToolError("msi list takes no arguments");
  for (const auto& p : installer.listProducts()) {
    context.out << p.code << "\t" << p.name << "\t" << p.version << "\t" << p.context << "\n";
  }
  return 0;
}

int add(CommandContext& context, WindowsInstaller& installer) {
  const auto& args = context.args;
  if (args.size() < 4) throw ToolError("msi add needs CODE NAME VERSION");
  // args[0] is add, so CODE, NAME and VERSION are args[1] to args[3]; the context starts as the
  // machine context and the install location empty.
  MsiProduct product{args[1], args[2], args[3], win::MSIINSTALLCONTEXT_MACHINE, {}};
  if (!lv::platform::isProductCode(product.code)) {
    throw ToolError("invalid product code " + product.code + ": it must look like {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}");
  }
  // Options come in pairs from index 4, e.g. --context 1 --location C:\App gives context 1 and
  // that location; a later repeat replaces an earlier value.
  for (size_t i = 4; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) throw ToolError("option " + args[i] + " needs a value");
    if (args[i] == "--context") {
      const std::string& c = args[i + 1];
      if (c != "4" && c != "1" && c != "2") throw ToolError("invalid context " + c + " (4 machine, 1 user-managed, 2 user-unmanaged)");
      product.context = std::stoi(c);
    } else if (args[i] == "--location") {
      product.installLocation = args[i + 1];
    } else {
      throw ToolError("invalid option " + args[i]);
    }
  }
  // addProduct returns a Windows error code, and any non-zero value is a failure.
  if (auto code = installer.addProduct(product)) {
    throw ToolError(lv::format("adding the product failed (Windows error %u)", code));
  }
  context.out << "Added " << product.code << "\n";
  return 0;
}

int remove(CommandContext& context, WindowsInstaller& installer) {
  if (context.args.size() != 2) throw ToolError("msi remove needs one product CODE");
  const std::string& code = context.args[1];
  // Success prints Removed; an invalid code and an unknown product get their own messages, and any
  // other code is reported as a number.
  switch (auto result = installer.removeProduct(code)) {
    case win::ERROR_SUCCESS:
      context.out << "Removed " << code << "\n";
      return 0;
    case win::ERROR_INVALID_PARAMETER: throw ToolError("invalid product code " + code);
    case win::ERROR_UNKNOWN_PRODUCT: throw ToolError("unknown product " + code + " (1605)");
    default: throw ToolError(lv::format("removing %s failed (Windows error %u)", code, result));
  }
}

}  // namespace

int runMsi(CommandContext& context) {
  if (context.args.empty()) throw ToolError("msi needs list, add or remove");
  WindowsInstaller installer(context.machine);
  const std::string& op = context.args[0];
  // Operation names are compared exactly, unlike reg, which ignores case.
  if (op == "list") return list(context, installer);
  if (op == "add") return add(context, installer);
  if (op == "remove") return remove(context, installer);
  throw ToolError("unknown msi operation " + op + " (list, add or remove)");
}

}  // namespace lvmachine
