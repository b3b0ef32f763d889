// PfrEdit: the window "Конвертор страхового номера" — the employee register
// by number (tab "По номеру") or by surname ("По фамилии") with each
// employee's insurance number, edited in the list itself: "Добавить",
// "Изменить" and "Удалить" act on the list's row, its cells typed one after
// the other (framework/browse/in_place_editor.h; leaving the row saves it).
// "Исправить" repairs the numbers that lost their leading zero
// (core/windows/pension/insurance_number_repair.h), counting them in N, and
// shows the list again.
//
// Runs on its procedure's thread while it holds the run token.
#pragma once

namespace zelvo {

void PfrEdit();

}  // namespace zelvo
