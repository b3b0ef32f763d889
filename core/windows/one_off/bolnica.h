// Bolnica: the one-off amounts sheet "Ввод данных из списков" — for the
// working date (asked with DatSel when it opens) one row per employee with the
// sick pay and its days, the cash issued, the material aid, the bonus, and
// the goods and materials withheld, typed into the list itself, and their
// totals below it.
//
// The rows come from "Заполнить список" (every employee with a number) and go
// with "Очистить список"; "Ввести в зарплату" puts the highlighted employee's
// amounts into the pay as a line "Из списка" and marks the row "Да", "Убрать
// из зарплаты" takes the line back; "Всех ..." do the same for the whole
// sheet (core/windows/one_off/sheet_actions.h). The buttons follow the
// highlighted row: an empty sheet can only be filled, a row not entered can
// be entered or the sheet cleared, an entered row can be taken out.
//
// Only the amounts and the days are typed (Ctrl+Enter or a double click edits
// the row; the arrows save it and edit the same column of the next row). A
// row entered into the pay is neither changed nor deleted, and the sheet is
// not cleared while any row is entered: "Сначала надо убрать данные из
// зарплаты", and the focus goes to "Всех убрать из зарплаты". Rows are not
// inserted: a row only means something for an employee the fill made it for.
//
// The highlighted employee is the window's own: moving in the sheet never
// changes the employee a pay window has open.
//
// Runs on its procedure's thread while it holds the run token.
#pragma once

namespace zelvo {

void Bolnica();

}  // namespace zelvo
