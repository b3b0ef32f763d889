// NzelvoUp: the pay-line form — one line of an employee's month for one work
// object: the object (typed, or picked from the objects' list with "..."),
// the days and hours worked, every accrual and deduction typed for the line,
// and what the line computes: the pay by tariff, by a minor's tariff, by
// piecework and by salary, car washing, the class bonus, the bonus from its
// percent and the line's total.
//
// A new line is primed for the employee and month of the pay form (numG,
// dat, the Afghanistan and Chernobyl flags). OK computes the line
// (ComputeLine, core/pay_calculation.h) and stores the object and the flags
// into it; the window controller then writes it. A line whose amounts do not
// fit their fields is refused with a message, and the form stays open.
// Closing the form never asks.
//
// Called from the pay form's list of lines with its request in
// PendingRequest; runs on the caller's thread.
#pragma once

namespace zelvo {

void NzelvoUp();

}  // namespace zelvo
