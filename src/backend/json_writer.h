#pragma once
// Compact JSON for everything the back end hands to the page: members in declared
// order, absent values as null, doubles in their shortest round-trip form. Each
// writer appends to one growable buffer; no tree of values is built.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch_types.h"
#include "changelog.h"
#include "invoice_record.h"

namespace qv {

void write_json_string(std::string& out, std::string_view text);
void write_json_uint(std::string& out, std::uint64_t value);
// Shortest text that reads back as the same double: plain notation when the first
// significant digit's power of ten is in [-5, 15] (integral values keep ".0"),
// otherwise d[.ddd]e±x. NaN and infinities become null.
void write_json_double(std::string& out, double value);

void serialize_invoice_record(std::string& out, const InvoiceRecord& record);
void serialize_folder_result(std::string& out, const FolderResult& folder);
void serialize_batch_result(std::string& out, const BatchResult& batch);
void serialize_skipped_file(std::string& out, const SkippedFile& file);
void serialize_progress_payload(std::string& out, const ProgressPayload& progress);
void serialize_changelog(std::string& out, const std::vector<ChangelogEntry>& entries);

// Whole texts, for answers and event payloads.
std::string json_string(std::string_view text);
std::string to_json(const BatchResult& batch);
std::string to_json(const ProgressPayload& progress);
std::string to_json(const std::vector<ChangelogEntry>& entries);
std::string to_json(std::uint64_t count);

}  // namespace qv
