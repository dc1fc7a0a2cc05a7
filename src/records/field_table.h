#pragma once
// A record's layout as one table of fields (offset, type, member), from which both its
// encoder and its decoder run, so each field is named once.
//
//   constexpr auto kFields = std::tuple{i16(0, &Cfg::printerType), f32(2, &Cfg::reserved),
//                                       text(6, 64, &Cfg::path, TextForm::AsStored)};
//   encodeFields(kFields, cfg, bytes);   decodeFields(kFields, bytes, cfg);
//
// A member is a pointer to a data member or, for a member of a member, a function taking
// the record (`[](auto& r) -> auto& { return r.stamp.time; }`). A member that is a
// std::array is stored element after element, each in the field's type.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "description/record_bytes.h"
#include "records/field_extent.h"

namespace tarvo::records {

enum class FieldType {
  I16,           // 16-bit signed; a value outside keeps its low 16 bits
  I16Saturated,  // 16-bit signed; a value outside is held at the nearer end
  U16,           // 16-bit unsigned
  I32,           // 32-bit signed
  F32,           // IEEE single
  F64,           // IEEE double
  Byte,          // one byte (a letter, or a raw byte)
  Text,          // blank-padded text of the field's width
};

// How a text is read back.
enum class TextForm {
  AsStored,         // padding included
  TrailingTrimmed,  // without its trailing blanks
  Trimmed,          // without blanks at either end
};

template <class Access>
struct Field {
  std::size_t offset;
  FieldType type;
  Access member;
  std::size_t width = 0;  // texts only
  TextForm form = TextForm::AsStored;
};

template <class Access>
constexpr Field<Access> i16(std::size_t offset, Access member) {
  return {offset, FieldType::I16, member};
}
template <class Access>
constexpr Field<Access> i16Saturated(std::size_t offset, Access member) {
  return {offset, FieldType::I16Saturated, member};
}
template <class Access>
constexpr Field<Access> u16(std::size_t offset, Access member) {
  return {offset, FieldType::U16, member};
}
template <class Access>
constexpr Field<Access> i32(std::size_t offset, Access member) {
  return {offset, FieldType::I32, member};
}
template <class Access>
constexpr Field<Access> f32(std::size_t offset, Access member) {
  return {offset, FieldType::F32, member};
}
template <class Access>
constexpr Field<Access> f64(std::size_t offset, Access member) {
  return {offset, FieldType::F64, member};
}
template <class Access>
constexpr Field<Access> byte(std::size_t offset, Access member) {
  return {offset, FieldType::Byte, member};
}
template <class Access>
constexpr Field<Access> text(std::size_t offset, std::size_t width, Access member, TextForm form) {
  return {offset, FieldType::Text, member, width, form};
}

namespace field_detail {

template <class T>
struct ElementCount : std::integral_constant<std::size_t, 1> {};
template <class T, std::size_t N>
struct ElementCount<std::array<T, N>> : std::integral_constant<std::size_t, N> {};

constexpr std::size_t elementBytes(FieldType type, std::size_t width) {
  switch (type) {
    case FieldType::I16:
    case FieldType::I16Saturated:
    case FieldType::U16: return 2;
    case FieldType::I32:
    case FieldType::F32: return 4;
    case FieldType::F64: return 8;
    case FieldType::Byte: return 1;
    case FieldType::Text: return width;
  }
  return 0;
}

template <class Record, class Access>
decltype(auto) memberOf(Record& record, const Access& member) {
  if constexpr (std::is_member_object_pointer_v<Access>) {
    return (record.*member);
  } else {
    return member(record);
  }
}

inline void put(std::uint8_t* at, FieldType type, std::size_t, int value) {
  switch (type) {
    case FieldType::I16: record_bytes::putI16(at, 0, value); break;
    case FieldType::I16Saturated: record_bytes::putI16Saturated(at, 0, value); break;
    case FieldType::U16: record_bytes::putU16(at, 0, static_cast<std::uint16_t>(value)); break;
    case FieldType::I32: record_bytes::putI32(at, 0, value); break;
    default: break;
  }
}
inline void put(std::uint8_t* at, FieldType type, std::size_t, float value) {
  if (type == FieldType::F32) record_bytes::putSingle(at, 0, value);
}
inline void put(std::uint8_t* at, FieldType type, std::size_t, double value) {
  if (type == FieldType::F64) record_bytes::putDouble(at, 0, value);
}
inline void put(std::uint8_t* at, FieldType, std::size_t, char value) {
  *at = static_cast<std::uint8_t>(value);
}
inline void put(std::uint8_t* at, FieldType, std::size_t, std::uint8_t value) { *at = value; }
inline void put(std::uint8_t* at, FieldType, std::size_t width, const std::string& value) {
  record_bytes::putText(at, 0, width, value);
}
template <class T, std::size_t N>
void put(std::uint8_t* at, FieldType type, std::size_t width, const std::array<T, N>& values) {
  const std::size_t stride = elementBytes(type, width);
  for (std::size_t i = 0; i < N; ++i) put(at + stride * i, type, width, values[i]);
}

inline void get(record_bytes::ByteReader& reader, std::size_t at, FieldType type, std::size_t,
                TextForm, int& value) {
  switch (type) {
    case FieldType::I16:
    case FieldType::I16Saturated: value = reader.i16(at); break;
    case FieldType::U16: value = reader.u16(at); break;
    case FieldType::I32: value = reader.i32(at); break;
    default: break;
  }
}
inline void get(record_bytes::ByteReader& reader, std::size_t at, FieldType type, std::size_t,
                TextForm, float& value) {
  if (type == FieldType::F32) value = reader.f32(at);
}
inline void get(record_bytes::ByteReader& reader, std::size_t at, FieldType type, std::size_t,
                TextForm, double& value) {
  if (type == FieldType::F64) value = reader.f64(at);
}
inline void get(record_bytes::ByteReader& reader, std::size_t at, FieldType, std::size_t, TextForm,
                char& value) {
  value = static_cast<char>(reader.byte(at));
}
inline void get(record_bytes::ByteReader& reader, std::size_t at, FieldType, std::size_t, TextForm,
                std::uint8_t& value) {
  value = reader.byte(at);
}
inline void get(record_bytes::ByteReader& reader, std::size_t at, FieldType, std::size_t width,
                TextForm form, std::string& value) {
  std::string stored = reader.text(at, width);
  switch (form) {
    case TextForm::AsStored: value = std::move(stored); break;
    case TextForm::TrailingTrimmed:
      value = record_bytes::trimTrailingBlanks(std::move(stored));
      break;
    case TextForm::Trimmed: value = record_bytes::trimBlanks(stored); break;
  }
}
template <class T, std::size_t N>
void get(record_bytes::ByteReader& reader, std::size_t at, FieldType type, std::size_t width,
         TextForm form, std::array<T, N>& values) {
  const std::size_t stride = elementBytes(type, width);
  for (std::size_t i = 0; i < N; ++i) get(reader, at + stride * i, type, width, form, values[i]);
}

template <class Record, class Access>
constexpr std::size_t fieldBytes(const Field<Access>& field) {
  using Member = std::remove_cvref_t<decltype(memberOf(std::declval<Record&>(), field.member))>;
  return elementBytes(field.type, field.width) * ElementCount<Member>::value;
}

}  // namespace field_detail

// Writes every field of the table into `bytes`; a field that would not fit is left out
// (the tables are tested to lie inside their records).
template <class Record, class... Access>
void encodeFields(const std::tuple<Field<Access>...>& table, const Record& record,
                  std::span<std::uint8_t> bytes) {
  std::apply(
      [&](const auto&... field) {
        const auto one = [&](const auto& f) {
          const std::size_t size = field_detail::fieldBytes<const Record>(f);
          if (f.offset > bytes.size() || size > bytes.size() - f.offset) return;
          field_detail::put(bytes.data() + f.offset, f.type, f.width,
                            field_detail::memberOf(record, f.member));
        };
        (one(field), ...);
      },
      table);
}

// Reads every field of the table from `bytes`; false when a field lies past their end
// (such a field reads as 0 or an empty text).
template <class Record, class... Access>
bool decodeFields(const std::tuple<Field<Access>...>& table, std::span<const std::uint8_t> bytes,
                  Record& record) {
  record_bytes::ByteReader reader(bytes);
  std::apply(
      [&](const auto&... field) {
        const auto one = [&](const auto& f) {
          field_detail::get(reader, f.offset, f.type, f.width, f.form,
                            field_detail::memberOf(record, f.member));
        };
        (one(field), ...);
      },
      table);
  return !reader.overran();
}

// The place of every field, in table order.
template <class Record, class... Access>
std::vector<FieldExtent> fieldExtents(const std::tuple<Field<Access>...>& table) {
  std::vector<FieldExtent> extents;
  std::apply(
      [&](const auto&... field) {
        (extents.push_back({field.offset, field_detail::fieldBytes<const Record>(field)}), ...);
      },
      table);
  return extents;
}

// Whether every single and double field of the record is a finite number.
template <class Record, class... Access>
bool floatFieldsFinite(const std::tuple<Field<Access>...>& table, const Record& record) {
  bool finite = true;
  std::apply(
      [&](const auto&... field) {
        const auto one = [&](const auto& f) {
          const auto& value = field_detail::memberOf(record, f.member);
          using Member = std::remove_cvref_t<decltype(value)>;
          if constexpr (std::is_floating_point_v<Member>) {
            finite = finite && std::isfinite(value);
          }
        };
        (one(field), ...);
      },
      table);
  return finite;
}

}  // namespace tarvo::records
