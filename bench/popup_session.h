// What the pop-up benchmarks share: a project of generated BASIC in a
// temporary directory, and a session over it with KVX resident and PB on
// the main program, driven one step each time it waits, as a script is.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/resident/popup_service.h"

namespace bench {

// Runs bench/basic_source.py, the generator the scripts use too, with the
// arguments; false when it made nothing.
bool RunBasicSource(std::vector<std::string> args);

// MAIN.BAS of `lines` lines declaring `procedures` procedures, spread
// evenly, and naming `includes` include files INC1.INC, INC2.INC, ...,
// which are there too, as bench/basic_source.py makes them; and an empty
// system drive. Removed with the object.
class Project {
 public:
  Project(int lines, int procedures, int includes);
  ~Project();
  Project(const Project&) = delete;
  Project& operator=(const Project&) = delete;

  std::filesystem::path drive() const { return root_ / "drive"; }
  std::filesystem::path home() const { return root_ / "home"; }
  // Empty when the project was made.
  const std::string& error() const { return error_; }

 private:
  std::filesystem::path root_;
  std::string error_;
};

// The front-end of a benchmark run: each time the session waits (a program
// in its wait loop, the keyboard ring empty, nothing to be fed) it takes
// the next step; after the last it ends the session. A watcher sees every
// poll before that.
class Steps : public pc::FrontEnd {
 public:
  using Step = std::function<void(pc::Machine&)>;
  // Polls with nothing new after which the session counts as waiting, as
  // the script and terminal front-ends count them.
  static constexpr int IdlePolls = 8;

  void Then(Step step) { steps_.push_back(std::move(step)); }
  // One step for each key, named as scripts name them ("Alt+F2 Enter").
  void Keys(std::string_view names);
  // Fails the run unless the row (from 1) holds the text.
  void Expect(int row, std::string text);
  void Watch(std::function<void(pc::Machine&, int quietPolls)> watcher) { watcher_ = std::move(watcher); }

  // The pop-up service of the running session, for watchers.
  bool awake() const { return service_ != nullptr && service_->awake(); }
  void Attach(const resident::PopupService* service) { service_ = service; }
  // Empty when every step ran and every expectation held.
  const std::string& failure() const { return failure_; }

  void Poll(pc::Machine& machine, int quietPolls) override;

 private:
  std::vector<Step> steps_;
  size_t next_ = 0;
  std::function<void(pc::Machine&, int)> watcher_;
  const resident::PopupService* service_ = nullptr;
  std::string failure_;
};

// Runs a session over the project with `KVX` and `PB MAIN.BAS` typed at the
// prompt, then the steps; answers what went wrong, or empty.
std::string RunOverPb(const Project& project, Steps& steps);

}  // namespace bench
