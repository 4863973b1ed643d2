/*
 * Performs one HTTPS GET with libcurl and full certificate and host checks. http_get configures an
 * easy handle, and on_body receives each chunk through a Transfer that both share. on_body either
 * collects the chunk or hands it to the caller's sink, and aborts when the status is not 2xx or
 * the sink declines. http_get then tells these outcomes apart by the Transfer's flags.
 */
#include "http_client.h"

#include <curl/curl.h>

#include <mutex>

namespace qv::updater {

namespace {

// Initialises libcurl once per process, however many threads call http_get.
void ensure_curl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Lives on http_get's stack for one perform; on_body reaches it through CURLOPT_WRITEDATA.
struct Transfer {
  CURL* curl = nullptr;
  const BodySink* sink = nullptr;
  std::string body;
  bool refused_status = false;  // a non-2xx answer's body is not handed on
  bool stopped_by_sink = false;
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  long status = 0;
  curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
  // A non-2xx answer is cut off at its first chunk, so its body is never collected.
  if (status < 200 || status > 299) {
    t->refused_status = true;
    return CURL_WRITEFUNC_ERROR;
  }
  // An empty std::function, the default of http_get, counts as no sink.
  if (!t->sink || !*t->sink) {
    t->body.append(data, n);
    return n;
  }
  curl_off_t length = -1;
  curl_easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  std::optional<std::uint64_t> content_length;
  if (length >= 0) content_length = static_cast<std::uint64_t>(length);
  if (!(*t->sink)(std::string_view(data, n), content_length)) {
    t->stopped_by_sink = true;
    return CURL_WRITEFUNC_ERROR;
  }
  return n;
}

}  // namespace

Result<HttpResponse> http_get(const HttpRequest& request, const BodySink& sink) {
  using R = Result<HttpResponse>;
  ensure_curl();
  CURL* curl = curl_easy_init();
  if (!curl) return R::fail("error sending request for url (" + request.url + "): cannot create an HTTP client");
  Transfer t;
  t.curl = curl;
  t.sink = &sink;
  char error_text[CURL_ERROR_SIZE] = {0};
  curl_slist* headers = nullptr;
  headers = curl_slist_append(headers, ("Accept: " + request.accept).c_str());

  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, request.user_agent.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, request.protocols.c_str());
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, request.protocols.c_str());
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (request.ca_file) curl_easy_setopt(curl, CURLOPT_CAINFO, request.ca_file->c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);

  CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);

  // A refused status still counts as an answer, with its status code and an empty body.
  if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && t.refused_status)) {
    return R::ok(HttpResponse{status, std::move(t.body)});
  }
  if (t.stopped_by_sink) return R::fail("the transfer of " + request.url + " was stopped");
  std::string reason = error_text[0] ? error_text : curl_easy_strerror(code);
  return R::fail("error sending request for url (" + request.url + "): " + reason);
}

}  // namespace qv::updater
