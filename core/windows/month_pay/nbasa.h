// Nbasa: the employee's pay browse "Расчет зарплаты" — the employee is chosen
// first (SotrudnikSel, which counts the dependants); without a choice the
// window does not open. The upper list shows the employee's pay records by
// month with their amounts and each month's total withheld; the lower list
// the lines of the month selected. Below them: the income since the start of
// the year up to the selected month, and the selected month's total
// withheld, amount to pay and debt.
//
// Every refill of the upper list sums the employee's year to date; every
// event makes the selected month the one the sums stop before (datN).
// "&Добавить" and "&Изменить" set the year-to-date values the pay form
// starts from (all months for a new one, the months before for a change)
// and open NbasaUp; "&Удалить" asks, then deletes the month with its lines.
//
// Runs on its procedure's thread while it holds the run token.
#pragma once

namespace zelvo {

void Nbasa();

}  // namespace zelvo
