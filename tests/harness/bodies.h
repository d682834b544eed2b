// Rows that are not one run of the ordinary kind (run.h), each written for what it checks.
#pragma once

#include "row.h"

namespace netglance::harness {

// tests/standins/standin_answers.exe asks Wine's own shell and IP Helper, then the stand-ins, the
// same questions: the answers must be the same, refusals included. Nothing else would notice a
// stand-in that is kinder than the real thing.
void StandinsAnswerLikeWine(const Row& row);

// Two copies at once, with Wine's own notification area: each has its window and its icon, and
// closing one takes only its own.
void TwoCopies(const Row& row);

// About 20,000 ticks (NETGLANCE_SOAK_TICKS) over a changing table, posted as fast as the program
// takes them, then a few at the program's own pace: resident memory must not grow after the
// first 1,000, and the window must still show what it should.
void Soak(const Row& row);

}  // namespace netglance::harness
