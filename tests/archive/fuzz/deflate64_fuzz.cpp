// Our Deflate64 inflater on arbitrary streams. The same input is decoded twice, fed
// in one-byte and in large pieces: the outcome and the output must not depend on how
// the input arrives.
#include <cstdint>
#include <string>

#include "deflate64.h"
#include "fuzz_support.h"

namespace {

constexpr std::size_t kOutputCap = 16u << 20;

struct Outcome {
  bool ok = false;
  std::string error;
  std::size_t size = 0;
  std::uint64_t hash = 1469598103934665603ull;
};

Outcome decode(const std::uint8_t* data, std::size_t size, std::size_t piece) {
  Outcome o;
  std::size_t at = 0;
  qv::Status s = qv::inflate64(
      [&](std::uint8_t* buf, std::size_t n) {
        std::size_t k = std::min({n, piece, size - at});
        std::copy(data + at, data + at + k, buf);
        at += k;
        return qv::Result<std::size_t>::ok(k);
      },
      [&](const std::uint8_t* out, std::size_t n) {
        if (n == 0 || n > 65536) fuzz::fail("output piece of " + std::to_string(n) + " bytes");
        for (std::size_t i = 0; i < n; ++i) o.hash = (o.hash ^ out[i]) * 1099511628211ull;
        o.size += n;
        if (o.size > kOutputCap) return qv::Status::fail("cap");
        return qv::Status::ok();
      });
  o.ok = static_cast<bool>(s);
  if (!o.ok) o.error = *s.error;
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Outcome whole = decode(data, size, 1 << 16);
  Outcome bytes = decode(data, size, 1);
  if (whole.ok != bytes.ok || whole.error != bytes.error || whole.size != bytes.size || whole.hash != bytes.hash) {
    fuzz::fail("outcome depends on input chunking: " + whole.error + " / " + bytes.error);
  }
  return 0;
}
