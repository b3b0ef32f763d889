/*
 * Prints one band for each piecework record whose date equals datN, read through the date key. The
 * band shows the record's date, place and sum, then 15 rows of its array fields. Each field is
 * bound by name to the table's current record buffer, so PrintRecord only has to print the band.
 */
#include "reports/piecework_sheet.h"

#include <string>

#include "core/dictionary_setup.h"
#include "core/startup/program_objects.h"
#include "core/tables/sdelka.h"
#include "reports/fitted_number.h"
#include "reports/report_procedure.h"

namespace zelvo {
namespace {

constexpr std::size_t kDateObjectKey = 1;  // SDE:MES_KEY
// The number of array elements per record that are laid out, one line each.
constexpr int kSheetRows = 15;

class PieceworkSheet final : public ReportProcedure {
 public:
  PieceworkSheet()
      : ReportProcedure("SdelkaPr", ProgramErrors(), ProgramSettings(), kSdelkaTable, kDateObjectKey,
                        "SDE:data=datN", kA4Portrait, {11, 10, 190, 270}),
        job_(layout.Detail(82, 90)) {
    LayOut();
  }

 protected:
  Level PrintRecord() override {
    composer.PrintBand(job_);
    return LevelOk;
  }

 private:
  // Takes any field handle, including the array element handles that At gives.
  template <class Field>
  FieldBinding Bound(const char* name, Field field) {
    return FieldBinding(std::string("SDE:") + name, relations::SDELKA->Me().file().Record(), field);
  }

  void LayOut() {
    Band& b = job_;
    b.Field(2, 2, Bound("DATA", SDE.DATA), "@d6.");
    b.Field(20, 2, Bound("MESTO", SDE.MESTO), "@s20");
    PlaceNumber(b, 55, 2, Bound("SUMMA", SDE.SUMMA), "@n_10.2b");
    // Example: i 0 is at y 10, bound as "FAM[1]" to element 0; i 14 is at y 80, bound as "FAM[15]"
    // to element 14.
    for (int i = 0; i < kSheetRows; ++i) {
      const auto n = static_cast<std::size_t>(i);
      const double y = 10 + 5 * i;
      const std::string row = "[" + std::to_string(i + 1) + "]";
      b.Field(1, y, Bound(("FAM" + row).c_str(), SDE.FAM.At(n)), "@s20", {}, TextAlignment::Left, 30);
      PlaceNumber(b, 29, y, Bound(("TARIF" + row).c_str(), SDE.TARIF.At(n)), "@n_5.2b");
      PlaceNumber(b, 41, y, Bound(("KTU" + row).c_str(), SDE.KTU.At(n)), "@n4.2b");
      PlaceNumber(b, 48, y, Bound(("CASY" + row).c_str(), SDE.CASY.At(n)), "@n_5b");
      PlaceNumber(b, 59, y, Bound(("SUMTARS" + row).c_str(), SDE.SUMTARS.At(n)), "@n_9.2b");
    }
  }

  Band& job_;
};

}  // namespace

std::unique_ptr<ReportRunner> MakePieceworkSheetReport() { return std::make_unique<PieceworkSheet>(); }

void SdelkaPr() { (void)MakePieceworkSheetReport()->RunWindow(); }

}  // namespace zelvo
