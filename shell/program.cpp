#include "shell/program.h"

#include <memory>
#include <string>

#include "services/files.h"
#include "services/strings.h"

namespace shell {
namespace {

// Until message boxes show it, the fatal box's title and lines are printed.
FatalReporter PrintedFatal(dos::Dos& dos) {
  return [&dos](std::string_view title, std::string_view first, std::string_view second) {
    dos.files().Write(dos::handle::StdOut, std::string(title) + "\r\n" + std::string(first) + "\r\n" +
                                               std::string(second) + "\r\n");
  };
}

}  // namespace

dos::ProgramEntry KvxEntry() {
  return {ExecutableName(), KvxImage(), [] { return std::make_unique<Kvx>(); }};
}

dos::ExitStatus Kvx::Main(dos::Dos& dos) {
  services::StringSpace strings;
  services::Files files(dos, strings);
  SetupStore store(dos, files);
  setup_ = store.LoadSetup();
  if (options_ && options_(setup_)) state_.SetupChanged = True;
  if (state_.SetupChanged == False) return {};
  const SaveResult saved = store.SaveStep(setup_, false, PrintedFatal(dos));
  return saved.endProgram ? dos::ExitStatus{.code = 1} : dos::ExitStatus{};
}

}  // namespace shell
