/*
 * Turns a list of networks into the bytes of their companion file and back, with two field tables
 * that serve both directions. Encoding goes from Network through the flat Record to a zero-filled
 * buffer, and decoding takes the same steps in reverse. The decoder settles the header and the
 * exact file size before it reads a record, so the record loop can slice the input without further
 * bounds checks. One bad record discards the whole result, so a caller gets the complete list or
 * an error text. The companion's path is worked out from the description's path as text alone,
 * without touching the disk.
 */
#include "records/network_file.h"

#include <array>
#include <cmath>
#include <tuple>

#include "records/field_table.h"

namespace tarvo::records {

using description::Network;
using description::NetworkKind;

namespace {

constexpr const char* kMagic = "TVDN";

struct Header {
  std::string magic;
  int version = 0;
  int recordBytes = 0;
  std::int32_t count = 0;
};

// One network as the file holds it.
struct Record {
  // Held as the raw letter so that the decoder can test it before it becomes a NetworkKind.
  char kind = 0;
  std::int32_t wire1 = 0;
  float position1 = 0;
  std::int32_t wire2 = 0;
  float position2 = 0;
  double characteristicImpedance = 0;
  double lengthMetres = 0;
  std::array<double, 4> shunts{};       // Y1 real, imaginary, Y2 real, imaginary
  std::array<double, 6> admittances{};  // Y11, Y12, Y22, each real and imaginary
};

// Offsets 12 to 15 have no entry here: they are zero in a written file because the buffer starts
// zeroed, and the reader does not look at them.
constexpr auto kHeaderFields =
    std::tuple{text(0, 4, &Header::magic, TextForm::AsStored), i16(4, &Header::version),
               i16(6, &Header::recordBytes), i32(8, &Header::count)};

// An array entry covers consecutive doubles: the shunts take offsets 40 to 71 and the admittances
// 72 to 119, which ends the record at 120. The gaps at 1 to 3 and 20 to 23 have no entry. A field
// moved or added here must keep to kNetworkRecordBytes and calls for a new layout version.
constexpr auto kRecordFields = std::tuple{
    byte(0, &Record::kind),         i32(4, &Record::wire1),
    f32(8, &Record::position1),     i32(12, &Record::wire2),
    f32(16, &Record::position2),    f64(24, &Record::characteristicImpedance),
    f64(32, &Record::lengthMetres), f64(40, &Record::shunts),
    f64(72, &Record::admittances),
};

// The order of the values in the two arrays is the file's order, and networkOf() picks them out by
// the same indices, so the two functions must change together.
Record recordOf(const Network& n) {
  Record r;
  r.kind = static_cast<char>(n.kind);
  r.wire1 = n.end1.wireNumber;
  r.position1 = n.end1.position;
  r.wire2 = n.end2.wireNumber;
  r.position2 = n.end2.position;
  r.characteristicImpedance = n.characteristicImpedance;
  r.lengthMetres = n.lengthMetres;
  r.shunts = {n.shuntAdmittance1.real(), n.shuntAdmittance1.imag(), n.shuntAdmittance2.real(),
              n.shuntAdmittance2.imag()};
  r.admittances = {n.y11.real(), n.y11.imag(), n.y12.real(),
                   n.y12.imag(), n.y22.real(), n.y22.imag()};
  return r;
}

Network networkOf(const Record& r) {
  Network n;
  // The cast accepts any byte, so the caller must have checked the kind first, as
  // decodeNetworkFile() does.
  n.kind = static_cast<NetworkKind>(r.kind);
  n.end1.wireNumber = r.wire1;
  n.end1.position = r.position1;
  n.end2.wireNumber = r.wire2;
  n.end2.position = r.position2;
  n.characteristicImpedance = r.characteristicImpedance;
  n.lengthMetres = r.lengthMetres;
  n.shuntAdmittance1 = {r.shunts[0], r.shunts[1]};
  n.shuntAdmittance2 = {r.shunts[2], r.shunts[3]};
  n.y11 = {r.admittances[0], r.admittances[1]};
  n.y12 = {r.admittances[2], r.admittances[3]};
  n.y22 = {r.admittances[4], r.admittances[5]};
  return n;
}

// The wire numbers are integers and the kind is a letter, so the floating-point members are all
// there is to test.
bool finite(const Record& r) {
  bool all = std::isfinite(r.position1) && std::isfinite(r.position2) &&
             std::isfinite(r.characteristicImpedance) && std::isfinite(r.lengthMetres);
  for (const double v : r.shunts) all = all && std::isfinite(v);
  for (const double v : r.admittances) all = all && std::isfinite(v);
  return all;
}

// Starts from a fresh result, so networks decoded before the failure are not handed out.
DecodedNetworks refused(std::string why) {
  DecodedNetworks result;
  result.error = std::move(why);
  return result;
}

}  // namespace

std::vector<std::uint8_t> encodeNetworkFile(const std::vector<Network>& networks) {
  // The zero fill gives the gaps between the fields their value, since encodeFields() is given no
  // entry for them.
  std::vector<std::uint8_t> bytes(kNetworkHeaderBytes + kNetworkRecordBytes * networks.size(), 0);
  const Header header{kMagic, kNetworkFileVersion, int(kNetworkRecordBytes),
                      static_cast<std::int32_t>(networks.size())};
  encodeFields(kHeaderFields, header, std::span(bytes).first(kNetworkHeaderBytes));
  for (std::size_t k = 0; k < networks.size(); ++k) {
    encodeFields(kRecordFields, recordOf(networks[k]),
                 std::span(bytes).subspan(kNetworkHeaderBytes + k * kNetworkRecordBytes,
                                          kNetworkRecordBytes));
  }
  return bytes;
}

DecodedNetworks decodeNetworkFile(std::span<const std::uint8_t> bytes) {
  Header header;
  // The length is tested first, so a short input never reaches the header's decoding.
  if (bytes.size() < kNetworkHeaderBytes || !decodeFields(kHeaderFields, bytes, header))
    return refused("it is shorter than its header");
  if (header.magic != kMagic) return refused("it is not a network file");
  if (header.version != kNetworkFileVersion)
    return refused("its layout version " + std::to_string(header.version) + " is not known");
  if (header.recordBytes != int(kNetworkRecordBytes))
    return refused("its records are not of " + std::to_string(kNetworkRecordBytes) + " bytes");
  // The range must hold before the count enters the size below: a negative count converted to
  // std::size_t would become a huge number.
  if (header.count < 0 || header.count > kMaxNetworks)
    return refused("its network count " + std::to_string(header.count) + " is out of range");
  const std::size_t expected =
      kNetworkHeaderBytes + kNetworkRecordBytes * static_cast<std::size_t>(header.count);
  // With a count of 2 the file must hold 16 + 2 x 120 = 256 bytes; 255 and 257 are both refused.
  // Equality here is what keeps the subspans in the loop inside the input.
  if (bytes.size() != expected) {
    return refused("it holds " + std::to_string(bytes.size()) + " bytes, not the " +
                   std::to_string(expected) + " of its " + std::to_string(header.count) +
                   " networks");
  }
  DecodedNetworks result;
  for (std::size_t k = 0; k < static_cast<std::size_t>(header.count); ++k) {
    Record record;
    decodeFields(kRecordFields,
                 bytes.subspan(kNetworkHeaderBytes + k * kNetworkRecordBytes, kNetworkRecordBytes),
                 record);
    // Messages count networks from 1, while k counts from 0.
    const std::string which = "network " + std::to_string(k + 1);
    if (record.kind != 'T' && record.kind != 'N') return refused(which + " is of no known kind");
    if (!finite(record)) return refused(which + " holds a number that is not finite");
    result.networks.push_back(networkOf(record));
  }
  return result;
}

std::string networkCompanionPath(const std::string& descriptionPath) {
  // A dot counts as the start of an extension only after the last slash. "dir.x/NAME" has none and
  // gives "dir.x/NAME.VDN", while "dir.x/NAME.vd" gives "dir.x/NAME.vdn".
  const auto slash = descriptionPath.find_last_of('/');
  const auto dot = descriptionPath.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  if (!hasExtension) return descriptionPath + ".VDN";
  const std::string extension = descriptionPath.substr(dot + 1);
  // The last character alone decides the case, so "NAME.Vd" becomes "NAME.Vdn". An extension that
  // is empty or ends in something other than a to z gets the capital N.
  const bool lower = !extension.empty() && extension.back() >= 'a' && extension.back() <= 'z';
  return descriptionPath + (lower ? "n" : "N");
}

std::vector<FieldExtent> networkHeaderExtents() { return fieldExtents<Header>(kHeaderFields); }
std::vector<FieldExtent> networkRecordExtents() { return fieldExtents<Record>(kRecordFields); }

}  // namespace tarvo::records
