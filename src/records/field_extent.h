#pragma once
// Where one field of a record lies, for the tests of the record layouts.
#include <cstddef>

namespace tarvo::records {

struct FieldExtent {
  std::size_t offset;
  std::size_t bytes;
};

}  // namespace tarvo::records
