// SdelkaUp: the form of one piecework job — its date (the working date `dat`),
// its work object (MESTOG, typed or picked from the objects' list with "..."),
// the amount to divide, and the fifteen rows of the brigade: surname with
// initials, employee number, tariff, participation coefficient, hours and the
// share. A surname field that receives the focus opens the employee picker;
// the employee chosen fills the row's number, tariff, coefficient and name.
//
// The amount is divided (core/windows/piecework/job_distribution.h) when a
// row's hours are accepted and when "Ввод" receives the focus, which also
// gives the job the form's date and object; a weight too large for its field
// is refused with a message naming the row, and the job is not saved with
// shares that were not computed. Accepting a new amount marks the job as not
// in the pay ("Нет"); a job already in the pay ("Да") is not saved with its
// amount accepted again or other hours ("Сначала надо убрать данные из
// зарплаты"): "Убрать из зарплаты" takes its lines out and saves it as typed,
// or a later transfer would pay it twice.
//
// "Ввести в зарплату" puts the stored jobs of the highlighted job's date (datN)
// and the form's object (MESTOG) into the pay, "Убрать из зарплаты" takes
// their lines out and rewrites this job, as typed, marked "Нет"
// (core/windows/piecework/job_pay_lines.h); either closes the form, dropping
// what was typed and not saved. A delete request deletes at once; closing
// never asks.
//
// Called from the piecework browse with its request in PendingRequest; runs
// on the caller's thread.
#pragma once

namespace zelvo {

void SdelkaUp();

}  // namespace zelvo
