/*
 * Declares PENSTA's list and form for the generic table windows: a column set and a browse
 * description that names PenstaUp as its form. A form class then lays every declared field out as
 * an entry over two tabs. Pensta checks the fund's tables before the browse opens anything.
 */
#include "core/windows/pension/pensta.h"

#include <optional>
#include <string>

#include "core/tables/pension_fund.h"
#include "core/windows/pension/pension_fund_tables.h"
#include "core/windows/table_browse.h"
#include "core/windows/table_form.h"

namespace zelvo {
namespace {

constexpr BrowseColumn kColumns[] = {
    {"NOM", "@n10.2", PEN.NOM},  {"PER", "@n10.2", PEN.PER},   {"TIP", "@s1", PEN.TIP},
    {"ST", "@d17", PEN.ST},      {"FN", "@d17", PEN.FN},       {"TERR", "@s3", PEN.TERR},
    {"KOEF", "@n10.2", PEN.KOEF}, {"TRUD", "@s6", PEN.TRUD},   {"STOSN", "@s7", PEN.STOSN},
};

constexpr TableBrowseDescription kPensta{
    .procedure = "Pensta", .caption = "Browse the PENSTA File", .table = &kPenstaTable, .key = 0,
    .columns = kColumns, .form = PenstaUp,
    .buttons = {.insert = "&Insert", .change = "&Change", .remove = "&Delete", .close = "Close"}};

// The columns up to STDOP1 are on the first tab.
constexpr std::size_t kFirstTabFields = 10;

class PenstaUpForm final : public TableForm {
 public:
  PenstaUpForm() : TableForm("PenstaUp", kPenstaTable, "Update the PENSTA File") {
    okText = "OK";
    cancelText = "Cancel";
    captionByRequest = false;
  }

 protected:
  void DefineFields(WindowDefinition& w) override {
    w.BeginSheet("sheet");
    w.BeginTab("General");
    for (std::size_t i = 0; i < kPenstaFields.size(); ++i) {
      // At field index 10 the first tab closes and the second opens, so indices 0 to 9 land on
      // "General" and the rest on "General (cont.)". With ten fields or fewer the second tab is
      // never made.
      if (i == kFirstTabFields) {
        w.End();
        w.BeginTab("General (cont.)");
      }
      const FieldDeclaration& field = kPenstaFields[i];
      (void)Entry(w, std::string(field.name) + ":", FieldHandle(kPenstaFields, i), Picture(field));
    }
    // The first End closes the last tab and the second closes the sheet.
    w.End();
    w.End();
  }

 private:
  // The picture comes from the field's type: dates get @d17, strings get @s plus their declared
  // size (a 7-character field gives @s7), and every other type gets @n10.2.
  static std::string Picture(const FieldDeclaration& field) {
    switch (field.type) {
      case FieldType::Date: return "@d17";
      case FieldType::String: return "@s" + std::to_string(field.size);
      default: return "@n10.2";
    }
  }
};

}  // namespace

void Pensta() {
  if (const std::optional<FundTablesProblem> problem = PensionFundTablesProblem()) {
    TellPensionFundTablesProblem(*problem, kPensta.caption);
    return;
  }
  (void)TableBrowse(kPensta).RunWindow();
}

void PenstaUp() { (void)PenstaUpForm().RunWindow(); }

}  // namespace zelvo
