// The employee's address as the register keeps it: the comma-separated text
// BAS:ADRESS composed from the address parts, and what "filled" means for a
// part when the address pickers decide what to offer.
//
//     index 300000, Тульская обл, Тула г, Ленина ул, house 12, flat 5:
//     ComposedAddress(employee) == ",300000,Тульская обл, ,Тула г, ,Ленина ул,12,,5"
//
// Each part is taken with its trailing blanks removed; an empty part keeps
// its separators (the single blanks above are the empty district and
// settlement with their empty type words). Texts are CP1251, the result cut to
// `most` characters: the 199 BAS:ADRESS holds, or the 200 of the pension
// fund's SPI:ADRES. Pure functions over a BASA record.
#pragma once

#include <string>

#include "storage/field_handle.h"
#include "storage/record_buffer.h"

namespace zelvo {

std::string ComposedAddress(const RecordBuffer& employee, std::size_t most = 199);

// The text field holds more than blanks.
bool Filled(const RecordBuffer& record, TextField<FieldType::String> field);

}  // namespace zelvo
