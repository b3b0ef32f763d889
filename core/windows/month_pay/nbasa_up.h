// NbasaUp: the pay-record form — one employee's month. Its tab "Главная"
// holds the month (NBA:DATA) and the chosen employee's data, of which the
// participation coefficient and the five benefit flags may be changed for the
// month computed; its tab "Расчеты по объектам" holds the month's lines (one
// per work object, added, changed and deleted through NzelvoUp and written as
// they are) and every amount of the month with the values it is computed
// from.
//
// The month is computed as it is shown (core/pay_calculation.h): the form
// opening loads the constants and the working days (OpenPayForm); every
// refill of the list of lines sums the lines into the record (SumLines), and
// every refill and every event computes the month (ComputeMonth); the month's
// date accepted reloads the working days and shows that month's lines; the
// income-tax correction accepted recomputes the tax. OK copies the employee's
// data into the record, which the window controller then writes; a month
// whose amounts do not fit their fields is refused with a message, nothing
// written. Lines made by the transfer of one-off amounts ("Из списка") cannot
// be changed or deleted here. Closing never asks; a delete request asks first
// and removes the month's lines with the record.
//
// Called from the pay browse (Nbasa) with its request in PendingRequest, after
// the browse set the year-to-date values; runs on the caller's thread.
#pragma once

namespace zelvo {

void NbasaUp();

}  // namespace zelvo
