// The source scanner over arbitrary file bytes, as the pop-up scans the
// file in the IDE's editor, and the details of every procedure it lists.
// The first byte chooses the settings. Every scan of a file that opens
// succeeds, keeps the tables in their bounds, closes its file and leaves the
// current directory alone.
#include <cstdint>
#include <string_view>

#include "analysis/details.h"
#include "analysis/scanner.h"
#include "analysis/source.h"
#include "fuzz/check.h"
#include "tests/dos/fixture.h"

namespace {

using fuzz::Check;

// C:\WORK holds the source and an include file; C:\INC and C:\H the directories.
struct ScanDrive {
  ScanDrive() {
    pc.c.Write("WORK/LIB.INC", "SUB Lib\r\n");
    pc.c.Write("INC/STOCK.INC");
    pc.c.Write("H/DOS.H");
    pc.dos.drives().ChangeDirectory("C:\\WORK");
  }
  dos::TestDos pc;
  services::StringSpace strings;
  services::Files files{pc.dos, strings};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ScanDrive drive;
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  drive.pc.c.Write("WORK/APP.BAS", std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  const analysis::ScanSettings settings{
      .EditorFileName = (flags & 0x10) != 0 ? "C:\\WORK\\APP.BAS" : "app.bas",
      .EditorModified = (flags & 0x08) != 0,
      .IncludeDisplay = (flags & 0x01) != 0,
      .HeaderDisplay = (flags & 0x02) != 0,
      .IncludeDirectory = "C:\\INC\\",
      .HeaderDirectory = "C:\\H\\",
      .SortOrder = (flags & 0x04) != 0 ? analysis::Logic : analysis::Alphabetical,
  };
  analysis::Tables tables;
  Check(analysis::ScanSource(drive.pc.dos, drive.files, settings, tables, {}));

  const int procedures = tables.procedureCount();
  Check(procedures >= 0 && procedures <= analysis::MaxProcedures);
  Check(procedures > 0 || tables.procedure(1) == analysis::NoProcedures);
  for (int number = 1; number <= procedures; ++number) {
    const std::string_view entry = tables.procedure(number);
    Check(entry.size() > analysis::DisplayWidth && entry.back() == ' ');
    // The kind beside the entry is the one its declaration declares, sorted or not.
    const std::optional<analysis::DeclaredName> declared = analysis::ReadDeclaredName(analysis::DeclarationText(entry));
    Check(declared && declared->kind == tables.procedureKind(number));
    analysis::ProcedureDetails(entry, tables.procedureKind(number));
  }
  const bool mainProgram = analysis::IsMainProgram(settings);
  Check(mainProgram ? tables.includeCount() >= 1 && tables.includeCount() <= analysis::MaxIncludes
                    : tables.includeCount() == 0);
  for (int number = 2; number <= tables.includeCount(); ++number) {
    Check(tables.include(number).size() == analysis::IncludeEntryWidth);
    // The entry shows the first 22 columns of the whole name that loading it uses.
    Check(tables.include(number).starts_with(tables.includeName(number).substr(0, analysis::IncludeNameWidth)));
    const int16_t state = tables.includeState(number);
    Check(state >= analysis::IncludeNotFound && state <= analysis::IncludeInDirectory);
  }

  // The file was closed: the next open takes the first handle after the devices.
  const dos::Result<dos::Handle> handle = drive.pc.dos.files().Open("C:\\WORK\\APP.BAS", dos::Access::Read);
  Check(handle && *handle == dos::handle::StdPrn + 1);
  drive.pc.dos.files().Close(*handle);
  Check(drive.pc.dos.drives().CurrentPath() == "C:\\WORK");
  return 0;
}
