// Sdelka: the piecework browse "Расчеты по сдельной работе" — the jobs of the
// working date (asked first with DatSel), in the order of date and object,
// with their amount and whether they are in the pay ("Проводка": "Да" or
// "Нет"). The job highlighted last is the one the form's transfer and removal
// look for: every event of the list copies its date and object into datN and
// MESTOG.
//
// "&Добавить" clears datN and MESTOG and opens SdelkaUp for a new job;
// "&Изменить" opens it on the highlighted job, whose date and object become
// datN and MESTOG once more as the form opens (another window may have
// changed them since the list last moved); "&Удалить" (or the Delete key)
// first takes the highlighted job's date and object out of the pay (every
// employee's piecework lines, in one transaction: when that fails nothing is
// deleted, the job stays and a message says why), then deletes the job,
// without a question. "Отпечатать "
// prints the piecework sheet of the highlighted job's date (SdelkaPr) on this
// window's thread; the button is disabled while the report is not built.
//
// Runs on its procedure's thread while it holds the run token.
#pragma once

namespace zelvo {

void Sdelka();

}  // namespace zelvo
