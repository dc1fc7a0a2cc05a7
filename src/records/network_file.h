#pragma once
// The networks' companion file NAME.VDN beside a description file NAME.VD: the
// transmission lines and two-ports the description file's layout has no room for. A
// description without networks has no companion.
//
// Little-endian, a 16-byte header and one 120-byte record per network:
//
//   header   0  4 bytes  "TVDN"
//            4  16-bit   layout version (1)
//            6  16-bit   record bytes (120)
//            8  32-bit   network count n (0 .. kMaxNetworks)
//           12  4 bytes  0
//   record   0  byte     kind: 'T' transmission line, 'N' two-port
//            1  3 bytes  0
//            4  32-bit   port 1 wire number (0: the position is a pulse number)
//            8  single   port 1 position, percent from end 1
//           12  32-bit   port 2 wire number
//           16  single   port 2 position
//           20  4 bytes  0
//           24  double   characteristic impedance, ohms (negative: crossed line)
//           32  double   length, metres (0: the distance between the ports)
//           40  doubles  shunt admittance 1 (real, imaginary), 2 (real, imaginary), S
//           72  doubles  Y11, Y12, Y22 (real, imaginary each), S
//
// The file is 16 + 120 n bytes exactly; the reader refuses any other size, another
// magic, version or record size, an unknown kind and any number that is not finite.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "description/networks.h"
#include "records/field_extent.h"

namespace tarvo::records {

inline constexpr std::size_t kNetworkHeaderBytes = 16;
inline constexpr std::size_t kNetworkRecordBytes = 120;
inline constexpr int kNetworkFileVersion = 1;
inline constexpr int kMaxNetworks = 10000;
inline constexpr std::size_t kMaxNetworkFileBytes =
    kNetworkHeaderBytes + kNetworkRecordBytes * std::size_t(kMaxNetworks);

std::vector<std::uint8_t> encodeNetworkFile(const std::vector<description::Network>& networks);

struct DecodedNetworks {
  std::vector<description::Network> networks;
  std::string error;  // "" when the file was read; else why it is refused
  bool ok() const { return error.empty(); }
};

// Reads the bytes of a companion file; on refusal `networks` is empty.
DecodedNetworks decodeNetworkFile(std::span<const std::uint8_t> bytes);

// The companion of a description file: NAME.VD gives NAME.VDN (the letter N in the
// case of the extension's), a name without an extension NAME.VDN.
std::string networkCompanionPath(const std::string& descriptionPath);

// The fields' places, for the layout tests.
std::vector<FieldExtent> networkHeaderExtents();
std::vector<FieldExtent> networkRecordExtents();

}  // namespace tarvo::records
