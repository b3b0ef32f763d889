// PayFormLayout: how the pay-record form shows the month it computes — the
// read-only entries of the record's amounts, each under its label, and of the
// values they are computed from, in framed groups side by side (time worked,
// accruals, further payments; deductions, the tax and its bases, the
// constants), with the income-tax correction "Коррек.ПХН" the one value
// typed among them.
//
//     PayFormLayout layout(w, record, form);
//     layout.Shown("Имя:", FieldBinding("NOMG", pay, PAY.NOMG), "@s20");
//     ControlId correction = layout.Amounts(pay);
//
// Used while a procedure defines its window.
#pragma once

#include <string_view>

#include "platform/window_definition.h"
#include "storage/record_buffer.h"

namespace zelvo {

class PayFormLayout {
 public:
  // `record` of the NBASA layout, `form` of the pay form's values.
  PayFormLayout(WindowDefinition& w, RecordBuffer& record, RecordBuffer& form)
      : w_(w), record_(record), form_(form) {}

  // A value shown and never typed: skipped by Tab. `prompt` is UTF-8.
  ControlId Shown(std::string_view prompt, FieldBinding value, std::string_view picture);
  // Every amount of the month; answers the correction's entry.
  ControlId Amounts(RecordBuffer& pay);

 private:
  WindowDefinition& w_;
  RecordBuffer& record_;
  RecordBuffer& form_;
};

}  // namespace zelvo
