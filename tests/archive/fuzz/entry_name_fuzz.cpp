// ZIP entry-name decoding and the folder check on arbitrary name bytes: the decoded
// name is valid UTF-8 (and valid UTF-8 comes back unchanged), and a path accepted by
// the check lies under its root as the file system will see it.
#include <cstdint>
#include <string>
#include <string_view>

#include "archive_extract.h"
#include "entry_path.h"
#include "fuzz_support.h"
#include "unicode_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view raw(reinterpret_cast<const char*>(data), size);
  std::string name = qv::decode_zip_entry_name(raw);
  if (!qv::is_valid_utf8(name)) fuzz::fail("decoded name is not UTF-8");
  if (qv::is_valid_utf8(raw) && name != raw) fuzz::fail("a UTF-8 name was changed");
  (void)qv::is_hidden_entry_name(name);

  const std::filesystem::path root = "/r/x";
  for (std::string_view candidate : {std::string_view(name), raw}) {
    auto joined = qv::join_inside(root, candidate);
    if (!joined) continue;
    // The path the system calls receive ends at the first NUL byte.
    std::string seen = joined->native().c_str();
    std::filesystem::path normal = std::filesystem::path(seen).lexically_normal();
    std::string n = normal.string();
    if (n != "/r/x" && n != "/r/x/" && !n.starts_with("/r/x/")) fuzz::fail("accepted a name outside the root: " + n);
  }
  return 0;
}
