// One client's connection: the bytes it sends, in pieces of any size,
// framed into messages for the server, and the server's messages framed
// for the client.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "host/lsp/framing.h"
#include "host/lsp/server.h"

namespace lsp {

class Connection {
 public:
  // write takes the framed bytes of each outgoing message: its header,
  // then its body.
  Connection(ServerOptions options, std::function<void(std::string_view)> write);

  // Serves every message the bytes complete; stops after exit.
  void Feed(std::string_view bytes);
  Server& server() { return server_; }

 private:
  MessageReader reader_;
  Server server_;
  std::string body_, why_;
};

}  // namespace lsp
