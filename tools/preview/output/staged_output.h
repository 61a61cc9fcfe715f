// An output that is written under temporary names and put in place only at the end of the run,
// together with the run's other outputs: either all of them are put in place, or none is and the
// file system is as the run found it.
#pragma once

#include <filesystem>
#include <initializer_list>

namespace vek::preview {

class StagedOutput {
 public:
  virtual ~StagedOutput() = default;

  // Finishes writing. Throws ExitError when not everything could be written.
  virtual void Seal() = 0;
  // Puts the output under its name, keeping whatever it replaces until Keep or Unpublish.
  // Throws ExitError, and then has changed nothing, when it cannot.
  virtual void Publish() = 0;
  // Undoes Publish: what was replaced is back, the new output under its temporary names again.
  virtual void Unpublish() noexcept = 0;
  // After every output of the run is published: drops what was replaced. The output is done.
  virtual void Keep() noexcept = 0;
};

// Seals and publishes every output (null ones are skipped), then keeps them all; when one fails,
// unpublishes those before it and throws its ExitError. A signal meanwhile is answered when this
// is over.
void PublishTogether(std::initializer_list<StagedOutput*> outputs);

// Swaps the files (or a file and nothing) named `a` and `b` in one step where the file system can;
// elsewhere through `aside`, a free name in the same folder. Returns errno, or 0.
int ExchangeFiles(const std::filesystem::path& a, const std::filesystem::path& b, const std::filesystem::path& aside);

// Moves `from` to `to` unless `to` exists, in one step where the file system can. Returns errno
// (EEXIST when `to` exists), or 0.
int MoveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace vek::preview
