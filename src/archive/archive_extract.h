#pragma once
// Unpacking ZIP and RAR archives into a new ExtractionDir. Hidden entries and entries
// that would land outside the folder are never written.
#include <string>
#include <string_view>

#include "extraction_dir.h"
#include "result.h"

namespace qv {

Result<ExtractionDir> extract_zip_to_temp(const std::string& zip_path);
Result<ExtractionDir> extract_rar_to_temp(const std::string& rar_path);
// A ZIP entry's stored name: UTF-8 when valid, else by byte-order mark, else GBK.
std::string decode_zip_entry_name(std::string_view raw);
bool is_hidden_entry_name(std::string_view name);

}  // namespace qv
