#include "counters/interface_sampler.h"

#include "counters/if_table.h"

namespace netglance {

namespace {

// Fills the sample from GetIfTable2's table, when that is what the reading gave.
class Table2Reader final : public IfTable2Reader {
 public:
  explicit Table2Reader(InterfaceSample& sample) : sample_(sample) {}
  void ReadIfTable2(const uint8_t* table) override {
    ReadCountedRows2(table, sample_);
    read_ = true;
  }
  bool read() const { return read_; }

 private:
  InterfaceSample& sample_;
  bool read_ = false;
};

}  // namespace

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
  // The second call is made only when GetIfTable found the buffer too small and it could grow.
  for (int call = 0; call < 2; ++call) {
    // GetIfTable may overwrite the size word, so it is set afresh for every call.
    uint32_t size = static_cast<uint32_t>(tableBytes_);
    Table2Reader table2(sample);
    const uint32_t status = ipHelper_.ReadInterfaceTable(table_.get(), &size, table2);
    if (table2.read()) return true;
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
