/*
 * Measures JSON parsing and writing on a generated reply of 10 or 1,000 records. One benchmark
 * parses the text again and again; the other parses it once and then times only the writing of the
 * resulting value. Both report throughput against the size of the same source text.
 */
#include "platform/rtl/JsonReader.h"
#include "platform/rtl/JsonValue.h"
#include "platform/rtl/JsonWriter.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A cloud list reply of the size projects fetch: an envelope around `rows` records.
std::string CloudReply(int rows) {
  std::string text = R"({"status":true,"message":"","data":[)";
  for (int i = 0; i < rows; ++i) {
    if (i > 0) text += ',';
    // The id counts up from 100000, so it keeps six digits for any row below 900,000; row 2 ends
    // in 100002 and has a stock of 6. The Turkish letters in the title make the parser meet
    // multi-byte UTF-8.
    text += R"({"Record_GUID":"6F1C2A10-0D5E-4B8A-9C31-)" + std::to_string(100000 + i) +
            R"(","Title":"Görev numarası )" + std::to_string(i) + R"(","Price":12.50,"Stock":)" +
            std::to_string(i * 3) + R"(,"Done":false,"Note":null,"Tags":["a","b"]})";
  }
  return text + "]}";
}

void BM_ParseCloudReply(benchmark::State& state) {
  const std::string text = CloudReply(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(zt::ParseJsonUtf8(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseCloudReply)->Arg(10)->Arg(1000);

void BM_WriteAsciiEscaped(benchmark::State& state) {
  const std::string text = CloudReply(static_cast<int>(state.range(0)));
  const auto value = zt::ParseJsonUtf8(text);
  for (auto _ : state) benchmark::DoNotOptimize(value->ToJSON());
  // Counts the bytes of the parsed text, not of the text written.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_WriteAsciiEscaped)->Arg(10)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
