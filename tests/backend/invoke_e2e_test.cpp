// Drives quorvane-invoke on a generated folder of invoice PDFs, as the page would
// drive the back end, and checks its whole output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "json_writer.h"
#include "pdf_fixture.h"

namespace {

namespace fs = std::filesystem;

// exit_code stays -1 when popen fails or the child did not exit normally. lines holds stdout split
// on newlines; stderr is not captured.
struct InvokeRun {
  int exit_code = -1;
  std::vector<std::string> lines;
};

// Wraps the text in single quotes and writes each embedded quote as '\'' (close, escaped quote,
// reopen). Any path or JSON argument then reaches the program as one unchanged word.
std::string shell_quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs quorvane-invoke; with `cwd`, started in that folder with no library search path
// of its own, as a user's shell or launcher would start it.
InvokeRun invoke(const std::vector<std::string>& args, const std::optional<fs::path>& cwd = std::nullopt) {
  std::string cmd = shell_quote(QV_INVOKE);
  // env -u drops the library path inherited from the test run, so the program must find its
  // libraries on its own.
  if (cwd) cmd = "cd " + shell_quote(cwd->string()) + " && env -u LD_LIBRARY_PATH " + cmd;
  for (const auto& a : args) cmd += " " + shell_quote(a);
  InvokeRun run;
  FILE* pipe = ::popen(cmd.c_str(), "r");
  if (pipe == nullptr) return run;
  std::string out;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  const int status = ::pclose(pipe);
  // WEXITSTATUS is meaningful only after a normal exit; death by a signal maps to -1.
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream lines(out);
  // getline strips the newline and still returns a last line that has none.
  for (std::string line; std::getline(lines, line);) run.lines.push_back(line);
  return run;
}

// Builds the expected serialized record with keys in writer order. amount is passed as
// already-formatted text such as "1200.0", and match_type and category are the values expected for
// the fixture invoice.
std::string record_json(const fs::path& path, const fixture::InvoiceSpec& spec, const std::string& amount) {
  return "{\"file_path\":" + qv::json_string(path.string()) + ",\"file_name\":" +
         qv::json_string(path.filename().string()) + ",\"amount\":" + amount +
         R"(,"match_type":"坐标-大写金额行","error":null,"needs_review":false,"invoice_number":")" + spec.number +
         R"(","buyer_name":")" + spec.buyer_name + R"(","buyer_tax_id":")" + spec.buyer_tax_id +
         R"(","category":"信息技术服务"})";
}

TEST(InvokeEndToEnd, AnalyzeFolderPrintsEventsThenTheWholeAnswer) {
  fixture::TempDir tmp;
  const fs::path root = tmp / "invoices";
  fixture::InvoiceSpec first;
  fixture::InvoiceSpec second;
  second.number = "25112000000087654321";
  second.buyer_name = "杭州某某餐饮管理有限公司";
  second.buyer_tax_id = "91330106MA2B3C4D5E";
  second.amount = "350.50";
  second.amount_words = "叁佰伍拾圆伍角";
  fs::create_directories(root / "二月");
  fixture::write_pdf(root / "发票A.pdf", {fixture::electronic_invoice_page(first)});
  fixture::write_pdf(root / "二月" / "b.PDF", {fixture::electronic_invoice_page(second)});
  std::ofstream(root / "notes.txt") << "not an invoice";
  std::ofstream(root / ".DS_Store") << "hidden";

  const InvokeRun run = invoke({"analyze_folder", R"({"folderPath":)" + qv::json_string(root.string()) + "}"});
  ASSERT_EQ(run.exit_code, 0);
  ASSERT_EQ(run.lines.size(), 3u);
  // Which PDF comes first follows the folder listing; both are announced, 1/2 then 2/2.
  std::set<std::string> events = {run.lines[0], run.lines[1]};
  // percentage is current / total * 100: 1/2 gives 50.0 and 2/2 gives 100.0, always printed with a
  // fraction part.
  const auto event = [](int i, const char* name, const char* pct) {
    return "event analysis-progress {\"current\":" + std::to_string(i) + ",\"total\":2,\"current_file\":\"" + name +
           "\",\"percentage\":" + pct + "}";
  };
  const bool a_first = run.lines[0].find("发票A.pdf") != std::string::npos;
  EXPECT_EQ(events, (std::set<std::string>{event(1, a_first ? "发票A.pdf" : "b.PDF", "50.0"),
                                           event(2, a_first ? "b.PDF" : "发票A.pdf", "100.0")}));

  // The root folder "invoices" comes before "二月" because 'i' (0x69) sorts below the lead byte
  // 0xE4. The amount "350.50" prints as 350.5, and the grand total is 1200.0 + 350.5 = 1550.5.
  const std::string expected =
      "ok {\"root_path\":" + qv::json_string(root.string()) + ",\"folders\":[" +
      "{\"folder_path\":" + qv::json_string(root.string()) +
      R"(,"folder_name":"invoices","total_amount":1200.0,"file_count":1,"success_count":1,"failed_count":0,)" +
      "\"invoices\":[" + record_json(root / "发票A.pdf", first, "1200.0") + "]}," +
      "{\"folder_path\":" + qv::json_string((root / "二月").string()) +
      R"(,"folder_name":"二月","total_amount":350.5,"file_count":1,"success_count":1,"failed_count":0,)" +
      "\"invoices\":[" + record_json(root / "二月" / "b.PDF", second, "350.5") + "]}]," +
      R"("grand_total":1550.5,"total_files":2,"total_success":2,"total_failed":0,)" +
      "\"skipped_files\":[{\"file_name\":\"notes.txt\",\"file_path\":" +
      qv::json_string((root / "notes.txt").string()) + ",\"extension\":\".txt\"}],\"total_skipped\":1}";
  EXPECT_EQ(run.lines[2], expected);
}

// PDFium lies beside the built program, so an analysis started from a folder that
// holds nothing (no pdfium/ below it) still reads the invoice.
TEST(InvokeEndToEnd, ReadsInvoicesWhateverFolderItIsStartedFrom) {
  fixture::TempDir tmp;
  const fs::path empty = tmp / "empty";
  fs::create_directories(empty);
  const fs::path pdf = tmp / "发票.pdf";
  fixture::InvoiceSpec spec;
  fixture::write_pdf(pdf, {fixture::electronic_invoice_page(spec)});

  const InvokeRun run =
      invoke({"analyze_files", R"({"filePaths":[)" + qv::json_string(pdf.string()) + "]}"}, empty);
  ASSERT_EQ(run.exit_code, 0);
  ASSERT_EQ(run.lines.size(), 2u);
  EXPECT_TRUE(run.lines[1].find("\"invoices\":[" + record_json(pdf, spec, "1200.0") + "]") != std::string::npos)
      << run.lines[1];
  // The run must leave the working folder empty: nothing is written into it.
  EXPECT_TRUE(fs::is_empty(empty));
}

TEST(InvokeEndToEnd, ErrorsUsageAndUnknownCommands) {
  fixture::TempDir tmp;
  // Exit code 0 means an "ok" line and 1 means an "error" line carrying a JSON string. Code 2, for
  // a missing command, args that are not JSON, or an extra argument, prints nothing to stdout. A
  // command with no args argument reads as empty args, so analyze_zip reports the missing key.
  const struct {
    std::vector<std::string> args;
    int exit_code;
    std::string last_line;
  } cases[] = {
      {{"analyze_folder", R"({"folderPath":"/no/such/folder"})"}, 1, R"(error "无效的文件夹路径")"},
      {{"count_pdfs_in_folder", R"({"folderPath":)" + qv::json_string(tmp.path.string()) + "}"}, 0, "ok 0"},
      {{"analyze_zip"}, 1,
       R"(error "invalid args `zipPath` for command `analyze_zip`: command analyze_zip missing required key zipPath")"},
      {{"analyze_Folder", "{}"}, 1, R"(error "command analyze_Folder not found")"},
      {{}, 2, ""},
      {{"analyze_folder", "{not json"}, 2, ""},
      {{"analyze_folder", "{}", "extra"}, 2, ""},
  };
  for (const auto& c : cases) {
    const InvokeRun run = invoke(c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << (c.args.empty() ? "" : c.args[0]);
    if (c.last_line.empty()) {
      EXPECT_TRUE(run.lines.empty());
    } else {
      ASSERT_EQ(run.lines.size(), 1u);
      EXPECT_EQ(run.lines[0], c.last_line);
    }
  }
}

TEST(InvokeEndToEnd, ChangelogComesFromTheProgramDirectory) {
  // The changelog is looked up beside the executable, not in the working folder. The test accepts
  // either state of that file and checks the matching answer.
  const fs::path beside = fs::path(QV_INVOKE).parent_path() / "CHANGELOG.md";
  const InvokeRun run = invoke({"get_changelog"});
  if (fs::exists(beside)) {
    EXPECT_EQ(run.exit_code, 0);
    ASSERT_EQ(run.lines.size(), 1u);
    EXPECT_TRUE(run.lines[0].starts_with("ok [")) << run.lines[0];
  } else {
    EXPECT_EQ(run.exit_code, 1);
    ASSERT_EQ(run.lines.size(), 1u);
    // The error text is encoded with json_string before it is printed.
    EXPECT_EQ(run.lines[0], "error " + qv::json_string("CHANGELOG.md not found at " + beside.string()));
  }
}

}  // namespace
