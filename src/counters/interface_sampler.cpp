#include "counters/interface_sampler.h"

#include "counters/if_table.h"

namespace netglance {

InterfaceSampler::InterfaceSampler(IpHelper& ipHelper) : ipHelper_(ipHelper) {
  table_.reset(static_cast<uint8_t*>(std::malloc(kInitialTableBytes)));
  if (table_) tableBytes_ = kInitialTableBytes;
}

bool InterfaceSampler::Grow(uint32_t bytes) {
  if (bytes <= tableBytes_ || bytes > kMaxTableBytes) return false;
  auto* block = static_cast<uint8_t*>(std::malloc(bytes));
  if (block == nullptr) return false;
  table_.reset(block);
  tableBytes_ = bytes;
  return true;
}

bool InterfaceSampler::SampleInterfaces(InterfaceSample& sample) {
  // The second call is made only when the first found the buffer too small and it could grow.
  for (int call = 0; call < 2; ++call) {
    // GetIfTable may overwrite the size word, so it is set afresh for every call.
    uint32_t size = static_cast<uint32_t>(tableBytes_);
    const uint32_t status = ipHelper_.ReadIfTable(table_.get(), &size);
    if (status == kIfTableRead) {
      ReadCountedRows(table_.get(), tableBytes_, sample);
      return true;
    }
    // Interfaces were added since the buffer was sized (or since the first call): grow, so that
    // at the latest the next sample fits.
    if (status != kIfTableBufferTooSmall || !Grow(size)) return false;
  }
  return false;
}

}  // namespace netglance
