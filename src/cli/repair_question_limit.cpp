/*
 * Passes every question to the wrapped interface, except that after kMaxRounds repair questions it
 * answers any further one with IDNO itself.
 */
#include "cli/repair_question_limit.h"

#include <cstdio>

#include "platform/win_types.h"

namespace lv::cli {

int RepairQuestionLimit::messageBox(QuestionId id, std::string_view text, std::string_view caption, unsigned style) {
  if (id != QuestionId::Repair) return inner_->messageBox(id, text, caption, style);
  // With kMaxRounds at 3, the first three repair questions are passed on. The fourth and every
  // later one print a message and return IDNO, and the counter stays at 3.
  if (rounds_ >= kMaxRounds) {
    std::fprintf(stderr, "The repair was tried %d times and the components are still broken; giving up.\n",
                 kMaxRounds);
    return win::IDNO;
  }
  ++rounds_;
  return inner_->messageBox(id, text, caption, style);
}

}  // namespace lv::cli
