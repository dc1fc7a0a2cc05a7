// libFuzzer target of the networks' companion-file reader: any bytes decode without
// reading past their end; a refusal leaves no networks; what is accepted holds only known
// kinds and finite numbers, its size is the one the header gives, and it encodes back to
// the same bytes.
// Links src/records/network_file.cpp.
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "records/network_file.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

bool finite(std::complex<double> v) { return std::isfinite(v.real()) && std::isfinite(v.imag()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvo::records;
  const std::vector<std::uint8_t> bytes(data, data + size);
  const DecodedNetworks decoded = decodeNetworkFile(bytes);
  if (!decoded.ok()) {
    require(decoded.networks.empty());
    return 0;
  }
  require(size == kNetworkHeaderBytes + kNetworkRecordBytes * decoded.networks.size());
  require(decoded.networks.size() <= std::size_t(kMaxNetworks));
  for (const tarvo::description::Network& n : decoded.networks) {
    require(n.kind == tarvo::description::NetworkKind::TransmissionLine ||
            n.kind == tarvo::description::NetworkKind::TwoPort);
    require(std::isfinite(n.end1.position) && std::isfinite(n.end2.position));
    require(std::isfinite(n.characteristicImpedance) && std::isfinite(n.lengthMetres));
    require(finite(n.shuntAdmittance1) && finite(n.shuntAdmittance2));
    require(finite(n.y11) && finite(n.y12) && finite(n.y22));
  }
  // Written again: the same networks; the reserved bytes come back as 0.
  const std::vector<std::uint8_t> again = encodeNetworkFile(decoded.networks);
  require(again.size() == size);
  const DecodedNetworks second = decodeNetworkFile(again);
  require(second.ok() && second.networks.size() == decoded.networks.size());
  require(encodeNetworkFile(second.networks) == again);
  return 0;
}
