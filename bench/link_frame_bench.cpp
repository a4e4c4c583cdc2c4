// The program's own cost per bus frame (build the command, cut the reply out
// of the receive buffer, check its sum) against the frame's time on the wire
// at 9600 bit/s (10 bits per byte: about 1.04 ms per byte).

#include <benchmark/benchmark.h>

#include <QByteArray>

#include "link/BusFrame.h"

namespace {

constexpr double kByteSeconds = 10.0 / 9600.0;

// A device's reply frame: sum over the unescaped text, upper-case digits.
QByteArray Reply(int address, const QByteArray& payload) {
  const QByteArray head = HexBajt(address).toUpper() + "FF";
  return '@' + head + NahradZakazaneZnaky(payload) + KontrolnaSumaHex(head + payload).toUpper() + "\r\n";
}

void Report(benchmark::State& state, qsizetype wireBytes) {
  state.counters["wire_bytes"] = static_cast<double>(wireBytes);
  state.counters["wire_time_us"] = wireBytes * kByteSeconds * 1e6;
  state.SetItemsProcessed(state.iterations());
}

void PollExchange(benchmark::State& state) {
  // One polling exchange: request "P0012?" and a 25-character record reply,
  // with a little noise in front as a real line has.
  const QByteArray reply = "\x00\xff" + Reply(5, "P0012=095AB0A00123456789ABCDE91");
  qsizetype wire = 0;
  for (auto _ : state) {
    const QByteArray frame = VytvorSpravu(5, "P0012?");
    QByteArray buffer = reply, text;
    const bool found = VyberOdpovedZariadenia(buffer, 5, text);
    const OverenaOdpoved o = OverOdpovedAkoPrijatu(text);
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(o.payload.data());
    wire = frame.size() + reply.size();
  }
  Report(state, wire);
}
BENCHMARK(PollExchange);

void CommandExchange(benchmark::State& state) {
  // A foreground command with the send-and-wait rule: a key written, "OK" back.
  const QByteArray reply = Reply(12, "OK");
  qsizetype wire = 0;
  for (auto _ : state) {
    const QByteArray frame = VytvorSpravu(12, "K012=0123456789abcdef0a");
    QByteArray buffer = reply, text;
    VyberOdpovedZariadenia(buffer, 12, text);
    const OverenaOdpoved o = OverOdpovedPoObnoveni(text);
    benchmark::DoNotOptimize(o.sumaSedi);
    wire = frame.size() + reply.size();
  }
  Report(state, wire);
}
BENCHMARK(CommandExchange);

void RecorderBlock(benchmark::State& state) {
  // The largest reply: a 260-byte recorder block full of bytes to escape.
  QByteArray data;
  for (int i = 0; i < 260; ++i) data.append(static_cast<char>("#@\r\n"[i % 4]));
  const QByteArray reply = Reply(9, "B59=" + data);
  qsizetype wire = 0;
  for (auto _ : state) {
    const QByteArray frame = VytvorSpravu(9, "B59");
    QByteArray buffer = reply, text;
    VyberOdpovedZariadenia(buffer, 9, text);
    const OverenaOdpoved o = OverOdpovedPoObnoveni(text);
    benchmark::DoNotOptimize(o.payload.data());
    wire = frame.size() + reply.size();
  }
  Report(state, wire);
}
BENCHMARK(RecorderBlock);

void ReplyInALongBuffer(benchmark::State& state) {
  // A reply behind 2 KB of other devices' traffic: the header search.
  QByteArray noise;
  while (noise.size() < 2048) noise += Reply(7, "P0001");
  const QByteArray buffer0 = noise + Reply(5, "OK");
  for (auto _ : state) {
    QByteArray buffer = buffer0, text;
    benchmark::DoNotOptimize(VyberOdpovedZariadenia(buffer, 5, text));
  }
  Report(state, buffer0.size());
}
BENCHMARK(ReplyInALongBuffer);

}  // namespace

BENCHMARK_MAIN();
