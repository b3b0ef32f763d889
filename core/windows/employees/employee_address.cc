/*
 * Builds the comma-separated address text from a BASA record's parts and tests whether a text
 * field holds more than blanks.
 */
#include "core/windows/employees/employee_address.h"

#include "core/dictionary.h"

namespace zelvo {

std::string ComposedAddress(const RecordBuffer& e, std::size_t most) {
  using Text = TextField<FieldType::String>;
  auto part = [&](Text field) { return field.Clipped(e); };
  // The name, a blank, then the type word; two empty parts leave the single blank.
  auto named = [&](Text name, Text type) { return part(name) + " " + part(type); };
  // Leading comma, then index, five named levels, house, block and flat: nine parts in all.
  std::string text = "," + part(BAS.INDEKC) + "," + named(BAS.OBLAST, BAS.TIPOBL) + "," +
                     named(BAS.REGION, BAS.TIPREG) + "," + named(BAS.GOROD, BAS.TIPGOR) + "," +
                     named(BAS.PUNKT, BAS.TIPNP) + "," + named(BAS.ADRES, BAS.TIPUL) + "," + part(BAS.DOM) + "," +
                     part(BAS.KORP) + "," + part(BAS.KV);
  // Cut in bytes, which matches characters for CP1251. A cut can end in the middle of a part; a
  // shorter text is kept whole.
  if (text.size() > most) text.resize(most);
  return text;
}

bool Filled(const RecordBuffer& record, TextField<FieldType::String> field) { return !field.Clipped(record).empty(); }

}  // namespace zelvo
