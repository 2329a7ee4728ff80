#include "cli/repair_question_limit.h"

#include <cstdio>

#include "components/batch_operations.h"
#include "platform/win_types.h"

namespace lv::cli {

int RepairQuestionLimit::messageBox(std::string_view text, std::string_view caption, unsigned style) {
  if (text != kRepairQuestion) return inner_.messageBox(text, caption, style);
  if (rounds_ >= kMaxRounds) {
    std::fprintf(stderr, "The repair was tried %d times and the components are still broken; giving up.\n",
                 kMaxRounds);
    return win::IDNO;
  }
  ++rounds_;
  return inner_.messageBox(text, caption, style);
}

}  // namespace lv::cli
