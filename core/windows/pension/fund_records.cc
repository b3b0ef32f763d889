#include "core/windows/pension/fund_records.h"

#include "core/tables/basa.h"
#include "core/tables/pension_fund.h"
#include "core/windows/employees/employee_address.h"
#include "runtime/cp1251.h"
#include "storage/field_codec.h"

namespace zelvo {
namespace {

constexpr int kFundYear = 2004;

// Characters `from` (1-based) .. from + count - 1 of the text, blanks after
// them removed; the text may be shorter.
std::string_view Part(std::string_view text, std::size_t from, std::size_t count) {
  if (text.size() < from) return {};
  return Clip(text.substr(from - 1, count));
}

// Kopecks as the column keeps them: the nearest double to the rounded value.
double Kopecks(const Decimal& value) { return value.Round(2).ToDouble(); }

}  // namespace

std::string FundInsuranceNumber(std::string_view stored) {
  if (Clip(stored).empty()) return {};
  // A number typed with its separators is laid out from its eleven digits,
  // not cut into pieces that no longer fall on them.
  std::string digits;
  for (const char c : stored)
    if (c != '-' && c != ' ') digits += c;
  if (digits.size() == 11 && digits.find_first_not_of("0123456789") == std::string::npos) stored = digits;
  return std::string(Part(stored, 1, 3)) + "-" + std::string(Part(stored, 4, 3)) + "-" +
         std::string(Part(stored, 7, 3)) + " " + std::string(Part(stored, 10, 2));
}

std::optional<std::string> RepairedInsuranceNumber(std::string_view stored) {
  const std::string_view number = Clip(stored);
  // The eleventh character blank: ten characters or fewer.
  if (number.empty() || number.size() >= 11) return std::nullopt;
  std::string repaired = "0" + std::string(number);
  if (repaired.size() > 14) repaired.resize(14);
  return repaired;
}

Contributions FundContributions(const Decimal& fund, DayNumber born) {
  if (Year(born) <= 1966) return {fund * Decimal(14) / Decimal(100), Decimal(0)};
  return {fund * Decimal(10) / Decimal(100), fund * Decimal(4) / Decimal(100)};
}

SickLeave FundSickLeave(long days) {
  if (days <= 30) return {0, days > 0 ? days : 0};
  return {days / 30, days - 30 * (days / 30)};
}

WorkPeriod FundWorkPeriod(DayNumber hired, DayNumber dismissed) {
  WorkPeriod period;
  // No hiring date counts as hired before the year, as the register's old
  // records are.
  if (Year(hired) < kFundYear) period.start = Date(1, 1, kFundYear);
  else if (Year(hired) == kFundYear) period.start = hired;
  if (dismissed == 0) period.end = Date(12, 31, kFundYear);
  else if (Year(dismissed) == kFundYear) period.end = dismissed;
  return period;
}

void FillFundRecords(const RecordBuffer& basa, const PaySums& sums, long counter, RecordBuffer& spisok,
                     RecordBuffer& pensta) {
  spisok.Clear();
  pensta.Clear();
  (void)SPI.NOM.Set(spisok, static_cast<double>(counter));
  (void)SPI.TABNOM.Set(spisok, BAS.NUM.Get(basa).ToDouble());
  SPI.STRAX.SetCut(spisok, FundInsuranceNumber(BAS.STRAH.Get(basa)));
  SPI.FAM.SetCut(spisok, BAS.FAM.Get(basa));
  SPI.NAME.SetCut(spisok, BAS.NOM.Get(basa));
  SPI.OTC.SetCut(spisok, BAS.PER.Get(basa));
  (void)SPI.DATEROG.Set(spisok, BAS.DATA.Get(basa));
  SPI.POL.SetCut(spisok, BAS.POL.Get(basa).substr(0, 1));
  SPI.ADRES.SetCut(spisok, ComposedAddress(basa, SPI.ADRES.Declaration().size));
  SPI.KODKAT.SetCut(spisok, Cp1251Literal("НР"));

  const Contributions paid = FundContributions(sums.fund, BAS.DATA.Get(basa));
  (void)SPI.SUMSTR.Set(spisok, Kopecks(paid.insurance));
  (void)SPI.SUMNAK.Set(spisok, Kopecks(paid.funded));
  const SickLeave sick = FundSickLeave(sums.sickDays);
  (void)SPI.BLMES.Set(spisok, static_cast<double>(sick.months));
  (void)SPI.BLDEN.Set(spisok, static_cast<double>(sick.days));

  (void)PEN.NOM.Set(pensta, static_cast<double>(counter));
  const WorkPeriod period = FundWorkPeriod(BAS.DATAN.Get(basa), BAS.DATAK.Get(basa));
  (void)PEN.ST.Set(pensta, period.start);
  (void)PEN.FN.Set(pensta, period.end);
}

}  // namespace zelvo
