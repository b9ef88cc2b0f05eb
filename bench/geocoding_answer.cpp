// A geocoding answer far longer than the request asked: 100,000 candidates (some 29 MB, under the
// HTTP size limit) decoded as the Orvanet binding does for a request of kGeocodeCandidates, and
// decoded whole as the binding did before it kept only what was asked. Goal: the bounded decode
// keeps 20 candidates and makes no record of the others, so that its peak memory (counter
// "peak_mb") is the answer's text and document alone, some 40 MB under the whole decode's; the
// time of both is mostly the document's parse, which the HTTP size limit bounds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench_memory.h"
#include "bench_process.h"
#include "data/d_data.h"
#include "platform/http.h"
#include "platform/soap/doc_literal.h"
#include "platform/soap/envelope.h"
#include "services/ws_orvanet.h"

namespace {

using namespace tarnivo;

constexpr int kAnswered = 100000;
constexpr const char* kPeakArgument = "--peak-of-one-decode";

std::string Answer() {
  std::string s =
      "<?xml version='1.0' encoding='utf-8'?><soap:Envelope xmlns:soap='http://www.w3.org/2003/05/soap-envelope'>"
      "<soap:Body><ORLGeocodeResponse xmlns='http://tempuri.org/'><ORLGeocodeResult><iErrorCode>0</iErrorCode>"
      "<adressesgeocoded>";
  for (int i = 0; i < kAnswered; ++i)
    s += "<ORL_AddressGeocoded><address><sHouseNumber>" + std::to_string(i % 300) +
         "</sHouseNumber><sStreet>rue de la Gare</sStreet><sCity>Paris</sCity><sPostCode>75010</sPostCode>"
         "<sCountry>FR</sCountry></address><coordinates><dLatitude>48.8765</dLatitude><dLongitude>2.3590"
         "</dLongitude></coordinates><score>" +
         std::to_string(i % 101) + "</score></ORL_AddressGeocoded>";
  return s + "</adressesgeocoded></ORLGeocodeResult></ORLGeocodeResponse></soap:Body></soap:Envelope>";
}

// The answer's candidates once decoded with that bound.
std::size_t Decode(const std::string& sAnswer, std::size_t iMaxItems) {
  RegisterWS_Orvanet();
  const TSoapInterfaceInfo& iface = WS_OrvanetSoapInterface();
  TDocLitCodec codec(iface);
  codec.SetMaxItems(iMaxItems);
  HttpResponse response;
  response.iStatus = 200;
  response.sBody = sAnswer;
  response.headers.push_back({"Content-Type", "application/soap+xml; charset=utf-8"});
  pugi::xml_document doc;
  const pugi::xml_node body = ReadSoapAnswer(doc, response);
  const auto record =
      codec.DecodeRecord(codec.ResultElement(body, iface.Operation("ORLGeocode")), ORL_GeocodeResponse::TypeInfo());
  return static_cast<const ORL_GeocodeResponse*>(record.get())->adressesgeocoded.Count();
}

void DecodeAnswer(benchmark::State& state, std::size_t iMaxItems) {
  const std::string sAnswer = Answer();
  std::size_t iKept = 0;
  for (auto _ : state) benchmark::DoNotOptimize(iKept = Decode(sAnswer, iMaxItems));
  state.counters["kept"] = static_cast<double>(iKept);
  state.counters["answer_mb"] = static_cast<double>(sAnswer.size()) / (1 << 20);
  state.counters["peak_mb"] =
      bench::PeakBytesOfChild(std::string(kPeakArgument) + " " + std::to_string(iMaxItems)) / (1 << 20);
}

void BM_GeocodeAnswerAsAsked(benchmark::State& state) { DecodeAnswer(state, kGeocodeCandidates); }
void BM_GeocodeAnswerWhole(benchmark::State& state) { DecodeAnswer(state, kAllItems); }

BENCHMARK(BM_GeocodeAnswerAsAsked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GeocodeAnswerWhole)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  tarnivo::bench::StartAsTheProgram(argv);
  // The answer's text is made before the peak is measured, as the decode receives it.
  const std::string sAnswer = argc == 3 ? Answer() : std::string();
  return bench::PeakOrBenchmarksMain(argc, argv, kPeakArgument, 1, [&sAnswer](char** arguments) {
    benchmark::DoNotOptimize(Decode(sAnswer, std::stoull(arguments[0])));
    return true;
  });
}
