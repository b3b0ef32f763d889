// WatchedList: a browse list that tells its window after it was refilled
// (a sort, range, filter or form caused it: the hook of the browse's scale
// limits) and after every event it took, so a window computes its totals
// over the list and the values of the selected record there — the month
// browse its payroll fund, the pay browse its year-to-date sums, the pay form
// its month — and, as each row is read, before the row takes its image, so
// a column can show a value the window computes from the row's record. A
// list edited in place may also refuse to edit the selected row (the sheet's
// rows already in the pay): `mayEdit` answers false after telling the user.
//
//     list.refilled = [this] { SumTheMonth(); };
//     list.eventTaken = [this] { ShowTheTaxes(); };
//     list.rowRead = [this] { (void)VAL.TOTAL.Set(values_, Withheld(record)); };
//     list.mayEdit = [this](RecordAction request) { return !Entered(SelectedRecord()); };
//
// Used only by the run token's holder, on its window's procedure thread.
#pragma once

#include <functional>

#include "framework/browse/browse_list.h"

namespace zelvo {

class WatchedList final : public BrowseList {
 public:
  std::function<void()> refilled;
  std::function<void()> eventTaken;
  std::function<void()> rowRead;
  std::function<bool(RecordAction)> mayEdit;

  void ResetThumbLimits() override {
    BrowseList::ResetThumbLimits();
    if (refilled) refilled();
  }
  void StoreRow(BrowseRow& row) override {
    if (rowRead) rowRead();
    BrowseList::StoreRow(row);
  }
  std::uint8_t EditInPlace(RecordAction request) override {
    if (mayEdit && !mayEdit(request)) return kCancelled;
    return BrowseList::EditInPlace(request);
  }
  void TakeListEvent(const Event& event) override {
    BrowseList::TakeListEvent(event);
    if (eventTaken) eventTaken();
  }
};

}  // namespace zelvo
