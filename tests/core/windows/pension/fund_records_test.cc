// What an employee becomes in the pension fund's tables: the insurance
// number's layout and its repair, the contributions by year of birth, sick
// leave in months of 30 days and the work period of 2004, each a table of
// the cases that tell a right rule from a near miss.
#include "core/windows/pension/fund_records.h"

#include <gtest/gtest.h>

#include "core/tables/basa.h"
#include "core/tables/pension_fund.h"
#include "runtime/cp1251.h"

namespace zelvo {
namespace {

// Each case runs the stored text through RepairedInsuranceNumber, then formats the repaired text,
// or the stored text when nothing was repaired, with FundInsuranceNumber; for example "1234567890"
// has ten digits, gains one leading zero, becomes "01234567890" and is written "012-345-678 90".
TEST(FundRecords, InsuranceNumberLayoutAndRepair) {
  struct Case {
    const char* stored;
    const char* repaired;  // nullptr: left alone
    const char* written;   // as SPISOK gets it after the repair
  };
  const Case cases[] = {
      {"12345678901", nullptr, "123-456-789 01"},
      {"1234567890", "01234567890", "012-345-678 90"},
      {"123456789", "0123456789", "012-345-678 9"},  // still short: one zero per repair
      {"", nullptr, ""},
      {"123-456-789 01", nullptr, "123-456-789 01"},  // typed with its separators
      {"123 456 78901", nullptr, "123-456-789 01"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> repaired = RepairedInsuranceNumber(c.stored);
    EXPECT_EQ(repaired.has_value(), c.repaired != nullptr) << c.stored;
    if (repaired) {
      EXPECT_EQ(*repaired, c.repaired);
    }
    EXPECT_EQ(FundInsuranceNumber(repaired.value_or(c.stored)), c.written) << c.stored;
  }
  // Fourteen digits are too many for the layout, so no repair is offered.
  EXPECT_EQ(RepairedInsuranceNumber(std::string(14, '1')), std::nullopt);
  EXPECT_EQ(RepairedInsuranceNumber("1234567890    "), "01234567890") << "the field's padding is no character";
}

// For a fund of 1000.25, the older rule puts 14% (140.035) into insurance and nothing into the
// funded part, while the newer rule splits it into 10% (100.025) and 4% (40.01); the amounts are
// not rounded to kopecks here.
TEST(FundRecords, ContributionsByYearOfBirth) {
  struct Case {
    DayNumber born;
    const char* insurance;
    const char* funded;
  };
  const Case cases[] = {
      {Date(12, 31, 1966), "140.035", "0"},
      {Date(1, 1, 1967), "100.025", "40.01"},
      {0, "140.035", "0"},  // no birth date: the older rule
  };
  for (const Case& c : cases) {
    const Contributions paid = FundContributions(Decimal::Parse("1000.25"), c.born);
    EXPECT_EQ(paid.insurance, Decimal::Parse(c.insurance)) << c.born;
    EXPECT_EQ(paid.funded, Decimal::Parse(c.funded)) << c.born;
  }
}

TEST(FundRecords, SickLeaveInMonthsOfThirtyDays) {
  // Thirty days stay as {0, 30}, but 31 gives {1, 1} and 60 gives {2, 0}, so a case at and just
  // past each 30-day boundary separates a correct split from one that is off by one.
  const std::pair<long, SickLeave> cases[] = {
      {0, {0, 0}}, {1, {0, 1}}, {30, {0, 30}}, {31, {1, 1}}, {45, {1, 15}}, {60, {2, 0}}, {61, {2, 1}},
  };
  for (const auto& [days, expected] : cases) {
    const SickLeave got = FundSickLeave(days);
    EXPECT_EQ(got.months, expected.months) << days;
    EXPECT_EQ(got.days, expected.days) << days;
  }
}

TEST(FundRecords, WorkPeriodOf2004) {
  struct Case {
    DayNumber hired, dismissed, start, end;
  };
  // The period is clipped to 2004: a hire before 2004 starts on 1 January and no dismissal ends on
  // 31 December; a hire after 2004 gives start 0, a dismissal before 2004 gives end 0, and no hire
  // date gives the whole year.
  const Case cases[] = {
      {Date(3, 15, 2004), 0, Date(3, 15, 2004), Date(12, 31, 2004)},
      {Date(5, 20, 1999), Date(6, 10, 2004), Date(1, 1, 2004), Date(6, 10, 2004)},
      {Date(1, 15, 2004), 0, Date(1, 15, 2004), Date(12, 31, 2004)},  // January is in 2004 too
      {Date(2, 1, 2005), 0, 0, Date(12, 31, 2004)},
      {Date(5, 20, 1999), Date(6, 10, 2003), Date(1, 1, 2004), 0},
      {0, 0, Date(1, 1, 2004), Date(12, 31, 2004)},
  };
  for (const Case& c : cases) {
    const WorkPeriod got = FundWorkPeriod(c.hired, c.dismissed);
    EXPECT_EQ(got.start, c.start) << c.hired << " " << c.dismissed;
    EXPECT_EQ(got.end, c.end) << c.hired << " " << c.dismissed;
  }
}

// Fills one employee's SPISOK and PENSTA records from a BASA record, a fund with a count of sick
// days, and a row number.
TEST(FundRecords, TheRecordsOfOneEmployee) {
  RecordBuffer basa(kBasaTable), spisok(kSpisokTable), pensta(kPenstaTable);
  (void)BAS.NUM.Set(basa, Decimal(17));
  (void)BAS.FAM.Set(basa, Cp1251Literal("Иванова"));
  (void)BAS.NOM.Set(basa, Cp1251Literal("Мария"));
  (void)BAS.PER.Set(basa, Cp1251Literal("Петровна"));
  (void)BAS.POL.Set(basa, Cp1251Literal("жен."));
  (void)BAS.DATA.Set(basa, Date(4, 2, 1970));
  (void)BAS.STRAH.Set(basa, "01234567890");
  (void)BAS.INN.Set(basa, "710000000001");
  (void)BAS.INDEKC.Set(basa, "300000");
  (void)BAS.GOROD.Set(basa, Cp1251Literal("Тула"));
  (void)BAS.TIPGOR.Set(basa, Cp1251Literal("г"));
  (void)BAS.KV.Set(basa, "5");
  (void)BAS.DATAN.Set(basa, Date(3, 15, 2004));
  (void)SPI.GNI.Set(spisok, "9999");  // left from a record before: cleared
  // A fund of 12345.67 with 45 sick days; the 3 becomes NOM in both records.
  FillFundRecords(basa, {Decimal::Parse("12345.67"), 45}, 3, spisok, pensta);

  // TABNOM comes from BAS.NUM and NOM from the row number passed in.
  EXPECT_EQ(SPI.NOM.Get(spisok), 3);
  EXPECT_EQ(SPI.TABNOM.Get(spisok), 17);
  EXPECT_EQ(SPI.STRAX.Clipped(spisok), "012-345-678 90");
  EXPECT_EQ(Cp1251ToUtf8(SPI.FAM.Clipped(spisok) + "|" + SPI.NAME.Clipped(spisok) + "|" + SPI.OTC.Clipped(spisok) +
                         "|" + SPI.POL.Clipped(spisok) + "|" + SPI.KODKAT.Clipped(spisok)),
            "Иванова|Мария|Петровна|ж|НР");
  // Same layout as ComposedAddress: only the index, the town with its type, and the flat are set.
  EXPECT_EQ(Cp1251ToUtf8(SPI.ADRES.Clipped(spisok)), ",300000, , ,Тула г, , ,,,5");
  EXPECT_EQ(SPI.DATEROG.Get(spisok), Date(4, 2, 1970));
  // Born in 1970, so the newer rule applies: 10% and 4% of 12345.67, rounded to kopecks.
  EXPECT_DOUBLE_EQ(SPI.SUMSTR.Get(spisok), 1234.57);  // 1234.567 to the kopeck
  EXPECT_DOUBLE_EQ(SPI.SUMNAK.Get(spisok), 493.83);   // 493.8268
  // Forty-five days become one month and 15 days, as in the sick-leave table.
  EXPECT_EQ(SPI.BLMES.Get(spisok), 1);
  EXPECT_EQ(SPI.BLDEN.Get(spisok), 15);
  EXPECT_EQ(SPI.INN.Clipped(spisok), "") << "the transfer sets only its own columns";
  EXPECT_EQ(SPI.GNI.Clipped(spisok), "");
  EXPECT_EQ(PEN.NOM.Get(pensta), 3);
  // Hired on 15 March 2004 with no dismissal: the period runs from the hire date to 31 December
  // 2004.
  EXPECT_EQ(PEN.ST.Get(pensta), Date(3, 15, 2004));
  EXPECT_EQ(PEN.FN.Get(pensta), Date(12, 31, 2004));
}

}  // namespace
}  // namespace zelvo
