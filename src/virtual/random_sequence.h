// Dice that fall as told: the next draws of Random return the given values
// in order (each taken modulo m, so it stays in 0..m - 1); once they are
// used up the generator deals again, from where it stood.
#pragma once

#include <vector>

namespace grimwell {

void SetRandomSequenceForTest(std::vector<int> values);
// Drops whatever is left of the sequence: the generator deals.
void ClearRandomSequenceForTest();

}  // namespace grimwell
