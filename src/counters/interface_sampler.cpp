#include "counters/interface_sampler.h"

#include "counters/if_table.h"

namespace netglance {

namespace {
constexpr uint32_t kNoError = 0;
}

InterfaceSampler::InterfaceSampler(IpHelper& ipHelper)
    : ipHelper_(ipHelper), table_(new uint8_t[kIfTableBufferSize]) {}

bool InterfaceSampler::SampleInterfaceTotals(InterfaceTotals& totals) {
  if (!ipHelper_.Load()) return false;
  if (!ipHelper_.ResolveGetIfTable()) {
    ipHelper_.Unload();
    return false;
  }
  // GetIfTable may overwrite the size word, so it is set afresh for every call. The rows come in
  // the system's own order.
  tableSize_ = static_cast<uint32_t>(kIfTableBufferSize);
  const uint32_t status = ipHelper_.GetIfTable(table_.get(), &tableSize_, false);
  const bool ok = status == kNoError;
  if (ok) SumInterfaceTable(table_.get(), kIfTableBufferSize, totals);
  ipHelper_.Unload();
  return ok;
}

}  // namespace netglance
