// The page's session compiled natively, for the playground's benchmark
// (web/bench.mjs): the editor's compile and the page's run of the player over
// a song, each timed `runs` times in this process; prints the medians and the
// least times in milliseconds as JSON.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "session.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s SONG [RUNS]\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const int runs = argc > 2 ? std::stoi(argv[2]) : 30;
  sonabrix::web::Session session;
  using Clock = std::chrono::steady_clock;
  // As in the page: a compile at each key, the player's run once the keys stop.
  auto timed = [runs](auto&& fn) {
    std::vector<double> times;
    for (int k = 0; k < runs + 3; ++k) {
      const auto t = Clock::now();
      fn();
      if (k >= 3)
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
    }
    return times;
  };
  const std::vector<double> compiles = timed([&] { session.compile("song.mml", text.str()); });
  const std::vector<double> analyses = timed([&] { session.analyse(0); });
  auto sorted = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  const std::vector<double> c = sorted(compiles), a = sorted(analyses);
  std::printf(
      "{\"compile\": {\"median\": %.4f, \"least\": %.4f}, \"analyse\": {\"median\": %.4f, "
      "\"least\": %.4f}}\n",
      c[c.size() / 2], c[0], a[a.size() / 2], a[0]);
  return 0;
}
