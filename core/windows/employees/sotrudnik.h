// The employee register (BASA): `Sotrudnik`, the list "Сотрудники" in the
// order of the surnames, narrowed as a surname is typed; `SotrudnikUp`, the
// form of one employee; `SotrudnikSel`, the list other windows open to
// choose an employee.
//
// SotrudnikUp composes the address text BAS:ADRESS from the address parts
// when "Ввод" is pressed (core/windows/employees/employee_address.h); the
// parts are typed or picked from the address classifier through the "..."
// beside each (core/windows/employees/address_pickers.h), each pick leaving
// the codes that narrow the next one in kodreg, kodrai, kodtow and kodnas,
// which the form blanks when it opens. Focusing "Участок:" opens the
// sections' list to pick one. A number already taken is refused with the
// duplicate-key message and the form stays open.
//
// SotrudnikSel: callers set PendingRequest := 4, call it and read
// LastResponse: 1 with the chosen employee in the BASA buffer, 2 with the
// buffer as it was. Choosing counts the employee's dependants at today's date
// into IGD1G..IGD5G, KIGD and ALIMG (core/pay_calculation.h CountDependants),
// for every window that reads them.
//
// Each takes its request from PendingRequest and leaves its response in
// LastResponse; runs on its procedure's thread while it holds the run token.
#pragma once

namespace zelvo {

void Sotrudnik();
void SotrudnikUp();
void SotrudnikSel();

}  // namespace zelvo
