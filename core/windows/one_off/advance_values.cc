/*
 * Holds the one process-wide record of advance values, built on first use.
 */
#include "core/windows/one_off/advance_values.h"

namespace zelvo {

RecordBuffer& AdvanceValues() {
  static RecordBuffer values(kAdvanceValuesFields);
  return values;
}

}  // namespace zelvo
