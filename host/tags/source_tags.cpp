#include "host/tags/source_tags.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>

#include "analysis/details.h"
#include "analysis/names.h"
#include "analysis/scanner.h"
#include "host/common/descriptor.h"
#include "platform/dos/host_files.h"
#include "platform/dos/text_reader.h"
#include "platform/pc/cp437.h"

namespace host {
namespace {

// The name BASIC calls a declaration by: a DEF FN's without the blanks
// after its FN (DEF FN Half is FNHalf, which FNHALF and FN Half call).
std::string CalledName(const analysis::SourceItem& item) {
  std::string name(item.name);
  const size_t gap = analysis::PrefixGap(name);
  if (gap != 0) name.erase(analysis::KindOf(item.kind).namePrefix.size(), gap);
  return name;
}

// The tag of a declaration. A line that ends in CR LF leaves its address's
// end open, until the file turns out to have no lines ending in LF alone.
Tag TagOf(const analysis::SourceItem& item) {
  const analysis::ProcedureFacts facts = analysis::ReadDeclaration(item.text, item.kind);
  Tag tag;
  tag.name = CalledName(item);
  tag.line = item.line;
  tag.text = item.physical;
  if (item.nameColumn != std::string_view::npos) tag.nameEnd = item.nameEnd;
  tag.kind = item.kind;
  tag.signature = facts.parameters;
  if (facts.accessWritten) tag.access = facts.access == "PUBLIC " ? TagAccess::Public : TagAccess::Private;
  tag.openEnd = item.end == dos::LineEnd::CrLf;
  return tag;
}

// The DOS name of a file below a drive's root, in the host's letter case.
std::optional<std::string> NameOnDrive(char letter, const std::filesystem::path& root,
                                       const std::filesystem::path& file) {
  std::string name{letter, ':'};
  const std::filesystem::path inside = file.lexically_relative(root);
  if (inside.empty() || *inside.begin() == "..") return std::nullopt;
  for (const std::filesystem::path& part : inside) {
    if (part == ".") continue;
    const std::optional<std::string> dosName = dos::host_files::DosNameOf(part.string());
    if (!dosName) return std::nullopt;
    name += '\\' + *dosName;
  }
  return name.size() == 2 ? name + '\\' : name;
}

// What an errno says, as strerror does, but safe on any thread.
std::string Reason(int error) { return std::generic_category().message(error); }

}  // namespace

void ReadSource(Source& source, analysis::Dialect dialect, std::string& buffer) {
  std::optional<std::string> dosName = NameOnDrive(source.drive, source.root, source.file);
  if (!dosName) {
    source.error = "not a name DOS can hold";
    return;
  }
  source.dosName = std::move(*dosName);
  // The IDE shows names in capitals, and only those of main programs hold ".BAS".
  const std::string shown = pc::UpperCase(source.dosName);
  source.mainProgram = source.program && analysis::IsMainProgramName(shown);
  const dos::host_files::Entry entry = dos::host_files::Inspect(source.file, source.root);
  if (entry.kind != dos::host_files::Kind::File) {
    source.error = entry.kind == dos::host_files::Kind::Missing ? "no such file" : "not a file DOS can open";
    return;
  }
  const int fd = ::open(entry.real.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat status {};
  if (fd < 0 || ::fstat(fd, &status) != 0) {
    source.error = Reason(errno);
    if (fd >= 0) ::close(fd);
    return;
  }
  source.id = {status.st_dev, status.st_ino};
  const int error = ReadAll(fd, static_cast<size_t>(status.st_size), buffer);
  ::close(fd);
  if (error != 0) {
    source.error = Reason(error);
    return;
  }
  dos::TextReader text(buffer);
  analysis::SourceReader items(text, dialect);
  for (analysis::SourceItem item; items.Next(item);) {
    if (item.kind == analysis::ItemKind::Include) {
      if (source.mainProgram) source.includes.emplace_back(item.name);
    } else if (IsTagName(item.name)) {
      source.tags.push_back(TagOf(item));
    }
  }
  // Lines ending in CR LF among others ending in LF alone keep their CR in
  // vim, which then reads the file as one of LF lines.
  if (!text.Saw(dos::LineEnd::Lf)) {
    for (Tag& tag : source.tags) tag.openEnd = false;
  }
}

}  // namespace host
