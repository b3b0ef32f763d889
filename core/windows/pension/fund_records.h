// What one employee of the register becomes in the pension fund's program:
// the SPISOK record (the insured person) and the PENSTA record (the work
// period of 2004), made from the BASA record and the sums over every pay
// record of the employee; and the repair of an insurance number that lost
// its leading zero.
//
//     FundInsuranceNumber("12345678901")      == "123-456-789 01"
//     RepairedInsuranceNumber("1234567890")   == "01234567890"   (nullopt: left alone)
//     FundContributions(1000, born 1966)      == {insurance 140, funded 0}
//     FundContributions(1000, born 1967)      == {insurance 100, funded 40}
//     FundSickLeave(45)                       == {1 month, 15 days}   (30: 0 and 30; 60: 2 and 0)
//     FundWorkPeriod(hired 15.03.2004, none)  == 15.03.2004 .. 31.12.2004
//
// The fund keeps the year 2004: a period starts on 1 January 2004 for an
// employee hired before, on the hiring date for one hired in 2004, and ends
// on the dismissal date in 2004 or on 31 December 2004 for one still
// employed; outside that year a bound is left empty. Every column the
// exchange does not set stays empty (the records are cleared first).
// Texts are CP1251. Pure functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/date_time.h"
#include "runtime/decimal.h"
#include "storage/record_buffer.h"

namespace zelvo {

// Eleven digits kept without separators as the fund writes them: three
// digits, a hyphen, three, a hyphen, three, a blank and two; a number typed
// with hyphens or blanks between its eleven digits comes out the same. An
// empty number stays empty; a shorter one is cut at the same places.
std::string FundInsuranceNumber(std::string_view stored);

// A number of ten characters or fewer (not empty) with "0" put in front, cut
// to the 14 characters BAS:STRAH holds; nullopt for an empty number and for
// one of eleven characters or more, which are left alone.
std::optional<std::string> RepairedInsuranceNumber(std::string_view stored);

struct Contributions {
  Decimal insurance;  // SPI:SUMSTR
  Decimal funded;     // SPI:SUMNAK
};
// The pension contributions of a payroll fund, to the kopeck: 14 per cent
// insurance part for those born up to 1966, 10 and 4 per cent for the younger.
Contributions FundContributions(const Decimal& fund, DayNumber born);

struct SickLeave {
  long months = 0;  // of 30 days; only beyond 30 days
  long days = 0;
};
SickLeave FundSickLeave(long days);

struct WorkPeriod {
  DayNumber start = 0;  // 0: empty
  DayNumber end = 0;
};
WorkPeriod FundWorkPeriod(DayNumber hired, DayNumber dismissed);

// An employee's pay records summed over all years.
struct PaySums {
  Decimal fund;         // NBA:FOND
  long sickDays = 0;    // NBA:BTXT
};

// Clears both records and fills them for the employee in `basa`, the
// `counter`-th transferred.
void FillFundRecords(const RecordBuffer& basa, const PaySums& sums, long counter, RecordBuffer& spisok,
                     RecordBuffer& pensta);

}  // namespace zelvo
