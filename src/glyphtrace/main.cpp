// glyphtrace PDF: prints, page by page, how the PDF's text lies on the page.
#include <string>

#include "console_output.h"
#include "inspect_pdf.h"

int main(int argc, char** argv) {
  glyphtrace::install_console_output();
  if (argc < 2) {
    glyphtrace::write_stderr("用法: glyphtrace <pdf_file>\n");
    return 1;
  }
  const qv::Status status = glyphtrace::inspect_pdf(argv[1], [](std::string_view text) { glyphtrace::emit_report(text); });
  if (!status) {
    glyphtrace::write_stderr("分析失败: " + *status.error + "\n");
    return 1;
  }
  return 0;
}
