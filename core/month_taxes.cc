/*
 * Fills the values the monthly tax browse needs for the working month in VAR.dat: working days
 * from DNI, the fund F summed from the NBASA pay records of that month, and the contributions on
 * F. ComputeMonthContributions stores F first and then calls ComputeContributions, which reads F
 * back from the pay globals, so the contributions follow the stored F.
 */
#include "core/month_taxes.h"

#include "core/dictionary.h"
#include "core/program_variables.h"
#include "core/stored_records.h"
#include "core/tables/nbasa.h"

namespace zelvo {

PayResult LoadMonthWorkingDays(const PayGlobals& globals) {
  return LoadWorkingDays(globals, StoredRecords(kDniTable), VAR.dat.Get(globals.variables));
}

PayResult ComputeMonthContributions(const PayGlobals& globals) {
  const DayNumber month = VAR.dat.Get(globals.variables);
  Decimal fund;
  PayResult result;
  if (!StoredRecords(kNbasaTable).ForEach([&](const RecordBuffer& record) {
        const DayNumber day = NBA.DATA.Get(record);
        // A record or working month with a zero date matches nothing, so with dat unset F becomes
        // zero.
        if (day != 0 && month != 0 && Year(day) == Year(month) && Month(day) == Month(month))
          fund += NBA.FOND.Get(record);
      }))
    result.unreadable.emplace_back("NBASA");
  if (PAY.F.Set(globals.pay, fund) != StoreResult::Ok) result.overflows.emplace_back("F");
  // Runs after F is stored because ComputeContributions reads F back; Merge adds its names to any
  // already noted.
  result.Merge(ComputeContributions(globals));
  return result;
}

PayResult ComputeContributions(const PayGlobals& globals, RecordBuffer* taxes) {
  PayResult result;
  const Decimal fund = PAY.F.Get(globals.pay);
  if (PAY.F28.Set(globals.pay, PensionContribution(fund)) != StoreResult::Ok) result.overflows.emplace_back("F28");
  if (taxes == nullptr) return result;
  const struct {
    DecimalField value;
    const char* rate;
  } kRates[] = {{TAX.N54, "0.032"}, {TAX.N18, "0.012"}, {TAX.N34, "0.02"}, {TAX.N02, "0.008"}};
  for (const auto& r : kRates)
    if (r.value.Set(*taxes, fund * Decimal::Parse(r.rate)) != StoreResult::Ok)
      result.overflows.emplace_back(std::string(r.value.Name()));
  return result;
}

}  // namespace zelvo
