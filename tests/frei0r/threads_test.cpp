// Instances of the built modules on many threads at once, through the frei0r entry points alone,
// as a video editor's threaded render runs them: every instance draws, frame for frame, what it
// draws when the instances take turns on one thread. The tsan preset builds the modules and this
// test with ThreadSanitizer, which fails the run on any data race between the instances.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/frei0r/built_modules.h"
#include "tests/frei0r/frei0r_host.h"
#include "tests/support/golden.h"
#include "tools/frei0r/params.h"

namespace vek::frei0r::testing {
namespace {

constexpr unsigned kWidth = 160;
constexpr unsigned kHeight = 120;
constexpr std::size_t kPixels = std::size_t{kWidth} * kHeight;
constexpr std::size_t kInstances = 8;
constexpr std::size_t kFrames = 120;  // two segments and more at speed 19
constexpr double kHostRate = 60.0;
constexpr double kFastestSpeed = 1.0;

// Instance i: a source or a filter, its own seed, every other source fading.
struct Player {
  explicit Player(std::size_t i)
      : filter(i % 4 == 3),
        instance(filter ? FilterModule() : SourceModule(), kWidth, kHeight),
        seed(std::to_string(i + 1)),
        in(kPixels, 0xFF204060u + static_cast<std::uint32_t>(i)) {
    instance.SetText(kSeedParam, seed.c_str());
    instance.SetDouble(kSpeedParam, kFastestSpeed);
    if (!filter) instance.SetBool(kFadeParam, i % 2 == 0);
  }

  // The hash of frame `frame`.
  std::uint64_t Frame(std::size_t frame) {
    std::vector<std::uint32_t> out(kPixels);
    instance.Update(static_cast<double>(frame) / kHostRate, in.data(), out.data());
    return vek::testing::HashFrame(out.data(), kPixels);
  }

  bool filter;
  HostedInstance instance;
  std::string seed;
  std::vector<std::uint32_t> in;
};

std::vector<std::vector<std::uint64_t>> TakingTurns() {
  std::vector<std::unique_ptr<Player>> players;
  for (std::size_t i = 0; i < kInstances; ++i) players.push_back(std::make_unique<Player>(i));
  std::vector<std::vector<std::uint64_t>> hashes(kInstances);
  for (std::size_t frame = 0; frame < kFrames; ++frame) {
    for (std::size_t i = 0; i < kInstances; ++i) hashes[i].push_back(players[i]->Frame(frame));
  }
  return hashes;
}

TEST(Threads, EightInstancesOnEightThreadsDrawWhatTheyDrawTakingTurns) {
  ASSERT_TRUE(SourceModule().Loaded());
  ASSERT_TRUE(FilterModule().Loaded());
  const std::vector<std::vector<std::uint64_t>> expected = TakingTurns();
  std::vector<std::vector<std::uint64_t>> hashes(kInstances);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < kInstances; ++i) {
    threads.emplace_back([i, &hashes] {
      Player player(i);
      for (std::size_t frame = 0; frame < kFrames; ++frame) hashes[i].push_back(player.Frame(frame));
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t i = 0; i < kInstances; ++i) EXPECT_EQ(hashes[i], expected[i]) << "instance " << i;
}

// One instance whose frames two threads ask for by turns, as MLT's threads share a producer.
TEST(Threads, OneInstanceSharedByTwoThreadsDrawsEveryFrameAsAlone) {
  const std::vector<std::vector<std::uint64_t>> expected = TakingTurns();
  Player shared(0);
  std::vector<std::uint64_t> hashes(kFrames);
  std::vector<std::thread> threads;
  for (std::size_t first = 0; first < 2; ++first) {
    threads.emplace_back([first, &shared, &hashes] {
      for (std::size_t frame = first; frame < kFrames; frame += 2) hashes[frame] = shared.Frame(frame);
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(hashes, expected[0]);
}

}  // namespace
}  // namespace vek::frei0r::testing
