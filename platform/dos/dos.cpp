/*
 * Finds, starts and ends programs, keeping the current process, its open handles and the disk
 * transfer area in step. FindProgram turns a command into a full path, Exec matches that path to a
 * registered program, and Run gives it a process of its own and calls its Main. A program that
 * goes resident is kept with its process until EndResident; otherwise its handles are closed when
 * Main returns. InstallProgramFiles creates the files on the system drive that Exec must be able
 * to locate before it looks a program up.
 */
#include "platform/dos/dos.h"

#include <algorithm>

#include "platform/pc/cp437.h"

namespace dos {
namespace {

bool IsProgramExtension(std::string_view name) {
  const size_t dot = name.rfind('.');
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
  return SameName(extension, ".COM") || SameName(extension, ".EXE");
}

// Splits at semicolons and skips blank entries, so "C:\DOS;;D:\" gives C:\DOS and D:\, and an
// empty path gives none.
std::vector<std::string> PathDirectories(std::string_view path) {
  std::vector<std::string> directories;
  for (size_t at = 0; at <= path.size();) {
    const size_t end = std::min(path.find(';', at), path.size());
    const std::string_view entry = pc::Trim(path.substr(at, end - at));
    if (!entry.empty()) directories.emplace_back(entry);
    at = end + 1;
  }
  return directories;
}

}  // namespace

Dos::Dos(pc::Machine& machine) : machine_(machine), console_(machine), files_(drives_, console_) {
  files_.OpenStandardDevices(system_.handles);
  files_.UseHandles(system_.handles);
}

// The process and the handle table that files_ works on must change together, or file calls would
// use another process's handles.
void Dos::SetProcess(Process& process) {
  process_ = &process;
  files_.UseHandles(process.handles);
}

DosError Dos::FindFirst(std::string_view pattern, uint8_t mask) {
  return dos::FindFirst(drives_, *dta_, pattern, mask);
}

// Continues from the current disk transfer area, so it must still be the one FindFirst was given.
DosError Dos::FindNext() { return dos::FindNext(drives_, *dta_); }

Result<std::string> Dos::FindProgram(std::string_view command) {
  command = pc::Trim(command);
  if (command.empty() || HasWildcards(command)) return DosError::FileNotFound;
  // Without a separator, find_last_of gives npos, and adding 1 wraps it to 0: the whole command is
  // the name, and only then is PATH searched.
  const size_t nameStart = command.find_last_of(":\\/") + 1;
  const std::string_view name = command.substr(nameStart);
  const bool hasExtension = name.find('.') != std::string_view::npos;
  if (hasExtension && !IsProgramExtension(name)) return DosError::FileNotFound;

  std::vector<std::string> directories{""};
  if (nameStart == 0) {
    const std::vector<std::string> path = PathDirectories(environment().Get("PATH").value_or(""));
    directories.insert(directories.end(), path.begin(), path.end());
  }
  // Both extensions are tried in one directory before the next. EDIT with a PATH of C:\DOS tries
  // EDIT.COM, EDIT.EXE, C:\DOS\EDIT.COM and then C:\DOS\EDIT.EXE.
  const std::vector<std::string> names =
      hasExtension ? std::vector<std::string>{std::string(command)}
                   : std::vector<std::string>{std::string(command) + ".COM", std::string(command) + ".EXE"};
  for (const std::string& directory : directories) {
    const bool joined = directory.empty() || directory.back() == '\\' || directory.back() == ':';
    for (const std::string& candidate : names) {
      const Result<Location> location = drives_.Locate(directory + (joined ? "" : "\\") + candidate);
      if (location && location->entry.kind == host_files::Kind::File) return location->path.Text();
    }
  }
  return DosError::FileNotFound;
}

Result<ExitStatus> Dos::Exec(std::string_view path, std::string_view tail) {
  const Result<Location> location = drives_.Locate(path);
  if (!location) return location.error();
  if (location->entry.kind == host_files::Kind::Directory) return DosError::AccessDenied;
  if (location->entry.kind != host_files::Kind::File) return DosError::FileNotFound;
  // The file must exist, but its last name alone selects the program; its contents are not read
  // here.
  const ProgramEntry* entry = programs_.Find(location->path.names.back());
  if (entry == nullptr) return DosError::BadFormat;
  return Run(entry->create(), location->path.Text(), tail);
}

ExitStatus Dos::Run(std::unique_ptr<Program> program, std::string_view imagePath, std::string_view tail) {
  auto child = std::make_unique<Process>();
  child->programPath = imagePath;
  child->commandTail = tail.substr(0, Process::MaxTail);
  child->environment = process_->environment;
  child->handles = process_->handles;

  // The parent's process and area come back however the child ends, also
  // when the session's end unwinds it.
  struct Restore {
    Dos& dos;
    Process& process;
    DiskTransferArea& dta;
    ~Restore() {
      dos.SetProcess(process);
      dos.SetDta(dta);
    }
  } restore{*this, *process_, *dta_};
  // As restore is declared after child, it is destroyed first, so process_ and dta_ point back to
  // the parent before the child's process is freed.
  SetProcess(*child);
  SetDta(child->dta);
  const ExitStatus status = program->Main(*this);
  if (status.how == Termination::Resident) {
    // The resident's handles stay open, and moving both pointers keeps the objects at the same
    // addresses, which EndResident compares.
    residents_.push_back({std::move(program), std::move(child)});
  } else {
    files_.CloseAll(child->handles);
  }
  lastExit_ = status;
  return status;
}

void Dos::EndResident(const Program& program) {
  auto it = std::find_if(residents_.begin(), residents_.end(),
                         [&](const Resident& resident) { return resident.program.get() == &program; });
  if (it == residents_.end()) return;
  // Erasing the entry frees the process and its transfer area, so anything still pointing at them
  // goes back to system_ first. The program object is destroyed too, and the caller's reference
  // must not be used afterwards.
  if (process_ == it->process.get()) SetProcess(system_);
  if (dta_ == &it->process->dta) SetDta(system_.dta);
  files_.CloseAll(it->process->handles);
  residents_.erase(it);
}

DosError Dos::InstallProgramFiles() {
  for (const ProgramEntry& entry : programs_.entries()) {
    const std::string path = std::string{Drives::SystemDrive, ':', '\\'} + entry.fileName;
    const Result<Location> location = drives_.Locate(path);
    if (!location) return location.error();
    // Whatever already has the name is left as it is, so repeated calls add only what is absent.
    if (location->entry.kind != host_files::Kind::Missing) continue;
    const Result<Handle> file = files_.Create(path, 0);
    if (!file) return file.error();
    const Result<size_t> written = files_.Write(*file, entry.image);
    // Closed before the result is checked, so a failed write does not leave the handle open.
    files_.Close(*file);
    if (!written) return written.error();
  }
  return DosError::None;
}

}  // namespace dos
