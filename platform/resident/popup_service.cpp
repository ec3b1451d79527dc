#include "platform/resident/popup_service.h"

#include <algorithm>
#include <cctype>

namespace resident {
namespace {

constexpr uint32_t ParagraphBytes = 16;

// 100 bytes become 112; 0 and exact multiples of 16 stay as they are.
uint32_t WholeParagraphs(uint32_t bytes) { return (bytes + ParagraphBytes - 1) / ParagraphBytes * ParagraphBytes; }

// "Z:\KVX.EXE" gives "KVX", as DOS names a memory block's owner.
std::string ImageName(std::string_view path) {
  if (path.empty()) return "(DEV)";
  // Without a colon or backslash the search gives npos, and adding 1 wraps it to 0, so the name
  // starts at the beginning.
  const size_t start = path.find_last_of(":\\") + 1;
  std::string_view name = path.substr(start);
  return std::string(name.substr(0, name.find('.')));
}

bool HasDriveAndRoot(std::string_view path) {
  return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && path[2] == '\\';
}

// A wake-up runs with the program's own process and disk transfer area;
// the interrupted program's come back however it ends, then its screen and
// mouse.
class ProcessSwitch {
 public:
  explicit ProcessSwitch(dos::Dos& dos) : dos_(dos), process_(dos.process()), dta_(dos.dta()) {}
  ProcessSwitch(const ProcessSwitch&) = delete;
  ProcessSwitch& operator=(const ProcessSwitch&) = delete;
  ~ProcessSwitch() {
    dos_.SetProcess(process_);
    dos_.SetDta(dta_);
  }

 private:
  dos::Dos& dos_;
  dos::Process& process_;
  dos::DiskTransferArea& dta_;
};

}  // namespace

PopupService::PopupService(dos::Dos& dos) : dos_(dos) {}

PopupService::~PopupService() {
  // Ending a resident program destroys its client, which erases itself from clients_, so the
  // programs are gathered before the first is ended.
  std::vector<dos::Program*> residents;
  for (const Client* client : clients_) {
    if (client->resident_) residents.push_back(&client->program_);
  }
  for (dos::Program* program : residents) dos_.EndResident(*program);
}

uint32_t PopupService::FreeBytes() const {
  uint32_t held = DosBytes + CommandBytes;
  for (const Client* client : clients_) {
    // A resident program counts for at most KernelBytes, since the rest of its block is swapped
    // out.
    if (client->resident_) held += std::min(client->blockBytes_, KernelBytes);
  }
  return ConventionalBytes - held;
}

uint32_t PopupService::FreeExpandedBytes() const {
  uint32_t held = 0;
  for (const Client* client : clients_) held += client->expandedBytes_;
  const auto total = static_cast<uint32_t>(dos_.machine().config().emsKb) * 1024;
  // The min keeps the unsigned subtraction from wrapping if more is held than configured.
  return total - std::min(held, total);
}

MemoryMap PopupService::Memory() const {
  MemoryMap map;
  for (const Client* client : clients_) {
    if (!client->resident_) continue;
    map.residents.push_back(
        {client->name_, std::min(client->blockBytes_, KernelBytes), client->blockBytes_, client->swapFile_});
  }
  map.freeBytes = FreeBytes();
  map.expandedBytes = static_cast<uint32_t>(dos_.machine().config().emsKb) * 1024;
  map.freeExpandedBytes = FreeExpandedBytes();
  return map;
}

// Starts with all the free memory and may shrink to the image rounded up to paragraphs. name_ is
// built from process_, and leastBytes_ from blockBytes_, so the declaration order of these members
// matters.
Client::Client(PopupService& service, dos::Program& program, uint32_t imageBytes)
    : service_(service), program_(program), process_(&service.dos_.process()), dta_(&service.dos_.dta()),
      name_(ImageName(process_->programPath)), blockBytes_(service.FreeBytes()),
      leastBytes_(std::min(WholeParagraphs(imageBytes), blockBytes_)) {
  service_.clients_.push_back(this);
}

Client::~Client() {
  // The hooks capture this client's address, so they are removed before anything else goes.
  Unhook();
  if (!swapFile_.empty()) service_.dos_.files().Delete(swapFile_);
  std::erase(service_.clients_, this);
}

// A resident program's image keeps the size its swap arrangement was made for.
uint32_t Client::ResizeMemory(int32_t bytes) {
  if (resident_) return blockBytes_;
  // In signed 64 bits a request to shrink by more than the block holds turns negative and is
  // clamped up to leastBytes_, instead of wrapping to a huge size.
  const int64_t wanted = static_cast<int64_t>(blockBytes_) + bytes;
  const int64_t most = service_.FreeBytes();
  blockBytes_ = WholeParagraphs(static_cast<uint32_t>(std::clamp<int64_t>(wanted, leastBytes_, most)));
  return blockBytes_;
}

bool Client::Interrupt(uint8_t number) {
  if (number != MultiplexInterrupt) return false;
  service_.multiplex_.Call(registers_);
  return true;
}

void Client::SetPopupKey(std::string_view key) { popupKey_ = ParsePopupKey(key); }

void Client::SetPopupMultiplex(uint16_t ax, uint16_t dx) { identity_ = std::pair(ax, dx); }

dos::DosError Client::GoResident(std::string_view swapPath, bool preferExpanded, WakeHandler onWake) {
  if (resident_) return dos::DosError::None;
  // The step that can fail comes before the hooks and resident_, so after an error the client is
  // still an ordinary program.
  if (const dos::DosError error = PlaceImage(swapPath, preferExpanded); error != dos::DosError::None) return error;
  onWake_ = std::move(onWake);
  dta_ = &service_.dos_.dta();
  resident_ = true;
  Hook();
  return dos::DosError::None;
}

dos::DosError Client::PlaceImage(std::string_view swapPath, bool preferExpanded) {
  // Expanded memory is taken in whole pages. If the rounded size does not fit, the swap file is
  // tried instead.
  const uint32_t pages = (blockBytes_ + ExpandedPageBytes - 1) / ExpandedPageBytes;
  if (preferExpanded && pages * ExpandedPageBytes <= service_.FreeExpandedBytes()) {
    expandedBytes_ = pages * ExpandedPageBytes;
    return dos::DosError::None;
  }
  if (!HasDriveAndRoot(swapPath)) return dos::DosError::PathNotFound;
  dos::Files& files = service_.dos_.files();
  const dos::Result<dos::Handle> file = files.Create(swapPath, dos::attr::Hidden);
  if (!file) return file.error();
  const dos::Result<uint32_t> end = files.Seek(*file, static_cast<int32_t>(blockBytes_), dos::SeekFrom::Start);
  dos::DosError error = end ? files.Write(*file, "").error() : end.error();
  // The file is closed even after an error, and the first error is the one reported. swapFile_ is
  // set only on success, so the destructor never deletes a file that was not finished here.
  const dos::DosError closed = files.Close(*file);
  if (error == dos::DosError::None) error = closed;
  if (error != dos::DosError::None) {
    files.Delete(swapPath);
    return error;
  }
  swapFile_ = swapPath;
  return dos::DosError::None;
}

void Client::Hook() {
  pc::Machine& machine = service_.dos_.machine();
  keyboardHook_ = machine.keyboard().AddHook([this](const pc::KeyEvent& key) { return OnKey(key); });
  tickHook_ = machine.AddTickHook([this] { FeedAtTick(); });
  // Nothing of the client may be touched once Wake returns.
  pollHook_ = machine.AddPollHook([this] {
    // A request that cannot be met yet stays set and is tried again at a later poll.
    if (!wakeRequested_ || !CanWake()) return;
    wakeRequested_ = false;
    Wake(false);
  });
  pendingHook_ = machine.AddPendingInput([this] { return !feeding_.empty(); });
  multiplexHook_ = service_.multiplex_.Hook([this](Registers& registers) { return OnMultiplex(registers); });
}

void Client::Unhook() {
  pc::Machine& machine = service_.dos_.machine();
  // An id of 0 means not hooked, and all are reset to 0 below, so a client that never went
  // resident, or a second call, removes nothing.
  if (keyboardHook_ != 0) machine.keyboard().RemoveHook(keyboardHook_);
  for (int hook : {tickHook_, pollHook_, pendingHook_}) {
    if (hook != 0) machine.RemoveHook(hook);
  }
  if (multiplexHook_ != 0) service_.multiplex_.Unhook(multiplexHook_);
  keyboardHook_ = tickHook_ = pollHook_ = pendingHook_ = multiplexHook_ = 0;
}

// The key is swallowed here; the wake-up follows at the poll, where
// switching programs is safe.
bool Client::OnKey(const pc::KeyEvent& key) {
  if (!popupKey_ || !CanWake()) return false;
  // The lock states come from the BDA, but the modifiers come from the key event, so they belong
  // to this key and not to whatever is held now.
  const uint8_t locks = service_.dos_.machine().bda().Byte(pc::bda::ShiftFlags) & ~pc::shift::Modifiers;
  if (!Matches(*popupKey_, key.word, static_cast<uint8_t>(locks | (key.shifts & pc::shift::Modifiers)))) return false;
  wakeRequested_ = true;
  return true;
}

bool Client::OnMultiplex(Registers& registers) {
  if (!identity_ || registers.ax != identity_->first || registers.dx != identity_->second) return false;
  // The call was meant for this client, so it is answered even when no wake-up is possible; AX 0
  // tells the caller so.
  if (!CanWake()) {
    registers.ax = 0;
    return true;
  }
  // Only AX and DX pass between caller and client, in both directions; the caller's BX and CX are
  // left alone.
  registers_.ax = registers.ax;
  registers_.dx = registers.dx;
  const Registers answer = Wake(true);
  registers.ax = answer.ax;
  registers.dx = answer.dx;
  return true;
}

void Client::FeedAtTick() {
  // While a client is awake nothing is fed, so the keys reach the interrupted program and not the
  // pop-up. A word leaves the queue only once Store accepts it; the rest wait for the next tick.
  if (service_.awake()) return;
  pc::Keyboard& keyboard = service_.dos_.machine().keyboard();
  while (!feeding_.empty() && keyboard.Store(feeding_.front())) feeding_.pop_front();
}

void Client::Feed(std::string_view keys) {
  const std::vector<uint16_t> words = KeystrokeWords(keys);
  // Replaces keystrokes still waiting from an earlier call.
  feeding_.assign(words.begin(), words.end());
}

int16_t Client::RemovalCheck() const {
  if (!resident_) return -1;
  pc::Machine& machine = service_.dos_.machine();
  // Anything hooked later on the keyboard, the tick or the multiplex chain makes the answer 0. The
  // poll and pending-input hooks are not compared.
  const bool newest = machine.keyboard().NewestHook() == keyboardHook_ && machine.NewestTickHook() == tickHook_ &&
                      service_.multiplex_.Newest() == multiplexHook_;
  return newest ? -1 : 0;
}

void Client::End() {
  // Only records the wish: Wake ends the program after the handler has returned, so the client is
  // not destroyed while its handler runs.
  if (awake()) ending_ = true;
}

Registers Client::Wake(bool keepCursorPosition) {
  PopupService& service = service_;
  dos::Dos& dos = service.dos_;
  const Interruption interruption(dos.machine(), keepCursorPosition);
  const ProcessSwitch processSwitch(dos);
  struct Awake {
    PopupService& service;
    ~Awake() { service.awake_ = nullptr; }
  } awake{service};
  service.awake_ = this;
  dos.SetProcess(*process_);
  dos.SetDta(*dta_);
  onWake_(registers_);
  const Registers answer = registers_;
  dta_ = &dos.dta();
  if (ending_) dos.EndResident(program_);  // the client goes with its program
  return answer;
}

}  // namespace resident
