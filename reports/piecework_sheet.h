// SdelkaPr: the piecework sheet — the stored piecework jobs of the date datN
// (the job highlighted last in the piecework browse), in the order of date
// and object, one block of 82 × 90 mm per job: the date, the object and the
// amount, then a line per row of the brigade with the surname, tariff,
// participation coefficient, hours and share. It prints what the jobs hold
// and computes nothing. Two blocks stand side by side, three rows of them to
// a portrait A4 page; a date without jobs prints nothing ("No Records").
//
// Runs on the thread it is called on — the piecework browse calls it on its
// own — with the program's objects alive (core/startup/program_objects.h).
#pragma once

#include <memory>

namespace zelvo {

class ReportRunner;

void SdelkaPr();
std::unique_ptr<ReportRunner> MakePieceworkSheetReport();

}  // namespace zelvo
