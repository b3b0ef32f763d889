/*
 * Checks ComposedAddress, which joins an employee's address fields into one comma-separated text,
 * and checks that the result is cut to 199 characters. Employee builds a BASA record from pairs of
 * field and UTF-8 text.
 */
#include "core/windows/employees/employee_address.h"

#include <gtest/gtest.h>

#include "core/dictionary.h"
#include "runtime/cp1251.h"

namespace zelvo {
namespace {

// Each text is converted to CP1251 and store results are ignored; fields not named keep the
// buffer's starting contents.
RecordBuffer Employee(std::initializer_list<std::pair<TextField<FieldType::String>, std::string_view>> parts) {
  RecordBuffer e(kBasaFields);
  for (const auto& [field, text] : parts) (void)field.Set(e, Cp1251Literal(text));
  return e;
}

// Name-and-type pairs are joined with a space, so an empty pair still leaves " " between its
// commas, while an empty index, house, block or flat leaves nothing; the first part is empty in
// every case here.
TEST(ComposedAddress, EmptyPartsKeepTheirSeparators) {
  const struct {
    RecordBuffer employee;
    std::string_view address;
  } cases[] = {
      {Employee({{BAS.INDEKC, "300000"}, {BAS.OBLAST, "Тульская"}, {BAS.TIPOBL, "обл"}, {BAS.GOROD, "Тула"},
                 {BAS.TIPGOR, "г"}, {BAS.ADRES, "Ленина"}, {BAS.TIPUL, "ул"}, {BAS.DOM, "12"}, {BAS.KV, "5"}}),
       ",300000,Тульская обл, ,Тула г, ,Ленина ул,12,,5"},
      {Employee({}), ",, , , , , ,,,"},
      {Employee({{BAS.REGION, "Заокский"}, {BAS.TIPREG, "р-н"}, {BAS.PUNKT, "Ясногорье"}, {BAS.TIPNP, "п"},
                 {BAS.DOM, "3"}, {BAS.KORP, "2"}, {BAS.KV, "7"}}),
       ",, ,Заокский р-н, ,Ясногорье п, ,3,2,7"},
  };
  for (const auto& c : cases) EXPECT_EQ(Cp1251ToUtf8(ComposedAddress(c.employee)), c.address);
}

// Five 50-character names plus their separators and types run past 199 characters, so the text is
// cut; it still starts ",,x" because the empty first part and the empty index come before the
// region name.
TEST(ComposedAddress, IsCutTo199Characters) {
  const std::string fifty(50, 'x');
  RecordBuffer e(kBasaFields);
  for (auto field : {BAS.OBLAST, BAS.REGION, BAS.GOROD, BAS.PUNKT, BAS.ADRES}) (void)field.Set(e, fifty);
  const std::string address = ComposedAddress(e);
  ASSERT_EQ(address.size(), 199u);
  EXPECT_EQ(address.substr(0, 3), ",,x");
  // A cut-off address of full length goes into ADRESS unchanged.
  BAS.ADRESS.SetCut(e, address);
  EXPECT_EQ(BAS.ADRESS.Get(e), address) << "the field holds all of it";
}

}  // namespace
}  // namespace zelvo
